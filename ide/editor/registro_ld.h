#pragma once
// The records of a program file: one `TRegistroLinha` of 508 bytes per grid row, holding the row's
// two token rows packed as "!" + t1 + "!" + t2 ... + "!" + t20, each cut to 250 characters, in
// Windows-1252. Packing (tables → records) and `decodifica_registros` (records → tables, row
// comments, model).

#include "ide/common/mensagem.h"
#include "ide/editor/tokens.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::editor {

inline constexpr int max_texto_registro = 250;

struct TRegistroLinha {
    std::uint8_t comprimento_operandos = 0; // 0..250
    std::array<std::uint8_t, max_texto_registro> operandos{};
    std::uint8_t comprimento_elementos = 0;
    std::array<std::uint8_t, max_texto_registro> elementos{};
    std::array<std::uint8_t, 6> reservado{}; // always zero
    bool operator==(const TRegistroLinha&) const = default;
};
inline constexpr std::size_t tamanho_registro = 508;
static_assert(sizeof(TRegistroLinha) == tamanho_registro);

inline constexpr std::size_t tamanho_arquivo_ld = tamanho_registro * num_linhas; // 177,800

// One token row packed, in Windows-1252 bytes, not yet cut. A character that Windows-1252 cannot
// store becomes "?".
std::string texto_empacotado(const TTabelaTokens& tabela, int linha);

// Rows whose packed operand or element text exceeds 250 characters: saving cuts them and what is
// cut is lost on reload. Ascending row numbers.
std::vector<int> linhas_excedentes(const TabelasPrograma& tabelas);
// The warning naming those rows of `programa`; nullopt when there are none.
std::optional<Mensagem> aviso_linhas_excedentes(const std::vector<int>& linhas,
                                                const LadderProgram& programa);

// Both token tables → 350 records (`registros_salvar`), or the first `linhas` of them. Bytes after
// each text's length are zero.
std::vector<TRegistroLinha> empacota_registros(const TabelasPrograma& tabelas, int linhas = num_linhas);

// The records as file bytes, and back: at most 350 whole records are taken (a short last record and
// records beyond the 350th are ignored).
std::vector<std::uint8_t> bytes_registros(std::span<const TRegistroLinha> registros);
std::vector<TRegistroLinha> registros_de_bytes(std::span<const std::uint8_t> bytes);

// A program file holds at least one whole record, and each record's two texts are empty or begin
// with "!". The number of the first record that breaks this (0 when there is no record at all), or
// nullopt for a program file. Anything else (short files, no model header, length bytes above 250)
// is read as it comes.
std::optional<int> registro_estranho(std::span<const TRegistroLinha> registros);

// Records (`registros_abrir`; rows beyond the last record read as empty) → both token tables, the
// row comments into the program's row labels, and the model from row 1's header. A header naming a
// model outside 1..71 keeps the current model and gives back a warning. Progress: +3 per character
// position.
std::optional<Mensagem> decodifica_registros(std::span<const TRegistroLinha> registros,
                                             LadderProgram& programa, TabelasPrograma& tabelas,
                                             Progresso* progresso = nullptr);

} // namespace korvel::editor
