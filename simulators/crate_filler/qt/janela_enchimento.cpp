/*
 * Qt window for the box-filling plant: it draws the scene from PlantaEnchimento's state and passes
 * values between the plant and the Simulador link. On its first show it checks the pictures and
 * links I1..I4, then starts the timer; each tick runs one plant step, redraws through mostra and
 * sends the step's pokes through envia. envia queues pokes in fila_, so a call that arrives while
 * a send is under way only adds to the queue, and order is kept. Output text from the simulator
 * goes to recebe_saida and the hidden Q labels; button presses and losing focus become I1 and I2
 * pokes.
 */
#include "simulators/crate_filler/qt/janela_enchimento.h"

#include "simulators/crate_filler/qt/nomes_form1.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/pictures/figuras.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace korvel::simuladores::crate_filler::qt {

namespace {

// Twips to pixels at 15 twips per pixel, truncating; e.g. the plant width of 9555 twips gives 637
// px.
constexpr int px(int twips) {
    return twips / 15;
}

// Each field is converted on its own, so a width of 1455 twips is always 97 px wherever the left
// edge falls.
QRect tw(int x, int y, int l, int a) {
    return QRect(px(x), px(y), px(l), px(a));
}

// A rectangle whose edges are rounded on their own, so that a growing picture grows from its bottom
// edge, which stays put.
QRect tw_bordas(int x, int y, int l, int a) {
    // E.g. contents top 4740 with height 15 give top px 316 and bottom px(4755) - 1 = 316, one
    // row; after a drop of 3 (top 4737, height 18) the top becomes 315 and the bottom stays at
    // 316.
    return QRect(QPoint(px(x), px(y)), QPoint(px(x + l) - 1, px(y + a) - 1));
}

constexpr int largura_planta = 9555;
constexpr int altura_planta = 6990;
constexpr int caixa_topo = 3840;
constexpr int caixa_largura = 1455;
constexpr int caixa_altura = 930;
constexpr int conteudo_largura = 1280;
constexpr int derrame_largura = 9615;
constexpr int rolos_esquerda = 750;
constexpr int rolos_topo = 4950;
constexpr int rolo_passo = 720;
constexpr const char* pasta_figuras = "figuras_sis_enchimento";
constexpr std::array<const char*, 3> prefixos{"rolo_meio", "rolo_ponta", "rolo_motor"};
const QColor magenta(255, 0, 255);

QPixmap cheio(QSize s, const QColor& c) {
    // An empty size is replaced by 1x1, so a zero-height contents or spill still gets a pixmap.
    QPixmap p(s.isEmpty() ? QSize(1, 1) : s);
    p.fill(c);
    return p;
}

QPixmap lampada(QSize s, const QColor& c) {
    QPixmap p(s);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(c);
    // Inset by one pixel so that the outline stays inside the pixmap.
    g.drawEllipse(QRectF(1, 1, s.width() - 2, s.height() - 2));
    return p;
}

QPixmap botao_figura(QSize s) {
    QPixmap p(s);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(QColor(40, 150, 40));
    g.drawEllipse(QRectF(0.5, 0.5, s.width() - 1, s.height() - 1));
    return p;
}

// An open crate seen from the side.
QPixmap caixa_figura(QSize s) {
    QPixmap p(s);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(QColor(110, 70, 30), 3));
    g.setBrush(Qt::NoBrush);
    g.drawLine(1, 0, 1, s.height() - 2);
    g.drawLine(1, s.height() - 2, s.width() - 2, s.height() - 2);
    g.drawLine(s.width() - 2, 0, s.width() - 2, s.height() - 2);
    g.setPen(QPen(QColor(190, 140, 80), 1));
    // Planks at every third of the height, stopping 3 px short of the bottom so they stay inside
    // the crate's floor line.
    for (int y = s.height() / 3; y < s.height() - 3; y += s.height() / 3)
        g.drawLine(3, y, s.width() - 4, y);
    return p;
}

// The scene behind the moving parts: the filler's hopper, the sensors, the conveyor's frame and the
// floor.
QPixmap cena(QSize s) {
    QPixmap p(s);
    p.fill(QColor(225, 235, 240));
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(60, 60, 70), 2));
    // Hopper above the stream.
    g.setBrush(QColor(170, 175, 185));
    QPainterPath funil;
    funil.moveTo(px(3700), px(900));
    funil.lineTo(px(5450), px(900));
    funil.lineTo(px(5450), px(2400));
    funil.lineTo(px(4680), px(3100));
    funil.lineTo(px(4680), px(3270));
    funil.lineTo(px(4470), px(3270));
    funil.lineTo(px(4470), px(3100));
    funil.lineTo(px(3700), px(2400));
    funil.closeSubpath();
    g.drawPath(funil);
    g.setBrush(magenta.darker(150));
    // Material inside the hopper, in a darker shade of the stream's magenta.
    g.drawRect(QRect(QPoint(px(3800), px(1000)), QPoint(px(5350), px(1500))));
    // Box-full sensor on its arm, box-present sensor below the belt.
    g.setBrush(QColor(70, 70, 80));
    g.drawRect(tw(5880 + 240, 3150, 420, 360));
    g.drawLine(px(5880 + 660), px(3330), px(6900), px(3330));
    g.drawLine(px(6900), px(3330), px(6900), px(rolos_topo));
    g.drawRect(tw(6210 + 240, 5360, 420, 360));
    // The conveyor's frame and legs.
    g.setBrush(QColor(90, 90, 100));
    // Runs from 60 twips left of the first roller to the right edge of the end roller at 8670 +
    // 720.
    g.drawRect(tw(rolos_esquerda - 60, rolos_topo + 720, 8670 + 720 - rolos_esquerda + 60, 120));
    for (int x : {1000, 3500, 6000})
        g.drawRect(tw(x, rolos_topo + 840, 150, 6400 - rolos_topo - 840));
    // Floor.
    g.setBrush(QColor(150, 150, 150));
    g.drawRect(tw(0, 6400, largura_planta, 200));
    // The stations' posts: lamps and push buttons.
    g.setBrush(QColor(200, 200, 205));
    g.drawRect(tw(420, 240, 800, 2200));
    return p;
}

} // namespace

JanelaEnchimento::JanelaEnchimento(simuladores::qt::Simulador& simulador,
                                   std::filesystem::path pasta_programa, QWidget* pai)
    : QWidget(pai), simulador_(simulador), pasta_programa_(std::move(pasta_programa)) {
    setObjectName(nomes_form1::janela);
    setWindowTitle(QString::fromUtf8(titulo_janela));
    // 9990 x 8355 twips, which is 666 x 557 px.
    setFixedSize(px(9990), px(8355));
    setCursor(Qt::PointingHandCursor);
    for (std::size_t t = 0; t < prefixos.size(); ++t)
        for (int q = 1; q <= 4; ++q) {
            // Loads twelve frames, four for each of the middle roller, the end roller and the
            // motor, from the pictures folder under the program folder; a file that cannot be read
            // leaves a null pixmap.
            const auto arquivo = pasta_programa_ / pasta_figuras / (prefixos[t] + std::to_string(q) + ".bmp");
            quadros_[t][q - 1] = QPixmap(QString::fromStdString(arquivo.string()));
        }
    monta();

    connect(&simulador_, &simuladores::qt::Simulador::saida, this, [this](const std::string& t) {
        // The outputs take effect at the next tick, which shows them.
        label1_->setText(QString::fromStdString(t));
        planta_.recebe_saida(t);
        for (int k = 1; k <= 4; ++k)
            rotulos_q_[k - 1]->setText(planta_.q(k) ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

void JanelaEnchimento::monta() {
    auto* planta =
        new Figura(QLatin1String(nomes_form1::planta), tw(240, 240, largura_planta, altura_planta), this);
    // The other parts are children of this picture, so their rectangles are measured from its
    // corner.
    planta->define(cena(planta->size()));
    planta_figura_ = planta;

    label1_ = new QLabel(this);
    label1_->setObjectName(nomes_form1::texto_recebido);
    label1_->hide();
    for (int k = 1; k <= 4; ++k) {
        rotulos_i_[k - 1] = new QLabel(QStringLiteral("0"), this);
        rotulos_i_[k - 1]->setObjectName(QStringLiteral("I%1").arg(k));
        rotulos_i_[k - 1]->hide();
        rotulos_q_[k - 1] = new QLabel(QStringLiteral("0"), this);
        rotulos_q_[k - 1]->setObjectName(QStringLiteral("Q%1").arg(k));
        rotulos_q_[k - 1]->hide();
    }

    // The rollers sit side by side, rolo_passo apart, starting at rolos_esquerda.
    for (int i = 0; i < num_rolos; ++i) {
        rolos_[i] =
            new Figura(nomes_form1::rolo(i),
                       tw(rolos_esquerda + i * rolo_passo, rolos_topo, rolo_passo, rolo_passo), planta);
    }
    ponta_ =
        new Figura(QLatin1String(nomes_form1::ponta), tw(8670, rolos_topo, rolo_passo, rolo_passo), planta);
    motor_ = new Figura(QLatin1String(nomes_form1::motor), tw(7950, 5780, 960, 720), planta);

    // Left with an empty rectangle; mostra places the box from the plant's position.
    caixa_ = new Figura(QLatin1String(nomes_form1::caixa), {}, planta);
    caixa_->define(caixa_figura(tw(0, 0, caixa_largura, caixa_altura).size()));
    // Made in this order so that the contents lie over the box and the spill over the rollers.
    conteudo_ = new Figura(QLatin1String(nomes_form1::conteudo), {}, planta);
    derrame_ = new Figura(QLatin1String(nomes_form1::derrame), {}, planta);
    // The stream runs from the spout's bottom at 3270 down to the top of the box at 3840.
    jorro_ = new Figura(QLatin1String(nomes_form1::jorro), tw(4470, 3270, 210, caixa_topo - 3270), planta);
    jorro_->define(cheio(jorro_->size(), magenta));
    jorro_->hide();

    lampadas_[0] = new Figura(QLatin1String(nomes_form1::lampadas[0]), tw(590, 360, 330, 330), planta);
    lampadas_[0]->define(lampada(lampadas_[0]->size(), QColor(240, 40, 40)));
    // Parented to the window rather than the plant picture, so this rectangle is in window
    // coordinates.
    lampadas_[1] = new Figura(QLatin1String(nomes_form1::lampadas[1]), tw(800, 1080, 330, 330), this);
    lampadas_[1]->define(lampada(lampadas_[1]->size(), QColor(250, 200, 30)));
    luzes_[0] = new Figura(QLatin1String(nomes_form1::luzes[0]), tw(5880, 3210, 240, 240), planta);
    luzes_[1] = new Figura(QLatin1String(nomes_form1::luzes[1]), tw(6210, 5420, 240, 240), planta);
    for (Figura* f : luzes_)
        f->define(lampada(f->size(), QColor(255, 60, 30)));
    for (Figura* f : lampadas_)
        f->hide();
    for (Figura* f : luzes_)
        f->hide();

    botoes_[0] = new Figura(QLatin1String(nomes_form1::botoes[0]), tw(650, 1830, 195, 195), planta);
    botoes_[1] = new Figura(QLatin1String(nomes_form1::botoes[1]), tw(880, 2310, 195, 195), this);
    for (int n = 1; n <= 2; ++n) {
        Figura* b = botoes_[n - 1];
        b->define(botao_figura(b->size()));
        // n is captured by value, so each button reports its own input; press and release both go
        // through botao.
        connect(b, &Figura::pressionado, this, [this, n] { botao(n, true); });
        connect(b, &Figura::solto, this, [this, n] { botao(n, false); });
    }
    // Controls of the window lie over the plant picture.
    lampadas_[1]->raise();
    botoes_[1]->raise();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(nomes_form1::timer_planta);
    timer1_->setInterval(PlantaEnchimento::periodo_ms);
    connect(timer1_, &QTimer::timeout, this, &JanelaEnchimento::tick);
    // Called once here so the scene shows the plant's starting state before any tick.
    mostra();
}

void JanelaEnchimento::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show links, so hiding and showing the window again does not link twice.
    if (exibida_) return;
    exibida_ = true;
    emit exibida();
    liga_links();
}

void JanelaEnchimento::liga_links() {
    // When the picture check or the link fails, ligada_ stays false and the timer never starts, so
    // ticks and buttons do nothing.
    if (!simulador_.confere_figuras(pasta_programa_, nome_programa)) return;
    if (!simulador_.liga({"I1", "I2", "I3", "I4"})) return;
    ligada_ = true;
    timer1_->start();
}

void JanelaEnchimento::tick() {
    // No step runs after the simulator has ended or while it reports a box open.
    if (!ligada_ || simulador_.encerrado() || simulador_.caixa_aberta()) return;
    // A tick that comes while pokes are under way waits for them: the spill box must not open inside a
    // poke's wait, and the plant's pokes keep their order.
    if (enviando_) return;
    auto p = planta_.passo();
    mostra();
    envia(std::move(p.envios));
    // The spill box opens only after the step's pokes are sent, and not at all if sending ended
    // the simulator.
    if (!p.pergunta_derrame || simulador_.encerrado()) return;
    const auto r = simulador_.caixa(this, QString::fromUtf8(PlantaEnchimento::titulo_derrame),
                                    QString::fromUtf8(PlantaEnchimento::texto_derrame),
                                    QMessageBox::Ok | QMessageBox::Cancel);
    if (!r) return; // the program ended while the box was open
    // responde_derrame runs the rest of the halted step, so its pokes go out only after the box
    // has closed.
    auto resto = planta_.responde_derrame(*r == QMessageBox::Ok);
    // OK clears Q3 in the plant, so only the Q3 label needs refreshing; Q1, Q2 and Q4 are
    // untouched.
    rotulos_q_[2]->setText(planta_.q(3) ? QStringLiteral("1") : QStringLiteral("0"));
    mostra();
    envia(std::move(resto.envios));
}

void JanelaEnchimento::botao(int n, bool pressionado) {
    if (!ligada_) return;
    envia(planta_.botao(n, pressionado));
    mostra();
}

void JanelaEnchimento::envia(std::vector<Envio> envios) {
    // Queued before the busy test, so a nested call's pokes go out after those already waiting.
    for (auto& e : envios)
        fila_.push_back(std::move(e));
    // A nested call only queues; the loop already running sends those entries in turn.
    if (enviando_) return;
    enviando_ = true;
    // Stops once the simulator has ended; whatever is left stays in fila_.
    while (!fila_.empty() && !simulador_.encerrado()) {
        const Envio e = std::move(fila_.front());
        fila_.pop_front();
        simulador_.envia(e.item, e.texto);
    }
    enviando_ = false;
}

void JanelaEnchimento::solta_botoes() {
    if (!ligada_) return;
    envia(planta_.solta_botoes());
    mostra();
}

void JanelaEnchimento::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Hiding, deactivation and activation changes can all call solta_botoes for one loss of focus;
    // the plant sends a poke only when a button's state changes, so repeated calls add none.
    solta_botoes();
}

void JanelaEnchimento::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) solta_botoes();
}

bool JanelaEnchimento::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate) solta_botoes();
    return QWidget::event(e);
}

void JanelaEnchimento::mostra() {
    const PlantaEnchimento& p = planta_;
    lampadas_[0]->setVisible(p.q(1));
    lampadas_[1]->setVisible(p.q(2));
    jorro_->setVisible(p.jorro_visivel());
    luzes_[0]->setVisible(p.luz_i3());
    luzes_[1]->setVisible(p.luz_i4());

    const int b = p.caixa_esquerda();
    const QRect caixa = tw(b, caixa_topo, caixa_largura, caixa_altura);
    // Geometry is set only when it differs, so a still plant costs no relayout each tick.
    if (caixa_->geometry() != caixa) caixa_->setGeometry(caixa);
    const QRect conteudo = tw_bordas(b, p.conteudo_topo(), conteudo_largura, p.conteudo_altura());
    if (conteudo_->geometry() != conteudo) {
        conteudo_->setGeometry(conteudo);
        // The fill pixmap is rebuilt at the new size, because the rectangle grows as the contents
        // rise.
        conteudo_->define(cheio(conteudo.size(), magenta));
    }
    // The spill spans from the plant's left edge and rises from its bottom, as tw_bordas keeps the
    // bottom row fixed.
    const QRect derrame = tw_bordas(0, p.derrame_topo(), derrame_largura, p.derrame_altura());
    if (derrame_->geometry() != derrame) {
        derrame_->setGeometry(derrame);
        derrame_->define(cheio(derrame.size(), magenta));
    }

    // figura_rolos is 1..4 and picks the same frame from each series; e.g. 3 gives rolo_meio3.bmp
    // on every middle roller, rolo_ponta3.bmp and rolo_motor3.bmp.
    if (p.figura_rolos() != figura_mostrada_) {
        figura_mostrada_ = p.figura_rolos();
        const int q = figura_mostrada_ - 1;
        const auto nome = [q](std::size_t t) {
            return QString::fromLatin1(prefixos[t]) + QString::number(q + 1) + QStringLiteral(".bmp");
        };
        for (Figura* r : rolos_) {
            r->define(quadros_[0][q]);
            // The property records which picture file the part currently shows.
            r->setProperty("figura", nome(0));
        }
        ponta_->define(quadros_[1][q]);
        ponta_->setProperty("figura", nome(1));
        motor_->define(quadros_[2][q]);
        motor_->setProperty("figura", nome(2));
    }

    for (int k = 1; k <= 4; ++k) {
        const QString t(QChar::fromLatin1(p.rotulo_i(k)));
        // Each label is updated only when its text differs from the plant's current value.
        if (rotulos_i_[k - 1]->text() != t) rotulos_i_[k - 1]->setText(t);
    }
}

} // namespace korvel::simuladores::crate_filler::qt
