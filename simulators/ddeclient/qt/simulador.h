#pragma once
// A simulator program's side of the link: the output link (hot, item "enviadde") and the input links
// (pokes), the end of the program for every reason, and its message boxes, one at a time.
//
// A poke waits for its answer in a local event loop in which timers and sockets still run: a timer
// handler may run while a poke of another handler is under way, so none assumes a poke has returned.
// The program ends on "fim", on a lost link or a failed poke even while a box is open: the box closes
// and its caller is told nothing was chosen.

#include "simulators/ddeclient/leitura.h"
#include "simulators/ddeclient/ligacao.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvel::ponte {
class Cliente;
}

namespace korvel::simuladores::qt {

class Simulador : public QObject {
    Q_OBJECT
public:
    // How long a call waits for Korvel1's answer. A missing server fails at once; a busy one (a
    // loaded machine) must not end the simulator for a late answer.
    static constexpr int espera_ms = 20000;

    // `pasta`: the bridge's socket folder; empty for the default one.
    explicit Simulador(std::string pasta = {}, QObject* parent = nullptr);
    ~Simulador() override;

    // Opens the output link and then the input links, in the given order. False when the program
    // ends instead (no server, or one that refuses the topic): the message has then been shown.
    bool liga(const std::vector<std::string>& itens_entrada);

    // Relinks every link to another "service|topic". On failure the links in use stay as they were
    // and false is returned (erro_religacao() says why, for the log; aviso_religacao() is what the
    // user reads, as at start-up); nothing ends.
    bool religa(const std::string& servico_topico);
    const std::string& topico() const { return topico_; }
    const std::string& erro_religacao() const { return erro_religacao_; }
    const std::string& aviso_religacao() const { return aviso_religacao_; }

    // Before linking: the program's picture files in `pasta_programa` (its own folder, never the
    // working directory; by default the running program's). False when one is missing or damaged
    // (no whole picture): the box naming it has been shown and the program ends.
    bool confere_figuras(std::string_view programa);
    bool confere_figuras(const std::filesystem::path& pasta_programa, std::string_view programa);

    // Pokes an input's new caption. False when the program has ended (this poke failing ends it).
    bool envia(const std::string& item, const std::string& texto);

    // Ends the program; the first end wins. Start-up failures show their message in a box first.
    void encerra(MotivoFim motivo, std::string_view detalhe = {}, std::string_view explicacao = {});

    EstadoLigacao estado() const { return ciclo_.estado(); }
    bool encerrado() const { return ciclo_.estado() == EstadoLigacao::encerrado; }
    const Encerramento& encerramento() const { return ciclo_.encerramento(); }
    // The output link's caption: the last text received, with its closing CR LF.
    const std::string& legenda_saida() const { return legenda_saida_; }

    // Runs the program's event loop unless it has ended already; returns the exit code.
    int executa();

    // A modal box; while it is open caixa_aberta() holds, and the plant pauses. nullopt when the
    // program ended while it was open: its action must not be applied.
    std::optional<QMessageBox::StandardButton> caixa(QWidget* pai, const QString& titulo,
                                                     const QString& texto,
                                                     QMessageBox::StandardButtons botoes = QMessageBox::Ok);
    bool caixa_aberta() const { return caixa_ != nullptr; }
    QMessageBox* caixa_atual() const { return caixa_; }

signals:
    // A new output caption (never "fim": that ends the program).
    void saida(const std::string& texto);
    // An input was poked.
    void enviado(const std::string& item, const std::string& texto);
    // The program is ending, for the reason given; emitted once.
    void terminando();
    // A box opened or closed.
    void caixa_mudou();

private:
    void recebe(const std::string& item, const std::string& texto);

    // `explicacao`: what the user can do when the bridge's folder kept the link from opening.
    std::unique_ptr<ponte::Cliente> abre(const std::string& servico_topico, std::string& erro,
                                         std::string* explicacao = nullptr);

    std::string pasta_;
    std::string topico_{topico_ligacao};
    std::string erro_religacao_;
    std::string aviso_religacao_;
    std::unique_ptr<ponte::Cliente> cliente_;
    std::unique_ptr<ponte::Cliente> anterior_; // the conversation a relink ended, let go of later
    CicloLigacao ciclo_;
    std::string legenda_saida_;
    std::vector<std::string> itens_entrada_;
    QPointer<QMessageBox> caixa_;
    bool em_laco_ = false;
};

} // namespace korvel::simuladores::qt
