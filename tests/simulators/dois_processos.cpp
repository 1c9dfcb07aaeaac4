/*
 * Helpers for tests that run Korvel1 and a simulator as two processes. The constructor makes a
 * temporary root with an owner-only bridge folder "p" and exports it in KORVEL_PONTE_DIR. instala
 * copies a simulator program, and optionally its picture folder, under simuladores_processo, and
 * roteiro writes the script file and names it in the simulators' variable. inicia starts a Partida
 * whose DDE step is replaced so the test holds the PonteDde, then simula, para_simulacao and abre
 * drive it. le, escreve, pokes and lugar read and write the files and state text the processes
 * share.
 */
#include "tests/simulators/dois_processos.h"

#include "ide/compiler/compilador.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/simulation/lancador.h"
#include "simulators/ddeclient/roteiro.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvel::teste {

namespace {

// The model the ladder is compiled for; the scan does not depend on it.
constexpr int modelo = 47;

} // namespace

QString le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool escreve(const QString& arquivo, const QByteArray& texto) {
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size();
}

// Keeps the text after "poke " for lines whose second word is in itens, or for every poke line
// when itens is empty. For example, "poke I1 1" with {"I1"} gives "I1 1".
QStringList pokes(const QString& estado, const QStringList& itens) {
    QStringList r;
    for (const QString& l : estado.split('\n'))
        if (l.startsWith("poke ") && (itens.isEmpty() || itens.contains(l.section(' ', 1, 1)))) r << l.mid(5);
    return r;
}

// Matches a whole line "lugar <nome> x y w h", where x and y may be negative. The name is escaped
// so it matches literally. With no match, an empty QRect is returned.
QRect lugar(const QString& estado, const QString& nome) {
    const QRegularExpression linha(
        QStringLiteral("^lugar %1 (-?\\d+) (-?\\d+) (\\d+) (\\d+)$").arg(QRegularExpression::escape(nome)),
        QRegularExpression::MultilineOption);
    const auto m = linha.match(estado);
    if (!m.hasMatch()) return {};
    return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

DoisProcessos::DoisProcessos() {
    // pronto_ is true only when the dir exists, "p" was made and it got owner-only rwx. Only then
    // is KORVEL_PONTE_DIR set for this process.
    pronto_ = raiz_.isValid() && QDir(raiz()).mkpath("p") &&
              QFile::setPermissions(pasta_ponte(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (pronto_) qputenv("KORVEL_PONTE_DIR", pasta_ponte().toLocal8Bit());
}

DoisProcessos::~DoisProcessos() {
    if (ponte_) ponte_->encerra();
}

bool DoisProcessos::instala(const QString& programa, const QString& figuras) {
    const QString destino = raiz() + "/simuladores_processo";
    // The program keeps its file name under simuladores_processo.
    if (!QDir().mkpath(destino) || !QFile::copy(programa, destino + "/" + QFileInfo(programa).fileName()))
        return false;
    if (figuras.isEmpty()) return true;
    const QDir de(figuras);
    const QString para = destino + "/" + de.dirName();
    const QStringList arquivos = de.entryList(QDir::Files);
    // A picture folder with no files counts as a failure. It is copied under its own directory
    // name.
    if (arquivos.isEmpty() || !QDir().mkpath(para)) return false;
    for (const QString& f : arquivos)
        if (!QFile::copy(de.filePath(f), para + "/" + f)) return false;
    return true;
}

bool DoisProcessos::roteiro(const QByteArray& texto) {
    if (!escreve(arquivo_roteiro(), texto)) return false;
    // Sets the variable in this process. ambiente gives the same values to child processes.
    qputenv(simuladores::variavel_roteiro, arquivo_roteiro().toLocal8Bit());
    return true;
}

QProcessEnvironment DoisProcessos::ambiente() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVEL_PONTE_DIR", pasta_ponte());
    env.insert(simuladores::variavel_roteiro, arquivo_roteiro());
    return env;
}

bool DoisProcessos::inicia() {
    bool ponte_iniciou = false;
    shell::PassosPartida passos;
    // The DDE step is replaced so the test owns the bridge. ponte_iniciou is true when inicia
    // returns no error.
    passos.cria_itens_dde = [&](shell::EstadoPrograma& e) {
        ponte_ = std::make_unique<simulation::qt::PonteDde>(e.tabelas, e.monitor);
        e.saida_dde = ponte_.get();
        ponte_iniciou = !ponte_->inicia();
    };
    partida_ = std::make_unique<shell::Partida>(dialogos, raiz().toStdString(), std::move(passos), 1);
    partida_->inicia();
    // The start-up timer is stepped by hand ticks_para_montar times, so set-up finishes without an
    // event loop.
    for (int i = 0; i < shell::Partida::ticks_para_montar; ++i)
        partida_->Timer7Timer();
    return ponte_iniciou && ponte_ && ponte_->ativa();
}

QAbstractButton* DoisProcessos::simul() {
    return partida_->form1().botao(QString::fromLatin1(editor::qt::nomes_form1::simul));
}

bool DoisProcessos::simula() {
    const auto c = compiler::compila(programa(), modelo);
    if (c.erro) return false;
    partida_->varredura().carrega(c.expressoes, modelo);
    simul()->setEnabled(true);
    // Clicking toggles the simulation. The result reports whether it is now on.
    simul()->click();
    return partida_->estado().simulando;
}

bool DoisProcessos::para_simulacao() {
    simul()->click();
    return !partida_->estado().simulando;
}

bool DoisProcessos::abre(std::string_view programa) {
    for (const auto& e : simulation::entradas_simuladores) {
        // Only a program listed in entradas_simuladores, with its action present on form1, is
        // triggered.
        if (programa != e.programa) continue;
        QAction* a = partida_->form1().acao(QLatin1String(e.acao));
        if (!a) return false;
        a->trigger();
        return true;
    }
    return false;
}

} // namespace korvel::teste
