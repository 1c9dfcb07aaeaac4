/*
 * Generates each controller model's firmware folder. The shared template files and the assembly
 * script are read once; then, for every model in the model table, a modelo.h and modelo.mk are
 * built from its chip and memory map and written with the templates into the model's folder. Each
 * folder keeps a record mapping every file name it wrote to an FNV-1a hash of the text written. A
 * later run overwrites a file only while its content still matches that hash, so edited files are
 * kept as the user's. One RelatorioGeracao collects counts, warnings and errors for all models: a
 * missing template ends the run, but a failing model only skips to the next.
 */
#include "firmware/pastas.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <system_error>

#include "ide/common/gravacao.h"
#include "ide/common/leitura.h"
#include "ide/common/pastas.h"
#include "ide/modelos/limites.h"

namespace korvel::firmware {

namespace fs = std::filesystem;

namespace {

// Upper-case hex with a 0x prefix, for example 4096 gives "0x1000"; 24 bytes hold any 64-bit
// value.
std::string hex(unsigned long v) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%lX", v);
    return b;
}

// FNV-1a: enough to tell "still what we wrote" from "changed since"; not a security measure.
std::string resumo(std::string_view texto) {
    // 64-bit FNV offset basis and prime; each byte is xored in before the multiply. The output is
    // always 16 zero-padded lowercase hex digits, the fixed width registro_de_texto expects before
    // the space.
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : texto) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
}

// A whole file through the common reader; `erro` says why not.
std::optional<std::string> le_inteiro(const fs::path& p, std::string& erro) {
    const LeituraArquivo l = le_arquivo_inteiro(p, limite_leitura);
    if (l.erro) {
        // The common reader's EINVAL is reported as "not a regular file"; any other code gets the
        // system's message.
        erro = p.string() + ": " + (l.codigo == EINVAL ? "not a regular file" : std::strerror(l.codigo));
        return std::nullopt;
    }
    return std::string(l.bytes.begin(), l.bytes.end());
}

// An exclusive temporary file and a rename: never half a file, never a write through a link.
bool grava_arquivo(const fs::path& p, std::string_view texto, bool executavel, std::string& erro) {
    OpcoesGravacao opcoes;
    // Only the assembly script asks for 0755; the other files keep OpcoesGravacao's default
    // permissions.
    if (executavel) opcoes.permissoes = 0755;
    if (auto ec = korvel::grava_arquivo(p, texto, opcoes)) {
        erro = "cannot write " + p.string() + ": " + ec.message();
        return false;
    }
    return true;
}

std::map<std::string, std::string> le_registro(const fs::path& pasta, RelatorioGeracao& rel) {
    const fs::path p = pasta / nome_registro;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link named like the record counts as present
    // and goes on to the read below rather than being taken as a first generation.
    if (!fs::exists(fs::symlink_status(p, ec))) return {}; // the folder's first generation
    std::string erro;
    auto texto = le_inteiro(p, erro);
    if (!texto) {
        // Without it no file can be told as ours: the ones that differ from the template are kept.
        rel.avisos.push_back("cannot read the record " + erro + "; taken as missing");
        return {};
    }
    return registro_de_texto(*texto);
}

} // namespace

// Parses the record back into name to hash. Example: "0123456789abcdef modelo.h" has its first
// space at 16 and length 25, so r["modelo.h"] = "0123456789abcdef". Header lines starting with "#"
// have their first space at 1 and are skipped. A name may hold spaces, since all after column 17
// is taken. When a name repeats, the later line wins.
std::map<std::string, std::string> registro_de_texto(std::string_view texto) {
    std::map<std::string, std::string> r;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fim = texto.find('\n', inicio);
        if (fim == std::string_view::npos) fim = texto.size();
        const std::string_view linha = texto.substr(inicio, fim - inicio);
        inicio = fim + 1;
        // "<16 hex digits> <name>"; anything else is not ours: the file it names counts as the user's.
        if (linha.find(' ') != 16 || linha.size() <= 17) continue;
        r[std::string(linha.substr(17))] = std::string(linha.substr(0, 16));
    }
    return r;
}

// The map iterates in name order, so the same entries always give the same text. The two header
// lines start with "#" and so are skipped when read back.
std::string texto_registro(const std::map<std::string, std::string>& r) {
    std::string t = "# Files written by gera_pastas and their hashes; a file whose content no longer\n"
                    "# matches is the user's and is never overwritten.\n";
    for (const auto& [nome, h] : r)
        t += h + " " + nome + "\n";
    return t;
}

namespace {

// One file to place in a model folder: its name relative to the folder, its full text, and whether
// it is written with 0755.
struct ArquivoGerado {
    std::string nome;
    std::string texto;
    bool executavel = false;
};

// A killed run leaves its temporaries: only ours, of the names written here, and none that a run
// still writing holds (the writer keeps its temporary locked until the rename).
void remove_temporarios_abandonados(const fs::path& pasta, const std::vector<ArquivoGerado>& arquivos,
                                    RelatorioGeracao& rel) {
    // Calls the common helper for the record and for each file name, adding up what it reports as
    // removed.
    rel.temporarios_removidos += korvel::remove_temporarios_abandonados(pasta / nome_registro);
    for (const ArquivoGerado& a : arquivos)
        rel.temporarios_removidos += korvel::remove_temporarios_abandonados(pasta / a.nome);
}

// Decides each file's fate. Not a regular file (directory, link): kept. Unreadable: kept if over
// the read limit, otherwise an error. Same text: counted as equal and its hash recorded. Different
// text: written only if the record holds the hash of what is there now, else kept. Absent:
// written. The record is rewritten once, at the end, and only if an entry changed.
void escreve_pasta(const fs::path& pasta, const std::vector<ArquivoGerado>& arquivos, RelatorioGeracao& rel) {
    remove_temporarios_abandonados(pasta, arquivos, rel);
    auto registro = le_registro(pasta, rel);
    bool registro_mudou = false;
    for (const ArquivoGerado& a : arquivos) {
        const fs::path p = pasta / a.nome;
        const std::string novo = resumo(a.texto);
        std::error_code ec;
        // Both checks use symlink_status, so a link is never followed: it fails is_regular_file
        // and is kept, never written through.
        const bool existe = fs::exists(fs::symlink_status(p, ec));
        if (existe) {
            if (!fs::is_regular_file(fs::symlink_status(p, ec))) {
                rel.mantidos.push_back(p.string());
                continue;
            }
            std::string erro;
            auto atual = le_inteiro(p, erro);
            if (!atual) {
                // Larger than anything written here: not ours.
                if (fs::file_size(p, ec) > limite_leitura && !ec)
                    rel.mantidos.push_back(p.string());
                else
                    rel.erros.push_back("cannot read " + erro);
                continue;
            }
            if (*atual == a.texto) {
                ++rel.iguais;
                // operator[] inserts an empty entry for an unrecorded name, which never equals a
                // 16-digit hash. A file already matching its template is therefore adopted into
                // the record.
                if (registro[a.nome] != novo) {
                    registro[a.nome] = novo;
                    registro_mudou = true;
                }
                continue;
            }
            auto anterior = registro.find(a.nome);
            // Example: the record holds H for modelo.h and the file on disk still hashes to H, so
            // it is ours and is replaced. If the user edited it, the hash differs and the file is
            // kept.
            if (anterior == registro.end() || anterior->second != resumo(*atual)) {
                rel.mantidos.push_back(p.string());
                continue;
            }
        }
        std::string erro;
        // On failure the record keeps the old hash, so the next run sees the file just as this one
        // did.
        if (!grava_arquivo(p, a.texto, a.executavel, erro)) {
            rel.erros.push_back(erro);
            continue;
        }
        ++rel.escritos;
        registro[a.nome] = novo;
        registro_mudou = true;
    }
    // If writing the record fails, files written this run still equal their templates, so the next
    // run adopts them through the equal-text case.
    if (registro_mudou) {
        std::string erro;
        if (!grava_arquivo(pasta / nome_registro, texto_registro(registro), false, erro))
            rel.erros.push_back(erro);
    }
}

} // namespace

fs::path resolve_pasta(const fs::path& raiz, std::string_view pasta_firmware) {
    return korvel::resolve_pasta(raiz, pasta_firmware);
}

std::string texto_modelo_h(const modelos::TModeloControlador& m) {
    const modelos::Chip* c = modelos::chip(m.mcu);
    // An unknown chip falls back to the 1 KB limits; gera_pastas skips such models before calling
    // here.
    const modelos::LimitesOperandos l = c ? c->limites : modelos::limites_1k;
    // The block counts only when it starts below the program, for example a block at 0x1E00 under
    // a program at 0x2000 gives BLOCO_CONFIG 1.
    const bool bloco = m.mapa.inicio_bloco < m.mapa.inicio_programa;
    std::string t;
    t += "/* Model " + std::to_string(m.numero) + " on the " + std::string(m.mcu) +
         ". Written by gera_pastas from the model table. */\n";
    t += "#ifndef MODELO_H\n#define MODELO_H\n\n";
    t += "#define MODELO " + std::to_string(m.numero) + "\n\n";
    t += "/* Highest operand number of each family the tables hold (the compiler refuses more). */\n";
    t += "#define N_I " + std::to_string(l.I) + "\n";
    t += "#define N_Q " + std::to_string(l.Q) + "\n";
    t += "#define N_R " + std::to_string(l.R) + "\n";
    t += "#define N_T " + std::to_string(l.T) + "\n";
    t += "#define N_C " + std::to_string(l.C) + "\n";
    t += "#define N_M " + std::to_string(l.M) + "\n";
    t += "#define N_L " + std::to_string(l.L) + "\n";
    t += "/* EEPROM word cells: the M copies, and every cell this model's \"ihm.c\" can write. */\n";
    t += "#define N_E " + std::to_string(modelos::celulas_eeprom(m.numero, l)) + "\n\n";
    t += "/* The menu's call counter: defined by \"ihm.c\", or by the firmware (which then counts it\n"
         " * each scan when \"ihm.c\" does not). */\n";
    t += "#define CONTDISP_FIRMWARE " +
         std::string(modelos::conjunto_declaracao_contdisp(m.numero) ? "1" : "0") + "\n";
    t += "#define CONTDISP_CONTA " +
         std::string(modelos::conjunto_incremento_contdisp(m.numero) ? "1" : "0") + "\n\n";
    t += "/* The model has a menu folder, so an \"ihm.c\" links here: the firmware keeps its tables. */\n";
    t += "#define TEM_IHM " + std::string(m.pasta_ihm ? "1" : "0") + "\n\n";
    t += std::string("/* The configuration block sits right below the program") +
         (bloco ? "." : ": not on this model, whose block lies above the program start.") + " */\n";
    t += "#define BLOCO_CONFIG " + std::string(bloco ? "1" : "0") + "\n";
    t += "#define BLOCO_PI " + std::string(c && c->bloco_pi ? "1" : "0") + "\n\n";
    t += "#endif\n";
    return t;
}

std::string texto_modelo_mk(const modelos::TModeloControlador& m) {
    const modelos::Chip* c = modelos::chip(m.mcu);
    const bool bloco = m.mapa.inicio_bloco < m.mapa.inicio_programa;
    unsigned limite = m.mapa.limite_flash;
    std::string nota_limite;
    // Example: a table limit of 0x10000 on a chip with 0x8000 bytes of flash writes LIMITE_FLASH =
    // 0x8000 with a note line above it.
    if (c && limite > c->flash) {
        limite = c->flash;
        nota_limite = "# The table's flash limit (" + hex(m.mapa.limite_flash) + ") lies beyond the " +
                      std::string(m.mcu) + "'s flash: the chip's end holds.\n";
    }
    std::string t;
    t += "# Model " + std::to_string(m.numero) + " \"" + std::string(m.legenda_lista) +
         "\". Written by gera_pastas from the model table.\n";
    t += "MODELO = " + std::to_string(m.numero) + "\n";
    t += "MCU = " + std::string(m.mcu) + "\n";
    t += "F_CPU = " + std::to_string(c ? c->f_cpu : 8000000UL) + "\n";
    t += "INICIO_PROGRAMA = " + hex(m.mapa.inicio_programa) + "\n";
    t += nota_limite;
    t += "LIMITE_FLASH = " + hex(limite) + "\n";
    // Left empty when the model has no block below the program.
    t += "INICIO_BLOCO = " + (bloco ? hex(m.mapa.inicio_bloco) : std::string()) + "\n";
    // SRAM addresses as the linker sees them (data space starts at 0x800000).
    t += "FIM_RAM = " + hex(0x800000UL + (c ? c->ram_fim + 1 : 0)) + "\n";
    t += "RESERVA_PILHA = " + std::to_string(c ? c->reserva_pilha : 0) + "\n";
    return t;
}

// Both template sets are read before any folder is touched, so a missing template leaves every
// model folder as it was.
RelatorioGeracao gera_pastas(const fs::path& pasta_modelo, const fs::path& destino) {
    RelatorioGeracao rel;
    std::vector<ArquivoGerado> comuns;
    std::string erro;
    for (std::string_view nome : arquivos_modelo) {
        auto texto = le_inteiro(pasta_modelo / nome, erro);
        if (!texto) {
            rel.erros.push_back("template file missing or unreadable: " + erro);
            return rel;
        }
        comuns.push_back({std::string(nome), std::move(*texto), false});
    }
    auto script = le_inteiro(pasta_modelo / nome_script_monta, erro);
    if (!script) {
        rel.erros.push_back("template file missing or unreadable: " + erro);
        return rel;
    }
    std::error_code ec;
    fs::create_directories(destino, ec);
    // The is_directory test also catches a destination that already exists as a regular file,
    // which create_directories does not create over.
    if (ec || !fs::is_directory(destino, ec)) {
        rel.erros.push_back("cannot create the runtime folder " + destino.string());
        return rel;
    }

    for (const modelos::TModeloControlador& m : modelos::tabela_modelos()) {
        // A model with an unknown chip is reported and skipped; the remaining models are still
        // generated.
        if (!modelos::chip(m.mcu)) {
            rel.erros.push_back("model " + std::to_string(m.numero) + ": no firmware for the chip " +
                                std::string(m.mcu));
            continue;
        }
        const fs::path pasta = resolve_pasta(destino, m.pasta_firmware);
        fs::create_directories(pasta, ec);
        if (ec || !fs::is_directory(pasta, ec)) {
            rel.erros.push_back("model " + std::to_string(m.numero) + ": cannot create " + pasta.string());
            ec.clear();
            continue;
        }
        // Each model gets its own copy of the common files plus its two generated files. The
        // script is added, executable, only for models assembled with monta_sh.
        std::vector<ArquivoGerado> arquivos = comuns;
        arquivos.push_back({"modelo.h", texto_modelo_h(m), false});
        arquivos.push_back({"modelo.mk", texto_modelo_mk(m), false});
        if (m.comando_montagem == modelos::ComandoMontagem::monta_sh)
            arquivos.push_back({std::string(nome_script_monta), *script, true});
        escreve_pasta(pasta, arquivos, rel);
    }
    return rel;
}

} // namespace korvel::firmware
