// "Conecta / Grava PLC" (probe, type query, page download, avrdude and USB roads) and the firmware
// recovery against the virtual controller on a fake clock, run as the window's timers run them,
// with whatever the input adds: stray bytes and carriage returns on the line, silences, a controller
// that goes quiet, slow or off, a port that goes away, tool runs that succeed or fail, the user's
// clicks. A sequence never reports a write it did not complete:
// - the serial download sends "E" (which starts the program) and reports a write only once every
//   command since "M" has had its carriage return, and then the controller's flash holds the image
//   whenever every command reached its boot loader;
// - it never has more than two commands out without their carriage returns, and never sends "E"
//   once more carriage returns came than commands went out;
// - the avrdude and USB roads, and the recovery, report a write only after their tools succeeded;
// - the mark of a write in progress is set whenever a byte of the download after "M" goes out, and
//   whenever avrdude starts; an avrdude that exits with status 0 clears it, one that exits otherwise or
//   is killed leaves it set.
//
// Input: the model, the controller's set-up and the image size, then pairs (operation, argument).

#include "fuzz/leitor_entrada.h"
#include "ide/link/conecta_grava.h"
#include "ide/link/recupera_firmware.h"
#include "ide/link/sonda.h"
#include "ide/modelos/modelos.h"
#include "tools/controlador_virtual/controlador_virtual.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace korvel;
using namespace korvel::link;
using ferramentas::ControladorVirtual;
using ferramentas::Modo;

namespace {

constexpr int modelos_teste[] = {5, 33, 10, 21, 34, 68};
constexpr unsigned inicio_bloco = 0x1000;

class RelogioFuzz : public Relogio {
public:
    std::int64_t agora_ms() const override { return t; }
    std::int64_t t = 1000;
};

// The line to the virtual controller: writes reach it at once, its replies arrive a millisecond
// after they leave, and the input may add bytes or take the port away. It also watches the
// download from the controller's side.
class Linha : public SerialTransport {
public:
    Linha(const RelogioFuzz& relogio, ControladorVirtual& cv) : relogio_(relogio), cv_(cv) {}

    void define_nome(const std::string& nome) override { nome_ = nome; }
    std::string nome() const override { return nome_; }
    void abre() override {
        if (aberta_) return;
        if (cortada || !cv_.porta_presente()) throw ErroPorta(ErroPorta::Tipo::nao_abriu, "porta ausente");
        aberta_ = true;
        perdida_ = false;
    }
    void fecha() override { aberta_ = false; }
    bool aberta() const override { return aberta_; }
    void purga() override { entrada_.clear(); }
    void escreve(std::string_view bytes) override {
        if (!aberta_) throw ErroPorta(ErroPorta::Tipo::fechada, "porta fechada");
        if (perdida_ || cortada) throw ErroPorta(ErroPorta::Tipo::perdida, "porta perdida");
        observa(bytes);
        cv_.recebe(bytes, relogio_.t * 1000);
        coleta();
    }
    std::string le() override { return std::exchange(entrada_, {}); }

    // Bytes from the line now (the controller's or stray ones).
    void chega(std::string_view b) {
        if (!aberta_ || b.empty()) return;
        for (char c : b)
            crs_desde_m += c == '\r';
        if (m_completo_) {
            bytes_apos_m_ += static_cast<int>(b.size());
            for (char c : b)
                crs_apos_m_ += c == '\r';
        }
        entrada_.append(b);
        if (ao_receber) ao_receber();
    }
    void entrega() {
        cv_.tempo(relogio_.t * 1000);
        coleta();
        while (!agenda_.empty() && agenda_.begin()->first <= relogio_.t) {
            const std::string b = std::move(agenda_.begin()->second);
            agenda_.erase(agenda_.begin());
            if (!perdida_ && !cortada) chega(b);
        }
    }
    std::optional<std::int64_t> proximo() const {
        if (agenda_.empty()) return std::nullopt;
        return agenda_.begin()->first;
    }

    // A new write starts: what an earlier one left is judged no more (its probe may send "E").
    void nova_sequencia() {
        m_escrito = false;
        m_completo_ = false;
        e_apos_m = false;
        faltam_ = 0;
    }

    // The CRs that count as answers: those after "M" is whole (the write empties its buffer then),
    // a lone first CR only once a second byte is there.
    int respostas() const { return crs_apos_m_ - (bytes_apos_m_ == 1 && crs_apos_m_ == 1 ? 1 : 0); }

    bool cortada = false;
    // The download as the controller saw it, from the last "M" of this write.
    bool m_escrito = false;
    int comandos_desde_m = 0;
    int crs_desde_m = 0;
    bool todos_no_boot = true;     // every byte since "M" reached the boot loader, never powered off
    bool e_apos_m = false;         // "E" went out after "M"
    std::function<void()> ao_e;    // "E" after "M": the download's end
    std::function<bool()> marcada; // the mark of a write in progress is set

private:
    // The IDE writes the download one byte at a time: a command is framed by its first byte.
    void observa(std::string_view bytes) {
        for (char c : bytes) {
            if (faltam_ == 0) {
                if (!m_escrito && bytes != "M") return; // before the download: nothing to frame
                if (c == 'M') {
                    m_escrito = true;
                    m_completo_ = false;
                    comandos_desde_m = 0;
                    crs_desde_m = 0;
                    todos_no_boot = true;
                    e_apos_m = false;
                }
                comando_ = c;
                faltam_ = (c == 'M' || c == 'A') ? 3 : (c == 'c' || c == 'C') ? 2 : 1;
                // This command and those before it, against the answers so far.
                if (c != 'E' && m_completo_ && comandos_desde_m + 1 - respostas() > 2) std::abort();
            }
            if (cv_.modo() != Modo::boot) todos_no_boot = false;
            if (!e_apos_m && comando_ != 'E' && marcada && !marcada()) std::abort();
            if (--faltam_ > 0) continue;
            if (comando_ == 'E') {
                e_apos_m = true;
                if (m_completo_ && respostas() != comandos_desde_m) std::abort();
                if (ao_e) ao_e();
            } else {
                ++comandos_desde_m;
                if (comando_ == 'M') {
                    m_completo_ = true;
                    crs_apos_m_ = bytes_apos_m_ = 0;
                }
            }
        }
    }
    void coleta() {
        for (const auto& a : cv_.retira_acoes()) {
            if (a.tipo == ferramentas::Acao::Tipo::envia)
                agenda_.emplace(a.quando / 1000 + 1, a.bytes);
            else if (a.tipo == ferramentas::Acao::Tipo::desconecta)
                perdida_ = true, agenda_.clear();
        }
    }

    const RelogioFuzz& relogio_;
    ControladorVirtual& cv_;
    std::string nome_ = "ttyVC0";
    bool aberta_ = false;
    bool perdida_ = false;
    std::string entrada_;
    std::multimap<std::int64_t, std::string> agenda_;
    int faltam_ = 0;
    char comando_ = 0;
    bool m_completo_ = false; // "M" went out whole: its answer and those after it count
    int crs_apos_m_ = 0;
    int bytes_apos_m_ = 0;
};

// Tool runs end when the input says so, later, never inside inicia().
class Ferramentas : public ToolRunner {
public:
    struct Corrida {
        ExecucaoFerramenta execucao;
        AoTerminar fim;
    };
    void inicia(const ExecucaoFerramenta& e, AoTerminar fim) override { fila.push_back({e, std::move(fim)}); }
    int em_andamento() const override { return static_cast<int>(fila.size()); }
    std::deque<Corrida> fila;
};

// Scratch folder for "config.prx", in memory.
const std::filesystem::path& pasta() {
    static const std::filesystem::path p = [] {
        std::string modelo =
            (std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") + std::string("/korvel_fuzz_XXXXXX");
        if (!::mkdtemp(modelo.data())) std::abort();
        return std::filesystem::path(modelo);
    }();
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    korvel::fuzz::LeitorEntrada in{data, size};
    const std::uint8_t escolha = in.byte();
    const bool recuperacao = escolha & 1;
    int tipo = modelos_teste[(escolha >> 1) % std::size(modelos_teste)];
    const int compilado = tipo;
    const std::uint8_t montagem = in.byte();
    const int bytes_imagem = 1 + in.byte();

    ferramentas::Configuracao cfg;
    cfg.modelo = tipo;
    cfg.m_cr_sozinho = montagem & 1;
    cfg.ligado = !(montagem & 2);
    if (montagem & 4) cfg.codigo = "07"; // another model's code
    if (montagem & 8) cfg.tipo = (montagem & 16) ? "13M16" : "IHM2";
    cfg.janela_boot = 1'000'000 + (montagem >> 5) * 500'000;
    ControladorVirtual cv(cfg);
    RelogioFuzz relogio;
    Linha linha(relogio, cv);
    Enlace enlace(linha, relogio);
    linha.ao_receber = [&] { enlace.recebe(); };
    linha.marcada = [&] { return enlace.marca_gravacao().ativa(); };
    enlace.modelo_atual = [&] { return tipo; };
    Ferramentas ferramentas;
    Sonda sonda(enlace, tipo, compilado);

    auto imagem = std::make_shared<compilado::ImagemHex>();
    for (int k = 1; k <= bytes_imagem; ++k)
        imagem->imagem_download[k] = static_cast<std::uint8_t>(k * 37 + 11);
    imagem->total_download = bytes_imagem;

    ConectaGrava::Contexto ctx;
    ctx.tipo_controlador = &tipo;
    ctx.imagem = imagem;
    ctx.inicio_bloco = inicio_bloco;
    ctx.dir_base = pasta();
    ctx.dir_inicial = pasta();
    ctx.pasta_dispositivos = pasta();
    std::optional<ConectaGrava> cg;
    std::optional<RecuperaFirmware> rf;

    // What each road needs before it may say "written".
    bool avrdude_ok = false;
    int passos_usb_ok = 0;
    const auto download_completo = [&] {
        if (!linha.m_escrito || linha.crs_desde_m < linha.comandos_desde_m) return false;
        if (!linha.todos_no_boot) return true; // the controller did not take it all: only the CRs tell
        const auto& f = cv.flash().bytes();
        for (int k = 1; k <= imagem->total_download; ++k)
            if (f[inicio_bloco + static_cast<unsigned>(k) - 1] != imagem->imagem_download[k]) return false;
        return true;
    };
    linha.ao_e = [&] {
        if (!download_completo()) std::abort();
    };
    const auto confere_relato = [&](bool relata) {
        if (!relata) return;
        if (linha.e_apos_m && download_completo()) return;
        if (avrdude_ok || passos_usb_ok >= 3) return;
        std::abort();
    };

    bool fecha_dialogo = false;
    bool pergunta_usb = false;   // "Ativa ModBUS USB?" waits for the user
    bool aguarde_reboot = false; // so does "Aguarde Reboot!"
    // The probe's answer closes the model dialog from inside a parser run.
    sonda.ao_efeito = [&](const EfeitosSonda& e) { fecha_dialogo |= e.fecha_dialogo; };
    if (recuperacao) {
        RecuperaFirmware::Contexto rc;
        rc.tipo_controlador = &tipo;
        rc.dir_base = pasta();
        rc.dir_inicial = pasta();
        rc.pasta_dispositivos = pasta();
        rf.emplace(enlace, ferramentas, rc);
        rf->ao_efeito = [&](const EfeitosRecuperacao& e) {
            for (const auto& m : e.mensagens)
                confere_relato(m.texto == texto_fim_avrdude);
            // The write is offered only for the chosen model's code.
            if (e.botao_texto && *e.botao_texto == "Atualiza Firmware" && enlace.modelo_respondido != tipo)
                std::abort();
        };
    } else {
        cg.emplace(enlace, ferramentas, ctx);
        cg->ao_efeito = [&](const EfeitosGravacao& e) {
            for (const auto& m : e.mensagens)
                confere_relato(m.texto == texto_fim_avrdude || m.texto == texto_programa_gravado);
            // The avrdude group's 5 s status display ends as a failure yet gives "Depuração" back: that
            // is no report of a written program.
            confere_relato(e.depuracao_habilitada.value_or(false) && cg->fim() != FimGravacao::falhou);
            pergunta_usb |= e.pergunta_modbus_usb;
            aguarde_reboot |= e.aguarde_reboot;
            if (e.mostra_dialogo_modelo) {
                sonda.FormActivate();
                fecha_dialogo |= sonda.Button1Click().fecha_dialogo;
            }
        };
    }

    std::int64_t proxima_sonda = relogio.t + intervalo_sonda_ms;
    std::int64_t proximo_timer3 = relogio.t + intervalo_timer3_ms;
    // The window's timers, each at its own deadline, up to `alvo`: what is due now runs, then the
    // clock moves to the next deadline.
    const auto roda_ate = [&](std::int64_t alvo) {
        for (int voltas = 0;; ++voltas) {
            if (voltas > 200000) std::abort(); // a deadline that never moves: the window would spin
            linha.entrega();
            enlace.passo();
            if (!sonda.ativa()) {
                proxima_sonda = relogio.t + intervalo_sonda_ms;
            } else if (relogio.t >= proxima_sonda) {
                proxima_sonda = relogio.t + intervalo_sonda_ms;
                fecha_dialogo |= sonda.TestaControladorTimer().fecha_dialogo;
            }
            if (cg && fecha_dialogo) {
                fecha_dialogo = false;
                cg->dialogo_fechado();
            }
            if (cg) {
                cg->passo();
                confere_relato(cg->fim() == FimGravacao::gravado);
            }
            if (rf && !rf->timer3_ativo()) {
                proximo_timer3 = relogio.t + intervalo_timer3_ms;
            } else if (rf && relogio.t >= proximo_timer3) {
                proximo_timer3 = relogio.t + intervalo_timer3_ms;
                rf->Timer3Timer();
            }

            std::int64_t d = alvo;
            const auto menor = [&](std::optional<std::int64_t> p) {
                if (p && *p < d) d = *p;
            };
            if (cg) menor(cg->proximo_prazo());
            menor(enlace.prazo_assentamento());
            menor(linha.proximo());
            if (sonda.ativa()) menor(proxima_sonda);
            if (rf && rf->timer3_ativo()) menor(proximo_timer3);
            if (cg && fecha_dialogo) d = relogio.t;
            if (d >= alvo && relogio.t >= alvo) return;
            relogio.t = std::max(relogio.t, d);
        }
    };

    while (in.n > 0) {
        const std::uint8_t op = in.byte();
        const std::uint8_t arg = in.byte();
        switch (op % 10) {
        case 0: // time passes
            roda_ate(relogio.t + 1 + arg * 20);
            break;
        case 1: { // stray bytes on the line
            std::string b;
            for (int k = arg % 6; k > 0 && in.n > 0; --k)
                b += static_cast<char>(in.byte());
            linha.chega(b);
            break;
        }
        case 2: // stray carriage returns
            linha.chega(std::string(1 + arg % 3, '\r'));
            break;
        case 3: // the controller: powered off or on
            if (arg & 1) {
                cv.liga(relogio.t * 1000);
            } else {
                // Its boot loader forgets a command half received and the words not yet programmed.
                if (cv.modo() != Modo::desligado) linha.todos_no_boot = false;
                cv.desliga(relogio.t * 1000);
            }
            break;
        case 4: // the port goes away, or comes back
            linha.cortada = arg & 1;
            break;
        case 5: // the controller goes quiet, slow or answers in pieces
            cv.configuracao().falhas.silencio = arg & 1;
            cv.configuracao().falhas.atraso = (arg >> 1 & 7) * 30'000;
            cv.configuracao().falhas.partes = 1 + (arg >> 4 & 3);
            break;
        case 6: // the oldest tool run ends
            if (!ferramentas.fila.empty()) {
                auto c = std::move(ferramentas.fila.front());
                ferramentas.fila.pop_front();
                const FimFerramenta f = (arg & 3) == 0   ? FimFerramenta::saida_com(0)
                                        : (arg & 3) == 1 ? FimFerramenta::saida_com(1 + arg / 4)
                                        : (arg & 3) == 2
                                            ? FimFerramenta{FimFerramenta::Como::caiu, -1, "sinal", {}}
                                            : FimFerramenta::falha_inicio("ausente");
                const auto& argv = c.execucao.argv;
                const bool avrdude = !argv.empty() && argv[0] == ctx.programas.avrdude;
                if (avrdude && !enlace.marca_gravacao().ativa()) std::abort(); // it ran unmarked
                if (f.sucesso()) {
                    if (avrdude) avrdude_ok = true;
                    if (argv.size() >= 3 && argv[2] == "erase") passos_usb_ok = 1;
                    if (argv.size() >= 3 && argv[2] == "flash" && passos_usb_ok == 1) passos_usb_ok = 2;
                    if (argv.size() >= 3 && argv[2] == "start" && passos_usb_ok == 2) passos_usb_ok = 3;
                }
                c.fim(f);
                if (avrdude && f.como != FimFerramenta::Como::nao_iniciou &&
                    enlace.marca_gravacao().ativa() != !f.sucesso())
                    std::abort();
            }
            break;
        case 7: // the user
            if (cg) {
                if (arg & 1) {
                    if (!cg->ativo()) {
                        avrdude_ok = false;
                        passos_usb_ok = 0;
                        linha.nova_sequencia();
                    }
                    cg->SpeedButton27Click();
                } else if (aguarde_reboot) {
                    aguarde_reboot = false;
                    cg->reboot_confirmado();
                } else if (pergunta_usb) {
                    pergunta_usb = false;
                    cg->resposta_modbus_usb(arg & 2);
                }
            } else if (arg % 4 == 0) {
                avrdude_ok = false;
                rf->Grav_firmwareExecute();
            } else if (arg % 4 == 3) {
                rf->FormClose();
            } else {
                rf->Button1Click();
            }
            break;
        default: // the controller answers as it does, for a while
            roda_ate(relogio.t + 1 + arg * 100);
            break;
        }
    }
    roda_ate(relogio.t + 30'000);
    return 0;
}
