#pragma once
// The controller's tables read from its own flash running on a simulated chip: debug replies are
// the live values of the program it holds. The symbols (where each table lies in SRAM) come from
// the firmware's ELF; a serially written program area runs over the factory firmware area.

#include "tools/controlador_virtual/controlador_virtual.h"

#include <filesystem>
#include <map>
#include <memory>

namespace korvel::ferramentas {

class ControladorAvr;

class TabelasSimavr : public TabelasPrograma {
public:
    TabelasSimavr(std::filesystem::path elf, std::string mcu);
    ~TabelasSimavr() override;

    void reinicia(const std::vector<std::uint8_t>& flash, Micros agora) override;
    void para() override;
    void avanca(Micros agora) override;
    int bit(char familia, int n) override;
    long valor(char familia, int n) override;
    void entrada(int n, bool ligada) override;
    std::string erro() const override { return erro_; }
    std::uint64_t varreduras() const { return varreduras_; }

private:
    bool dentro(char familia, int n) const;
    void varre();

    std::filesystem::path elf_;
    std::string mcu_;
    std::unique_ptr<ControladorAvr> avr_;
    std::map<int, bool> entradas_;
    Micros ultima_ = 0;
    std::uint64_t varreduras_ = 0;
    std::string erro_;
};

} // namespace korvel::ferramentas
