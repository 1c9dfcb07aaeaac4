/*
 * Converts a program's token tables to the file's fixed-size line records and back. Writing,
 * texto_empacotado joins a row's tokens as "!"-prefixed Windows-1252 text, empacota_registros cuts
 * each row's operand and element texts into a record's two fields, and bytes_registros lays the
 * records out byte by byte. Reading reverses this: registros_de_bytes splits the bytes,
 * registro_estranho checks the texts look packed, and decodifica_registros refills both tables,
 * the row comments and, from row 1, the controller model. linhas_excedentes and its warning report
 * rows whose packed text will not fit before they are cut.
 */
#include "ide/editor/registro_ld.h"

#include "ide/common/cp1252.h"
#include "ide/common/texto.h"

#include <algorithm>
#include <cstring>

namespace korvel::editor {
namespace {

// UTF-8 → Windows-1252 for the file; what the code page cannot hold becomes "?".
std::string para_arquivo(std::string_view texto) {
    // Nearly every token is ASCII, the same bytes in both encodings.
    if (std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(texto);
    // The whole text is tried first; only when it holds a character outside the code page is it
    // redone per character, so just those characters become "?".
    if (auto b = utf8_para_cp1252(texto)) return std::move(*b);
    std::string s;
    // Text that is not valid UTF-8 keeps its ASCII bytes and turns each other byte into "?".
    if (auto cps = utf8_para_u32(texto)) {
        for (char32_t cp : *cps) {
            auto b = utf8_para_cp1252(u32_para_utf8(std::u32string_view(&cp, 1)));
            s += b ? *b : std::string("?");
        }
    } else {
        for (char c : texto)
            s += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return s;
}

// The stored length is capped at the field size, so a bad length byte cannot reach past the array.
std::string_view texto_registro(const std::array<std::uint8_t, max_texto_registro>& campo,
                                std::uint8_t comprimento) {
    const std::size_t n = std::min<std::size_t>(comprimento, max_texto_registro);
    return {reinterpret_cast<const char*>(campo.data()), n};
}

// Longer texts are cut at max_texto_registro; bytes of the field past n are not cleared, and the
// length byte says how many count.
void grava_texto(std::array<std::uint8_t, max_texto_registro>& campo, std::uint8_t& comprimento,
                 std::string_view texto) {
    const std::size_t n = std::min<std::size_t>(texto.size(), max_texto_registro);
    std::memcpy(campo.data(), texto.data(), n);
    comprimento = static_cast<std::uint8_t>(n);
}

// Splits a packed text into up to 20 tokens: the first character is skipped, each later "!" ends a
// token; what follows the last "!" is dropped.
void separa_tokens(std::string_view texto, TTabelaTokens& tabela, int linha) {
    // Tokens are numbered from 1 and the scan starts after the leading character: "!a!b!c" gives
    // token 1 "a" and token 2 "b", and "c" is dropped; at most num_tokens tokens are written.
    int token = 1;
    std::size_t inicio = 1;
    for (std::size_t i = 1; i < texto.size() && token <= num_tokens; ++i) {
        if (texto[i] != '!') continue;
        tabela(linha, token++) = cp1252_para_utf8(texto.substr(inicio, i - inicio));
        inicio = i + 1;
    }
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// "$" + two digits + "$" at the start of row 1's token.
bool tem_cabecalho_modelo(std::string_view token) {
    // For example "$05$Motor" has the header with the two digits 05.
    return token.size() >= 4 && token[0] == '$' && digito(token[1]) && digito(token[2]) && token[3] == '$';
}

} // namespace

// Every token, empty or not, adds a "!", so an empty row packs to num_tokens "!" characters and
// counts toward the size check.
std::string texto_empacotado(const TTabelaTokens& tabela, int linha) {
    std::string s;
    for (int k = 1; k <= num_tokens; ++k) {
        s += '!';
        s += para_arquivo(tabela(linha, k));
    }
    return s;
}

// Every row of both tables is checked, not only the used ones; a row is listed once even when both
// texts overflow, in ascending order.
std::vector<int> linhas_excedentes(const TabelasPrograma& tabelas) {
    std::vector<int> linhas;
    for (int r = 1; r <= num_linhas; ++r)
        if (texto_empacotado(tabelas.tabela_operandos, r).size() > max_texto_registro ||
            texto_empacotado(tabelas.tabela_elementos, r).size() > max_texto_registro)
            linhas.push_back(r);
    return linhas;
}

// One row reads "A linha X tem ...", two or more "As linhas X, Y têm ..."; each row is written as
// cita_linha gives it.
std::optional<Mensagem> aviso_linhas_excedentes(const std::vector<int>& linhas,
                                                const LadderProgram& programa) {
    if (linhas.empty()) return std::nullopt;
    std::string lista;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (i > 0) lista += ", ";
        lista += programa.cita_linha(linhas[i]);
    }
    const bool uma = linhas.size() == 1;
    return Mensagem{std::string(uma ? "A linha " : "As linhas ") + lista + (uma ? " tem" : " têm") +
                        " texto demais para o arquivo: o que passar de 250 caracteres será perdido.",
                    "Atenção !!!", TipoCaixa::titulada};
}

// The count is clamped to 0..num_linhas, so a negative count gives no records.
std::vector<TRegistroLinha> empacota_registros(const TabelasPrograma& tabelas, int linhas) {
    linhas = std::clamp(linhas, 0, num_linhas);
    std::vector<TRegistroLinha> registros(static_cast<std::size_t>(linhas));
    for (int r = 1; r <= linhas; ++r) {
        auto& reg = registros[static_cast<std::size_t>(r - 1)];
        grava_texto(reg.operandos, reg.comprimento_operandos, texto_empacotado(tabelas.tabela_operandos, r));
        grava_texto(reg.elementos, reg.comprimento_elementos, texto_empacotado(tabelas.tabela_elementos, r));
    }
    return registros;
}

// The buffer is sized from tamanho_registro, which must equal the bytes written per record:
// length, operands field, length, elements field, reserved.
std::vector<std::uint8_t> bytes_registros(std::span<const TRegistroLinha> registros) {
    std::vector<std::uint8_t> bytes(registros.size() * tamanho_registro);
    std::uint8_t* p = bytes.data();
    for (const auto& reg : registros) {
        *p++ = reg.comprimento_operandos;
        p = std::copy(reg.operandos.begin(), reg.operandos.end(), p);
        *p++ = reg.comprimento_elementos;
        p = std::copy(reg.elementos.begin(), reg.elementos.end(), p);
        p = std::copy(reg.reservado.begin(), reg.reservado.end(), p);
    }
    return bytes;
}

// Bytes short of a whole record are ignored and at most num_linhas records are read: two and a
// half records' bytes give two.
std::vector<TRegistroLinha> registros_de_bytes(std::span<const std::uint8_t> bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size() / tamanho_registro, num_linhas);
    std::vector<TRegistroLinha> registros(n);
    const std::uint8_t* p = bytes.data();
    for (auto& reg : registros) {
        reg.comprimento_operandos = *p++;
        std::copy_n(p, max_texto_registro, reg.operandos.begin());
        p += max_texto_registro;
        reg.comprimento_elementos = *p++;
        std::copy_n(p, max_texto_registro, reg.elementos.begin());
        p += max_texto_registro;
        std::copy_n(p, reg.reservado.size(), reg.reservado.begin());
        p += reg.reservado.size();
    }
    return registros;
}

// Returns 0 when there are no records, the 1-based number of the first record whose text is
// neither empty nor starts with "!", or nullopt when all look packed.
std::optional<int> registro_estranho(std::span<const TRegistroLinha> registros) {
    if (registros.empty()) return 0;
    const auto de_programa = [](std::string_view t) { return t.empty() || t.front() == '!'; };
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const auto& reg = registros[i];
        if (!de_programa(texto_registro(reg.operandos, reg.comprimento_operandos)) ||
            !de_programa(texto_registro(reg.elementos, reg.comprimento_elementos)))
            return static_cast<int>(i + 1);
    }
    return std::nullopt;
}

std::optional<Mensagem> decodifica_registros(std::span<const TRegistroLinha> registros,
                                             LadderProgram& programa, TabelasPrograma& tabelas,
                                             Progresso* progresso) {
    // Both tables are emptied first, so rows past the last record and tokens a short text lacks
    // stay empty.
    tabelas.tabela_operandos.esvazia();
    tabelas.tabela_elementos.esvazia();
    std::optional<Mensagem> aviso;
    for (int r = 1; r <= num_linhas && static_cast<std::size_t>(r) <= registros.size(); ++r) {
        const auto& reg = registros[static_cast<std::size_t>(r - 1)];
        const std::string_view op = texto_registro(reg.operandos, reg.comprimento_operandos);
        const std::string_view el = texto_registro(reg.elementos, reg.comprimento_elementos);
        // Progress advances one passo_caractere per character of the longer of the two texts.
        if (progresso)
            for (std::size_t i = 0; i < std::max(op.size(), el.size()); ++i)
                progresso->avanca(passo_caractere);
        separa_tokens(op, tabelas.tabela_operandos, r);
        separa_tokens(el, tabelas.tabela_elementos, r);

        // The row token, taken from the raw bytes: its comment runs from the leading "$" (or the
        // model header's closing "$") to the CR.
        std::string_view token = op.size() > 1 ? op.substr(1) : std::string_view{};
        // The first token ends at its "!", or at the end of the text when there is none.
        token = token.substr(0, std::min(token.size(), token.find('!')));
        const std::size_t pos_cr = token.find('\r');
        const bool cabecalho = r == 1 && tem_cabecalho_modelo(token);
        if (pos_cr != std::string_view::npos) {
            // "$Motor\r" gives "Motor", row 1's "$05$Motor\r" gives "Motor", and "Motor\r" starts
            // at 0; a row without a CR leaves its label as it was.
            std::size_t inicio = cabecalho ? 4 : (!token.empty() && token[0] == '$' ? 1 : 0);
            if (inicio > pos_cr) inicio = pos_cr; // a CR inside the header leaves an empty comment
            programa.rotulo_linha(r) = cp1252_para_utf8(token.substr(inicio, pos_cr - inicio));
        }
        // Only row 1 can carry the header, so at most one warning is returned.
        if (cabecalho) {
            const int modelo = (token[1] - '0') * 10 + (token[2] - '0');
            // A model outside 1..71, 00 included, leaves tipo_controlador unchanged and sets the
            // warning instead.
            if (modelo >= 1 && modelo <= 71) {
                programa.tipo_controlador = modelo;
            } else {
                aviso =
                    Mensagem{"O arquivo indica o modelo de controlador " + std::string(token.substr(1, 2)) +
                                 ", que não existe. O modelo atual foi mantido.",
                             "Atenção !!!", TipoCaixa::titulada};
            }
        }
    }
    return aviso;
}

} // namespace korvel::editor
