// The serial page download into the virtual controller on a pty, with the controller pacing its
// bytes at 19200 baud (10 bits a byte), through the real link (Qt SerialPort, the receive path and
// parser) and the connect-and-write sequencer: a 16 KB image with a controller that answers at once,
// and a smaller one with every answer 40 ms late. `--imagem_pequena` (the test command's run) runs
// only a 16-byte image with late answers: it shows that the download works, not its figures; the
// write's fixed pauses still make it take some seconds.
// Measured on the controller's clock from "M":
// - ate_e_ms, to the "E" that ends the write, and ate_resposta_ms, to the last "m"'s answer; their
//   difference is the wait for the sequencer's next tick (at most its 100 ms period);
// - razao_e_fio: ate_e_ms against the bare wire time, every byte of the download both ways and the
//   "E" at 10 bits and 19200 baud, one after the other. The physical limit: no download beats it,
//   so the ratio is at least 1;
// - razao_cronograma: the last answer against the fixed-pause schedule of a prompt controller,
//   each write returning once its bytes are on the wire, each fixed pause after it, each step after
//   its CR. Our writes return once the kernel has the bytes, so pauses run during the wire time and
//   this ratio may be below 1.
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
#include <string_view>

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
    // Each command is answered by one CR.
    auto conta = [&](const std::vector<Escrita>& w) {
        int comandos = 0;
        for (const Escrita& x : w) {
            t.fio_ms += static_cast<double>(x.bytes.size()) * ms_por_byte;
            t.cronograma_ms += x.pausa_ms + static_cast<double>(x.bytes.size()) * ms_por_byte;
            comandos += x.comando;
        }
        t.fio_ms += comandos * ms_por_byte;
        t.cronograma_ms += comandos * ms_por_byte;
        return comandos;
    };
    const int m = conta(inicia_download(e));
    t.fio_ms += 2 * ms_por_byte; // "M" is answered "OK\r"
    t.cronograma_ms += 2 * ms_por_byte;
    for (int crs = m; e.gravando_serial && crs > 0;)
        crs += conta(passo_download(e, im.imagem_download, im.total_download)) - 1;
    return t;
}

// Arguments: the image's bytes, and how late every answer leaves the controller (ms).
void BM_Download(benchmark::State& st) {
    int argc = 1;
    char nome[] = "bench_gravacao";
    char* argv[] = {nome, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
    auto im = std::make_shared<ImagemHex>();
    const int bytes = static_cast<int>(st.range(0));
    for (int k = 1; k <= bytes; ++k)
        im->imagem_download[k] = static_cast<std::uint8_t>(k * 7 + 3);
    im->total_download = bytes;
    const Tempos papel = no_papel(*im, 0x1000);

    for (auto _ : st) {
        QTemporaryDir dir;
        const std::filesystem::path dev = dir.path().toStdString();
        Configuracao c;
        c.modelo = 5;
        c.mcu = "atmega32"; // room for 16 KB above the block
        c.falhas.atraso = st.range(1) * 1000;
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

        double ate_e = 0, ate_resposta = 0;
        bool igual = false;
        // The "E" is on its way when the write ends.
        s.espera([](ControladorVirtual& cv) { return cv.modo() == Modo::rodando; }, std::chrono::seconds(2));
        s.com([&](ControladorVirtual& cv, Micros) {
            Micros t_m = 0, t_fim = 0, t_e = 0;
            for (const Comando& k : cv.comandos()) {
                if (k.modo != Modo::boot) continue;
                if (k.bytes[0] == 'M') t_m = k.quando;
                if (k.bytes == "m") t_fim = k.quando;
                if (k.bytes == "E" && t_m > 0) t_e = k.quando;
            }
            // From the first byte of "M" leaving: its three bytes and its two 20 ms pauses come
            // before the controller has it.
            const double antes_m = 3 * ms_por_byte + 60;
            ate_resposta = static_cast<double>(t_fim - t_m) / 1000.0 + antes_m +
                           static_cast<double>(st.range(1)) + ms_por_byte;
            ate_e = static_cast<double>(t_e - t_m) / 1000.0 + antes_m;
            igual = t_e > t_fim && cv.flash().perigos().empty();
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
        const double fio_e = papel.fio_ms + ms_por_byte; // and the "E"
        st.SetIterationTime(ate_e / 1000.0);
        st.counters["ate_e_ms"] = ate_e;
        st.counters["ate_resposta_ms"] = ate_resposta;
        st.counters["e_apos_resposta_ms"] = ate_e - ate_resposta;
        st.counters["fio_ms"] = fio_e;
        st.counters["razao_e_fio"] = ate_e / fio_e;
        st.counters["cronograma_ms"] = papel.cronograma_ms;
        st.counters["razao_cronograma"] = ate_resposta / papel.cronograma_ms;
    }
}

} // namespace

int main(int argc, char** argv) {
    bool pequena = false;
    int n = 0;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--imagem_pequena")
            pequena = true;
        else
            argv[n++] = argv[i];
    }
    argc = n;
    auto* b = benchmark::RegisterBenchmark("BM_Download", BM_Download)->ArgNames({"bytes", "atraso_ms"});
    if (pequena)
        b->Args({16, 40});
    else
        b->Args({16 * 1024, 0})->Args({512, 40});
    b->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
