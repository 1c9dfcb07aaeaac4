#include "simulators/ddeclient/qt/simulador.h"

#include "ponte/qt/cliente.h"
#include "simulators/ddeclient/leitura.h"
#include "simulators/pictures/figuras.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include <cstdio>

namespace korvel::simuladores::qt {

Simulador::Simulador(std::string pasta, QObject* parent) : QObject(parent), pasta_(std::move(pasta)) {}

Simulador::~Simulador() = default;

std::unique_ptr<ponte::Cliente> Simulador::abre(const std::string& servico_topico, std::string& erro,
                                                std::string* explicacao) {
    auto c = std::make_unique<ponte::Cliente>(pasta_);
    connect(c.get(), &ponte::Cliente::dados, this, &Simulador::recebe);
    if (!c->conecta(servico_topico, espera_ms) || !c->advise(std::string(item_saida), espera_ms)) {
        erro = c->erro();
        if (explicacao && c->problema_pasta()) *explicacao = ponte::explica_pasta(*c->problema_pasta());
        disconnect(c.get(), nullptr, this, nullptr);
        return nullptr;
    }
    connect(c.get(), &ponte::Cliente::encerrado, this,
            [this](const std::string& motivo) { encerra(MotivoFim::conexao_perdida, motivo); });
    return c;
}

bool Simulador::liga(const std::vector<std::string>& itens_entrada) {
    if (encerrado()) return false;
    std::string erro, explicacao;
    cliente_ = abre(topico_, erro, &explicacao);
    if (!cliente_) {
        encerra(MotivoFim::sem_servidor, erro, explicacao);
        return false;
    }
    // Input links are manual: nothing is received on them, so opening one only names its item.
    itens_entrada_ = itens_entrada;
    ciclo_.liga();
    return !encerrado();
}

bool Simulador::religa(const std::string& servico_topico) {
    if (ciclo_.estado() != EstadoLigacao::ligado) return false;
    erro_religacao_.clear();
    aviso_religacao_.clear();
    std::string explicacao;
    auto novo = abre(servico_topico, erro_religacao_, &explicacao);
    if (!novo) {
        aviso_religacao_ = aviso_sem_servidor(explicacao);
        return false;
    }
    // The old conversation ends quietly: its end is not a lost link.
    disconnect(cliente_.get(), nullptr, this, nullptr);
    cliente_->encerra();
    anterior_ = std::move(cliente_);
    cliente_ = std::move(novo);
    topico_ = servico_topico;
    return !encerrado();
}

bool Simulador::confere_figuras(std::string_view programa) {
    return confere_figuras(QCoreApplication::applicationDirPath().toStdString(), programa);
}

bool Simulador::confere_figuras(const std::filesystem::path& pasta_programa, std::string_view programa) {
    if (encerrado()) return false;
    std::optional<FiguraRecusada> recusada = figura_recusada(pasta_programa, programa);
    // Whole by its headers, yet a picture the platform cannot draw is as damaged.
    for (const FiguraPlanta& f : figuras_plantas()) {
        if (recusada) break;
        if (programa != f.programa) continue;
        if (QImage(QString::fromStdString(caminho_figura(pasta_programa, f).string())).isNull())
            recusada = FiguraRecusada{std::string(f.pasta) + "/" + f.arquivo, true};
    }
    if (recusada)
        encerra(recusada->danificada ? MotivoFim::figura_danificada : MotivoFim::figura_ausente,
                recusada->nome);
    return !recusada;
}

bool Simulador::envia(const std::string& item, const std::string& texto) {
    if (ciclo_.estado() != EstadoLigacao::ligado) return false;
    if (!cliente_->poke(item, texto, espera_ms)) {
        // Ended meanwhile (by "fim" or a lost link): that end stands.
        if (!encerrado()) encerra(MotivoFim::poke_falhou, item + ": " + cliente_->erro());
        return false;
    }
    emit enviado(item, texto);
    return !encerrado();
}

void Simulador::recebe(const std::string& item, const std::string& texto) {
    if (encerrado() || item != item_saida) return;
    legenda_saida_ = texto;
    if (e_fim(texto)) return encerra(MotivoFim::fim_recebido);
    emit saida(legenda_saida_);
}

void Simulador::encerra(MotivoFim motivo, std::string_view detalhe, std::string_view explicacao) {
    if (!ciclo_.encerra(motivo, detalhe, explicacao)) return;
    const Encerramento& e = ciclo_.encerramento();
    if (!e.mensagem.empty()) std::fprintf(stderr, "%s\n", e.mensagem.c_str());
    if (caixa_) caixa_->done(QMessageBox::NoButton);
    emit terminando();
    // A start-up failure is told to the user; a lost link ends the program as "fim" does.
    if (motivo == MotivoFim::sem_servidor || motivo == MotivoFim::figura_ausente ||
        motivo == MotivoFim::figura_danificada) {
        // The user reads the message alone; the link's account of it went to stderr.
        const std::string& aviso = motivo == MotivoFim::sem_servidor ? e.aviso : e.mensagem;
        // Titled with the program's name, as the plant's window may never have come up; and in front of
        // every window, Korvel1's too, since it has no window of its own to stand over.
        QMessageBox b(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(aviso),
                      QMessageBox::Ok);
        b.setWindowFlag(Qt::WindowStaysOnTopHint);
        b.setObjectName(QStringLiteral("caixa"));
        caixa_ = &b;
        emit caixa_mudou();
        b.exec();
        caixa_ = nullptr;
    }
    if (em_laco_) QCoreApplication::exit(e.codigo_saida);
}

int Simulador::executa() {
    if (encerrado()) return encerramento().codigo_saida;
    em_laco_ = true;
    const int r = QApplication::exec();
    em_laco_ = false;
    if (!encerrado()) encerra(MotivoFim::janela_fechada);
    return encerrado() && encerramento().codigo_saida != 0 ? encerramento().codigo_saida : r;
}

std::optional<QMessageBox::StandardButton> Simulador::caixa(QWidget* pai, const QString& titulo,
                                                            const QString& texto,
                                                            QMessageBox::StandardButtons botoes) {
    if (encerrado() || caixa_) return std::nullopt;
    QMessageBox b(QMessageBox::NoIcon, titulo, texto, botoes, pai);
    b.setObjectName(QStringLiteral("caixa"));
    caixa_ = &b;
    emit caixa_mudou();
    const int r = b.exec();
    caixa_ = nullptr;
    emit caixa_mudou();
    if (encerrado()) return std::nullopt;
    return static_cast<QMessageBox::StandardButton>(r);
}

} // namespace korvel::simuladores::qt
