#pragma once
// The communication sheet: eleven combo choices (a timer, a port and up to three blocks of
// memories to read or write) give the C lines that send the blocks as frames on the controller's
// serial line, once per timer cycle. The compile copies the lines into "programa".

#include "ide/compiler/gerador_c.h"

#include "ide/common/mensagem.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel::planilha {

inline constexpr int num_combos = 11;

// The combos in the order the sheet file stores them.
enum Combo : int {
    temporizador,
    porta,
    tipo_1,
    quantidade_1,
    memoria_1,
    tipo_2,
    quantidade_2,
    memoria_2,
    tipo_3,
    quantidade_3,
    memoria_3,
};

// Design names of the combos, in file order (the window's, never shown to the user).
inline constexpr std::array<std::string_view, num_combos> nomes_combos = {
    "ComboBox1", "ComboBox2", "ComboBox9",  "ComboBox3", "ComboBox4", "ComboBox10",
    "ComboBox5", "ComboBox6", "ComboBox11", "ComboBox7", "ComboBox8"};

// The captions of the group boxes: "Controle" holds the timer and the port, "Dados - b" block b.
inline constexpr std::array<std::string_view, 4> grupos = {"Controle", "Dados - 1", "Dados - 2", "Dados - 3"};

// The items of combo `k` (file order). Item 0 is the combo's title: not chosen.
const std::vector<std::string>& itens_combo(int k);

// Combo `k` as the user sees it: its title in quotes, in its group box's, e.g. "Temporizador" em
// "Controle".
std::string nome_combo(int k);

// The item index of each combo, in file order. A fresh sheet is all zeros.
using EstadoPlanilha = std::array<int, num_combos>;

// One block the lines send, and the accumulated time of the timer at which they send it.
struct EnvioBloco {
    int bloco;      // 1..3
    bool escrita;   // "Escrita": the memories' values follow the header
    int primeira;   // first memory, 1..20
    int quantidade; // 1..4
    int acumulado;  // AT[t] value that sends it
    bool operator==(const EnvioBloco&) const = default;
};

struct CodigoPlanilha {
    // What the compile takes: the lines, the cycle and the timer they were made for.
    compiler::PlanilhaComunicacao planilha;
    std::vector<EnvioBloco> agenda; // empty when the sheet produced nothing
    // What was chosen but left out (a block in part, the empty count, a timer or block 1 that keep
    // the sheet from making code), by group box and title; nullopt when nothing was.
    std::optional<Mensagem> aviso;
};

// `gera_codigo_comunicacao`: nothing unless the timer and block 1 are complete. A block 2 or 3
// whose type, count or first memory is not chosen (the empty count item included) is left out.
CodigoPlanilha gera_codigo_comunicacao(const EstadoPlanilha& estado);

// After "Monta Código", on a model with `pasta_planilha`: its firmware folder under `dir_inicial`
// must exist. The error to show, or nullopt (also for models without the flag). The lines stay
// valid either way.
std::optional<Mensagem> verifica_pasta_planilha(const std::filesystem::path& dir_inicial,
                                                int tipo_controlador);

} // namespace korvel::planilha
