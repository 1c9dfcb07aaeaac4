/*
 * Builds the status window in its compile layout (three step captions with a lamp under each, a
 * progress bar and a nine-label memory report) and switches it between that layout and a single
 * activity line. The prepara_* methods pick the mode: prepara_compilacao shows steps, lamps and
 * report and resets them, while the others go through modo_atividade, which hides them and shows
 * only label4_. Every change to the bar goes through define_posicao, so define_maximo and
 * avanca_progresso both end in its clamp to 0..maximum.
 */
#include "ide/editor/qt/janela_status.h"

#include "ide/editor/qt/fontes.h"
#include "ide/editor/qt/nomes_form3.h"
#include "ide/editor/qt/rotulos.h"

#include <QPainter>

#include <algorithm>

namespace korvel::editor::qt {

Lampada::Lampada(QWidget* pai) : QWidget(pai) {
    resize(17, 17);
}

void Lampada::define_cor(const QColor& cor) {
    cor_ = cor;
    update();
}

// The black outline and the fill cover the 17×17 size the constructor sets.
void Lampada::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(cor_);
    // With a one-pixel pen, drawRect covers one pixel more to the right and below, so shrinking by
    // one keeps the outline inside the widget: a 17×17 rect() draws pixels 0..16.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

// The labels are placed by position, not by a layout, so each is resized to its new text; without
// adjustSize a longer text would be cut at the old width.
void texto_e_ajuste(QLabel* l, const QString& t) {
    l->setText(t);
    l->adjustSize();
}

} // namespace

// A tool window: with the main window as its owner it stays in front of it, and of no other program.
TForm3::TForm3(QWidget* pai) : QWidget(pai, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(nomes_form3::janela);
    setWindowTitle(QStringLiteral("STATUS - Compilação"));
    setFixedSize(400, 228);
    setFont(fonte_janela());
    const QFont negrito = fonte_janela(11, true);
    passos_[0] =
        novo_rotulo(this, nomes_form3::passo_analisa, 16, 8, QStringLiteral("Analisa programa"), negrito);
    passos_[1] = novo_rotulo(this, nomes_form3::passo_monta, 168, 8, QStringLiteral("Monta Código"), negrito);
    passos_[2] = novo_rotulo(this, nomes_form3::passo_compila, 328, 8, QStringLiteral("Compila"), negrito);
    // Lamps sit at y 32 under the step captions; label4_ takes the same row in activity mode,
    // which is why the two are never shown together.
    const int xs[3] = {56, 200, 344};
    for (int i = 0; i < 3; ++i) {
        auto* s = new Lampada(this);
        s->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        s->move(xs[i], 32);
        lampadas_[static_cast<std::size_t>(i)] = s;
    }
    // The window starts in the compile layout, so the activity caption starts hidden.
    label4_ = novo_rotulo(this, nomes_form3::atividade, 8, 32, QStringLiteral("Lendo Arquivo..."),
                          fonte_janela(19, true));
    label4_->hide();
    barra_ = new QProgressBar(this);
    barra_->setObjectName(QStringLiteral("ProgressBar1"));
    barra_->setGeometry(8, 64, 385, 25);
    barra_->setRange(0, maximo_padrao);
    barra_->setValue(0);
    barra_->setTextVisible(false);
    const QFont normal = fonte_janela();
    // relatorio_ holds captions and values in table order so mostra_passos can hide them together;
    // each value label is also kept in its own member for the setters below.
    relatorio_[0] = novo_rotulo(this, nomes_form3::legenda_memoria_util, 8, 112,
                                QStringLiteral("Memória Útil KORVEL1:"), fonte_janela(13, true));
    relatorio_[1] = label7_ = novo_rotulo(this, nomes_form3::memoria_util, 216, 112, texto_bytes(0), normal);
    relatorio_[2] = novo_rotulo(this, nomes_form3::legenda_memoria_programa, 8, 136,
                                QStringLiteral("Memória Programa: "), normal);
    relatorio_[3] = label8_ =
        novo_rotulo(this, nomes_form3::memoria_programa, 216, 136, texto_bytes(0), normal);
    relatorio_[4] = novo_rotulo(this, nomes_form3::legenda_memoria_dados, 8, 160,
                                QStringLiteral("Memória Dados:"), normal);
    relatorio_[5] = label11_ =
        novo_rotulo(this, nomes_form3::memoria_dados, 216, 160, texto_bytes(0), normal);
    relatorio_[6] = novo_rotulo(this, nomes_form3::legenda_memoria_usada, 8, 184,
                                QStringLiteral("Memória Usada:"), normal);
    relatorio_[7] = label13_ =
        novo_rotulo(this, nomes_form3::memoria_usada, 216, 184, QStringLiteral("0 %"), normal);
    relatorio_[8] = label9_ = novo_rotulo(this, nomes_form3::conclusao, 8, 208, QStringLiteral("-"), normal);
}

// For example 1234 gives "1234  Bytes".
QString TForm3::texto_bytes(long long n) {
    return QString::number(n) + QStringLiteral("  Bytes");
}

// The progress bar is left visible in both layouts.
void TForm3::mostra_passos(bool passos) {
    for (auto* l : passos_)
        l->setVisible(passos);
    for (auto* s : lampadas_)
        s->setVisible(passos);
    for (auto* l : relatorio_)
        l->setVisible(passos);
    label4_->setVisible(!passos);
}

// Resets every lamp and report line so a new compile does not show the previous one's results; the
// maximum is set before the position so position 0 is clamped against the default range.
void TForm3::prepara_compilacao() {
    setWindowTitle(QStringLiteral("STATUS - Compilação"));
    mostra_passos(true);
    for (auto* s : lampadas_)
        s->define_cor(vermelho);
    define_memoria_util(0);
    define_memoria_programa(0);
    define_memoria_dados(0);
    define_memoria_usada(QStringLiteral("0 %"));
    define_resultado(QStringLiteral("-"), Qt::black);
    define_maximo(maximo_padrao);
    define_posicao(0);
}

void TForm3::modo_atividade(const QString& titulo, const QString& atividade) {
    setWindowTitle(titulo);
    mostra_passos(false);
    texto_e_ajuste(label4_, atividade);
}

// These two leave the bar's range and position as they are; only the caption and activity text
// change.
void TForm3::prepara_abertura_arquivo() {
    modo_atividade(QStringLiteral("STATUS - Abrindo Arquivo"), QStringLiteral("Lendo Arquivo..."));
}

void TForm3::prepara_gravando_firmware() {
    modo_atividade(QStringLiteral("STATUS - Gravando Firmware"), QStringLiteral("Atualizando Firmware..."));
}

void TForm3::prepara_gravacao_firmware() {
    modo_atividade(QStringLiteral("STATUS - Gravação Firmware"), QStringLiteral("Gravando Firmware..."));
    define_posicao(0);
}

// A total of 0 still gives a maximum of 1, so the bar shows empty rather than a zero-width range.
void TForm3::prepara_gravacao_programa(int total_bytes) {
    modo_atividade(QStringLiteral("STATUS - Gravação"), QStringLiteral("Gravando Programa..."));
    define_maximo(std::max(total_bytes, 1));
    define_posicao(0);
}

// Steps are numbered from 1: step 2 is lampadas_[1]; anything outside 1..3 gives nullptr, which
// passo_concluido ignores.
Lampada* TForm3::lampada(int passo) const {
    if (passo < 1 || passo > 3) return nullptr;
    return lampadas_[static_cast<std::size_t>(passo - 1)];
}

void TForm3::passo_concluido(int passo, bool concluido) {
    if (auto* s = lampada(passo)) s->define_cor(concluido ? verde : vermelho);
}

void TForm3::define_memoria_util(long long n) {
    texto_e_ajuste(label7_, texto_bytes(n));
}

// The colour stays on the label until the next call sets another; prepara_compilacao resets it to
// black.
void TForm3::define_memoria_programa(long long n, const QColor& cor) {
    texto_e_ajuste(label8_, texto_bytes(n));
    cor_texto(label8_, cor);
}

void TForm3::define_memoria_dados(long long n) {
    texto_e_ajuste(label11_, texto_bytes(n));
}

void TForm3::define_memoria_usada(const QString& percentual) {
    texto_e_ajuste(label13_, percentual);
}

void TForm3::define_resultado(const QString& texto, const QColor& cor) {
    texto_e_ajuste(label9_, texto);
    cor_texto(label9_, cor);
}

// Re-applies the bar's current value through define_posicao's clamp after the range changes.
void TForm3::define_maximo(int maximo) {
    barra_->setMaximum(std::max(maximo, 1));
    define_posicao(barra_->value());
}

// With maximum 80000, -5 shows as 0 and 90000 as 80000.
void TForm3::define_posicao(int posicao) {
    // The bar would ignore a value outside its range; the program expects it to clamp.
    barra_->setValue(std::clamp(posicao, 0, barra_->maximum()));
}

// The running total is kept unclamped and only the shown value is clamped: with maximum 100,
// position 90 plus step 20 stores 110 and shows a full bar.
void TForm3::avanca_progresso(int passo) {
    posicao_progresso += passo;
    define_posicao(posicao_progresso);
}

} // namespace korvel::editor::qt
