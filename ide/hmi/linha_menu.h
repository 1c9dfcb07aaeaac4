#pragma once
// The menu of the HMI designer: 15 screens ("menu rows"), each the texts of its ten controls. The
// window only shows these; the file and the generator read nothing else.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::hmi {

inline constexpr int num_linhas_menu = 15;
inline constexpr int max_caracteres_texto = 16; // what the memos let the user type

// Placeholders: each means "nothing chosen" and the generator tests these exact texts.
inline constexpr std::string_view texto_vazio = "Texto";
inline constexpr std::string_view operador_vazio = "Operador";
inline constexpr std::string_view tipo_vazio = "TIPO";
inline constexpr std::string_view multiplicador_vazio = "Multiplicador";

// An editable combo box: the text shown need not be one of its items.
struct Combo {
    std::string texto;
    std::vector<std::string> itens;
    bool habilitado = true;
    bool operator==(const Combo&) const = default;
};

struct LinhaMenu {
    std::string texto_l1{texto_vazio};
    Combo tipo_l1;
    Combo operando_l1;
    Combo mult_l1;
    std::string texto_l2{texto_vazio};
    Combo tipo_l2;
    Combo operando_l2;
    Combo mult_l2;

    LinhaMenu(); // a fresh row, as the first activation creates it
    bool operator==(const LinhaMenu&) const = default;
};

using Menu = std::array<LinhaMenu, num_linhas_menu>; // row r is element r - 1

// Fixed item lists of the type and multiplier boxes.
const std::vector<std::string>& itens_tipo_l1();
const std::vector<std::string>& itens_tipo_l2();
const std::vector<std::string>& itens_multiplicador();

// The operand lists the type rules hand out.
enum class ListaOperandos {
    m_curta,            // M1..M10, M21..M35
    visualizar_l1,      // M1..M35, L2..L9
    visualizar_l1_lido, // M1..M35, L2..L10 (after a file load)
    visualizar_l2,      // M1..M10, M15..M35, L2..L9
    editar,             // M21..M35, L2..L9
    cursor,             // M21..M35
    contagem_submenu,   // 1..40
    contagem_evento,    // 1..10
    lista_r,            // R40..R64
};
const std::vector<std::string>& itens(ListaOperandos lista);

// The type rules. Each reads the row's type text and changes only the operand boxes' lists, texts
// and enabled states. Tipol1Change / Tipol2Change run on every edit the user makes to a type box;
// atualizaOPL1 / atualizaOPL2 only after a file load (they differ on purpose: the loaded list ends
// at L10, and a loaded edit operand keeps its text).
void Tipol1Change(LinhaMenu& linha);
void Tipol2Change(LinhaMenu& linha);
void atualizaOPL1(LinhaMenu& linha);
void atualizaOPL2(LinhaMenu& linha);

} // namespace korvel::hmi
