#pragma once
// A built controller image run on a simulated chip (simavr), one scan at a time. The harness loads
// "PLC_download.hex" into flash (what a controller receives: simavr's ELF reader skips the
// program's own .plc section), takes the symbols from "PLC_firmware.elf", runs the start-up up to
// timerplc_init and then stops after every scan at the firmware's fim_de_varredura hook. Between
// scans the operand tables can be written (inputs) and read (outputs, relays, memories, ...).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct avr_t;

namespace korvel::ferramentas {

class ControladorAvr {
public:
    // Loads the image built in `pasta` for `mcu` ("atmega32") and runs its start-up. nullptr, with
    // the reason in `erro`, when something is missing or the firmware never reaches its program.
    static std::unique_ptr<ControladorAvr> abre(const std::filesystem::path& pasta, std::string_view mcu,
                                                std::string& erro);
    // The same for a whole flash as a controller holds it, with the symbols of `elf`.
    static std::unique_ptr<ControladorAvr> abre_flash(const std::filesystem::path& elf, std::string_view mcu,
                                                      const std::vector<std::uint8_t>& flash,
                                                      std::string& erro);
    ~ControladorAvr();
    ControladorAvr(const ControladorAvr&) = delete;
    ControladorAvr& operator=(const ControladorAvr&) = delete;

    // One scan, from where the last one stopped to the next fim_de_varredura. The scan's 50 ms tick
    // is handed over at once (the firmware never reads the time otherwise). False, with the
    // reason, when the chip crashed or ran past `limite_instrucoes` without finishing the scan.
    bool varredura(std::string& erro, std::uint64_t limite_instrucoes = 5'000'000);

    // Tables by their C names ("I", "Q", "AT", "L"), indexed with the operand number as the
    // firmware indexes them. Bits (and the CL latches) are bytes, AT/CA/M/PT/CP 16-bit ints, L 32-bit words.
    bool tem(std::string_view tabela) const;
    std::uint8_t byte(std::string_view tabela, int n) const;
    void escreve_byte(std::string_view tabela, int n, std::uint8_t v);
    std::int16_t inteiro(std::string_view tabela, int n) const;
    std::uint32_t palavra(std::string_view tabela, int n) const;

    std::uint64_t instrucoes() const { return instrucoes_; }

private:
    ControladorAvr() = default;
    static std::unique_ptr<ControladorAvr> carrega_elf(const std::filesystem::path& elf, std::string_view mcu,
                                                       std::string& erro);
    bool inicia(std::string& erro);
    bool carrega_hex(const std::filesystem::path& arquivo, std::string& erro);
    bool corre_ate(std::uint32_t alvo, std::uint64_t limite);
    std::uint32_t endereco(std::string_view tabela, int n, int tamanho) const;

    avr_t* avr_ = nullptr;
    std::map<std::string, std::uint32_t, std::less<>> simbolos_;
    std::uint32_t fim_ = 0;
    std::uint64_t periodo_tick_ = 0;
    std::uint64_t instrucoes_ = 0;
};

} // namespace korvel::ferramentas
