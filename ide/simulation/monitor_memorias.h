#pragma once
// The memory monitor's fields "Mint1".."Mint250" (window `TForm4`). While the simulation runs they
// are the only road by which a value reaches `mem_m`: the scan, the M pokes and the user write a
// field's text, and the field's change handler stores it. While online debugging runs the fields
// show the controller's values and store nothing.

#include "ide/common/mensagem.h"
#include "ide/simulation/tabelas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::simulation {

inline constexpr int num_campos_mint = num_memorias;
inline constexpr const char* mensagem_inteiro_invalido = "Valor digitado não é um inteiro Válido!!!";

// What a field's text stores: an optional sign and decimal digits within 32 bits.
std::optional<std::int32_t> inteiro_do_campo(std::string_view texto);

class MonitorMemorias {
public:
    // `depuracao_ativa` tells whether online debugging runs now; none means never.
    explicit MonitorMemorias(TabelasSimulacao& tabelas, std::function<bool()> depuracao_ativa = {});

    static bool contem(int n) { return n >= 1 && n <= num_campos_mint; }
    // "Mint" + n, the field's design name.
    static std::string nome_campo(int n);

    // Throws std::out_of_range outside 1..250.
    const std::string& campo(int n) const;

    // Sets field n's text. A text equal to the current one is no change and runs nothing;
    // otherwise the change handler runs. Returns the messages to show, in order.
    std::vector<Mensagem> escreve_campo(int n, std::string_view texto);
    // The decimal text of v into field n.
    std::vector<Mensagem> escreve_valor(int n, std::int64_t v);

    // Switching the simulation on or off: "0" into every field; each field that showed another
    // text stores 0 into its memory.
    std::vector<Mensagem> zera_campos();

    // Called with n after field n's text changed, so a window can repaint it.
    void observa(std::function<void(int n)> ao_mudar) { ao_mudar_ = std::move(ao_mudar); }

private:
    void mint_change(int n, std::vector<Mensagem>& mensagens);
    void muda_texto(int n, std::string_view texto, std::vector<Mensagem>& mensagens);

    TabelasSimulacao& tabelas_;
    std::function<bool()> depuracao_ativa_;
    std::function<void(int)> ao_mudar_;
    std::array<std::string, num_campos_mint> campos_;
};

} // namespace korvel::simulation
