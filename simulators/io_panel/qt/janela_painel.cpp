/*
 * Builds and runs the panel's Qt window. Widgets are placed from twip coordinates, the Painel
 * holds the panel's state, and the Simulador link brings output texts in and takes pokes out.
 * Mouse events on the switch and knob pictures go to the Painel. Its returned Envio is shown in
 * the matching caption and sent by envia, while mostra reapplies visibility, pictures and captions
 * from the Painel. One timer refreshes the analog displays and another repeats a held knob's pass.
 * A release elsewhere, hiding or deactivation goes through solta_tudo, so no knob or waiting
 * switch stays held.
 */
#include "simulators/io_panel/qt/janela_painel.h"

#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/io_panel/qt/figuras_painel.h"
#include "simulators/io_panel/qt/nomes_form1.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace korvel::simuladores::io_panel::qt {

namespace {

// Twips to pixels at 15 twips a pixel, truncating: 8970 twips give 598 pixels.
constexpr int px(int twips) {
    return twips / 15;
}

// Position and size are converted separately, e.g. tw(270, 1215, 2100, 1500) is QRect(18, 81, 140,
// 100).
QRect tw(int x, int y, int l, int a) {
    return QRect(px(x), px(y), px(l), px(a));
}

namespace n = nomes_form1;
// The name tables need one entry per lamp and per switch, because the loops below index them by q
// and k.
static_assert(std::size(n::lampadas_acesas) == num_saidas && std::size(n::lampadas_apagadas) == num_saidas);
static_assert(std::size(n::chaves_soltas) == num_entradas &&
              std::size(n::chaves_pressionadas) == num_entradas);

// Left edges, in twips, of lamps Q1..Q6. The first four also place the relays on the board.
constexpr std::array<int, num_saidas> x_lampada{2870, 3510, 4230, 4940, 5640, 6160};
// Left edges of switches I1..I8. The switches and digits of I7 and I8 go in an upper row instead
// of the bottom one.
constexpr std::array<int, num_entradas> x_chave{6765, 6360, 5985, 5595, 5220, 4845, 6100, 5715};
constexpr int lado_lampada = 375;
// Top-left of the board in twips. Widgets inside the board subtract it to get board coordinates.
constexpr QPoint canto_placa(2790, 2205);

// Any other button maps to nenhum, which Painel::pressiona_botao ignores.
BotaoMouse botao_painel(Qt::MouseButton b) {
    return b == Qt::LeftButton    ? BotaoMouse::esquerdo
           : b == Qt::RightButton ? BotaoMouse::direito
                                  : BotaoMouse::nenhum;
}

// Converts to RGB32 and copies each row, 4 bytes a pixel, into r.pixels at rows largura pixels
// apart.
Imagem de_qimage(const QImage& q) {
    const QImage c = q.convertToFormat(QImage::Format_RGB32);
    Imagem r(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        std::memcpy(&r.pixels[std::size_t(y) * r.largura], c.constScanLine(y), std::size_t(r.largura) * 4);
    return r;
}

// The reverse copy: each Imagem row goes into one RGB32 scanline.
QImage para_qimage(const Imagem& i) {
    QImage q(i.largura, i.altura, QImage::Format_RGB32);
    for (int y = 0; y < i.altura; ++y)
        std::memcpy(q.scanLine(y), &i.pixels[std::size_t(y) * i.largura], std::size_t(i.largura) * 4);
    return q;
}

} // namespace

Figura::Figura(const QString& nome, QRect geometria, QWidget* pai) : QWidget(pai) {
    setObjectName(nome);
    setGeometry(geometria);
}

// The pixmap is scaled to the widget's whole rectangle.
void Figura::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(rect(), pixmap_);
}

// The three mouse handlers only re-emit the button; the window's connections decide what each
// button means.
void Figura::mousePressEvent(QMouseEvent* e) {
    emit pressionado(e->button());
}

void Figura::mouseReleaseEvent(QMouseEvent* e) {
    emit solto(e->button());
}

void Figura::mouseDoubleClickEvent(QMouseEvent* e) {
    emit duplo_clique(e->button());
}

JanelaPainel::JanelaPainel(simuladores::qt::Simulador& simulador, QWidget* pai)
    : QWidget(pai), simulador_(simulador) {
    setObjectName(n::janela);
    setWindowTitle(QStringLiteral("Simulador KT-RV1"));
    // 598x547 pixels.
    setFixedSize(px(8970), px(8205));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // All widgets are built and shown from the Painel before the application-wide filter starts
    // seeing events.
    monta();
    // Every object's events pass through eventFilter, so releases over other widgets are seen. The
    // filter is removed in the destructor.
    qApp->installEventFilter(this);

    // The hidden label always takes the new text. The lamps are compared before and after so that
    // a text that changes no lamp causes no redraw.
    connect(&simulador_, &simuladores::qt::Simulador::saida, this, [this](const std::string& t) {
        label1_->setText(QString::fromStdString(t));
        // Texts come in growing pieces, many per scan: redraw only when a lamp changed.
        std::array<bool, num_saidas> antes{};
        for (int q = 1; q <= num_saidas; ++q)
            antes[q - 1] = painel_.lampada_acesa(q);
        painel_.recebe_saida(t);
        for (int q = 1; q <= num_saidas; ++q)
            if (antes[q - 1] != painel_.lampada_acesa(q)) return mostra();
    });
}

JanelaPainel::~JanelaPainel() {
    qApp->removeEventFilter(this);
}

void JanelaPainel::monta() {
    // mostra and paintEvent read widgets from every one of these steps, and the knob redraw below
    // needs the sources from monta_entradas_analogicas.
    monta_modelos();
    monta_placa();
    monta_lampadas();
    monta_chaves();
    monta_entradas_analogicas();
    monta_displays();
    monta_timers();
    // Load: the knobs stand at their load angle until a model with knobs is chosen.
    for (int i = 1; i <= 2; ++i)
        redesenha_botao(i);
    mostra();
}

// The hidden output text and the model choice.
void JanelaPainel::monta_modelos() {
    label1_ = new QLabel(this);
    label1_->setObjectName(n::texto_recebido);
    label1_->hide();

    auto* quadro = new QGroupBox(QStringLiteral("Tipo CLP"), this);
    quadro->setObjectName(n::tipo_clp);
    quadro->setGeometry(tw(270, 1215, 2100, 1500));
    for (int m = 0; m < 3; ++m) {
        // The checked state is set by mostra from the Painel's model.
        opcoes_[m] = new QRadioButton(QString::fromLatin1(nomes_modelo[m]), quadro);
        opcoes_[m]->setObjectName(n::modelos[m]);
        opcoes_[m]->setGeometry(tw(180, 330 + m * 360, 1800, 330));
        // Option m (0..2) selects model m + 1, matching rv11 = 1 .. rv13 = 3.
        connect(opcoes_[m], &QRadioButton::clicked, this,
                [this, m] { seleciona(static_cast<Modelo>(m + 1)); });
    }
}

// The board: the model's mark, the relays and the input digits over it.
void JanelaPainel::monta_placa() {
    // 329x281 pixels at (186, 147).
    auto* placa = new Figura(QLatin1String(n::placa), tw(canto_placa.x(), canto_placa.y(), 4935, 4215), this);
    placa->define(figura_placa(placa->size()));
    placa_ = placa;
    // The model mark is hidden until a model has been selected. mostra moves it to the model's
    // height.
    marca_ = new QWidget(placa_);
    marca_->setObjectName(n::marca_modelo);
    marca_->setAutoFillBackground(true);
    QPalette pm = marca_->palette();
    pm.setColor(QPalette::Window, QColor(250, 210, 40));
    marca_->setPalette(pm);
    marca_->hide();
    // One relay per Q1..Q4, placed 60 twips right of its lamp's left edge, in board coordinates,
    // and hidden until its lamp lights.
    for (int k = 0; k < 4; ++k) {
        auto* r = new Figura(QLatin1String(n::reles[k]),
                             tw(x_lampada[k] - canto_placa.x() + 60, 300, 300, 300), placa_);
        r->define(figura_rele(r->size()));
        r->hide();
        reles_[k] = r;
    }
    // The digits of I1..I6 go near the board's bottom (3800 twips) and those of I7 and I8 near its
    // top (1000), following the switches' rows.
    for (int k = 0; k < num_entradas; ++k) {
        auto* d = new QLabel(QStringLiteral("0"), placa_);
        d->setObjectName(QStringLiteral("I%1").arg(k + 1));
        const int y = k < 6 ? 3800 : 1000;
        d->setGeometry(tw(x_chave[k] - canto_placa.x() + 60, y, 300, 240));
        d->setAlignment(Qt::AlignCenter);
        QPalette p = d->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        d->setPalette(p);
        digitos_[k] = d;
    }
}

// Output lamps Q1..Q6, unlit and lit pictures in one place.
void JanelaPainel::monta_lampadas() {
    for (int q = 0; q < num_saidas; ++q) {
        // The lit picture lies over the unlit one in the same rectangle. For Q1..Q4 mostra only
        // shows or hides the lit one.
        const QRect g = tw(x_lampada[q], 1200, lado_lampada, lado_lampada);
        auto* apagada = new Figura(QString::fromLatin1(n::lampadas_apagadas[q]), g, this);
        apagada->define(figura_lampada(g.size(), false));
        auto* acesa = new Figura(QString::fromLatin1(n::lampadas_acesas[q]), g, this);
        acesa->define(figura_lampada(g.size(), true));
        acesa->hide();
        apagadas_[q] = apagada;
        acesas_[q] = acesa;
    }
}

// Input switches I1..I8.
void JanelaPainel::monta_chaves() {
    for (int k = 0; k < num_entradas; ++k) {
        // I1..I6 go in the bottom row and I7, I8 in the upper row.
        const int topo = k < 6 ? 6360 : 900;
        auto* c = new Figura(QString::fromLatin1(n::chaves_soltas[k]), tw(x_chave[k], topo, 375, 1335), this);
        chaves_[k] = c;
        // The switch number 1..8 is captured by value for the three handlers.
        const int n = k + 1;
        connect(c, &Figura::pressionado, this, [this, n](Qt::MouseButton b) {
            if (b == Qt::LeftButton) evento_chave(n, EventoChave::pressiona);
        });
        connect(c, &Figura::solto, this, [this, n](Qt::MouseButton b) {
            if (b == Qt::LeftButton) evento_chave(n, EventoChave::solta);
        });
        connect(c, &Figura::duplo_clique, this, [this, n](Qt::MouseButton b) {
            if (b == Qt::LeftButton) evento_chave(n, EventoChave::duplo_clique);
        });
    }
    // All switches share the 375x1335 twip size, so one pair of pictures sized from the first
    // serves every switch.
    figura_chave_[0] = figura_chave(chaves_[0]->size(), false);
    figura_chave_[1] = figura_chave(chaves_[0]->size(), true);
}

// The analog inputs: knobs on M15, M16 with their mA fields.
void JanelaPainel::monta_entradas_analogicas() {
    quadro_analogico_ = new QGroupBox(QStringLiteral("Entradas Analógicas:"), this);
    quadro_analogico_->setObjectName(n::quadro_analogico);
    quadro_analogico_->setGeometry(tw(300, 3000, 2300, 1800));
    QFont negrito = quadro_analogico_->font();
    negrito.setBold(true);
    negrito.setPointSizeF(9.75);
    quadro_analogico_->setFont(negrito);

    // Positions are in twips; the knob's side is lado_botao pixels, not twips.
    const std::array<QPoint, 2> pos_botao{QPoint(585, 3420), QPoint(1620, 3375)};
    const std::array<QPoint, 2> pos_campo{QPoint(585, 4095), QPoint(1665, 4095)};
    for (int i = 0; i < 2; ++i) {
        auto* b = new Figura(
            QString::fromLatin1(n::botoes_analogicos[i]),
            QRect(QPoint(px(pos_botao[i].x()), px(pos_botao[i].y())), QSize(lado_botao, lado_botao)), this);
        botoes_[i] = b;
        // Each knob keeps its unrotated source, so every redraw rotates the original rather than
        // the last result.
        origens_[i] = de_qimage(figura_botao(lado_botao));
        const int n = i + 1;
        // A press while a knob is held is ignored. The second check catches presses the Painel
        // refused, such as on RV11 or with the middle button, so the repeat timer starts only for
        // a real turn.
        connect(b, &Figura::pressionado, this, [this, n](Qt::MouseButton m) {
            if (painel_.botao_segurado() != BotaoMouse::nenhum) return;
            const auto p = painel_.pressiona_botao(n, botao_painel(m));
            if (painel_.botao_segurado() == BotaoMouse::nenhum) return;
            repete_->start();
            redesenha_botao(n);
            mostra();
            envia(p);
        });
        // Releasing any button on a knob lets go of everything.
        connect(b, &Figura::solto, this, [this] { solta_tudo(); });

        campos_[i] = new QLineEdit(this);
        campos_[i]->setObjectName(QString::fromLatin1(n::campos_ma[i]));
        campos_[i]->setReadOnly(true);
        // The field is 46x20 pixels, with its corner in twips converted to pixels.
        campos_[i]->setGeometry(QRect(QPoint(px(pos_campo[i].x()), px(pos_campo[i].y())), QSize(46, 20)));
        legendas_ma_[i] = new QLabel(QStringLiteral("mA"), this);
        legendas_ma_[i]->setObjectName(QString::fromLatin1(n::legendas_ma[i]));
        // The mA caption sits 14 pixels right of and 2 below the field's bottom-left corner.
        legendas_ma_[i]->setGeometry(
            QRect(campos_[i]->geometry().bottomLeft() + QPoint(14, 2), QSize(24, 16)));
        // Hidden labels that carry the knob pokes' text; envia sets them.
        links_botao_[i] = new QLabel(this);
        links_botao_[i]->setObjectName(QString::fromLatin1(n::links_botoes[i]));
        links_botao_[i]->hide();
    }
}

// The analog outputs M17, M18 and the supply captions.
void JanelaPainel::monta_displays() {
    // In twips: the M17 display sits lower (1710) than the M18 display (1125).
    const std::array<int, 2> topo_display{1710, 1125};
    for (int d = 0; d < 2; ++d) {
        displays_[d] = new QLabel(this);
        displays_[d]->setObjectName(QString::fromLatin1(n::displays[d]));
        displays_[d]->setFrameShape(QFrame::Box);
        displays_[d]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        displays_[d]->setGeometry(tw(6345, topo_display[d], 900, 330));
        legendas_display_[d] = new QLabel(QStringLiteral("mA"), this);
        legendas_display_[d]->setObjectName(QString::fromLatin1(n::legendas_displays[d]));
        legendas_display_[d]->setGeometry(tw(7300, topo_display[d], 400, 330));
    }

    // The supply captions. The 0 V caption's corner is also where paintEvent starts the supply
    // wire.
    auto* v24 = new QLabel(QStringLiteral("24 V"), this);
    v24->setObjectName(n::legenda_24v);
    QFont f24 = v24->font();
    f24.setBold(true);
    f24.setPointSizeF(13.5);
    v24->setFont(f24);
    v24->setGeometry(tw(1080, 7440, 1100, 450));
    auto* v0 = new QLabel(QStringLiteral("0 V"), this);
    v0->setObjectName(n::legenda_0v);
    v0->setGeometry(tw(1320, 180, 800, 300));
}

// The displays' refresh and a held knob's repeat.
void JanelaPainel::monta_timers() {
    timer1_ = new QTimer(this);
    timer1_->setObjectName(n::timer_displays);
    timer1_->setInterval(intervalo_timer1_ms);
    // The display texts are set on every interval, even while the displays are hidden.
    connect(timer1_, &QTimer::timeout, this, [this] {
        painel_.tick();
        for (int d = 0; d < 2; ++d)
            displays_[d]->setText(QString::fromStdString(painel_.display_saida(d + 1)));
    });
    timer1_->start();

    repete_ = new QTimer(this);
    repete_->setObjectName(n::timer_botao);
    repete_->setInterval(intervalo_botao_ms);
    // Stops itself once the Painel holds no button. Otherwise it runs one pass on the active knob,
    // then redraws, shows and sends its result.
    connect(repete_, &QTimer::timeout, this, [this] {
        const int i = painel_.botao_ativo();
        if (painel_.botao_segurado() == BotaoMouse::nenhum) return repete_->stop();
        const auto p = painel_.passo_botao(i);
        redesenha_botao(i);
        mostra();
        envia(p);
    });
}

void JanelaPainel::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first showing opens the links.
    if (exibida_) return;
    exibida_ = true;
    // The links open on the first showing: under an X server without a window manager the window is
    // never activated.
    emit exibida();
    liga_links();
}

void JanelaPainel::liga_links() {
    // When liga returns false no model is selected and nothing more is done.
    if (!simulador_.liga(itens_entrada_painel())) return;
    // Selecting RV11 also makes the model mark visible from now on.
    seleciona(Modelo::rv11);
    // The output link brought its current text before the model was chosen: read it again.
    if (!simulador_.legenda_saida().empty() && !simulador_.encerrado()) {
        painel_.recebe_saida(simulador_.legenda_saida());
        mostra();
    }
}

void JanelaPainel::seleciona(Modelo m) {
    painel_.seleciona(m);
    selecionado_ = true;
    if (m != Modelo::rv11)
        for (int i = 1; i <= 2; ++i)
            redesenha_botao(i);
    mostra();
}

// The window's caption mirrors what is sent. M15 and M16 go to the hidden knob labels, and an I<k>
// item goes to digit k: "I3" gives k = 3.
void JanelaPainel::envia(const std::optional<Envio>& p) {
    if (!p) return;
    if (p->item == "M15" || p->item == "M16") {
        links_botao_[p->item == "M15" ? 0 : 1]->setText(QString::fromStdString(p->texto));
    } else {
        const int k = std::stoi(p->item.substr(1));
        digitos_[k - 1]->setText(QString::fromStdString(p->texto));
    }
    simulador_.envia(p->item, p->texto);
}

// mostra runs even without a poke, because latching changes the switch picture without changing
// the digit.
void JanelaPainel::evento_chave(int k, EventoChave e) {
    const auto p = painel_.chave(k, e);
    mostra();
    envia(p);
}

// Releases the knob and stops the repeat, then sends perde_mouse to each switch waiting for a
// release. A switch in travada has no release pending, so it stays latched.
void JanelaPainel::solta_tudo() {
    painel_.solta_botao();
    repete_->stop();
    for (int k = 1; k <= num_entradas; ++k)
        if (painel_.estado_chave(k) == EstadoChave::presa ||
            painel_.estado_chave(k) == EstadoChave::travada_clique ||
            painel_.estado_chave(k) == EstadoChave::travada_duplo)
            evento_chave(k, EventoChave::perde_mouse);
}

void JanelaPainel::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    solta_tudo();
}

// Losing activation releases the same way as hiding.
void JanelaPainel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) solta_tudo();
}

// A release on any widget other than the switch and knob pictures, with no button still down, lets
// go of everything. Releases on those pictures are left to their own handlers, and objects that
// are not widgets are skipped.
bool JanelaPainel::eventFilter(QObject* o, QEvent* e) {
    if (o == this && e->type() == QEvent::WindowDeactivate) solta_tudo();
    // A release that reaches another control (the mouse grab went elsewhere) still lets go.
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        const bool nossa = w && std::find(chaves_.begin(), chaves_.end(), w) == chaves_.end() &&
                           std::find(botoes_.begin(), botoes_.end(), w) == botoes_.end();
        if (nossa && me->buttons() == Qt::NoButton) solta_tudo();
    }
    return QWidget::eventFilter(o, e);
}

void JanelaPainel::redesenha_botao(int i) {
    // Each redraw starts from a white canvas and passes the source, the canvas and the knob's
    // current angle to bmp_rotate.
    Imagem destino(lado_botao, lado_botao, 0xffffffffu);
    bmp_rotate(origens_[i - 1], destino, painel_.botao(i).angulo);
    botoes_[i - 1]->define(QPixmap::fromImage(para_qimage(destino)));
}

void JanelaPainel::mostra() {
    const Modelo m = painel_.modelo();
    // Exactly one option is checked, the one matching the Painel's model.
    for (int k = 0; k < 3; ++k)
        opcoes_[k]->setChecked(static_cast<int>(m) == k + 1);
    // The mark is placed at the model's height from topo_marca and shown only after a model has
    // been selected.
    marca_->setGeometry(tw(3240, topo_marca(m), 300, 180));
    marca_->setVisible(selecionado_);

    // The relays follow lamps Q1..Q4. The unlit pictures of Q1..Q4 stay visible underneath.
    for (int q = 1; q <= 4; ++q) {
        acesas_[q - 1]->setVisible(painel_.lampada_acesa(q));
        reles_[q - 1]->setVisible(painel_.lampada_acesa(q));
    }
    // Q5 and Q6 are hidden entirely unless the model is RV12.
    for (int q = 5; q <= 6; ++q) {
        acesas_[q - 1]->setVisible(painel_.lampadas_q56_visiveis() && painel_.lampada_acesa(q));
        apagadas_[q - 1]->setVisible(painel_.lampadas_q56_visiveis() && !painel_.lampada_acesa(q));
    }
    for (int k = 1; k <= num_entradas; ++k) {
        Figura* c = chaves_[k - 1];
        const bool pressionada = painel_.chave_pressionada(k);
        const char* nome = pressionada ? n::chaves_pressionadas[k - 1] : n::chaves_soltas[k - 1];
        // The "figura" property records which picture was set, so the pixmap is replaced only when
        // the pressed state changes.
        if (c->property("figura").toString() != QLatin1String(nome)) {
            c->setProperty("figura", QString::fromLatin1(nome));
            c->define(figura_chave_[pressionada ? 1 : 0]);
        }
        // I7 and I8, with their digits, show only on RV11.
        c->setVisible(painel_.chave_visivel(k));
        digitos_[k - 1]->setVisible(painel_.chave_visivel(k));
        const QString digito = QString::fromStdString(painel_.legenda_entrada(k));
        // The text is set only when it differs, which avoids needless repaints on each call.
        if (digitos_[k - 1]->text() != digito) digitos_[k - 1]->setText(digito);
    }

    const bool analogicas = painel_.analogicas_visiveis();
    quadro_analogico_->setVisible(analogicas);
    for (int i = 0; i < 2; ++i) {
        botoes_[i]->setVisible(analogicas);
        campos_[i]->setVisible(analogicas);
        legendas_ma_[i]->setVisible(analogicas);
        const QString campo = QString::fromStdString(painel_.campo_ma(i + 1));
        if (campos_[i]->text() != campo) campos_[i]->setText(campo);
        // The displays show only on RV13.
        displays_[i]->setVisible(painel_.displays_visiveis());
        legendas_display_[i]->setVisible(painel_.displays_visiveis());
    }
    // The wires depend on the model, so the window repaints too.
    update();
}

// The wiring is drawn on the window itself, under the child widgets.
void JanelaPainel::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(QColor(120, 30, 30), 2));
    const QRect placa = placa_->geometry();
    // Input wiring: each shown switch to the board's bottom edge.
    for (int k = 0; k < 6; ++k) {
        const QRect c = chaves_[k]->geometry();
        p.drawLine(c.center().x(), c.top(), c.center().x(), placa.bottom());
    }
    // Supply and output wiring.
    p.drawLine(px(1320) + 20, px(180) + 20, px(1320) + 20, placa.top() + 20);
    p.drawLine(px(1320) + 20, placa.top() + 20, placa.left(), placa.top() + 20);
    for (int q = 0; q < 4; ++q) {
        const QRect l = acesas_[q]->geometry();
        p.drawLine(l.center().x(), l.bottom(), l.center().x(), placa.top());
    }
    const Modelo m = painel_.modelo();
    // The Q5 and Q6 wires follow those lamps' RV12-only visibility.
    if (m == Modelo::rv12)
        for (int q = 4; q < 6; ++q) {
            const QRect l = acesas_[q]->geometry();
            p.drawLine(l.center().x(), l.bottom(), l.center().x(), placa.top());
        }
    if (m != Modelo::rv11) {
        // The frame's title stays readable: the wires to the knobs pass behind it.
        QStyleOptionGroupBox opcao;
        opcao.initFrom(quadro_analogico_);
        opcao.text = quadro_analogico_->title();
        opcao.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect titulo = quadro_analogico_->style()->subControlRect(
            QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxLabel, quadro_analogico_);
        // Clips out the frame's title, grown by 2 to 3 pixels around it, so the knob wires do not
        // cross the text.
        p.setClipRegion(QRegion(rect()) -
                        QRegion(titulo.translated(quadro_analogico_->pos()).adjusted(-2, -3, 2, 1)));
        p.setPen(QPen(QColor(30, 60, 160), 2));
        for (int i = 0; i < 2; ++i) {
            const QRect b = botoes_[i]->geometry();
            // Each knob's wire goes up, then left to the board's left edge, 40 and 52 pixels below
            // its top, so the two wires do not overlap.
            p.drawLine(b.center().x(), b.top(), b.center().x(), placa.top() + 40 + i * 12);
            p.drawLine(b.center().x(), placa.top() + 40 + i * 12, placa.left(), placa.top() + 40 + i * 12);
        }
    }
    // Clipping is removed so the display wires are drawn whole.
    p.setClipping(false);
    if (m == Modelo::rv13) {
        p.setPen(QPen(QColor(30, 120, 60), 2));
        for (int d = 0; d < 2; ++d) {
            const QRect l = displays_[d]->geometry();
            // Each display wire starts 8 pixels left of the display and runs vertically to the
            // board's top edge.
            p.drawLine(l.left(), l.center().y(), l.left() - 8, l.center().y());
            p.drawLine(l.left() - 8, l.center().y(), l.left() - 8, placa.top());
        }
    }
}

} // namespace korvel::simuladores::io_panel::qt
