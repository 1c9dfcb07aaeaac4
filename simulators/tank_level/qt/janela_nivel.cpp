/*
 * Builds and drives the plant window and its settings window. The plant window keeps a
 * PlantaNivel: Simulador's saida signal feeds it the output text, a timer calls passo, and button
 * presses and releases call botao. Each result goes through envia, which first redraws the window
 * from the model with mostra and then sends the items in order. Figura widgets repaint only when
 * the name given to define changes. The links open on the first showing after the pictures are
 * checked, and the timer runs only if they open.
 */
#include "simulators/tank_level/qt/janela_nivel.h"

#include "simulators/ddeclient/qt/simulador.h"
#include "simulators/pictures/figuras.h"
#include "simulators/tank_level/ajustes_dde.h"
#include "simulators/tank_level/qt/nomes_form1.h"
#include "simulators/tank_level/qt/nomes_form2.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace korvel::simuladores::tank_level::qt {

namespace {

// Integer division truncates toward zero: 255 twips give 17 pixels, and -966 gives -64.
constexpr int px(int twips) {
    return twips / 15;
}

// Each of x, y, width and height is converted on its own.
QRect tw(int x, int y, int l, int a) {
    return QRect(px(x), px(y), px(l), px(a));
}

// Selects this program's entries in figuras_plantas and is the name passed to confere_figuras.
constexpr const char* programa = "tank_level";
// The liquid and the stream share this column: 144 pixels wide, starting at x 170.
constexpr int largura_liquido = 2160;
constexpr int esquerda_liquido = 2550;
constexpr int lado_lampada = 255;

const QColor vermelho(255, 0, 0);
const QColor preto(0, 0, 0);

// Ciano falls through to the final return.
QColor cor(PlantaNivel::Cor c) {
    switch (c) {
    case PlantaNivel::Cor::amarelo_claro:
        return QColor(255, 255, 128);
    case PlantaNivel::Cor::azul_claro:
        return QColor(128, 128, 255);
    case PlantaNivel::Cor::ciano:
        break;
    }
    return QColor(0, 255, 255);
}

// These names become the liquid's "figura" property, so define repaints only when the colour
// changes.
QString nome_cor(PlantaNivel::Cor c) {
    switch (c) {
    case PlantaNivel::Cor::amarelo_claro:
        return QStringLiteral("amarelo_claro");
    case PlantaNivel::Cor::azul_claro:
        return QStringLiteral("azul_claro");
    case PlantaNivel::Cor::ciano:
        break;
    }
    return QStringLiteral("ciano");
}

// A lamp's property reads "vermelho" when lit and "preto" when dark.
void acende(Figura* lampada, bool acesa) {
    lampada->define(acesa ? QStringLiteral("vermelho") : QStringLiteral("preto"), acesa ? vermelho : preto);
}

// The pipes from the tank's outlet to the pump and the base under both.
QPixmap desenha_base(QSize s) {
    // The base widget starts at x px(-966) = -64, so shapes drawn from px(966) = 64 begin at the
    // area's left edge.
    QPixmap p(s);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(QColor(60, 60, 60), 2));
    g.setBrush(QColor(150, 150, 158));
    g.drawRect(QRect(px(966) + 40, s.height() - 14, s.width() - px(966) - 60, 12));
    g.setBrush(QColor(110, 110, 120));
    // The horizontal pipe's top sits 8 pixels above the middle; the vertical pipe runs from the
    // top down to the horizontal pipe's bottom.
    const int cano = s.height() / 2 - 8;
    g.drawRect(QRect(px(966) + 60, cano, px(2550 - 770) + 40, 10));
    g.drawRect(QRect(px(966) + px(2550) / 2 + 60, 0, 10, cano + 10));
    return p;
}

} // namespace

Figura::Figura(const QString& nome, QRect geometria, Forma forma, QWidget* pai)
    : QWidget(pai), forma_(forma) {
    setObjectName(nome);
    setGeometry(geometria);
}

// A name equal to the current "figura" returns at once, so callers can call this on every redraw
// without repainting; a different picture under the same name is never taken.
void Figura::define(const QString& figura, const QPixmap& p) {
    if (property("figura").toString() == figura) return;
    setProperty("figura", figura);
    pixmap_ = p;
    update();
}

void Figura::define(const QString& figura, const QColor& cor) {
    if (property("figura").toString() == figura) return;
    setProperty("figura", figura);
    cor_ = cor;
    update();
}

void Figura::paintEvent(QPaintEvent*) {
    QPainter p(this);
    switch (forma_) {
    case Forma::figura:
        p.drawPixmap(rect(), pixmap_);
        break;
    case Forma::retangulo:
        p.fillRect(rect(), cor_);
        break;
    case Forma::circulo:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(cor_);
        // Moving each side in by half a pixel keeps the 1-pixel outline inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
}

// A child of the plant window but shown as a window of its own, so Qt destroys it with the plant
// window.
JanelaAjustes::JanelaAjustes(JanelaNivel& janela, simuladores::qt::Simulador& simulador)
    : QWidget(&janela, Qt::Window), janela_(janela), simulador_(simulador) {
    setObjectName(nomes_form2::janela);
    setWindowTitle(QStringLiteral("ajustes DDE"));
    setFixedSize(px(3015), px(2760));

    const auto rotulo = [this](const char* nome, const QString& texto, QRect g) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(nome));
        l->setGeometry(g);
    };
    const auto campo = [this](const char* nome, QRect g) {
        auto* c = new QLineEdit(this);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(g);
        return c;
    };
    const auto botao = [this](const char* nome, const QString& texto, QRect g) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(g);
        return b;
    };
    rotulo("Label22", QStringLiteral("Linktopic"), tw(120, 60, 2700, 240));
    topico_ = campo(nomes_form2::topico, tw(120, 300, 2760, 330));
    rotulo("Label23", QStringLiteral("Nome botão 1"), tw(120, 690, 1300, 240));
    nome1_ = campo(nomes_form2::nome_botao1, tw(120, 930, 1300, 330));
    rotulo("Label24", QStringLiteral("Nome botão 2"), tw(1580, 690, 1300, 240));
    nome2_ = campo(nomes_form2::nome_botao2, tw(1580, 930, 1300, 330));
    auto* gravar = botao(nomes_form2::gravar, QStringLiteral("Gravar ajustes"), tw(120, 1380, 2760, 375));
    auto* troca = botao(nomes_form2::troca_nomes, QStringLiteral("  Troca nome           Botões"),
                        tw(120, 1800, 2760, 375));
    auto* fechar = botao(nomes_form2::fechar, QStringLiteral("Fechar"), tw(120, 2220, 2760, 375));

    connect(gravar, &QPushButton::clicked, this, &JanelaAjustes::grava);
    // Copies both fields onto the Liga and Desliga buttons; an empty field keeps that button's
    // caption.
    connect(troca, &QPushButton::clicked, this, [this] {
        for (auto [n, c] : {std::pair{1, nome1_}, std::pair{2, nome2_}}) {
            QPushButton* b = janela_.botao(n);
            b->setText(QString::fromStdString(nome_botao(b->text().toStdString(), c->text().toStdString())));
        }
    });
    // Hidden rather than closed, so abre can show it again.
    connect(fechar, &QPushButton::clicked, this, &QWidget::hide);
}

// Refills all three fields each time it opens, so edits that were never saved are dropped.
void JanelaAjustes::abre() {
    // What is in use, not a service that does not exist.
    topico_->setText(QString::fromStdString(simulador_.topico()));
    nome1_->setText(janela_.botao(1)->text());
    nome2_->setText(janela_.botao(2)->text());
    show();
    raise();
    activateWindow();
}

void JanelaAjustes::grava() {
    const TrocaTopico t = troca_topico(simulador_.topico(), topico_->text().toStdString());
    // An unchanged topic shows no box.
    if (t.acao == AcaoTopico::manter) return;
    // Used as it is when the topic is refused.
    std::string aviso = aviso_sem_servidor();
    if (t.acao == AcaoTopico::religar) {
        // On success the new links get all four inputs, and no box shows.
        if (simulador_.religa(t.topico)) return janela_.reenvia_entradas();
        // Once simulador_.encerrado() holds, no message or box is given.
        if (simulador_.encerrado()) return;
        std::fprintf(stderr, "%s: %s\n", t.topico.c_str(), simulador_.erro_religacao().c_str());
        aviso = simulador_.aviso_religacao();
    }
    simulador_.caixa(this, QApplication::applicationDisplayName(), QString::fromStdString(aviso));
}

JanelaNivel::JanelaNivel(simuladores::qt::Simulador& simulador, std::filesystem::path pasta_programa,
                         QWidget* pai)
    : QMainWindow(pai), simulador_(simulador), pasta_programa_(std::move(pasta_programa)) {
    // An empty folder means the directory of the running executable.
    if (pasta_programa_.empty())
        pasta_programa_ = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    setObjectName(nomes_form1::janela);
    setWindowTitle(QStringLiteral("Nível Para Controlador KT-RV1 >> VELMORA"));
    monta();

    // Every output text is kept in the hidden Label12, stored in the model and shown on the four Q
    // labels; each label is set only when its text differs.
    connect(&simulador_, &simuladores::qt::Simulador::saida, this, [this](const std::string& t) {
        label12_->setText(QString::fromStdString(t));
        planta_.recebe_saida(t);
        for (int k = 1; k <= 4; ++k) {
            const QString s = QString::fromStdString(planta_.legenda_q(k));
            if (saidas_[k - 1]->text() != s) saidas_[k - 1]->setText(s);
        }
    });
}

JanelaNivel::~JanelaNivel() = default;

QLabel* JanelaNivel::rotulo(const char* nome, const QString& texto, QRect g) {
    auto* l = new QLabel(texto, centralWidget());
    l->setObjectName(QLatin1String(nome));
    l->setGeometry(g);
    return l;
}

// The order matters: tanque_, valvula_ and bomba_ must exist before carrega_figuras resizes them,
// and mostra comes last because it uses every widget and the loaded pictures.
void JanelaNivel::monta() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setFixedSize(px(5805), px(5850));
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, Qt::white);
    area->setPalette(pal);
    setCentralWidget(area);

    auto* ajustes = menuBar()->addMenu(QStringLiteral("Ajustes"));
    ajustes->setObjectName(QStringLiteral("Ajustes"));
    auto* dde = ajustes->addAction(QStringLiteral("DDE"));
    dde->setObjectName(QStringLiteral("DDE"));
    // Built once here; the menu entry only shows it again through abre.
    ajustes_ = new JanelaAjustes(*this, simulador_);
    connect(dde, &QAction::triggered, ajustes_, &JanelaAjustes::abre);

    label12_ = rotulo(nomes_form1::texto_recebido, {}, tw(0, 0, 100, 100));
    label12_->hide();

    using F = Figura::Forma;
    // Starts 966 twips left of the area; desenha_base allows for that offset.
    auto* base =
        new Figura(QLatin1String(nomes_form1::base), tw(-966, 4530, 5805 + 966, 900), F::figura, area);
    base->define(QStringLiteral("base"), desenha_base(base->size()));
    bomba_ = new Figura(QLatin1String(nomes_form1::bomba), tw(770, 4840, 960, 720), F::figura, area);
    tanque_ = new Figura(QLatin1String(nomes_form1::tanque), tw(2400, 600, 2550, 3930), F::figura, area);
    valvula_ = new Figura(QLatin1String(nomes_form1::valvula), tw(1440, 540, 720, 480), F::figura, area);
    // Placed by mostra from the model on every redraw.
    liquido_ = new Figura(QLatin1String(nomes_form1::liquido), {}, F::retangulo, area);
    jorro_ = new Figura(QLatin1String(nomes_form1::jorro), {}, F::figura, area);
    // Stays hidden until mostra reads jorro_visivel.
    jorro_->hide();
    carrega_figuras();

    lampada_q2_ = new Figura(QLatin1String(nomes_form1::lampada_q2),
                             tw(1580, 280, lado_lampada, lado_lampada), F::retangulo, area);
    lampada_q3_ = new Figura(QLatin1String(nomes_form1::lampada_q3),
                             tw(120, 3120, lado_lampada, lado_lampada), F::retangulo, area);
    lampada_q4_ = new Figura(QLatin1String(nomes_form1::lampada_q4),
                             tw(120, 3480, lado_lampada, lado_lampada), F::retangulo, area);
    lampada_i3_ = new Figura(QLatin1String(nomes_form1::lampada_i3),
                             tw(5160, 1320, lado_lampada, lado_lampada), F::circulo, area);
    lampada_i4_ = new Figura(QLatin1String(nomes_form1::lampada_i4),
                             tw(5160, 4080, lado_lampada, lado_lampada), F::circulo, area);
    rotulo("Label17", QStringLiteral("Enchendo  Q3"), tw(450, 3120, 1560, 255));
    rotulo("Label18", QStringLiteral("Esvaziando  Q4"), tw(450, 3480, 1560, 255));

    const QString textos_botao[2] = {QStringLiteral("Liga"), QStringLiteral("Desliga")};
    for (int n = 1; n <= 2; ++n) {
        auto* b = new QPushButton(textos_botao[n - 1], area);
        b->setObjectName(nomes_form1::botoes[n - 1]);
        b->setGeometry(tw(120, n == 1 ? 1800 : 2400, 1215, 495));
        b->setAutoDefault(false);
        // I1 or I2 is 1 only between press and release, and botao ignores a repeat of the same
        // state.
        connect(b, &QPushButton::pressed, this, [this, n] { envia(planta_.botao(n, true)); });
        connect(b, &QPushButton::released, this, [this, n] { envia(planta_.botao(n, false)); });
        botoes_[n - 1] = b;
    }
    // Command1 is made the default button, and autoDefault is off for both buttons.
    botoes_[0]->setDefault(true);

    // Each link label beside its fixed caption.
    struct Par {
        const char* nome_fixo;
        const char* fixo;
        const char* nome;
        QRect g;
    };
    // Q3 and Q4 have no fixed caption; the Enchendo and Esvaziando labels sit on their row.
    const Par saidas[4] = {{"Label4", "Q1", nomes_form1::saidas[0], tw(750, 3900, 300, 255)},
                           {"Label5", "Q2", nomes_form1::saidas[1], tw(2220, 280, 300, 255)},
                           {nullptr, nullptr, nomes_form1::saidas[2], tw(2040, 3120, 300, 255)},
                           {nullptr, nullptr, nomes_form1::saidas[3], tw(2040, 3480, 300, 255)}};
    const Par entradas[4] = {{"Label6", "I1", nomes_form1::entradas[0], tw(1800, 1920, 300, 255)},
                             {"Label7", "I2", nomes_form1::entradas[1], tw(1800, 2520, 300, 255)},
                             {"Label8", "I3", nomes_form1::entradas[2], tw(5160, 1680, 300, 255)},
                             {"Label9", "I4", nomes_form1::entradas[3], tw(5160, 4440, 300, 255)}};
    const auto monta_par = [this](const Par& p, const QString& texto) {
        QLabel* l = rotulo(p.nome, texto, p.g);
        // The fixed caption goes 300 twips, or 20 pixels, to the left of its link label.
        if (p.fixo) rotulo(p.nome_fixo, QLatin1String(p.fixo), p.g.translated(-px(300), 0));
        return l;
    };
    for (int k = 0; k < 4; ++k) {
        saidas_[k] = monta_par(saidas[k], {});
        // Inputs start at "0", as the model's i_ does; outputs start empty.
        entradas_[k] = monta_par(entradas[k], QStringLiteral("0"));
    }

    timer1_ = new QTimer(this);
    timer1_->setObjectName(nomes_form1::timer_planta);
    // Created stopped; only liga_links starts it.
    timer1_->setInterval(intervalo_timer1_ms);
    connect(timer1_, &QTimer::timeout, this, &JanelaNivel::passo);

    mostra();
}

void JanelaNivel::carrega_figuras() {
    // Only the pictures listed for this program are loaded, keyed by file name.
    for (const auto& f : figuras_plantas()) {
        if (std::string_view(f.programa) != programa) continue;
        QPixmap p;
        // A missing or damaged file ends the program before the links open; meanwhile it shows blank.
        if (!p.load(QString::fromStdString(caminho_figura(pasta_programa_, f).string()))) {
            // Keeps the listed size, so the resizes below still get one.
            p = QPixmap(f.largura, f.altura);
            p.fill(Qt::white);
        }
        figuras_[QLatin1String(f.arquivo)] = p;
    }
    // The tank, valve and pump widgets take the sizes of the closed-valve pictures and of the
    // first pump frame.
    tanque_->resize(figuras_[QStringLiteral("valvula_fechada.bmp")].size());
    valvula_->resize(figuras_[QStringLiteral("valv_fch.bmp")].size());
    bomba_->resize(figuras_[QStringLiteral("Bomba1.bmp")].size());
}

void JanelaNivel::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Later showings, after a hide, only pass the event on.
    if (exibida_) return;
    exibida_ = true;
    emit exibida();
    liga_links();
}

void JanelaNivel::liga_links() {
    // If the picture check or the link opening fails, the timer never starts and the plant stays
    // still.
    if (!simulador_.confere_figuras(pasta_programa_, programa)) return;
    // The output link first, then I3, I1, I2, I4.
    if (!simulador_.liga({"I3", "I1", "I2", "I4"})) return;
    timer1_->start();
}

void JanelaNivel::passo() {
    // Paused while a box is open; a step whose pokes are still under way is not overtaken.
    if (em_passo_ || simulador_.caixa_aberta() || simulador_.encerrado()) return;
    // The flag is cleared only once envia returns, so a timeout that arrives inside it returns at
    // once.
    em_passo_ = true;
    envia(planta_.passo());
    em_passo_ = false;
}

void JanelaNivel::envia(const std::vector<Envio>& envios) {
    // The window is redrawn before anything is sent, even for an empty list.
    mostra();
    for (const auto& e : envios)
        if (!simulador_.envia(e.item, e.texto)) return;
}

void JanelaNivel::reenvia_entradas() {
    envia(planta_.entradas());
}

void JanelaNivel::solta_botoes() {
    // Only buttons shown pressed are set up; the model then sends 0 only for the inputs it holds
    // at 1.
    for (QPushButton* b : botoes_)
        if (b->isDown()) b->setDown(false);
    envia(planta_.solta_botoes());
}

void JanelaNivel::hideEvent(QHideEvent* e) {
    QMainWindow::hideEvent(e);
    // Hiding sends I1 and I2 back to 0 if a button was held.
    solta_botoes();
}

void JanelaNivel::closeEvent(QCloseEvent* e) {
    // Closing the plant ends the program, the settings window with it.
    ajustes_->close();
    QMainWindow::closeEvent(e);
}

void JanelaNivel::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // changeEvent and event can both run for one deactivation; the second call sends nothing,
    // since botao skips an unchanged state.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) solta_botoes();
}

bool JanelaNivel::event(QEvent* e) {
    // The buttons are released before the base class handles the deactivation.
    if (e->type() == QEvent::WindowDeactivate) solta_botoes();
    return QMainWindow::event(e);
}

void JanelaNivel::mostra() {
    const auto& p = planta_;
    const bool aberta = p.valvula_aberta();
    // An open valve shows the open-valve tank and valve pictures; a closed one shows the closed
    // ones.
    const QString tanque =
        aberta ? QStringLiteral("valvula_aberta.bmp") : QStringLiteral("valvula_fechada.bmp");
    tanque_->define(tanque, figuras_[tanque]);
    const QString valvula = aberta ? QStringLiteral("valv_ab.bmp") : QStringLiteral("valv_fch.bmp");
    valvula_->define(valvula, figuras_[valvula]);

    // Top and height come from the model: at first the top is 4200 and the height 225, so the
    // bottom is at 4425 twips. Each fill step moves the top up 20 and adds 20 to the height, so
    // the bottom stays put.
    liquido_->setGeometry(tw(esquerda_liquido, p.topo_liquido(), largura_liquido, p.nivel()));
    liquido_->define(nome_cor(p.cor_liquido()), cor(p.cor_liquido()));

    // The stream is 430 twips tall at the model's jorro_topo, and its picture is named by
    // figura_jorro.
    jorro_->setGeometry(tw(esquerda_liquido, p.jorro_topo(), largura_liquido, 430));
    const QString jorro = QStringLiteral("enchendo%1.bmp").arg(p.figura_jorro());
    jorro_->define(jorro, figuras_[jorro]);
    jorro_->setVisible(p.jorro_visivel());
    const QString bomba = QStringLiteral("Bomba%1.bmp").arg(p.figura_bomba());
    bomba_->define(bomba, figuras_[bomba]);

    acende(lampada_q2_, p.lampada_q2());
    acende(lampada_q3_, p.lampada_q3());
    acende(lampada_q4_, p.lampada_q4());
    acende(lampada_i3_, p.lampada_i3());
    acende(lampada_i4_, p.lampada_i4());
    for (int k = 1; k <= 4; ++k) {
        // Each input label shows its character as sent and is set only when it changes.
        const QString s(QChar::fromLatin1(p.rotulo_i(k)));
        if (entradas_[k - 1]->text() != s) entradas_[k - 1]->setText(s);
    }
}

} // namespace korvel::simuladores::tank_level::qt
