/*
 * Builds the memory monitor window, five tabs with one label and one line edit per memory, and
 * keeps the edits in step with MonitorMemorias. A user edit goes through MintChange into the
 * model, and the model's messages are shown at once. Any change to a field's text in the model,
 * whatever its source, calls back into atualiza_campo, which repaints only an edit whose text
 * differs.
 */
#include "ide/simulation/qt/janela_memorias.h"
#include "ide/simulation/qt/nomes_form4.h"

#include <QLabel>

namespace korvel::simulation::qt {

namespace {

struct Pagina {
    const char* titulo;
    int primeira;
    int ultima;
};
// The ranges cover 1..250 with no gap; each page holds up to 60 fields in two columns of
// por_coluna.
constexpr Pagina paginas[] = {
    {"M1-M60", 1, 60},       {"M61-M120", 61, 120},   {"M121-M180", 121, 180},
    {"M181-M240", 181, 240}, {"M241-M250", 241, 250},
};
constexpr int por_coluna = 30;

} // namespace

TForm4::TForm4(MonitorMemorias& monitor, Dialogs& dialogos, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      monitor_(monitor), dialogos_(dialogos) {
    setObjectName(nomes_form4::janela);
    setWindowTitle(QStringLiteral("Memórias Inteiras"));
    setFixedSize(355, 563);
    move(41, 131);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    FormCreate();
    // observa replaces any earlier observer, so this window becomes the model's only listener. It
    // is attached after FormCreate, so campos_ is already filled when a notice arrives.
    monitor_.observa([this](int n) { atualiza_campo(n); });
}

void TForm4::FormCreate() {
    paginas_ = new QTabWidget(this);
    paginas_->setObjectName(nomes_form4::paginas);
    paginas_->setGeometry(8, 8, 337, 521);
    int folha = 0;
    for (const Pagina& pg : paginas) {
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("TabSheet%1").arg(++folha));
        paginas_->addTab(pagina, QString::fromLatin1(pg.titulo));
        paginas_->setCurrentWidget(pagina);
        for (int n = pg.primeira; n <= pg.ultima; ++n) {
            // Example M95 on page "M61-M120": offset 34, so it goes in the second column (x 168
            // and 224) at row 4, y = 64.
            const int pos = (n - pg.primeira) % por_coluna;
            const bool segunda = n - pg.primeira >= por_coluna;
            auto* rotulo = new QLabel(QStringLiteral("M%1").arg(n), pagina);
            rotulo->setObjectName(QStringLiteral("LabelM%1").arg(n));
            rotulo->setGeometry(segunda ? 168 : 32, 16 * pos, 57, 17);
            rotulo->setAlignment(Qt::AlignCenter);
            rotulo->setFrameShape(QFrame::Box);
            rotulo->setAutoFillBackground(true);
            rotulo->setStyleSheet(QStringLiteral("background: white; font-weight: bold;"));

            auto* campo = new QLineEdit(QString::fromUtf8(monitor_.campo(n)), pagina);
            campo->setObjectName(QString::fromStdString(MonitorMemorias::nome_campo(n)));
            campo->setGeometry(segunda ? 224 : 88, 16 * pos, 73, 17);
            campo->setFrame(false);
            // Attached after the first text: creating the fields stores nothing.
            connect(campo, &QLineEdit::textEdited, this, [this, n](const QString& t) { MintChange(n, t); });
            campos_[static_cast<std::size_t>(n - 1)] = campo;
        }
    }
    // The loop left the last page current; the window opens on the first.
    paginas_->setCurrentIndex(0);
}

QLineEdit* TForm4::campo(int n) const {
    return MonitorMemorias::contem(n) ? campos_[static_cast<std::size_t>(n - 1)] : nullptr;
}

void TForm4::mostra_na_frente() {
    show();
    raise();
}

void TForm4::MintChange(int n, const QString& texto) {
    // A text with characters other than a sign and digits never parses, so the model empties the
    // field and returns the warning.
    const auto mensagens = monitor_.escreve_campo(n, texto.toStdString());
    for (const auto& m : mensagens)
        dialogos_.mostra(m);
}

void TForm4::atualiza_campo(int n) {
    QLineEdit* c = campo(n);
    // Guards against a number outside 1..250.
    if (!c) return;
    const QString t = QString::fromStdString(monitor_.campo(n));
    // setText does not emit textEdited, so a repaint never feeds back into the model. Skipping an
    // equal text leaves an edit that already shows it untouched.
    if (c->text() != t) c->setText(t);
}

} // namespace korvel::simulation::qt
