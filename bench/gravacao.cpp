// The serial page download of a 16 KB image into the virtual controller on a pty, with the
// controller pacing its bytes at 19200 baud (10 bits a byte) and answering at once, through the
// real link (Qt SerialPort, the receive path and parser) and the connect-and-write sequencer.
// Two figures, each as a ratio of the time measured from "M" to the last "m"'s answer:
// - razao_fio, against the bare wire time: every byte of the download both ways at 10 bits and
//   19200 baud, one after the other, as each command waits for its answer. The physical limit:
//   no download beats it, so the ratio is at least 1.
// - razao_cronograma, against the fixed-pause schedule: each write returning once its bytes are on
//   the wire, each fixed pause after it, each step after its CR. Our writes return once the kernel
//   has the bytes, so pauses run during the wire time and this ratio may be below 1.
#include "ide/common/dialogos.h"
#include "ide/common/ferramenta.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/qt/ligacao_serial.h"
#include "tools/controlador_virtual/servidor_pty.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace korvel;
using namespace korvel::compilado;
using namespace korvel::link;
using namespace korvel::ferramentas;

namespace {

// The serial road runs no outside tool.
class SemFerramentas : public korvel::ToolRunner {
public:
    void inicia(const korvel::ExecucaoFerramenta&, AoTerminar) override {}
    int em_andamento() const override { return 0; }
};

struct SemDialogos : Dialogs {
    std::vector<std::string> textos;
    void mostra(const Mensagem& m, Icone) override { textos.push_back(m.texto); }
    bool pergunta(const std::string&, const std::string&, Icone) override { return false; }
    std::optional<std::string> arquivo_abrir(const std::string&, const std::string&,
                                             const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> arquivo_salvar(const std::string&, const std::string&,
                                              const std::string&) override {
        return std::nullopt;
    }
};

constexpr double ms_por_byte = 10.0 / 19.2; // 10 bits at 19200 baud

struct Tempos {
    double fio_ms = 0;        // every byte both ways, nothing else
    double cronograma_ms = 0; // each write returning once on the wire, then its fixed pause, step by step
};

// The download's stream run on paper, from "M" to the final "m"'s answer.
Tempos no_papel(const ImagemHex& im, unsigned inicio_bloco) {
    EstadoDownload e = reinicia_download(inicio_bloco);
    Tempos t;
    auto conta = [&](const std::vector<Escrita>& w) {
        for (const Escrita& x : w) {
            t.fio_ms += static_cast<double>(x.bytes.size()) * ms_por_byte;
            t.cronograma_ms += x.pausa_ms + static_cast<double>(x.bytes.size()) * ms_por_byte;
        }
    };
    auto resposta = [&](int bytes) {
        t.fio_ms += bytes * ms_por_byte;
        t.cronograma_ms += bytes * ms_por_byte;
    };
    conta(inicia_download(e));
    resposta(3); // "OK\r"
    int crs = 1;
    while (e.gravando_serial && crs > 0) {
        --crs;
        const int antes = e.comandos;
        conta(passo_download(e, im.imagem_download, im.total_download));
        const int n = e.comandos - antes;
        resposta(n); // one CR per command
        crs += n;
    }
    return t;
}

void BM_Download16K(benchmark::State& st) {
    int argc = 1;
    char nome[] = "bench_gravacao";
    char* argv[] = {nome, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    auto im = std::make_shared<ImagemHex>();
    for (int k = 1; k <= 16 * 1024; ++k)
        im->imagem_download[k] = static_cast<std::uint8_t>(k * 7 + 3);
    im->total_download = 16 * 1024;
    const Tempos papel = no_papel(*im, 0x1000);

    for (auto _ : st) {
        QTemporaryDir dir;
        const std::filesystem::path dev = dir.path().toStdString();
        Configuracao c;
        c.modelo = 5;
        c.mcu = "atmega32"; // room for 16 KB above the block
        ServidorPty s(std::make_unique<ControladorVirtual>(c), OpcoesServidor{dev / "ttyVC0", {}, true});
        std::string erro;
        if (!s.abre(erro)) {
            st.SkipWithError(erro.c_str());
            return;
        }
        s.inicia();

        SemDialogos dialogos;
        QTimer timer6;
        qt::LigacaoSerial ligacao(timer6, dialogos, dev);
        ligacao.porta().define_nome("ttyVC0");
        Enlace& enlace = ligacao.enlace();
        SemFerramentas ferramentas;
        int tipo = 5;
        ConectaGrava::Contexto ctx;
        ctx.tipo_controlador = &tipo;
        ctx.imagem = im;
        ctx.inicio_bloco = 0x1000;
        ctx.dir_base = dev;
        ctx.dir_inicial = dev;
        ctx.pasta_dispositivos = dev;
        ConectaGrava cg(enlace, ferramentas, ctx);
        QTimer passo;
        passo.setSingleShot(true);
        passo.setTimerType(Qt::PreciseTimer);
        auto rearma = [&] {
            using namespace std::chrono;
            if (auto p = cg.proximo_prazo()) {
                const auto agora =
                    duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
                passo.start(static_cast<int>(std::max<std::int64_t>(0, *p - agora)));
            }
        };
        QObject::connect(&passo, &QTimer::timeout, [&] {
            cg.passo();
            rearma();
        });
        cg.ao_mudar_prazo = rearma;
        cg.ao_efeito = [&](const EfeitosGravacao& e) {
            for (const Mensagem& m : e.mensagens)
                dialogos.textos.push_back(m.texto);
            if (e.mostra_dialogo_modelo)
                QTimer::singleShot(0, [&] {
                    // The probe is not what is measured: it passed with the right code.
                    enlace.controlador_ok = true;
                    enlace.modelo_respondido = 5;
                    cg.dialogo_fechado();
                    rearma();
                });
            rearma();
        };
        cg.SpeedButton27Click();
        while (cg.fim() == FimGravacao::nenhum)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        double medido = 0;
        bool igual = false;
        s.com([&](ControladorVirtual& cv, Micros) {
            Micros t_m = 0, t_fim = 0;
            for (const Comando& k : cv.comandos()) {
                if (k.modo == Modo::boot && k.bytes[0] == 'M') t_m = k.quando;
                if (k.modo == Modo::boot && k.bytes == "m") t_fim = k.quando;
            }
            // From the first byte of "M" leaving to the last "m"'s answer arriving.
            medido = static_cast<double>(t_fim - t_m) / 1000.0 + 3 * ms_por_byte + 60 + ms_por_byte;
            igual = cv.flash().perigos().empty();
            for (int k = 1; k <= im->total_download && igual; ++k)
                igual = cv.flash().bytes()[0x1000 + static_cast<unsigned>(k) - 1] == im->imagem_download[k];
        });
        if (cg.fim() != FimGravacao::gravado || !igual) {
            std::string porque = "the download did not write the image";
            for (const std::string& t : dialogos.textos)
                porque += "; " + t;
            s.com([&](ControladorVirtual& cv, Micros) {
                for (const Perigo& p : cv.flash().perigos())
                    porque += "; " + p.descricao;
            });
            st.SkipWithError(porque.c_str());
            return;
        }
        st.SetIterationTime(medido / 1000.0);
        st.counters["download_ms"] = medido;
        st.counters["fio_ms"] = papel.fio_ms;
        st.counters["razao_fio"] = medido / papel.fio_ms;
        st.counters["cronograma_ms"] = papel.cronograma_ms;
        st.counters["razao_cronograma"] = medido / papel.cronograma_ms;
    }
}

BENCHMARK(BM_Download16K)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
