/*
 * Builds crate_sorter's window from pictures and hidden labels, then drives PlantaSeparacao from
 * Timer1, the push buttons and the window's activation events. Each path asks the plant for a step
 * or a button change, redraws with mostra() and hands the returned pokes to envia(). envia()
 * queues the pokes and sends them one by one through the Simulador. Output texts from the
 * Simulador go to the plant and the hidden Q labels. The first showEvent reads the picture files
 * and opens the I1..I7 links, and the timer starts only when both succeed.
 */
#include "simulators/crate_sorter/qt/janela_separacao.h"

#include "simulators/crate_sorter/qt/nomes_form1.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/pictures/figuras.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace korvel::simuladores::crate_sorter::qt {

namespace {

// Integer division truncates: 10425 twips gives 695 pixels.
constexpr int px(int twips) {
    return twips / 15;
}

// Each of the four values is converted on its own, so the right or bottom edge can be a pixel
// short of px(x + l).
QRect tw(int x, int y, int l, int a) {
    return QRect(px(x), px(y), px(l), px(a));
}

// Step-driven pictures drawn in code: a filled shape on white, in the plant's colours.
QPixmap desenho(QSize tamanho, const QColor& cor, bool redondo) {
    QPixmap p(tamanho);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(cor.darker(170), 2));
    g.setBrush(cor);
    // The inset of one pixel keeps the 2-pixel pen inside the pixmap.
    const QRectF r = QRectF(p.rect()).adjusted(1, 1, -1, -1);
    if (redondo)
        g.drawEllipse(r);
    else
        g.drawRoundedRect(r, 3, 3);
    return p;
}

// A pusher: the rod and its plate at the elevator's side.
QPixmap figura_empurrador(QSize t) {
    QPixmap p(t);
    p.fill(Qt::transparent);
    QPainter g(&p);
    // The left third holds the cylinder at half the height, the middle a 6-pixel rod, and the last
    // 8 pixels the full-height plate.
    g.fillRect(0, t.height() / 4, t.width() / 3, t.height() / 2, QColor(90, 90, 100));
    g.fillRect(t.width() / 3, t.height() / 2 - 3, t.width() - t.width() / 3 - 8, 6, QColor(150, 150, 160));
    g.fillRect(t.width() - 8, 0, 8, t.height(), QColor(60, 60, 70));
    return p;
}

// The plant picture's fixed parts: the floor, the frames of the belts' supports and the panel.
QPixmap figura_planta(QSize t) {
    QPixmap p(t);
    p.fill(QColor(236, 236, 230));
    QPainter g(&p);
    g.setPen(QPen(QColor(150, 150, 140), 1));
    for (int x = 0; x < t.width(); x += 40)
        g.drawLine(x, 0, x, t.height());
    g.fillRect(tw(150, 3400, 1140, 1180), QColor(210, 205, 190)); // the waiting place
    g.fillRect(tw(1800, 7800, 2400, 700), QColor(60, 70, 90));    // the control panel
    return p;
}

} // namespace

JanelaSeparacao::JanelaSeparacao(simuladores::qt::Simulador& simulador, std::filesystem::path pasta_programa,
                                 PlantaSeparacao::Sorteio sorteio, QWidget* pai)
    : QWidget(pai), simulador_(simulador), pasta_programa_(std::move(pasta_programa)),
      planta_(std::move(sorteio)) {
    setObjectName(nomes_form1::janela);
    setWindowTitle(QString::fromUtf8(titulo));
    setFixedSize(px(10425), px(8520));
    monta();
    // The filter sits on the application so that eventFilter() sees this window's
    // WindowDeactivate; the destructor removes it.
    qApp->installEventFilter(this);

    connect(&simulador_, &simuladores::qt::Simulador::saida, this, [this](const std::string& t) {
        label6_->setText(QString::fromStdString(t));
        // The Q labels take the plant's values after parsing, so an output absent from the text
        // keeps its old label.
        planta_.recebe_saida(t);
        for (int k = 1; k <= 9; ++k)
            rotulos_q_[k - 1]->setText(planta_.q(k) ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // No further steps run once the simulator is ending.
    connect(&simulador_, &simuladores::qt::Simulador::terminando, timer1_, &QTimer::stop);
}

JanelaSeparacao::~JanelaSeparacao() {
    qApp->removeEventFilter(this);
}

void JanelaSeparacao::monta() {
    // Every other control is a child of this picture, which is drawn in code rather than read from
    // a file.
    auto* fundo = new Figura(QLatin1String(nomes_form1::planta), tw(0, 0, 13980, 8640), this);
    fundo->define(figura_planta(fundo->size()));
    planta_figura_ = fundo;
    QWidget* pf = planta_figura_;

    label6_ = new QLabel(pf);
    label6_->setObjectName(nomes_form1::texto_recebido);
    label6_->hide();
    // Hidden labels named I1..I7 and Q1..Q9; envia() and the output link keep their texts current.
    for (int k = 0; k < 7; ++k) {
        rotulos_i_[k] = new QLabel(QStringLiteral("0"), pf);
        rotulos_i_[k]->setObjectName(QStringLiteral("I%1").arg(k + 1));
        rotulos_i_[k]->hide();
    }
    for (int k = 0; k < 9; ++k) {
        rotulos_q_[k] = new QLabel(QStringLiteral("0"), pf);
        rotulos_q_[k]->setObjectName(QStringLiteral("Q%1").arg(k + 1));
        rotulos_q_[k]->hide();
    }

    // Belts first, so the boxes lie on them.
    esteira_entrada_ =
        new Figura(QLatin1String(nomes_form1::esteira_entrada), tw(1290, 3435, 5235, 1110), pf);
    esteira_alta_ = new Figura(QLatin1String(nomes_form1::esteira_alta), tw(7680, 1395, 3150, 1110), pf);
    esteira_baixa_ = new Figura(QLatin1String(nomes_form1::esteira_baixa), tw(7665, 5520, 3150, 1110), pf);
    elevador_ = new Figura(QLatin1String(nomes_form1::elevador), tw(6570, 1395, 1110, 5235), pf);

    for (int n = 0; n < 5; ++n) {
        const auto& c = planta_.caixa(n);
        // Each box is created at the plant's starting place with the small size; mostra() then
        // sets its real size and picture.
        caixas_[n] = new Figura(nomes_form1::caixa(n), tw(c.esquerda, c.topo, 585, 645), pf);
    }
    caixas_[0]->hide(); // the spare stands for the empty elevator

    // The marks show which belts and the elevator are running; mostra() sets their visibility from
    // the plant.
    const auto marca = [pf](const char* nome, QRect g) {
        auto* m = new Figura(QString::fromLatin1(nome), g, pf);
        m->define(desenho(g.size(), QColor(60, 170, 70), false));
        m->hide();
        return m;
    };
    marca_entrada_ = marca(nomes_form1::marca_entrada, tw(1290, 4620, 450, 300));
    marca_alta_ = marca(nomes_form1::marca_alta, tw(7680, 1020, 450, 300));
    marca_baixa_ = marca(nomes_form1::marca_baixa, tw(7665, 6705, 450, 300));
    marca_elevador_ = marca(nomes_form1::marca_elevador, tw(6900, 1020, 450, 300));

    auto* e_alto = new Figura(QLatin1String(nomes_form1::empurrador_alto), tw(4875, 1530, 1695, 630), pf);
    e_alto->define(figura_empurrador(e_alto->size()));
    e_alto->hide();
    empurrador_alto_ = e_alto;
    auto* e_baixo = new Figura(QLatin1String(nomes_form1::empurrador_baixo), tw(4890, 5415, 1680, 630), pf);
    e_baixo->define(figura_empurrador(e_baixo->size()));
    e_baixo->hide();
    empurrador_baixo_ = e_baixo;

    // Lamp 0 follows Q8 and is red; lamp 1 follows Q9 and is yellow.
    const std::array<QColor, 2> cores_lampada{QColor(240, 60, 40), QColor(250, 200, 40)};
    for (int i = 0; i < 2; ++i) {
        auto* l =
            new Figura(QString::fromLatin1(nomes_form1::lampadas[i]), tw(3000 + i * 450, 7980, 375, 375), pf);
        l->define(desenho(l->size(), cores_lampada[i], true));
        l->hide();
        lampadas_[i] = l;
    }

    // Sensor lights I3..I7: I3 and I4 over their points on the input belt, the others beside the
    // elevator at their levels.
    const std::array<QPoint, 5> lugares_luz{QPoint(3420, 3180), QPoint(4125, 3180), QPoint(6270, 5850),
                                            QPoint(6270, 1800), QPoint(6270, 3825)};
    // luzes_[i] follows input I(i+3) and is shown while that label holds '1'.
    for (int i = 0; i < 5; ++i) {
        auto* l = new Figura(QString::fromLatin1(nomes_form1::luzes[i]),
                             tw(lugares_luz[i].x(), lugares_luz[i].y(), 195, 195), pf);
        l->define(desenho(l->size(), QColor(230, 30, 30), true));
        l->hide();
        luzes_[i] = l;
    }

    for (int i = 0; i < 2; ++i) {
        auto* b =
            new Figura(QString::fromLatin1(nomes_form1::botoes[i]), tw(2475, 7980 + i * 240, 195, 195), pf);
        b->define(desenho(b->size(), QColor(40, 120, 200), true));
        const int n = i + 1;
        // Presses and releases go straight to the plant, which returns an I1 or I2 poke only on a
        // change.
        connect(b, &Figura::pressionado, this, [this, n] {
            envia(planta_.botao(n, true));
            mostra();
        });
        connect(b, &Figura::solto, this, [this, n] {
            envia(planta_.botao(n, false));
            mostra();
        });
        botoes_[i] = b;
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName(nomes_form1::timer_planta);
    timer1_->setInterval(PlantaSeparacao::periodo_ms);
    connect(timer1_, &QTimer::timeout, this, &JanelaSeparacao::passo);
}

void JanelaSeparacao::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Showings after a hide do nothing here.
    if (exibida_) return;
    exibida_ = true;
    // The signal is emitted before loading, so the test hook starts even when the pictures or
    // links fail.
    emit exibida();
    if (!carrega_figuras()) return;
    mostra();
    // If the links fail, the timer stays stopped and the window keeps the plant's first picture.
    if (!simulador_.liga({"I1", "I2", "I3", "I4", "I5", "I6", "I7"})) return;
    timer1_->start();
}

bool JanelaSeparacao::carrega_figuras() {
    // On failure nothing is loaded and showEvent leaves the timer stopped.
    if (!simulador_.confere_figuras(pasta_programa_, "crate_sorter")) return false;
    for (const FiguraPlanta& f : figuras_plantas()) {
        if (std::string_view(f.programa) != "crate_sorter") continue;
        QPixmap p;
        // Each one was read whole just above.
        p.load(QString::fromStdString(caminho_figura(pasta_programa_, f).string()));
        // Keyed by file name, which is how mostra_figura() looks them up.
        figuras_[f.arquivo] = p;
    }
    return true;
}

void JanelaSeparacao::passo() {
    // Paused while the box is open and while the last step's pokes are on their way.
    if (simulador_.encerrado() || simulador_.caixa_aberta() || enviando_) return;
    // The step is drawn before its pokes go out.
    const auto p = planta_.passo();
    mostra();
    envia(p.envios);
    if (!p.pergunta_rejeicao || simulador_.encerrado()) return;
    const auto r = simulador_.caixa(this, QString::fromUtf8(PlantaSeparacao::titulo_rejeicao),
                                    QString::fromUtf8(PlantaSeparacao::texto_rejeicao));
    if (!r) return; // ended while open
    const auto resto = planta_.responde_rejeicao();
    // responde_rejeicao() clears Q1 in the plant, and the label is set to match until the next
    // output text.
    rotulos_q_[0]->setText(QStringLiteral("0"));
    mostra();
    envia(resto.envios);
}

void JanelaSeparacao::envia(const std::vector<Envio>& envios) {
    for (const Envio& e : envios) {
        // The item is "I" and the input number: "I3" gives k = 3 and label rotulos_i_[2]. Each
        // label changes at once, before its poke is sent.
        const int k = std::stoi(e.item.substr(1));
        rotulos_i_[k - 1]->setText(QString::fromStdString(e.texto));
        fila_.push_back(e);
    }
    if (enviando_) return; // the running drain takes them
    enviando_ = true;
    // A failed send or the simulator's end stops the drain; the entries left in fila_ wait for the
    // next envia() call.
    while (!fila_.empty() && !simulador_.encerrado()) {
        const Envio e = fila_.front();
        fila_.pop_front();
        if (!simulador_.envia(e.item, e.texto)) break;
    }
    enviando_ = false;
}

void JanelaSeparacao::mostra_figura(Figura* f, const std::string& arquivo) {
    const QString nome = QString::fromStdString(arquivo);
    // The "figura" property records the file shown, so a picture is set again only when its file
    // changes. A file that was not loaded gives an empty pixmap.
    if (f->property("figura").toString() == nome) return;
    f->setProperty("figura", nome);
    const auto it = figuras_.find(arquivo);
    f->define(it == figuras_.end() ? QPixmap() : it->second);
}

void JanelaSeparacao::mostra() {
    // Box 0, the spare, is never placed or shown.
    for (int n = 1; n <= 4; ++n) {
        const auto& c = planta_.caixa(n);
        const std::string arquivo = c.grande ? "caixa2.bmp" : "caixa1.bmp";
        caixas_[n]->setGeometry(
            px(c.esquerda), px(c.topo),
            px(c.grande ? PlantaSeparacao::largura_grande : PlantaSeparacao::largura_pequena),
            px(PlantaSeparacao::altura_caixa));
        mostra_figura(caixas_[n], arquivo);
    }
    mostra_figura(esteira_entrada_, "esteirah" + std::to_string(planta_.figura_entrada()) + ".bmp");
    mostra_figura(esteira_alta_, "esteirah" + std::to_string(planta_.figura_saida_alta()) + ".bmp");
    mostra_figura(esteira_baixa_, "esteirah" + std::to_string(planta_.figura_saida_baixa()) + ".bmp");
    mostra_figura(elevador_, "esteirav" + std::to_string(planta_.figura_elevador()) + ".bmp");

    marca_entrada_->setVisible(planta_.marca_entrada());
    marca_alta_->setVisible(planta_.marca_saida_alta());
    marca_baixa_->setVisible(planta_.marca_saida_baixa());
    marca_elevador_->setVisible(planta_.marca_elevador());
    empurrador_alto_->setVisible(planta_.empurrador_alto());
    empurrador_baixo_->setVisible(planta_.empurrador_baixo());
    lampadas_[0]->setVisible(planta_.lampada(8));
    lampadas_[1]->setVisible(planta_.lampada(9));
    for (int k = 3; k <= 7; ++k)
        luzes_[k - 3]->setVisible(planta_.rotulo_i(k) == '1');
    // A button is redrawn only when its input's label changes: darker blue while I1 or I2 holds
    // '1'.
    for (int n = 1; n <= 2; ++n) {
        const bool on = planta_.rotulo_i(n) == '1';
        if (botoes_[n - 1]->property("pressionado").toBool() == on) continue;
        botoes_[n - 1]->setProperty("pressionado", on);
        botoes_[n - 1]->define(
            desenho(botoes_[n - 1]->size(), on ? QColor(20, 60, 120) : QColor(40, 120, 200), true));
    }
}

void JanelaSeparacao::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Hiding, deactivation and losing activation all release held buttons so that I1 and I2 don't
    // stay on. solta_botoes() sends only for buttons still held, so when several of these paths
    // run for one event, only the first one sends.
    envia(planta_.solta_botoes());
    mostra();
}

void JanelaSeparacao::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) {
        envia(planta_.solta_botoes());
        mostra();
    }
}

bool JanelaSeparacao::eventFilter(QObject* o, QEvent* e) {
    if (o == this && e->type() == QEvent::WindowDeactivate) {
        envia(planta_.solta_botoes());
        mostra();
    }
    // The event always passes on to QWidget, so nothing is filtered out.
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::simuladores::crate_sorter::qt
