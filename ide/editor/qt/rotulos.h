#pragma once
// Fixed-position labels of the editor's windows, made and recoloured the same way everywhere so a
// test finds each one by its design name.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace korvel::editor::qt {

// A label named `nome` at (x, y), sized to its text.
QLabel* novo_rotulo(QWidget* pai, const char* nome, int x, int y, const QString& texto, const QFont& fonte);

void cor_texto(QWidget* w, const QColor& cor);

} // namespace korvel::editor::qt
