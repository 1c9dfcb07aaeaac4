#pragma once
// The windows that later parts of the program fill. Each is created once at start-up, lives until
// exit and is only shown and hidden.

#include <QWidget>

namespace korvel::shell {

// A top-level window with its design name and caption.
class JanelaVazia : public QWidget {
    Q_OBJECT
public:
    JanelaVazia(const char* nome, const QString& titulo, QSize tamanho);
    // Shows it, or only brings it to the front when it is already shown; never waits for it.
    void mostra_na_frente();
};

class TForm8 : public JanelaVazia { // communication sheet
    Q_OBJECT
public:
    TForm8();
};

} // namespace korvel::shell
