#pragma once
// The program file ("LD"): 350 records of 508 bytes, one per grid row. Open replaces the whole
// program (no merge, no undo); save always goes to a name the user chose and never leaves a half
// written file behind.

#include "ide/common/mensagem.h"
#include "ide/editor/porta_simulacao.h"
#include "ide/editor/registro_ld.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel::editor {

inline constexpr const char* extensao_ld = "LD"; // default suffix and filter of both dialogs

// A name typed without an extension gets ".LD", as the file dialogs do.
std::filesystem::path com_extensao_padrao(const std::filesystem::path& nome);

// "&Abrir..." while the simulation or online debugging runs would leave a scan running over a
// program that is no longer there: refused with a notice.
std::optional<Mensagem> recusa_abrir(bool simulacao_ativa, bool depuracao_ativa);

struct ResultadoAbertura {
    bool aberto = false;
    // The file is no program (see `registro_estranho`): refused, and nothing changed, the buttons
    // neither.
    bool recusado = false;
    // Errors (the open failed) and warnings (the open went on) to show, in order.
    std::vector<Mensagem> mensagens;
    // The token tables as loaded (valid when aberto).
    TabelasPrograma tabelas;
    // A confirmed open disables "Simul" and "Depuração" whatever follows; they stay disabled until a
    // compile or a write enables them. A running debug poll is not stopped.
    static constexpr bool desabilita_simul = true;
    static constexpr bool desabilita_depuracao = true;
};

// Reads the file's records: at most 350 whole records; nullopt and an error when the file cannot be
// opened or read. Progress: +15 per record.
struct LeituraRegistros {
    std::vector<TRegistroLinha> registros;
    std::optional<Mensagem> erro;
};
LeituraRegistros le_registros(const std::filesystem::path& caminho, Progresso* progresso = nullptr);

// The refusal of a file that is no program: its name and what is wrong with it; nullopt for a
// program file.
std::optional<Mensagem> recusa_arquivo_estranho(const std::filesystem::path& caminho,
                                                std::span<const TRegistroLinha> registros);

// Open ("&Abrir..." confirmed): removes what a killed save of the file left, reads the file, clears the grid,
// renumbers the rows, decodes the records and rebuilds the grid, with the fixed presets handed to `simulacao`
// once it completes. A file that cannot be opened or read, or that is no program, changes nothing. Progress:
// +15 per record, +5 per cleared cell, +3 per character position, +10 per rebuilt cell.
ResultadoAbertura abre_arquivo_ld(const std::filesystem::path& caminho, LadderProgram& programa,
                                  PortaSimulacao& simulacao, Progresso* progresso = nullptr);

// The bytes a save writes for the program (350 records, 177,800 bytes).
std::vector<std::uint8_t> bytes_arquivo_ld(const LadderProgram& programa);

// Save ("&Salvar Como..." confirmed): written as a document (gravacao.h), so a failure leaves the old
// file as it was. Overwrites without asking, but only a file that could have been written in place
// (not a read-only one). The error to show, or nullopt. Warn about `linhas_excedentes` before calling.
std::optional<Mensagem> salva_arquivo_ld(const std::filesystem::path& caminho, const LadderProgram& programa);

} // namespace korvel::editor
