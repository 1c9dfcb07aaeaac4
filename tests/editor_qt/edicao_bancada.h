#pragma once
// The real main window after start-up (fast ticks) in a scratch folder, with scripted Dialogs, and the
// gestures of a user: keys through the window's key preview, clicks on grid cells and labels.

#include "ide/editor/qt/geometria.h"
#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace korvel::teste {

struct Bancada {
    QTemporaryDir pasta;
    DialogosRoteiro dialogos;
    shell::Partida partida{dialogos, pasta.path().toStdString(), {}, 1};

    Bancada() {
        partida.inicia();
        for (int i = 0; i < shell::Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
    }

    editor::qt::TForm1& form1() { return partida.form1(); }
    editor::qt::TFrame2& grade() { return *partida.form1().Frame21(); }
    shell::EstadoPrograma& estado() { return partida.estado(); }
    const editor::Celula& cel(int c, int r) { return estado().programa.celula(c, r); }
    QLineEdit* editor_operando() { return grade().editor_operando(); }
    QString rotulo(const char* nome) { return form1().rotulo(QString::fromLatin1(nome))->text(); }
    QAbstractButton* botao(const char* nome) { return form1().botao(QString::fromLatin1(nome)); }

    // Keys go where the user's keys go: to the main window's focused control, or to the window.
    QWidget* alvo() {
        QWidget* w = form1().focusWidget();
        return w ? w : &form1();
    }
    void digita(const std::string& texto, Qt::KeyboardModifiers mods = {}) {
        for (const char k : texto)
            QTest::keyClick(alvo(), k, mods);
    }
    void tecla(Qt::Key k) { QTest::keyClick(alvo(), k); }
    void enter() { tecla(Qt::Key_Return); }

    // A click on cell (c, r) at `ponto` from its corner (the middle by default).
    void clica(int c, int r, QPoint ponto = {27, 50}) {
        QTest::mouseClick(grade().superficie(), Qt::LeftButton, {},
                          editor::qt::retangulo_celula(c, r).topLeft() + ponto);
    }
    void duplo_clique(int c, int r, QPoint ponto) {
        const QPoint p = editor::qt::retangulo_celula(c, r).topLeft() + ponto;
        QTest::mouseClick(grade().superficie(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grade().superficie(), Qt::LeftButton, {}, p);
    }

    // The last box shown.
    const DialogosRoteiro::Registro& ultima_caixa() { return dialogos.registros.back(); }
};

} // namespace korvel::teste
