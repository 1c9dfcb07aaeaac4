/*
 * Reads and writes the HMI menu file: one record per menu row, each of five fields made of a
 * length byte and a fixed block of Windows-1252 bytes. The first field packs the line-1 text,
 * operand and multiplier joined by "!"; the other four are line-2 texts. Saving first runs
 * `recusa_salvar_mmi`, then builds records with `monta_registros_mmi` and lays them out into
 * zeroed bytes. Opening reads the file, rejects it with `recusa_arquivo_mmi` before anything
 * changes, decodes the fields to UTF-8 and applies them to the menu rows. It then derives each
 * row's line-1 type from the first characters of its operands.
 */
#include "ide/hmi/arquivo_mmi.h"

#include "ide/common/cp1252.h"
#include "ide/common/gravacao.h"
#include "ide/common/leitura.h"
#include "ide/common/texto.h"

#include <algorithm>
#include <cstring>

namespace korvel::hmi {
namespace {

// The "!" joints are why saving refuses "!" in any of these three texts.
std::string campo_1(const LinhaMenu& l) {
    return l.texto_l1 + "!" + l.operando_l1.texto + "!" + l.mult_l1.texto;
}

bool tipo_l2_da_lista(std::string_view t) {
    const auto& v = itens_tipo_l2();
    return std::find(v.begin(), v.end(), t) != v.end();
}

// Field c of the record at `reg`: its length byte and the bytes it counts.
std::string_view campo(const std::uint8_t* reg, int c) {
    // Field c starts c × (`tamanho_campo_mmi` + 1) bytes into the record; the length byte is
    // capped, so a larger value never reads past the field.
    const std::uint8_t* p = reg + c * (tamanho_campo_mmi + 1);
    return {reinterpret_cast<const char*>(p + 1), std::min<std::size_t>(p[0], tamanho_campo_mmi)};
}

} // namespace

std::array<TRegistroMenu, num_linhas_menu> monta_registros_mmi(const Menu& menu) {
    std::array<TRegistroMenu, num_linhas_menu> r;
    for (int k = 0; k < num_linhas_menu; ++k) {
        const LinhaMenu& l = menu[k];
        r[k] = {campo_1(l), l.texto_l2, l.tipo_l2.texto, l.operando_l2.texto, l.mult_l2.texto};
    }
    return r;
}

std::vector<std::uint8_t> bytes_arquivo_mmi(const Menu& menu) {
    // Zeroed every time: nothing of an earlier, longer text survives behind a field.
    std::vector<std::uint8_t> bytes(tamanho_arquivo_mmi, 0);
    const auto registros = monta_registros_mmi(menu);
    for (int k = 0; k < num_linhas_menu; ++k) {
        std::uint8_t* reg = bytes.data() + k * tamanho_registro_mmi;
        for (int c = 0; c < 5; ++c) {
            std::string t = utf8_para_cp1252_substituindo(registros[k][c]);
            // Cut by bytes after conversion; a checked menu never reaches it, since
            // `recusa_salvar_mmi` refuses overlong fields.
            if (t.size() > tamanho_campo_mmi) t.resize(tamanho_campo_mmi);
            std::uint8_t* campo = reg + c * (tamanho_campo_mmi + 1);
            // The length byte counts the bytes copied; the rest of the field stays zero.
            campo[0] = static_cast<std::uint8_t>(t.size());
            std::memcpy(campo + 1, t.data(), t.size());
        }
    }
    return bytes;
}

std::optional<Mensagem> recusa_salvar_mmi(const Menu& menu) {
    // Rows are checked in order and the first problem found is the one reported: "!" in a line-1
    // text, then an overlong field, then a line-2 type outside the list.
    for (int k = 0; k < num_linhas_menu; ++k) {
        const LinhaMenu& l = menu[k];
        const std::string linha = "Linha " + decimal(k + 1) + " do menu: ";
        for (const auto& [texto, nome] : {std::pair{&l.texto_l1, "o texto da linha 1"},
                                          std::pair{&l.operando_l1.texto, "o operando da linha 1"},
                                          std::pair{&l.mult_l1.texto, "o multiplicador da linha 1"}}) {
            if (texto->find('!') != std::string::npos)
                return Mensagem{linha + nome + " contém \"!\", que o arquivo de menu usa como separador.",
                                "ERRO !!!", TipoCaixa::titulada};
        }
        const auto registros = monta_registros_mmi(menu);
        for (const std::string& c : registros[k]) {
            // Measured after conversion, because the file stores Windows-1252: one byte per
            // character, with "?" standing for those it cannot hold.
            if (utf8_para_cp1252_substituindo(c).size() > tamanho_campo_mmi)
                return Mensagem{linha + "um campo passa de 250 caracteres e não cabe no arquivo de menu.",
                                "ERRO !!!", TipoCaixa::titulada};
        }
        if (!tipo_l2_da_lista(l.tipo_l2.texto))
            return Mensagem{linha + "o tipo da linha 2 \"" + l.tipo_l2.texto +
                                "\" não é um item da lista, e o arquivo de menu não o aceitaria.",
                            "ERRO !!!", TipoCaixa::titulada};
    }
    return std::nullopt;
}

std::optional<Mensagem> recusa_arquivo_mmi(const std::filesystem::path& caminho,
                                           std::span<const std::uint8_t> bytes) {
    std::string motivo;
    // Only whole records count, capped at the menu's row count; a file shorter than one record is
    // rejected.
    const std::size_t inteiros = std::min<std::size_t>(bytes.size() / tamanho_registro_mmi, num_linhas_menu);
    if (inteiros == 0) motivo = "é curto demais para conter uma linha de menu";
    for (std::size_t k = 0; k < inteiros && motivo.empty(); ++k) {
        const std::uint8_t* reg = bytes.data() + k * tamanho_registro_mmi;
        // A record passes only if its third field names a listed line-2 type and all five length
        // bytes are within the field size; the first failing record ends the loop.
        bool de_menu = tipo_l2_da_lista(cp1252_para_utf8(campo(reg, 2)));
        for (int c = 0; c < 5; ++c)
            de_menu = de_menu && reg[c * (tamanho_campo_mmi + 1)] <= tamanho_campo_mmi;
        if (!de_menu)
            motivo = "o registro " + decimal(static_cast<long long>(k) + 1) +
                     " não tem o formato de uma linha de menu";
    }
    if (motivo.empty()) return std::nullopt;
    return Mensagem{"O arquivo \"" + caminho.string() + "\" não é um arquivo de menu: " + motivo +
                        ".\nO menu do editor não foi alterado.",
                    "ERRO !!!", TipoCaixa::titulada};
}

std::vector<TRegistroMenu> decodifica_registros_mmi(std::span<const std::uint8_t> bytes) {
    std::vector<TRegistroMenu> registros;
    // Whole records only, at most one per menu row; a trailing partial record is ignored.
    for (std::size_t pos = 0;
         pos + tamanho_registro_mmi <= bytes.size() && registros.size() < num_linhas_menu;
         pos += tamanho_registro_mmi) {
        TRegistroMenu r;
        for (int c = 0; c < 5; ++c)
            r[c] = cp1252_para_utf8(campo(bytes.data() + pos, c));
        registros.push_back(std::move(r));
    }
    return registros;
}

void aplica_registros_mmi(Menu& menu, const std::vector<TRegistroMenu>& registros) {
    for (int k = 0; k < num_linhas_menu; ++k) {
        LinhaMenu& l = menu[k];
        if (k >= static_cast<int>(registros.size())) {
            // A short file: the rows it lacks start afresh rather than as empty texts, which the
            // generator would take for lines in use.
            l = LinhaMenu();
            continue;
        }
        const TRegistroMenu& r = registros[k];
        // Defaults before parsing: with no "!" in the field the operand and multiplier keep their
        // empty markers.
        l.tipo_l1.texto = texto_vazio;
        l.operando_l1.texto = texto_vazio;
        l.mult_l1.texto = multiplicador_vazio;
        l.texto_l1.clear();
        int s = 0;
        // "A!B!C" gives text "A", operand "B", multiplier "C"; the first and second "!" clear
        // their targets' markers, and text after a third "!" is dropped.
        for (char ch : r[0]) {
            if (ch == '!') {
                if (s == 0) l.operando_l1.texto.clear();
                if (s == 1) l.mult_l1.texto.clear();
                ++s;
            } else if (s == 0) {
                l.texto_l1 += ch;
            } else if (s == 1) {
                l.operando_l1.texto += ch;
            } else if (s == 2) {
                l.mult_l1.texto += ch;
            }
        }
        l.texto_l2 = r[1];
        l.tipo_l2.texto = r[2];
        l.operando_l2.texto = r[3];
        l.mult_l2.texto = r[4];
    }
    // Only rows that came from the file take part in the derivation below.
    const int lidos = std::min<int>(static_cast<int>(registros.size()), num_linhas_menu);
    for (int k = 0; k < lidos; ++k)
        if (menu[k].tipo_l2.texto != "Texto") atualizaOPL2(menu[k]);
    for (int k = 0; k < lidos; ++k) {
        LinhaMenu& l = menu[k];
        // A row with no line-1 operand in its field keeps its defaults.
        if (l.operando_l1.texto == texto_vazio) continue;
        // "Evento hora" is set first; a line-1 operand starting with 'M' or 'L' then overrides it
        // with "Visualizar".
        if (l.tipo_l2.texto == "Evento hora") {
            l.tipo_l1.texto = "Evento hora";
            atualizaOPL1(l);
        }
        const char op1 = l.operando_l1.texto.empty() ? '\0' : l.operando_l1.texto[0];
        const char op2 = l.operando_l2.texto.empty() ? '\0' : l.operando_l2.texto[0];
        if (op1 == 'M' || op1 == 'L') {
            l.tipo_l1.texto = "Visualizar";
            atualizaOPL1(l);
        } else if (op2 == 'M' || op2 == 'R') {
            l.tipo_l1.texto = op2 == 'M' ? "SubMenu-M" : "SubMenu-R";
            atualizaOPL2(l);
            atualizaOPL1(l);
        }
    }
}

std::optional<Mensagem> abre_arquivo_mmi(const std::filesystem::path& caminho, Menu& menu) {
    remove_temporarios_abandonados(caminho, opcoes_documento());
    // Only the first 15 records matter; the rest of a longer file is never read.
    LeituraArquivo lido = le_arquivo(caminho, tamanho_arquivo_mmi);
    if (lido.erro) return lido.erro;
    // Checked before decoding, so a rejected file leaves the menu unchanged, as its message says.
    if (auto recusa = recusa_arquivo_mmi(caminho, lido.bytes)) return recusa;
    aplica_registros_mmi(menu, decodifica_registros_mmi(lido.bytes));
    return std::nullopt;
}

std::optional<Mensagem> salva_arquivo_mmi(const std::filesystem::path& caminho, const Menu& menu) {
    // A refused menu writes nothing.
    if (auto recusa = recusa_salvar_mmi(menu)) return recusa;
    const std::vector<std::uint8_t> bytes = bytes_arquivo_mmi(menu);
    // A failed write is turned into a message naming the action and the path.
    if (auto ec = grava_arquivo(caminho,
                                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                opcoes_documento()))
        return erro_arquivo("salvar", caminho, ec.value());
    return std::nullopt;
}

} // namespace korvel::hmi
