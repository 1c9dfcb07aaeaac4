/*
 * Builds the empty top-level windows with their design name, caption, fixed size and the window
 * font. TForm8 is the 600×400 communication sheet.
 */
#include "ide/shell/janelas_vazias.h"

#include "ide/editor/qt/fontes.h"

namespace korvel::shell {

JanelaVazia::JanelaVazia(const char* nome, const QString& titulo, QSize tamanho)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QString::fromLatin1(nome));
    setWindowTitle(titulo);
    setFixedSize(tamanho);
    setFont(editor::qt::fonte_janela());
}

void JanelaVazia::mostra_na_frente() {
    show();
    raise();
    activateWindow();
}

TForm8::TForm8() : JanelaVazia("Form8", QStringLiteral("Planilha de Comunicação"), {600, 400}) {}

} // namespace korvel::shell
