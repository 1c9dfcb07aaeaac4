/*
 * Replays a script of timed user events on the plant window and writes its view state to a file
 * beside the script. The constructor loads the script only when the environment variable is set;
 * inicia starts the clock, agenda arms a single-shot timer for the next event's time, and proximo
 * applies it, retrying every 20 ms until the links open or a needed box shows. Pokes, output texts
 * and box changes all lead to grava, which rebuilds the whole state from the window's named
 * children and the recorded pokes.
 */
#include "simulators/ddeclient/qt/gancho.h"

#include "ide/common/gravacao.h"
#include "simulators/ddeclient/qt/simulador.h"
#include "sistema/motivo_sistema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace korvel::simuladores::qt {

namespace {

// Sends the event at the widget's centre, mapped to window and screen coordinates too,
// synchronously to that widget.
void envia_mouse(QWidget* w, QEvent::Type tipo, Qt::MouseButton botao, Qt::MouseButtons segurados) {
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF janela = w->mapTo(w->window(), local.toPoint());
    const QPointF global = w->mapToGlobal(local.toPoint());
    QMouseEvent ev(tipo, local, janela, global, botao, segurados, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

std::string texto(const QString& s) {
    return escapa_linha(s.toStdString());
}

} // namespace

GanchoTeste::GanchoTeste(QWidget& janela, Simulador& simulador) : janela_(janela), simulador_(simulador) {
    const QByteArray nome = qgetenv(variavel_roteiro);
    // Without the variable arquivo_ stays empty, ativo() is false, and no timer or connection is
    // made.
    if (nome.isEmpty()) return;
    arquivo_ = QString::fromLocal8Bit(nome);
    Roteiro r = le_arquivo_roteiro(std::filesystem::path(nome.toStdString()));
    // A script error is reported, but whatever events the script yielded are still played.
    if (!r.erro.empty()) std::fprintf(stderr, "roteiro: %s\n", r.erro.c_str());
    eventos_ = std::move(r.eventos);

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &GanchoTeste::proximo);
    // Pokes are kept in order so every later state lists all of them.
    connect(&simulador_, &Simulador::enviado, this, [this](const std::string& item, const std::string& t) {
        pokes_.emplace_back(item, t);
        grava_depois();
    });
    connect(&simulador_, &Simulador::saida, this, &GanchoTeste::grava_depois);
    // Written at once rather than deferred: the box's emit comes before its modal loop starts, so
    // the state shows it open.
    connect(&simulador_, &Simulador::caixa_mudou, this, [this] { grava(); });
}

void GanchoTeste::inicia() {
    if (!ativo() || iniciado_) return;
    iniciado_ = true;
    relogio_.start();
    agenda();
}

void GanchoTeste::agenda() {
    if (proximo_ >= eventos_.size()) return;
    // Times count from inicia; a late event gets a zero delay, e.g. due at 500 ms with 700 ms
    // elapsed, it fires at once.
    const qint64 falta = eventos_[proximo_].tempo_ms - relogio_.elapsed();
    timer_->start(static_cast<int>(std::max<qint64>(0, falta)));
}

void GanchoTeste::proximo() {
    if (proximo_ >= eventos_.size()) return;
    // User events wait for the links (a poke before them would reach nobody); a box may come first.
    const bool espera_links = simulador_.estado() == EstadoLigacao::nao_ligado && !simulador_.caixa_aberta();
    // When aplica returns false (a box event with no box open) the same event is retried.
    if (espera_links || !aplica(eventos_[proximo_])) {
        // Not linked yet, or a box not open yet: try again shortly.
        timer_->start(20);
        return;
    }
    // Each next event is timed against the script clock, so retries shift no later event's due
    // time.
    ++proximo_;
    grava();
    agenda();
}

bool GanchoTeste::aplica(const EventoRoteiro& e) {
    const QString evento = QString::fromStdString(e.evento);
    if (e.controle == "caixa") {
        QMessageBox* caixa = simulador_.caixa_atual();
        if (!caixa) return false;
        const std::map<QString, QMessageBox::StandardButton> botoes{{"OK", QMessageBox::Ok},
                                                                    {"Cancel", QMessageBox::Cancel},
                                                                    {"Yes", QMessageBox::Yes},
                                                                    {"No", QMessageBox::No}};
        // A listed button the box does not have is skipped, and the event still counts as done.
        if (QAbstractButton* b = caixa->button(botoes.at(evento))) b->click();
        return true;
    }
    QWidget* w =
        e.controle == "janela" ? &janela_ : janela_.findChild<QWidget*>(QString::fromStdString(e.controle));
    // A missing control is logged and counted as done, so the script moves on.
    if (!w) {
        std::fprintf(stderr, "roteiro: controle \"%s\" não existe\n", e.controle.c_str());
        return true;
    }
    if (evento == "pressiona") {
        envia_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    } else if (evento == "solta") {
        envia_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (evento == "clica") {
        envia_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        envia_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (evento == "duplo_clique") {
        // A double click goes as press, release, double-click, release, the order Qt delivers for
        // a real one.
        envia_mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        envia_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        envia_mouse(w, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        envia_mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (evento == "pressiona_direito") {
        envia_mouse(w, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    } else if (evento == "solta_direito") {
        envia_mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    } else if (evento == "desativa") {
        QEvent ev(QEvent::WindowDeactivate);
        QApplication::sendEvent(w, &ev);
    } else if (evento == "esconde") {
        w->hide();
    } else if (evento == "fecha") {
        w->close();
    }
    // An unknown event name does nothing and still counts as applied.
    return true;
}

void GanchoTeste::grava_depois() {
    // While one write is pending, further requests fold into it.
    if (gravacao_agendada_) return;
    gravacao_agendada_ = true;
    // Many output texts come at once: one state for all of them.
    QTimer::singleShot(0, this, [this] {
        gravacao_agendada_ = false;
        grava();
    });
}

void GanchoTeste::grava(std::optional<int> codigo_saida) {
    if (!ativo()) return;
    std::map<QString, QWidget*> controles;
    // Keyed by design name, so entries come out sorted; unnamed and qt_ children are left out, and
    // for a repeated name emplace keeps the first found.
    for (QWidget* w : janela_.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            controles.emplace(w->objectName(), w);
    std::string s;
    for (const auto& [nome, w] : controles) {
        const std::string n = nome.toStdString();
        if (auto* l = qobject_cast<QLabel*>(w)) s += "legenda " + n + " " + texto(l->text()) + "\n";
        if (auto* l = qobject_cast<QLineEdit*>(w)) s += "legenda " + n + " " + texto(l->text()) + "\n";
    }
    for (const auto& [nome, w] : controles) {
        // While the window itself is hidden, no control gets visivel, lugar, figura or marcado
        // entries.
        if (!w->isVisibleTo(&janela_) || !janela_.isVisible()) continue;
        const std::string n = nome.toStdString();
        s += "visivel " + n + "\n";
        const QRect g = w->geometry();
        s += "lugar " + n + " " + std::to_string(g.x()) + " " + std::to_string(g.y()) + " " +
             std::to_string(g.width()) + " " + std::to_string(g.height()) + "\n";
        const QVariant f = w->property("figura");
        if (f.isValid()) s += "figura " + n + " " + texto(f.toString()) + "\n";
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable() && b->isChecked())
            s += "marcado " + n + "\n";
    }
    if (QMessageBox* c = simulador_.caixa_atual())
        s += "caixa " + texto(c->windowTitle()) + " | " + texto(c->text()) + "\n";
    for (const auto& [item, t] : pokes_)
        s += "poke " + escapa_linha(item) + " " + escapa_linha(t) + "\n";
    // Only the write at exit passes a code.
    if (codigo_saida) s += "saida " + std::to_string(*codigo_saida) + "\n";

    // A link at the state's name is replaced, never written through.
    const std::filesystem::path estado((arquivo_ + QStringLiteral(".estado")).toLocal8Bit().toStdString());
    // A failed write is logged and the run goes on.
    if (const std::error_code e = grava_arquivo(estado, s))
        std::fprintf(stderr, "roteiro: estado não gravado: %s\n", motivo_sistema(e.value()).c_str());
}

} // namespace korvel::simuladores::qt
