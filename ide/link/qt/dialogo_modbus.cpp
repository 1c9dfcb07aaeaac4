/*
 * Builds the MODBUS settings window and hands each button click and timer tick to AjusteModbus,
 * then shows what comes back. Every returned EfeitosModbus goes through aplica, which refreshes
 * both labels from the core, keeps the 50 ms tick running only while the core reports busy, and
 * queues any message boxes for the event loop. The core's ao_mudar callback also refreshes the
 * labels between calls.
 */
#include "ide/link/qt/dialogo_modbus.h"

#include "ide/editor/qt/dialogos_qt.h"
#include "ide/editor/qt/fontes.h"
#include "ide/link/qt/nomes_form11.h"

#include <QPointer>

namespace korvel::link::qt {

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, QRect r) {
    // The parent widget owns the button, so Qt deletes it with the window.
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(r);
    return b;
}

QLabel* rotulo(QWidget* pai, const char* nome, QPoint p) {
    // Each label reads "?" until the first refresh fills it from the core.
    auto* l = new QLabel(QStringLiteral("?"), pai);
    l->setObjectName(QLatin1String(nome));
    l->setGeometry(p.x(), p.y(), 260, 24);
    l->setFont(editor::qt::fonte_janela(19));
    return l;
}

} // namespace

TForm11::TForm11(AjusteModbus& modbus, Dialogs& dialogos, QWidget* pai)
    : QWidget(pai, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), modbus_(modbus), dialogos_(dialogos) {
    setObjectName(nomes_form11::janela);
    setWindowTitle(QStringLiteral("Ajuste Protocolo MODBUS"));
    setFixedSize(354, 309);
    setFont(editor::qt::fonte_janela());

    auto* b1 = botao(this, nomes_form11::verifica_status, QStringLiteral("Verificar Status - MODBUS"),
                     {72, 40, 209, 33});
    label1_ = rotulo(this, nomes_form11::status, {72, 88});
    auto* b2 = botao(this, nomes_form11::ativa, QStringLiteral("Ativa"), {72, 120, 97, 33});
    auto* b3 = botao(this, nomes_form11::desativa, QStringLiteral("Desativa"), {176, 120, 97, 33});
    auto* b4 = botao(this, nomes_form11::le_endereco, QStringLiteral("Ler Endereço"), {72, 160, 121, 33});
    label2_ = rotulo(this, nomes_form11::endereco, {208, 168});
    // The fixed width narrows the 260 given by rotulo so the address label fits beside its button.
    label2_->setFixedWidth(120);
    auto* b5 =
        botao(this, nomes_form11::escreve_endereco, QStringLiteral("Escrever Endereço"), {72, 200, 121, 33});
    edit1_ = new QLineEdit(QStringLiteral("1"), this);
    edit1_->setObjectName(nomes_form11::novo_endereco);
    edit1_->setGeometry(200, 200, 41, 28);
    edit1_->setFont(editor::qt::fonte_janela(19));

    // Timer1..Timer3 are deadlines in the core; this tick runs them while one is pending.
    tique_ = new QTimer(this);
    tique_->setObjectName(nomes_form11::timer_modbus);
    tique_->setInterval(50);
    connect(tique_, &QTimer::timeout, this, [this] { aplica(modbus_.tick()); });

    connect(b1, &QPushButton::clicked, this, [this] { aplica(modbus_.Button1Click()); });
    connect(b2, &QPushButton::clicked, this, [this] { aplica(modbus_.Button2Click()); });
    connect(b3, &QPushButton::clicked, this, [this] { aplica(modbus_.Button3Click()); });
    connect(b4, &QPushButton::clicked, this, [this] { aplica(modbus_.Button4Click()); });
    connect(b5, &QPushButton::clicked, this,
            [this] { aplica(modbus_.Button5Click(edit1_->text().trimmed().toStdString())); });
    // Set here so label changes the core makes outside a handler still show.
    modbus_.ao_mudar = [this] { mostra_rotulos(); };
}

void TForm11::mostra_na_frente() {
    show();
    raise();
    activateWindow();
}

void TForm11::mostra_rotulos() {
    label1_->setText(QString::fromStdString(modbus_.Label1()));
    label2_->setText(QString::fromStdString(modbus_.Label2()));
}

void TForm11::aplica(const EfeitosModbus& e) {
    mostra_rotulos();
    // The tick is started only when idle, so a running tick is not restarted and its phase kept.
    if (modbus_.ocupado() && !tique_->isActive())
        tique_->start();
    else if (!modbus_.ocupado())
        tique_->stop();
    if (e.mensagens.empty()) return;
    QPointer<TForm11> eu(this);
    // The messages are copied because the queued call runs after e is gone.
    const auto mensagens = e.mensagens;
    QMetaObject::invokeMethod(
        this,
        [eu, mensagens] {
            // QPointer turns null if the window was destroyed before the queued call ran.
            if (!eu) return;
            const editor::qt::JanelaDaAcao acao(eu);
            for (const Mensagem& m : mensagens)
                eu->dialogos_.mostra(m);
        },
        Qt::QueuedConnection);
}

} // namespace korvel::link::qt
