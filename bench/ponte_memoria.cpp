// What the server process holds while many readers fall behind: hot-linked readers that take less
// than the output text brings, or readers that ask for many answers at once. The queues fill up to
// their caps, the readers that overflow them are dropped, and the memory is given back once they
// are gone. Each reader is a plain socket in this process that reads at most a given number of bytes
// per pass (0: never), so only the server's own memory is counted.
//
// Counters (MiB over the resident size before the readers came): `pico` the peak while the readers
// ran, `depois` once every reader has gone; `derrubados` the readers the server dropped.

#include "bench/servidor_ponte.h"
#include "bench/textos_tique.h"
#include "ponte/qt/servidor.h"
#include "ponte/quadro.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace korvel::ponte;
using korvel::bench::garante_aplicacao;
using korvel::bench::inicia_servidor_korvel;
using korvel::bench::textos_de_um_tique;

namespace {

const std::string conversa = "Korvel1|Editor LADDER >>> KORVEL1";

// A line of /proc/self/status, in KiB.
long status_kib(const std::string& campo) {
    std::ifstream f("/proc/self/status");
    std::string nome;
    long valor = 0;
    while (f >> nome) {
        if (nome == campo + ":") {
            f >> valor;
            return valor;
        }
        f.ignore(1 << 20, '\n');
    }
    return 0;
}

// The peak resident size starts again from the current one.
void zera_pico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Closes the readers and, once the server has let every connection go, what the process still holds
// over `base` (KiB), in MiB.
double fecha_leitores(Servidor& s, const std::vector<int>& fds, long base) {
    for (int fd : fds)
        ::close(fd);
    for (int i = 0; i < 200 && s.conexoes() > 0; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return static_cast<double>(status_kib("VmRSS") - base) / 1024.0;
}

// A reader's socket with its conversation asked for, and `pedidos` more bytes of frames after it.
int leitor(const std::string& caminho,
           const std::string& pedidos = *codifica(Mensagem{Tipo::advise, "enviadde", {}})) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    caminho.copy(a.sun_path, sizeof(a.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    std::string pedido = *codifica(Mensagem{Tipo::conecta, {}, conversa});
    pedido += pedidos;
    if (::send(fd, pedido.data(), pedido.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(pedido.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads what has come, `maximo` bytes at most.
void le(int fd, std::size_t maximo) {
    static char bloco[64 * 1024];
    while (maximo > 0) {
        const ssize_t n = ::recv(fd, bloco, std::min(maximo, sizeof bloco), MSG_DONTWAIT);
        if (n <= 0) return;
        maximo -= static_cast<std::size_t>(n);
    }
}

void BM_LeitoresLentos(benchmark::State& st) {
    garante_aplicacao("bench_ponte_memoria");
    const auto n_leitores = static_cast<std::size_t>(st.range(0));
    // Bytes a reader takes per tick, and the ticks.
    const auto por_tique = static_cast<std::size_t>(st.range(1));
    const auto tiques = static_cast<int>(st.range(2));
    const auto textos = textos_de_um_tique();
    double pico = 0, depois = 0, derrubados = 0;
    for (auto _ : st) {
        QTemporaryDir dir;
        const std::string pasta = dir.path().toStdString() + "/p";
        // The defaults Korvel1 runs with.
        const auto servidor = inicia_servidor_korvel(pasta);
        if (!servidor) {
            st.SkipWithError("servidor não iniciou");
            return;
        }
        Servidor& s = *servidor;
        QCoreApplication::processEvents();
        const long base = status_kib("VmRSS");
        zera_pico();
        std::vector<int> fds;
        for (std::size_t i = 0; i < n_leitores; ++i) {
            const int fd = leitor(s.caminho());
            if (fd < 0) {
                for (int f : fds)
                    ::close(f);
                st.SkipWithError("leitor não conectou");
                return;
            }
            fds.push_back(fd);
        }
        for (int i = 0; i < 1000 && s.clientes() < n_leitores; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (s.clientes() < n_leitores) {
            for (int fd : fds)
                ::close(fd);
            st.SkipWithError("leitores não entraram");
            return;
        }
        for (int t = 0; t < tiques; ++t) {
            for (const auto& texto : textos)
                s.define_texto("enviadde", texto);
            QCoreApplication::processEvents();
            for (int fd : fds)
                le(fd, por_tique);
        }
        pico = static_cast<double>(status_kib("VmHWM") - base) / 1024.0;
        derrubados = static_cast<double>(n_leitores - s.clientes());
        depois = fecha_leitores(s, fds, base);
    }
    st.counters["pico_MiB"] = pico;
    st.counters["depois_MiB"] = depois;
    st.counters["derrubados"] = derrubados;
}
// 60 readers (of the 64 connections the server takes) that never read, that read a quarter and a
// half of what a tick brings (about 56 KB each), and that keep up. The slow ones are all dropped
// well within 300 ticks; run one after the other in one process, the later rounds start on the heap
// the earlier ones left.
BENCHMARK(BM_LeitoresLentos)
    ->Args({60, 0, 300})
    ->Args({60, 16 * 1024, 300})
    ->Args({60, 32 * 1024, 300})
    ->Args({60, 1 << 30, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Readers that each send `pedidos` requests for the item at once, then read at most `por_passo`
// bytes a pass until every answer has come or the server has dropped them. The item holds the
// longest text of a tick.
void BM_PedidosEmMassa(benchmark::State& st) {
    garante_aplicacao("bench_ponte_memoria");
    const auto n_leitores = static_cast<std::size_t>(st.range(0));
    const auto n_pedidos = static_cast<int>(st.range(1));
    const auto por_passo = static_cast<std::size_t>(st.range(2));
    const std::string pedido = *codifica(Mensagem{Tipo::request, "enviadde", {}});
    std::string pedidos;
    for (int i = 0; i < n_pedidos; ++i)
        pedidos += pedido;
    const std::size_t resposta =
        codifica(Mensagem{Tipo::resposta, "enviadde", textos_de_um_tique().back() + "\r\n"})->size();
    const std::size_t esperado = codifica(Mensagem{Tipo::conexao_aceita, {}, {}})->size() +
                                 static_cast<std::size_t>(n_pedidos) * resposta;
    double pico = 0, depois = 0, derrubados = 0;
    for (auto _ : st) {
        QTemporaryDir dir;
        const auto servidor = inicia_servidor_korvel(dir.path().toStdString() + "/p");
        if (!servidor) {
            st.SkipWithError("servidor não iniciou");
            return;
        }
        Servidor& s = *servidor;
        s.define_texto("enviadde", textos_de_um_tique().back());
        QCoreApplication::processEvents();
        const long base = status_kib("VmRSS");
        zera_pico();
        std::vector<int> fds;
        for (std::size_t i = 0; i < n_leitores; ++i) {
            const int fd = leitor(s.caminho(), pedidos);
            if (fd < 0) {
                for (int f : fds)
                    ::close(f);
                st.SkipWithError("leitor não conectou");
                return;
            }
            fds.push_back(fd);
        }
        // A reader is done when it has every answer or its socket has ended.
        std::vector<std::size_t> lidos(n_leitores, 0);
        std::vector<bool> fim(n_leitores, false);
        static char bloco[64 * 1024];
        derrubados = 0;
        std::size_t restantes = n_leitores;
        for (int passo = 0; passo < 100000 && restantes > 0; ++passo) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (std::size_t i = 0; i < n_leitores; ++i) {
                if (fim[i]) continue;
                for (std::size_t maximo = por_passo; maximo > 0;) {
                    const ssize_t n = ::recv(fds[i], bloco, std::min(maximo, sizeof bloco), MSG_DONTWAIT);
                    if (n == 0 || (n < 0 && errno != EAGAIN)) {
                        fim[i] = true;
                        ++derrubados;
                        break;
                    }
                    if (n < 0) break;
                    lidos[i] += static_cast<std::size_t>(n);
                    maximo -= static_cast<std::size_t>(n);
                }
                if (!fim[i] && lidos[i] >= esperado) fim[i] = true;
                if (fim[i]) --restantes;
            }
        }
        pico = static_cast<double>(status_kib("VmHWM") - base) / 1024.0;
        depois = fecha_leitores(s, fds, base);
        if (restantes > 0) {
            st.SkipWithError("leitores sem resposta nem fim");
            return;
        }
    }
    st.counters["pico_MiB"] = pico;
    st.counters["depois_MiB"] = depois;
    st.counters["derrubados"] = derrubados;
}
// 60 readers of 2,000 requests each (about 1.3 MB of answers a reader), reading 16 KiB a pass.
BENCHMARK(BM_PedidosEmMassa)->Args({60, 2000, 16 * 1024})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
