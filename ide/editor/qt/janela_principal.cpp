/*
 * Builds the fixed-size main window: menu bar, flow buttons, element palette, status labels, the
 * ladder grid frame, a status bar, hidden helpers and stopped timers. Each action, button, label
 * and timer is kept in a map under its object name. Outside code finds them through botao, acao,
 * rotulo and timer, and hears of clicks and menu choices as signals carrying that name, sent only
 * while pronta() holds. Key presses for this window's widgets pass an application-wide filter,
 * which offers them to FormKeyDown and FormKeyPress before the focused control. Closing asks for
 * confirmation.
 */
#include "ide/editor/qt/janela_principal.h"

#include "ide/editor/qt/fontes.h"
#include "ide/editor/qt/glifos.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/editor/qt/rotulos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include <utility>

namespace korvel::editor::qt {
namespace {

// A palette button that shows one element's symbol.
struct Figura {
    // Object name of the button, and its key in botoes_.
    const char* nome;
    TTipoElemento tipo;
    // Tooltip text, read as UTF-8.
    const char* dica;
    // Set for the vertical link button, whose picture is not an element kind's glyph.
    bool ligacao_vertical = false;
};

} // namespace

// The application-wide key filter is installed last, after every child exists, and the destructor
// removes it.
TForm1::TForm1(LadderProgram& programa, LiveView& vista, Cursor& cursor, PortaSimulacao& simulacao,
               Dialogs& dialogos, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      programa_(programa), dialogos_(dialogos) {
    setObjectName(nomes_form1::janela);
    setWindowTitle(titulo);
    setFixedSize(807, 593);
    setFont(fonte_janela());
    cria_menus();
    cria_botoes_fluxo();
    cria_paleta();
    cria_rotulos();
    // The frame is built after cria_rotulos, so the Col and Lin labels that mostra_posicao writes
    // already exist when the cursor signal fires.
    frame21_ = new TFrame2(programa, vista, cursor, simulacao, this);
    frame21_->setGeometry(328, 48, 473, 521);
    connect(frame21_, &TFrame2::cursor_movido, this, &TForm1::mostra_posicao);
    status_bar_ = new QStatusBar(this);
    status_bar_->setObjectName(QStringLiteral("StatusBar1"));
    status_bar_->setGeometry(0, 571, 807, 22);
    status_bar_->setSizeGripEnabled(false);
    // The first panel keeps a fixed 700-pixel width; the second takes the remaining stretch.
    auto* painel1 = new QLabel(status_bar_);
    painel1->setObjectName(QStringLiteral("StatusBar1Painel1"));
    painel1->setFixedWidth(700);
    auto* painel2 = new QLabel(QStringLiteral("KORVEL1-V2.0.9"), status_bar_);
    painel2->setObjectName(QStringLiteral("StatusBar1Painel2"));
    status_bar_->addWidget(painel1);
    status_bar_->addWidget(painel2, 1);
    cria_ocultos();
    cria_timers();
    qApp->installEventFilter(this);
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
}

// An empty key sequence sets no shortcut. The action is stored under its object name, replacing
// any earlier action of that name. A trigger emits acao_executada with the name only while
// pronta() holds.
QAction* TForm1::nova_acao(QMenu* menu, const char* nome, const QString& texto, const QKeySequence& atalho) {
    auto* a = new QAction(texto, this);
    a->setObjectName(QString::fromLatin1(nome));
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    menu->addAction(a);
    acoes_[a->objectName()] = a;
    connect(a, &QAction::triggered, this, [this, n = a->objectName()] {
        if (pronta()) emit acao_executada(n);
    });
    return a;
}

void TForm1::cria_menus() {
    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    // Drawn inside the window rather than handed to a platform menu bar, so the fixed geometry
    // below applies.
    menu_->setNativeMenuBar(false);
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    menu_->setFont(f);
    menu_->setGeometry(0, 0, 807, 26);
    QMenu* arquivo = menu_->addMenu(QStringLiteral("&Arquivo"));
    arquivo->setObjectName(QStringLiteral("Arquivo"));
    nova_acao(arquivo, nomes_form1::abrir, QStringLiteral("&Abrir..."), QKeySequence(Qt::CTRL | Qt::Key_A));
    nova_acao(arquivo, nomes_form1::salvar_como, QStringLiteral("&Salvar Como..."),
              QKeySequence(Qt::CTRL | Qt::Key_S));
    nova_acao(arquivo, nomes_form1::configura_hardware, QStringLiteral("&Configurar Hardware"));
    QMenu* comunicacao = menu_->addMenu(QStringLiteral("&Comunicação"));
    comunicacao->setObjectName(QStringLiteral("Comunicacao"));
    nova_acao(comunicacao, nomes_form1::ajuste_porta, QStringLiteral("&Ajuste Porta Serial"));
    nova_acao(comunicacao, nomes_form1::recupera_firmware, QStringLiteral("&Recupera Firmware"));
    nova_acao(comunicacao, nomes_form1::ajuste_protocolo, QStringLiteral("A&juste Protocolo Comunicação"));
    QMenu* simulacoes = menu_->addMenu(QStringLiteral("&Simulações"));
    // Left empty here; acrescenta_acao fills it later through this object name.
    simulacoes->setObjectName(nomes_form1::menu_simulacoes);
}

// The menu is looked up among the bar's children by object name; an unknown name adds nothing and
// returns nullptr.
QAction* TForm1::acrescenta_acao(const char* menu, const char* nome, const QString& texto) {
    auto* m = menu_->findChild<QMenu*>(QLatin1String(menu));
    return m ? nova_acao(m, nome, texto) : nullptr;
}

// Every button is a QToolButton that never takes focus, so clicking one leaves the keyboard where
// it was. Like actions, it is stored by object name, and its clicks emit botao_clicado only while
// pronta() holds.
QAbstractButton* TForm1::novo_botao(QWidget* pai, const char* nome, QRect geometria, const QString& texto,
                                    const QString& dica, bool alternavel) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(geometria);
    b->setText(texto);
    b->setToolTip(dica);
    b->setCheckable(alternavel);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    botoes_[b->objectName()] = b;
    connect(b, &QAbstractButton::clicked, this, [this, n = b->objectName()] {
        if (pronta()) emit botao_clicado(n);
    });
    return b;
}

void TForm1::cria_botoes_fluxo() {
    const QFont f = fonte_janela(11);
    novo_botao(this, nomes_form1::compila, {7, 64, 138, 33}, QStringLiteral("Compila"), {})->setFont(f);
    auto* b27 = novo_botao(this, nomes_form1::conecta_grava, {168, 64, 137, 33},
                           QStringLiteral("Conecta / Grava PLC"), {});
    auto* b29 = novo_botao(this, nomes_form1::depuracao, {8, 104, 137, 33},
                           QStringLiteral("Depuração - Desativada"), {}, true);
    auto* b11 = novo_botao(this, nomes_form1::simul, {168, 104, 137, 33},
                           QStringLiteral("Simul - Desativada"), {}, true);
    // Only Compila starts enabled; Depuração and Simul are also checkable.
    for (auto* b : {b27, b29, b11}) {
        b->setFont(f);
        b->setEnabled(false);
    }
}

void TForm1::cria_paleta() {
    QFont titulo_grupo = fonte_janela(16, true);
    auto grupo = [&](const char* nome, QRect g, const QString& texto) {
        auto* gb = new QGroupBox(texto, this);
        gb->setObjectName(QString::fromLatin1(nome));
        gb->setGeometry(g);
        gb->setFont(titulo_grupo);
        return gb;
    };
    QGroupBox* g1 =
        grupo(nomes_form1::grupo_bobinas, {9, 145, 297, 137}, QStringLiteral("Bobinas e Final de linha"));
    QGroupBox* g2 =
        grupo(nomes_form1::grupo_contatos, {9, 281, 297, 120}, QStringLiteral("Contatos e Edição"));
    QGroupBox* g3 =
        grupo(nomes_form1::grupo_matematica, {9, 401, 297, 73}, QStringLiteral("Matemática e Comparação"));

    const QFont f = fonte_janela(11, true);
    const QSize icone(38, 44);
    // novo_botao always builds a QToolButton, which this cast relies on. The icon is the glyph or
    // link picture scaled into 38 by 44.
    auto figura = [&](QGroupBox* g, const Figura& fig, QRect geo) {
        auto* b = static_cast<QToolButton*>(novo_botao(g, fig.nome, geo, {}, QString::fromUtf8(fig.dica)));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(icone);
        b->setIcon(fig.ligacao_vertical ? imagem_ligacao_vertical(icone) : imagem_glifo(fig.tipo, icone));
        b->setFont(f);
    };
    auto texto = [&](QGroupBox* g, const char* nome, const char* legenda, const char* dica, QRect geo) {
        novo_botao(g, nome, geo, QString::fromUtf8(legenda), QString::fromUtf8(dica))->setFont(f);
    };
    // Buttons 54 wide every 57 pixels leave 3-pixel gaps: index 4 spans x 236..289, inside the
    // 297-wide group. Row 0 sits at y 26 and row 1 at y 80.
    auto pos1 = [](int i, int linha) { return QRect(8 + 57 * i, linha == 0 ? 26 : 80, 54, 48); };
    figura(g1, {nomes_form1::bobina, TTipoElemento::B, "Bobina simples - B"}, pos1(0, 0));
    figura(g1, {nomes_form1::bobina_reset, TTipoElemento::RE, "Bobina Reset - R"}, pos1(1, 0));
    figura(g1, {nomes_form1::bobina_set, TTipoElemento::S, "Bobina Set - S"}, pos1(2, 0));
    texto(g1, nomes_form1::rbl, "RBL", "", pos1(3, 0));
    figura(g1, {nomes_form1::movi, TTipoElemento::MOVI, ""}, pos1(4, 0));
    texto(g1, nomes_form1::ton, "TON", "Temporizador - T", pos1(0, 1));
    texto(g1, nomes_form1::cnt, "CNT", "Contador - C", pos1(1, 1));
    texto(g1, nomes_form1::menu, "MENU", "", pos1(2, 1));
    figura(g1, {nomes_form1::mov, TTipoElemento::MOV, "Movimentação Variáveis - M"}, pos1(3, 1));
    texto(g1, nomes_form1::fmatu, "MAT", "", pos1(4, 1));
    // The HMI menu element is never placed from the palette.
    botoes_[nomes_form1::menu]->setEnabled(false);

    auto pos2 = [](int i) { return QRect(8 + 57 * i, 24, 54, 42); };
    figura(g2, {nomes_form1::ligacao_horizontal, TTipoElemento::H, "Conexão horizontal - H"}, pos2(0));
    figura(g2, {nomes_form1::contato_aberto, TTipoElemento::NA, "Contato Aberto - A"}, pos2(1));
    figura(g2, {nomes_form1::contato_fechado, TTipoElemento::NF, "Contato Fechado - F"}, pos2(2));
    // The vertical link has no element kind of its own, so it passes vazio with the link flag set.
    figura(g2, {nomes_form1::ligacao_vertical, TTipoElemento::vazio, "Conexão Vertical - V", true}, pos2(3));
    texto(g2, nomes_form1::com, "COM", "", pos2(4));
    // Edit buttons are 68 wide every 71 pixels; index 3 ends at x 289.
    auto pos2b = [](int i) { return QRect(8 + 71 * i, 72, 68, 42); };
    texto(g2, nomes_form1::insere_linha, "inserir", "Insere uma Linha em Branco", pos2b(0));
    texto(g2, nomes_form1::elimina_linha, "Eliminar", "Elimina Linha", pos2b(1));
    texto(g2, nomes_form1::limpar, "Limpar", "Limpa Todo Editor", pos2b(2));
    texto(g2, nomes_form1::ihm, "IHM", "", pos2b(3));
    // Enabled only for the models with a display and keypad.
    botoes_[nomes_form1::ihm]->setEnabled(false);

    figura(g3, {nomes_form1::mat, TTipoElemento::MAT, "Bloco Matemática"}, QRect(8, 24, 54, 42));
    figura(g3, {nomes_form1::comp, TTipoElemento::COMP, "Bloco Comparador"}, QRect(65, 24, 54, 42));
}

void TForm1::cria_rotulos() {
    auto guarda = [this](QLabel* l) { rotulos_[l->objectName()] = l; };
    guarda(novo_rotulo(this, nomes_form1::status_conexao, 8, 487, QStringLiteral("Controlador Não Conectado"),
                       fonte_janela(13, true)));
    guarda(novo_rotulo(this, nomes_form1::status_modelo, 0, 520, QString(), fonte_janela(16, true)));
    guarda(novo_rotulo(this, nomes_form1::endereco_site, 8, 552, QStringLiteral("www.korvel1.com.br"),
                       fonte_janela()));
    // The Lin and Col captions above the grid start empty; mostra_posicao fills them.
    auto* l10 = novo_rotulo(this, nomes_form1::legenda_linha, 376, 25, QString(), fonte_janela(13, true));
    auto* l9 = novo_rotulo(this, nomes_form1::legenda_coluna, 472, 25, QString(), fonte_janela(13, true));
    cor_texto(l10, Qt::black);
    cor_texto(l9, Qt::black);
    guarda(l10);
    guarda(l9);
}

void TForm1::cria_ocultos() {
    // Buttons that the program clicks from code, and text buffers; never shown.
    novo_botao(this, "SpeedButton10", {}, {}, {})->hide();
    novo_botao(this, nomes_form1::busca_porta, {}, QStringLiteral("busca porta COM WIN10"), {})->hide();
    novo_botao(this, "Button5", {}, {}, {})->hide();
    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->hide();
    memo2_ = new QPlainTextEdit(this);
    memo2_->setObjectName(QStringLiteral("Memo2"));
    memo2_->hide();
    auto* l14 = new QLabel(this);
    l14->setObjectName(QStringLiteral("Label14"));
    l14->hide();
    // Registered so rotulo() finds it by name like the visible labels.
    rotulos_[l14->objectName()] = l14;
}

void TForm1::cria_timers() {
    // All stopped at creation; their owners start them.
    const std::pair<const char*, int> tabela[] = {
        {nomes_form1::timer_simulacao, 50}, {"Timer3", 200},
        {nomes_form1::timer_depuracao, 16}, {nomes_form1::timer_gravacao, 100},
        {nomes_form1::timer_serial, 16},    {nomes_form1::timer_partida, 1000}};
    // Intervals are in milliseconds; each timer is stored under its object name.
    for (const auto& [nome, intervalo] : tabela) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(nome));
        t->setInterval(intervalo);
        timers_[t->objectName()] = t;
    }
}

// Each of these lookups returns nullptr for a name that was never registered.
QAbstractButton* TForm1::botao(const QString& nome) const {
    auto it = botoes_.find(nome);
    return it == botoes_.end() ? nullptr : it->second;
}

QAction* TForm1::acao(const QString& nome) const {
    auto it = acoes_.find(nome);
    return it == acoes_.end() ? nullptr : it->second;
}

QLabel* TForm1::rotulo(const QString& nome) const {
    auto it = rotulos_.find(nome);
    return it == rotulos_.end() ? nullptr : it->second;
}

QTimer* TForm1::timer(const QString& nome) const {
    auto it = timers_.find(nome);
    return it == timers_.end() ? nullptr : it->second;
}

// Expects the label made by cria_rotulos; adjustSize refits it to the new text.
void TForm1::define_status_modelo(const QString& texto, const QColor& cor) {
    QLabel* l = rotulo(nomes_form1::status_modelo);
    l->setText(texto);
    cor_texto(l, cor);
    l->adjustSize();
}

// Receives the grid's cursor_movido; both labels are refit after their text changes.
void TForm1::mostra_posicao(int coluna, int linha) {
    QLabel* l9 = rotulo(nomes_form1::legenda_coluna);
    QLabel* l10 = rotulo(nomes_form1::legenda_linha);
    l9->setText(QStringLiteral("Col: ") + QString::number(coluna));
    l10->setText(QStringLiteral("Lin: ") + QString::number(linha));
    l9->adjustSize();
    l10->adjustSize();
}

// Nothing happens until pronta() holds. Enter, from either key, first tries to close an open
// comment editor. Only when none was open does the key go to ao_pressionar_tecla, and an unset
// callback leaves it untaken.
bool TForm1::FormKeyDown(int tecla) {
    if (!pronta()) return false;
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && frame21_->confirma_editor_comentario())
        return true;
    return ao_pressionar_tecla && ao_pressionar_tecla(tecla);
}

// Empty text is never offered; an unset ao_digitar takes nothing.
bool TForm1::FormKeyPress(const QString& texto) {
    if (!pronta() || texto.isEmpty()) return false;
    return ao_digitar && ao_digitar(texto);
}

// closeEvent lets the window close only when this dialog answer is true.
bool TForm1::FormCloseQuery() {
    return dialogos_.pergunta("Deseja finalizar o programa?", titulo_aplicacao, Icone::pergunta);
}

// The base handler runs every time; primeira_exibicao is emitted on the first show only.
void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (exibida_) return;
    exibida_ = true;
    emit primeira_exibicao();
}

// Ignoring the event keeps the window open; finalizando follows only an accepted close.
void TForm1::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    emit finalizando();
}

bool TForm1::eventFilter(QObject* obj, QEvent* e) {
    // Sees every event of the application; only key presses aimed at widgets of this window go
    // further.
    if (e->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    if (w->window() != this) return false;
    // Our own copy climbing from the control to the window: the window has seen it already.
    if (e == em_entrega_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // The modifiers are held in modificadores_ only while the two handlers run, then cleared.
    modificadores_ = k->modifiers();
    bool tomada = FormKeyDown(k->key());
    // FormKeyPress comes first in the expression, so it runs for every printable key even when
    // FormKeyDown already took it; either one taking the key consumes it.
    if (!k->text().isEmpty() && k->text().at(0).isPrint()) tomada = FormKeyPress(k->text()) || tomada;
    modificadores_ = {};
    if (tomada) return true;
    // The key goes on to the control and up through its parents as a copy, which the window knows by
    // its address while it climbs (that address cannot be another key's until it has arrived); the
    // copy stops here. A key event's own address proves nothing: the next key may be built
    // where the last one was.
    QPointer<QWidget> alvo(w);
    if (alvo) {
        // The copy keeps the original's key, modifiers, native codes, text, repeat flag, count,
        // device and timestamp.
        QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(),
                        k->nativeModifiers(), k->text(), k->isAutoRepeat(), k->count(), k->device());
        copia.setTimestamp(k->timestamp());
        // std::exchange keeps the outer copy's address, so a key delivered during this one
        // restores it when done.
        const QEvent* anterior = std::exchange(em_entrega_, &copia);
        QCoreApplication::sendEvent(alvo, &copia);
        em_entrega_ = anterior;
    }
    // The original is consumed; its content reaches the control only through the copy, and Qt does
    // not deliver it again.
    e->accept();
    return true;
}

} // namespace korvel::editor::qt
