/*
 * Wraps a simavr chip so a built controller image can be run scan by scan and inspected between
 * scans. A controller is built by cria (chip by name and clock), then le_simbolos loads symbols
 * and, for the firmware ELF, its flash; carrega_hex or a raw flash copy writes over that flash;
 * and inicia runs the start-up. inicia must come last because it needs the hook symbols and the
 * final flash. Later, varredura stops at the fim_de_varredura address, and the table accessors
 * turn symbol addresses into SRAM offsets with bounds checks. Bytes the firmware sends on USART 0
 * are collected into serial_ through an IRQ hook, each stamped with the simulated time.
 */
#include "tools/simavr/controlador_avr.h"

#include "ide/modelos/limites.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern "C" {
#include <avr_eeprom.h>
#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_io.h>
}

namespace fs = std::filesystem;

// simavr keeps the interrupt lines of its chip models (names and notify hooks) past avr_terminate
// and offers no call that frees them. Here, so every program that links the harness has it.
extern "C" const char* __lsan_default_suppressions() {
    // Each line names one function that LeakSanitizer matches against the stack of a leaked
    // allocation.
    return "leak:avr_init_irq\nleak:avr_alloc_irq\nleak:avr_irq_register_notify\n";
}

namespace korvel::ferramentas {

namespace {

// Everything elf_read_firmware allocated; simavr leaves freeing it to the caller.
void libera(elf_firmware_t& f) {
    // std::free on nullptr does nothing, so this also works after le_simbolos has released the
    // symbols and cleared their fields.
    std::free(f.flash);
    std::free(f.eeprom);
    std::free(f.fuse);
    std::free(f.lockbits);
    for (std::uint32_t i = 0; i < f.symbolcount; ++i)
        std::free(f.symbol[i]);
    std::free(f.symbol);
    // Clearing the fields makes a second call on the same struct free nothing twice.
    f.flash = f.eeprom = f.fuse = f.lockbits = nullptr;
    f.symbol = nullptr;
    f.symbolcount = 0;
}

} // namespace

std::unique_ptr<ControladorAvr> ControladorAvr::abre(const fs::path& pasta, std::string_view mcu,
                                                     std::string& erro) {
    // A start of 0 writes every data record of the HEX, firmware area included.
    return abre(ImagemAvr{pasta / "firmware.elf", pasta / "programa.elf", pasta / "PLC_download.hex", 0}, mcu,
                erro);
}

std::unique_ptr<ControladorAvr> ControladorAvr::cria(std::string_view mcu, std::string& erro) {
    // The project's chip table is checked first because the clock frequency comes from it.
    const modelos::Chip* chip = modelos::chip(mcu);
    if (!chip) {
        erro = "unknown chip " + std::string(mcu);
        return nullptr;
    }
    std::unique_ptr<ControladorAvr> c(new ControladorAvr);
    c->avr_ = avr_make_mcu_by_name(std::string(mcu).c_str());
    if (!c->avr_) {
        erro = "simavr does not know " + std::string(mcu);
        // Returning drops c while avr_ is still null, so its destructor calls nothing in simavr.
        return nullptr;
    }
    avr_init(c->avr_);
    c->avr_->frequency = static_cast<std::uint32_t>(chip->f_cpu);
    // Cycles in one 50 ms tick: for example, an 8 MHz chip gives 8 000 000 / 20 = 400 000 cycles.
    c->periodo_tick_ = chip->f_cpu / 20;
    return c;
}

std::unique_ptr<ControladorAvr> ControladorAvr::abre(const ImagemAvr& imagem, std::string_view mcu,
                                                     std::string& erro) {
    auto c = cria(mcu, erro);
    // Only the firmware ELF loads flash. The program ELF adds symbols, and any name it shares with
    // the firmware overwrites the firmware's address in simbolos_.
    if (!c || !c->le_simbolos(imagem.firmware_elf, true, erro)) return nullptr;
    if (!imagem.programa_elf.empty() && fs::exists(imagem.programa_elf) &&
        !c->le_simbolos(imagem.programa_elf, false, erro))
        return nullptr;
    // The HEX is written after the ELF flash, so its data records take precedence.
    if (!c->carrega_hex(imagem.hex, imagem.hex_desde, erro) || !c->inicia(erro)) return nullptr;
    return c;
}

std::unique_ptr<ControladorAvr> ControladorAvr::abre_flash(const fs::path& elf, std::string_view mcu,
                                                           const std::vector<std::uint8_t>& flash,
                                                           std::string& erro) {
    auto c = cria(mcu, erro);
    if (!c || !c->le_simbolos(elf, true, erro)) return nullptr;
    // The vector is copied from address 0. A shorter vector leaves the rest of the flash as the
    // ELF loaded it.
    if (flash.size() > c->avr_->flashend + 1u) {
        erro = "flash larger than the chip's";
        return nullptr;
    }
    std::copy(flash.begin(), flash.end(), c->avr_->flash);
    if (!c->inicia(erro)) return nullptr;
    return c;
}

bool ControladorAvr::le_flash_elf(const fs::path& elf, std::vector<std::uint8_t>& flash, std::string& erro) {
    elf_firmware_t f{};
    if (elf_read_firmware(elf.c_str(), &f) != 0) {
        erro = "cannot read " + elf.string();
        libera(f);
        return false;
    }
    // The check is written as a subtraction after confirming flashbase fits, so flashbase +
    // flashsize cannot wrap. For example, with a 32 768-byte vector, base 0 and size 28 000, it
    // fits.
    const bool cabe = f.flashbase <= flash.size() && f.flashsize <= flash.size() - f.flashbase;
    if (!cabe)
        erro = elf.string() + ": its flash reaches past the chip's";
    else if (f.flash)
        std::copy(f.flash, f.flash + f.flashsize, flash.begin() + f.flashbase);
    libera(f);
    return cabe;
}

bool ControladorAvr::inicia(std::string& erro) {
    // Hooked before the start-up runs, so bytes sent during start-up are captured too.
    escuta_serial();
    const auto inicio = simbolos_.find("inicio_do_programa");
    const auto fim = simbolos_.find("fim_de_varredura");
    if (inicio == simbolos_.end() || fim == simbolos_.end()) {
        erro = "inicio_do_programa or fim_de_varredura missing from the firmware";
        return false;
    }
    fim_ = fim->second;
    // Lock-step mode is chosen only by whether the image defines this symbol.
    sincrona_ = simbolos_.contains("varredura_sincrona");
    // Past the start-up code that clears the tables and sets up the program's variables.
    if (!corre_ate(inicio->second, 5'000'000)) {
        // The start-up is given 5 000 000 instructions. The state is reported to tell a crash
        // apart from running out of that budget.
        erro = "the firmware never reached inicio_do_programa (state " + std::to_string(avr_->state) + ")";
        return false;
    }
    return true;
}

bool ControladorAvr::le_simbolos(const fs::path& elf, bool carrega_flash, std::string& erro) {
    elf_firmware_t f{};
    if (elf_read_firmware(elf.c_str(), &f) != 0) {
        erro = "cannot read " + elf.string();
        libera(f);
        return false;
    }
    for (std::uint32_t i = 0; i < f.symbolcount; ++i)
        simbolos_[f.symbol[i]->symbol] = f.symbol[i]->addr;
    // Without symbols avr_load_firmware builds no trace table pointing into them, so they can go.
    for (std::uint32_t i = 0; i < f.symbolcount; ++i)
        std::free(f.symbol[i]);
    std::free(f.symbol);
    f.symbol = nullptr;
    f.symbolcount = 0;
    if (carrega_flash) {
        // Quiet while loading: simavr reports each section it loads on stdout.
        const auto nivel = avr_->log;
        avr_->log = LOG_NONE;
        // Called with the symbol list already emptied, so simavr holds no pointers into memory
        // that libera frees below.
        avr_load_firmware(avr_, &f);
        avr_->log = nivel;
    }
    libera(f);
    return true;
}

namespace {

void recebe_byte_serial(avr_irq_t*, std::uint32_t valor, void* param) {
    // param is the pair owned by destino_serial_, which lives as long as the controller. The time
    // is computed from cycles: cycle 8 000 000 at 8 MHz gives 1000 ms.
    auto* destino = static_cast<std::pair<std::vector<ByteSerial>*, avr_t*>*>(param);
    const avr_t* avr = destino->second;
    destino->first->push_back(
        {static_cast<std::uint8_t>(valor), static_cast<double>(avr->cycle) * 1000.0 / avr->frequency});
}

} // namespace

void ControladorAvr::escuta_serial() {
    // The firmware's line is USART 0 on every chip simavr runs. No console echo, no real-time sleep
    // while the firmware polls the transmitter.
    std::uint32_t flags = 0;
    // With the flags cleared, none of the UART's optional behaviours stay set.
    avr_ioctl(avr_, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    avr_irq_t* saida = avr_io_getirq(avr_, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_OUTPUT);
    // If the chip has no UART output IRQ, serial output is simply not recorded.
    if (!saida) return;
    destino_serial_ = std::make_unique<std::pair<std::vector<ByteSerial>*, avr_t*>>(&serial_, avr_);
    avr_irq_register_notify(saida, recebe_byte_serial, destino_serial_.get());
}

double ControladorAvr::ms() const {
    // Uses the frequency set in cria, so it counts simulated time, not wall time.
    return static_cast<double>(avr_->cycle) * 1000.0 / avr_->frequency;
}

bool ControladorAvr::corre_ate_ms(double ms_alvo, std::string& erro) {
    // Whole scans only: the last scan may carry the clock past ms_alvo.
    while (ms() < ms_alvo)
        if (!varredura(erro)) return false;
    return true;
}

ControladorAvr::~ControladorAvr() {
    if (avr_) {
        // simavr's teardown runs before the avr_t itself is released.
        avr_terminate(avr_);
        std::free(avr_);
    }
}

bool ControladorAvr::corre_ate(std::uint32_t alvo, std::uint64_t limite) {
    // Each avr_run call is counted as one instruction. The pc is checked after each call, so the
    // run stops as soon as the next instruction to execute is alvo.
    for (std::uint64_t n = 0; n < limite; ++n) {
        avr_run(avr_);
        ++instrucoes_;
        if (avr_->pc == alvo) return true;
        if (avr_->state == cpu_Crashed || avr_->state == cpu_Done) return false;
    }
    return false;
}

bool ControladorAvr::varredura(std::string& erro, std::uint64_t limite_instrucoes) {
    // A lock-step scan waits for the 50 ms compare of its timer: move the chip's clock on by one
    // tick so the wait ends at once instead of spinning through 400 000 cycles.
    if (sincrona_) avr_->cycle += periodo_tick_;
    if (avr_->pc == fim_) {
        avr_run(avr_); // off the hook, so the next scan can reach it again
        ++instrucoes_;
    }
    if (corre_ate(fim_, limite_instrucoes)) return true;
    // Crash or normal end of the CPU is reported apart from running out of the instruction budget.
    erro = avr_->state == cpu_Crashed || avr_->state == cpu_Done
               ? "the firmware stopped (simavr state " + std::to_string(avr_->state) + ")"
               : "the scan did not end within " + std::to_string(limite_instrucoes) + " instructions";
    return false;
}

bool ControladorAvr::carrega_hex(const fs::path& arquivo, std::uint32_t desde, std::string& erro) {
    std::ifstream in(arquivo);
    if (!in) {
        erro = "cannot read " + arquivo.string();
        return false;
    }
    std::string linha;
    bool algum = false;
    std::uint32_t base = 0;
    while (std::getline(in, linha)) {
        // Strips the CR of files with CRLF line ends.
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        // Byte i of the record, read from the two hex digits after the colon.
        auto byte_em = [&](std::size_t i) {
            return static_cast<unsigned>(std::strtoul(linha.substr(1 + 2 * i, 2).c_str(), nullptr, 16));
        };
        // 11 characters is the colon plus count, address, type and checksum fields. A count of
        // 0x10 needs 11 + 32 = 43 characters.
        if (linha.size() < 11 || linha[0] != ':' || linha.size() < 11 + 2 * byte_em(0)) {
            erro = "malformed record in " + arquivo.string() + ": " + linha;
            return false;
        }
        const unsigned n = byte_em(0), tipo = byte_em(3);
        // The record's 16-bit offset is added to the last extended base seen.
        const std::uint32_t endereco = base + ((byte_em(1) << 8) | byte_em(2));
        if (tipo == 2 || tipo == 4) {
            const std::uint32_t v = (byte_em(4) << 8) | byte_em(5);
            // Type 2 gives a segment base and type 4 a linear base: a type 4 record holding 0001
            // sets the base to 0x10000.
            base = tipo == 2 ? v << 4 : v << 16;
            continue;
        }
        // All other record types are skipped. A data record that starts below desde is skipped
        // whole, even if it runs past desde.
        if (tipo != 0 || endereco < desde) continue;
        if (endereco + n > avr_->flashend + 1u) {
            erro = "record beyond the flash in " + arquivo.string();
            return false;
        }
        for (unsigned i = 0; i < n; ++i)
            avr_->flash[endereco + i] = static_cast<std::uint8_t>(byte_em(4 + i));
        algum = true;
    }
    // A file made only of non-data or skipped records counts as a failure.
    if (!algum) erro = arquivo.string() + " holds no data";
    return algum;
}

bool ControladorAvr::tem(std::string_view tabela) const {
    return simbolos_.find(tabela) != simbolos_.end();
}

std::uint32_t ControladorAvr::endereco(std::string_view tabela, int n, int tamanho) const {
    const auto s = simbolos_.find(tabela);
    if (s == simbolos_.end()) throw std::out_of_range("no table " + std::string(tabela) + " in the image");
    // Data symbols live at 0x800000 in the ELF's flat address space.
    const std::uint32_t a = (s->second & 0xffff) + static_cast<std::uint32_t>(n * tamanho);
    if (n < 0 || a + static_cast<std::uint32_t>(tamanho) > avr_->ramend + 1u)
        throw std::out_of_range(std::string(tabela) + "[" + std::to_string(n) + "] outside the SRAM");
    return a;
}

std::uint32_t ControladorAvr::simbolo(std::string_view nome) const {
    const auto s = simbolos_.find(nome);
    if (s == simbolos_.end()) throw std::out_of_range("no symbol " + std::string(nome) + " in the image");
    return s->second;
}

std::uint16_t ControladorAvr::celula_eeprom(std::string_view tabela, int n) const {
    const std::uint32_t s = simbolo(tabela);
    // EEPROM symbols live at 0x810000 in the ELF's flat address space.
    if ((s & 0xff0000) != 0x810000) throw std::out_of_range(std::string(tabela) + " is not in the EEPROM");
    // Cells are two bytes wide: symbol 0x810010 with n = 2 gives address 0x14.
    const std::uint32_t a = (s & 0xffff) + static_cast<std::uint32_t>(n) * 2;
    if (n < 0 || a + 1 > avr_->e2end)
        throw std::out_of_range(std::string(tabela) + "[" + std::to_string(n) + "] outside the EEPROM");
    std::uint8_t celula[2] = {};
    avr_eeprom_desc_t d{celula, static_cast<std::uint16_t>(a), 2};
    // simavr's answer to this request does not tell whether it copied: the bounds are checked here.
    avr_ioctl(avr_, AVR_IOCTL_EEPROM_GET, &d);
    // The cell is read little-endian, low byte first.
    return static_cast<std::uint16_t>(d.ee[0] | (d.ee[1] << 8));
}

std::string ControladorAvr::linha_display(int linha) const {
    std::string t;
    for (int i = 0; i < 16; ++i)
        t += static_cast<char>(byte("tela", (linha == 1 ? 16 : 0) + i));
    return t;
}

bool ControladorAvr::cursor_visivel() const {
    return byte("cursor_visivel", 0) != 0;
}

std::uint8_t ControladorAvr::byte(std::string_view tabela, int n) const {
    return avr_->data[endereco(tabela, n, 1)];
}

void ControladorAvr::escreve_byte(std::string_view tabela, int n, std::uint8_t v) {
    avr_->data[endereco(tabela, n, 1)] = v;
}

std::int16_t ControladorAvr::inteiro(std::string_view tabela, int n) const {
    const std::uint32_t a = endereco(tabela, n, 2);
    // Little-endian, as the AVR stores its ints. The cast restores the sign.
    return static_cast<std::int16_t>(avr_->data[a] | (avr_->data[a + 1] << 8));
}

void ControladorAvr::escreve_inteiro(std::string_view tabela, int n, std::int16_t v) {
    const std::uint32_t a = endereco(tabela, n, 2);
    const auto u = static_cast<std::uint16_t>(v);
    avr_->data[a] = static_cast<std::uint8_t>(u & 0xff);
    avr_->data[a + 1] = static_cast<std::uint8_t>(u >> 8);
}

std::uint32_t ControladorAvr::palavra(std::string_view tabela, int n) const {
    const std::uint32_t a = endereco(tabela, n, 4);
    std::uint32_t v = 0;
    // Shifts in from the highest byte down, so the byte at a ends up lowest.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | avr_->data[a + static_cast<std::uint32_t>(i)];
    return v;
}

namespace {
constexpr std::uint8_t marca_livre = 0xa5;
}

std::uint32_t ControladorAvr::fim_variaveis() const {
    // The program's end of variables is preferred over the firmware's heap start. Both are data
    // symbols masked to their SRAM offset, and 0 means neither symbol is known.
    const auto programa = simbolos_.find("__programa_zero_fim");
    const auto firmware = simbolos_.find("__heap_start");
    const auto s = programa != simbolos_.end() ? programa : firmware;
    return s == simbolos_.end() ? 0 : s->second & 0xffff;
}

void ControladorAvr::marca_pilha() {
    const std::uint32_t inicio = fim_variaveis();
    if (inicio == 0) return; // no symbols: nothing known to be free
    // The stack pointer is read from its two I/O registers in the data space.
    const std::uint32_t sp = avr_->data[R_SPL] | (avr_->data[R_SPH] << 8);
    // Fills up to and including SP, never past the top of SRAM.
    for (std::uint32_t a = inicio; a <= sp && a <= avr_->ramend; ++a)
        avr_->data[a] = marca_livre;
}

unsigned ControladorAvr::pilha_maxima() const {
    std::uint32_t a = fim_variaveis();
    if (a == 0) return 0;
    // Scans upward to the first byte the stack overwrote. For example, ramend 0x85F and a first
    // overwritten byte at 0x800 give 0x60, which is 96 bytes.
    while (a <= avr_->ramend && avr_->data[a] == marca_livre)
        ++a;
    return avr_->ramend + 1 - a;
}

} // namespace korvel::ferramentas
