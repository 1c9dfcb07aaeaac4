// The virtual controller on a pty, for tests and benchmarks that start it as a program:
//   korvel_controlador_virtual [options]
// It prints the slave's path on the first line of stdout once the port is there, then runs until
// SIGTERM / SIGINT or "sair" on stdin. Lines on stdin: "desliga", "liga", "entrada N 0|1", "sair".
// --help lists the options.

#include "ide/modelos/modelos.h"
#include "tools/controlador_virtual/servidor_pty.h"
#ifdef KORVEL_CV_SIMAVR
#include "tools/controlador_virtual/tabelas_simavr.h"
#include "tools/simavr/controlador_avr.h"
#endif

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace korvel::ferramentas;

namespace {

// Set by a signal or by "sair". roda checks it on each turn, so the server stops at its next pass.
std::atomic<bool> parar{false};

// Only sets the flag; the server loop sees it after its current wait.
void ao_sinal(int) {
    parar = true;
}

// Printed to the saved stdout on --help, and to stderr after an unknown option.
constexpr const char* ajuda = R"(options:
  --modelo N             controller model 1..71 (default 5): chip, code, type answer
  --codigo XX            answer to "V" (default: the model's code)
  --tipo TEXT            answer to "TC\r" (default IHM1, IHM2 for the avrdude models)
  --ack TEXT             answer to "Z" ("\r" in TEXT is a CR; default "OK\r", model 33 "YSBLD\r")
  --m-cr-sozinho         "M" answered by a lone CR
  --mcu CHIP             the chip (default: the model's)
  --desligado            start powered off ("liga" on stdin powers on)
  --janela-boot MS       boot loader listens this long after power-on (default 1000)
  --volta-usb MS         USB models: the port is back this long after "prg" (default 3000)
  --ritmo                bytes take their time at 19200 baud
  --ligacao PATH         make PATH a link to the pty
  --registro PATH        the command log
  --hex FILE             factory image in the flash at start (the whole flash)
  --elf FILE             the firmware's ELF ("firmware.elf" of a built model folder): the flash runs
                         in simavr with its symbols; without --hex the flash starts as the firmware
                         area of the ELF with a blank program area, which a write fills
  faults: --silencio, --atraso MS, --partes N, --intervalo-partes MS, --lixo TEXT, --descarta N,
          --desconecta-apos N, --ruido TEXT (the line carries it, powered or not), --intervalo-ruido MS
)";

// Each two-character backslash-r in an option value becomes a real CR, so "OK\r" typed in a shell
// becomes three bytes. No other escape is converted.
std::string com_cr(std::string s) {
    for (std::size_t i; (i = s.find("\\r")) != std::string::npos;)
        s.replace(i, 2, "\r");
    return s;
}

} // namespace

int main(int argc, char** argv) {
    // stdout carries the port's path alone: whatever else writes there (simavr's chip warnings)
    // goes to stderr.
    std::FILE* saida = fdopen(dup(STDOUT_FILENO), "w");
    // saida keeps a copy of the real stdout, and fd 1 then points at stderr. Only the slave's path
    // and --help reach the caller's stdout.
    if (!saida || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("stdout");
        return 1;
    }
    Configuracao c;
    OpcoesServidor o;
    std::string hex, elf;
    // Options are read in order, so a later one overrides an earlier one of the same name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and exits with status 2 if there is none.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Milliseconds become Micros: "--atraso 250" gives 250000. atoll gives 0 for text that is
        // not a number.
        auto ms = [&] { return static_cast<Micros>(std::atoll(valor().c_str())) * 1000; };
        if (a == "--modelo")
            c.modelo = std::atoi(valor().c_str());
        else if (a == "--codigo")
            c.codigo = valor();
        else if (a == "--tipo")
            c.tipo = com_cr(valor());
        else if (a == "--ack")
            c.ack = com_cr(valor());
        else if (a == "--m-cr-sozinho")
            c.m_cr_sozinho = true;
        else if (a == "--mcu")
            c.mcu = valor();
        else if (a == "--desligado")
            c.ligado = false;
        else if (a == "--janela-boot")
            c.janela_boot = ms();
        else if (a == "--volta-usb")
            c.volta_usb = ms();
        else if (a == "--ritmo")
            o.ritmo = true;
        else if (a == "--ligacao")
            o.ligacao = valor();
        else if (a == "--registro")
            o.registro = valor();
        else if (a == "--hex")
            hex = valor();
        else if (a == "--elf")
            elf = valor();
        else if (a == "--silencio")
            c.falhas.silencio = true;
        else if (a == "--atraso")
            c.falhas.atraso = ms();
        else if (a == "--partes")
            c.falhas.partes = std::atoi(valor().c_str());
        else if (a == "--intervalo-partes")
            c.falhas.intervalo_partes = ms();
        else if (a == "--lixo")
            c.falhas.lixo = com_cr(valor());
        else if (a == "--ruido")
            c.falhas.ruido = com_cr(valor());
        else if (a == "--intervalo-ruido")
            c.falhas.intervalo_ruido = ms();
        else if (a == "--descarta")
            c.falhas.descarta = std::atoi(valor().c_str());
        else if (a == "--desconecta-apos")
            c.falhas.desconecta_apos = std::atoi(valor().c_str());
        else if (a == "--help") {
            std::fputs(ajuda, saida);
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), ajuda);
            return 2;
        }
    }

    // Stays null without --elf, and the controller then builds fixed tables.
    std::unique_ptr<TabelasPrograma> tabelas;
    if (!elf.empty()) {
#ifdef KORVEL_CV_SIMAVR
        // An explicit --mcu wins. Otherwise the model's chip is used, and an unknown model ends
        // with status 2.
        std::string mcu = c.mcu;
        if (mcu.empty()) {
            const auto m = korvel::modelos::modelo(c.modelo);
            if (!m) {
                std::fprintf(stderr, "no model %d\n", c.modelo);
                return 2;
            }
            mcu = std::string(m->mcu);
        }
        tabelas = std::make_unique<TabelasSimavr>(elf, mcu);
#else
        std::fprintf(stderr, "built without simavr: --elf is not available\n");
        return 2;
#endif
    }
    std::unique_ptr<ControladorVirtual> cv;
    // Any exception while building the controller is reported as a usage error, status 2.
    try {
        cv = std::make_unique<ControladorVirtual>(c, std::move(tabelas));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::string erro;
    // A HEX file becomes the factory image, and the ELF image below is loaded only when no --hex
    // was given.
    if (!hex.empty() && !cv->carrega_hex(hex, erro)) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        return 1;
    }
#ifdef KORVEL_CV_SIMAVR
    if (!elf.empty() && hex.empty()) {
        // A blank flash runs nothing: the factory image is the firmware the ELF holds.
        std::vector<std::uint8_t> flash = cv->flash().bytes();
        if (!ControladorAvr::le_flash_elf(elf, flash, erro)) {
            std::fprintf(stderr, "%s\n", erro.c_str());
            return 1;
        }
        cv->carrega_flash(flash);
    }
    // Why debug replies would stay 0: said once here, and in the log at every start.
    if (!elf.empty() && !cv->tabelas().erro().empty())
        std::fprintf(stderr, "the program does not run: %s\n", cv->tabelas().erro().c_str());
#endif
    // The server takes ownership of the controller; from here on the controller is reached only
    // through s.
    ServidorPty s(std::move(cv), o);
    if (!s.abre(erro)) {
        std::fprintf(stderr, "%s\n", erro.c_str());
        return 1;
    }
    // Handlers are set once the port is open and before its path is printed. SIGPIPE is ignored so
    // a write to a closed pipe fails with an error instead of ending the process.
    std::signal(SIGTERM, ao_sinal);
    std::signal(SIGINT, ao_sinal);
    std::signal(SIGPIPE, SIG_IGN);
    // Flushed at once: whoever started the program reads this line to learn which port to open.
    std::fprintf(saida, "%s\n", s.caminho().c_str());
    std::fflush(saida);

    // stdin is read on a thread of its own; at its end the controller just goes on.
    std::thread([&s] {
        std::string linha;
        while (std::getline(std::cin, linha)) {
            std::istringstream in(linha);
            std::string cmd;
            in >> cmd;
            // "sair" stops the server and ends this thread. Every other line keeps the thread
            // reading.
            if (cmd == "sair") {
                parar = true;
                return;
            }
            // n and v stay 0 when absent, so "entrada 3" turns input 3 off.
            int n = 0, v = 0;
            in >> n >> v;
            // Changes to the controller go through s.com, which hands over the controller and a
            // time. An unknown word does nothing.
            s.com([&](ControladorVirtual& controlador, Micros agora) {
                if (cmd == "liga")
                    controlador.liga(agora);
                else if (cmd == "desliga")
                    controlador.desliga(agora);
                else if (cmd == "entrada")
                    controlador.tabelas().entrada(n, v != 0);
            });
        }
    }).detach();

    // The loop runs on the main thread until parar is set. The detached stdin thread simply ends
    // with the process.
    s.roda(parar);
    return 0;
}
