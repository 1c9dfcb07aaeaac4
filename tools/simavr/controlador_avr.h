#pragma once
// A built controller image run on a simulated chip (simavr), one scan at a time. The harness loads
// the firmware area and its symbols from "firmware.elf", writes "PLC_download.hex" over the flash
// (all of it, or only the configuration block and program area, as a serial download does), runs
// the start-up up to the firmware's inicio_do_programa hook (tables set, the program's start-up not
// yet run) and then stops after every scan at its fim_de_varredura hook. Between scans the operand
// tables can be written (inputs, keys) and read (outputs, memories, the display), and what left the
// serial line is kept with the time it left.
//
// Time: a lock-step image (make VARREDURA=passo) waits 50 ms per scan; the harness hands that tick
// over at once. A default image scans continuously and counts its timers from a real hardware tick,
// so its scans run in simulated time (ms()).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct avr_t;

namespace korvel::ferramentas {

// What to load. The firmware ELF gives the firmware area and the firmware's symbols; the program
// ELF (optional) adds the program's symbols; the HEX file is written over the flash from
// `hex_desde` on (records below it are skipped, as a serial download skips the firmware area).
struct ImagemAvr {
    std::filesystem::path firmware_elf;
    std::filesystem::path programa_elf;
    std::filesystem::path hex;
    std::uint32_t hex_desde = 0;
};

// One byte that left the serial line, and the simulated time it was written (ms since reset).
struct ByteSerial {
    std::uint8_t valor;
    double ms;
};

class ControladorAvr {
public:
    // Loads the image built in `pasta` (firmware.elf, programa.elf, PLC_download.hex) for `mcu`
    // ("atmega32") and runs its start-up. nullptr, with the reason in `erro`, when something is
    // missing or the firmware never reaches its program.
    static std::unique_ptr<ControladorAvr> abre(const std::filesystem::path& pasta, std::string_view mcu,
                                                std::string& erro);
    static std::unique_ptr<ControladorAvr> abre(const ImagemAvr& imagem, std::string_view mcu,
                                                std::string& erro);
    // The same for a whole flash as a controller holds it, with the symbols of the firmware ELF.
    static std::unique_ptr<ControladorAvr> abre_flash(const std::filesystem::path& elf, std::string_view mcu,
                                                      const std::vector<std::uint8_t>& flash,
                                                      std::string& erro);
    // Writes the flash contents of an ELF (a firmware's area) over `flash` at their addresses; false,
    // with the reason, when the file cannot be read or reaches past `flash`.
    static bool le_flash_elf(const std::filesystem::path& elf, std::vector<std::uint8_t>& flash,
                             std::string& erro);
    ~ControladorAvr();
    ControladorAvr(const ControladorAvr&) = delete;
    ControladorAvr& operator=(const ControladorAvr&) = delete;

    // One scan, from where the last one stopped to the next fim_de_varredura. On a lock-step image
    // the scan's 50 ms tick is handed over at once. False, with the reason, when the chip crashed
    // or ran past `limite_instrucoes` without finishing the scan.
    bool varredura(std::string& erro, std::uint64_t limite_instrucoes = 5'000'000);
    // Scans until the simulated clock reaches `ms` (the scan running then is finished).
    bool corre_ate_ms(double ms, std::string& erro);
    // Simulated time since reset.
    double ms() const;
    bool sincrona() const { return sincrona_; }

    // Tables by their C names ("I", "Q", "AT", "L"), indexed with the operand number as the
    // firmware indexes them. Bits (and the CL latches) are bytes, AT/CA/M/PT/CP 16-bit ints, L 32-bit words.
    bool tem(std::string_view tabela) const;
    std::uint8_t byte(std::string_view tabela, int n) const;
    void escreve_byte(std::string_view tabela, int n, std::uint8_t v);
    std::int16_t inteiro(std::string_view tabela, int n) const;
    void escreve_inteiro(std::string_view tabela, int n, std::int16_t v);
    std::uint32_t palavra(std::string_view tabela, int n) const;
    std::uint32_t simbolo(std::string_view nome) const; // throws std::out_of_range when absent
    // Word cell n of an EEPROM table ("E"), as the chip's EEPROM holds it now.
    std::uint16_t celula_eeprom(std::string_view tabela, int n) const;

    // Display stand-in: line 0 or 1, 16 characters as shown; whether the cursor is shown.
    std::string linha_display(int linha) const;
    bool cursor_visivel() const;
    // Keypad: the menu keys are inputs (I11 menu, I12 up, I13 down, I14 enter).
    void tecla(int entrada, bool apertada) { escreve_byte("I", entrada, apertada ? 1 : 0); }

    // Everything the serial line sent since the start (or the last limpa_serial()).
    const std::vector<ByteSerial>& serial() const { return serial_; }
    void limpa_serial() { serial_.clear(); }

    std::uint64_t instrucoes() const { return instrucoes_; }

    // Stack depth. marca_pilha() fills the free SRAM between the variables (the program's, or the
    // firmware's without a program ELF) and the stack pointer with a pattern; pilha_maxima() is how
    // many bytes below the top of SRAM the stack has reached since.
    void marca_pilha();
    unsigned pilha_maxima() const;

private:
    ControladorAvr() = default;
    bool carrega_hex(const std::filesystem::path& arquivo, std::uint32_t desde, std::string& erro);
    static std::unique_ptr<ControladorAvr> cria(std::string_view mcu, std::string& erro);
    bool inicia(std::string& erro);
    bool le_simbolos(const std::filesystem::path& elf, bool carrega_flash, std::string& erro);
    void escuta_serial();
    bool corre_ate(std::uint32_t alvo, std::uint64_t limite);
    std::uint32_t endereco(std::string_view tabela, int n, int tamanho) const;
    std::uint32_t fim_variaveis() const;

    avr_t* avr_ = nullptr;
    std::map<std::string, std::uint32_t, std::less<>> simbolos_;
    std::uint32_t fim_ = 0;
    std::uint64_t periodo_tick_ = 0;
    std::uint64_t instrucoes_ = 0;
    bool sincrona_ = false;
    std::vector<ByteSerial> serial_;
    std::unique_ptr<std::pair<std::vector<ByteSerial>*, avr_t*>> destino_serial_;
};

} // namespace korvel::ferramentas
