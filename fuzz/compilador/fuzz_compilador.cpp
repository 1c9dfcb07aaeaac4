// A program file opened and compiled, with a sheet file beside it: any bytes end in a refusal with a
// message, or in a C text whose parentheses and braces balance, whose every `if` tests a
// parenthesised condition, and that compiling the same bytes again gives byte for byte, also when
// they were opened over another program.
//
// Input: the program file's bytes, then the sheet file's text, its length in one byte, and the model
// number in the last byte (0 and 72 name no model).

#include "ide/compiler/compilador.h"
#include "ide/editor/arquivo_ld.h"
#include "ide/editor/registro_ld.h"
#include "ide/editor/tokens.h"
#include "ide/planilha/arquivo_pcs.h"
#include "ide/planilha/planilha.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

using namespace korvel;
using namespace korvel::editor;

namespace {

// A simulation port whose three writes do nothing, so the rows rebuilt in `abre` reach no
// simulation tables.
class SemSimulacao final : public PortaSimulacao {
public:
    void solta_bit(operandos::TTipoOperando, int) override {}
    void inverte_bit(operandos::TTipoOperando, int) override {}
    void define_preset(operandos::TTipoOperando, int, std::int32_t) override {}
};

// What "Abrir..." does to the program on screen; the refusal of a file that is no program.
std::optional<Mensagem> abre(std::span<const std::uint8_t> bytes, LadderProgram& programa) {
    const auto registros = registros_de_bytes(bytes);
    // A refused file returns before the program is touched, so the program on screen stays as it
    // was.
    if (auto recusa = recusa_arquivo_estranho("programa.LD", registros)) return recusa;
    SemSimulacao simulacao;
    TabelasPrograma tabelas;
    // Rows from 1 on, the menu messages and the row numbers are reset before decoding, so nothing
    // of the previous program survives; the second compile over `programa_cheio` fails the run if
    // any of it does.
    apaga_linhas_a_partir(programa, 1, nullptr);
    for (int n = 1; n <= num_mensagens_menu; ++n)
        programa.mensagem_menu(n).clear();
    programa.numera_linhas();
    decodifica_registros(registros, programa, tabelas, nullptr);
    // The rows are rebuilt from row 1, with no progress reported, after every record has been
    // decoded into the program and its tables.
    monta_linhas(programa, simulacao, tabelas, 1, 0, nullptr);
    return std::nullopt;
}

// A program that fills what an open must clear: every cell, link, parameter, row label and message.
const LadderProgram& programa_cheio() {
    // Built once by the lambda and never freed, so every input copies the same full program
    // instead of filling a new one.
    static const LadderProgram* p = [] {
        auto* q = new LadderProgram;
        for (int r = 1; r <= num_linhas; ++r) {
            q->rotulo_linha(r) = "R" + std::to_string(r);
            for (int c = 1; c <= num_colunas; ++c) {
                Celula& cel = q->celula(c, r);
                // The last column holds a TON on T1 and every other column an NA on I1; every cell
                // also gets a vertical link and "M[1]" in every parameter but the preset.
                cel.tipo = c == num_colunas ? TTipoElemento::TON : TTipoElemento::NA;
                cel.operando = c == num_colunas ? "T1" : "I1";
                cel.ligacao_vertical = true;
                for (auto& t : cel.parametros)
                    t = "M[1]";
                cel.parametros[param::preset] = "PT 5";
            }
        }
        for (int n = 1; n <= num_mensagens_menu; ++n)
            q->mensagem_menu(n) = "M" + std::to_string(n) + ",x,1,0";
        // A model other than the default, so an open that kept the old model would show in the
        // second compile.
        q->tipo_controlador = 7;
        return q;
    }();
    return *p;
}

bool identificador(char ch) {
    // The cast keeps negative `char` values from reaching `std::isalnum`, where they are
    // undefined.
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

// The names the firmware gives "PLC.c" and the C words the generator writes.
bool nome_conhecido(std::string_view nome) {
    // String views of literals, so the set refers to storage that lasts the whole run.
    static const std::set<std::string_view> nomes = {"I",
                                                     "Q",
                                                     "R",
                                                     "T",
                                                     "C",
                                                     "CR",
                                                     "L",
                                                     "CL",
                                                     "M",
                                                     "E",
                                                     "PT",
                                                     "CP",
                                                     "AT",
                                                     "CA",
                                                     "IT",
                                                     "INC",
                                                     "RI",
                                                     "cont_menu",
                                                     "menu",
                                                     "adj_menu",
                                                     "tecla",
                                                     "posicao_display",
                                                     "inicio_escrita",
                                                     "mod_adj_in",
                                                     "lcd_wrstring",
                                                     "lcd_wrcmd",
                                                     "lcd_set_col",
                                                     "monta_menu",
                                                     "imprime_inteiro",
                                                     "EEPROM_write",
                                                     "itoa",
                                                     "atoi",
                                                     "eeprom_read_word",
                                                     "uart_puts",
                                                     "uart_putc",
                                                     "aux",
                                                     "aux2",
                                                     "i",
                                                     "CRC",
                                                     "contador",
                                                     "contador2",
                                                     "multiplicador",
                                                     "timerplc_init",
                                                     "programa",
                                                     "__attribute__",
                                                     "section",
                                                     "extern",
                                                     "void",
                                                     "int",
                                                     "unsigned",
                                                     "char",
                                                     "float",
                                                     "long",
                                                     "if",
                                                     "else"};
    return nomes.contains(nome);
}

// Parentheses and braces balance outside string and character literals and comments, a literal
// ends on its own line, every `if` tests a parenthesised condition, and every name is one the
// firmware or C gives.
bool bem_formado(const std::string& texto) {
    int parenteses = 0, chaves = 0;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char ch = texto[i];
        // The scan stops at the matching quote; a backslash skips the next character, so "a\"b"
        // stays one literal, and a CR or LF inside, or a text that ends first, fails.
        if (ch == '"' || ch == '\'') {
            for (++i; i < texto.size() && texto[i] != ch; ++i) {
                if (texto[i] == '\n' || texto[i] == '\r') return false;
                if (texto[i] == '\\') ++i;
            }
            if (i >= texto.size()) return false;
        } else if (texto.compare(i, 2, "/*") == 0) {
            i = texto.find("*/", i + 2);
            if (i == std::string::npos) return false;
            ++i;
        } else if (texto.compare(i, 2, "//") == 0) {
            // `i` stops on the '\n' and the loop step goes past it; with no '\n' the rest of the
            // text is comment and the scan ends.
            i = texto.find('\n', i);
            if (i == std::string::npos) break;
        } else if (ch == '#' && (i == 0 || texto[i - 1] == '\n')) {
            i = texto.find('\n', i);
            if (i == std::string::npos) break;
        } else if (identificador(ch)) {
            const std::size_t inicio = i;
            // The whole run of letters, digits and '_' is taken as one token.
            while (i + 1 < texto.size() && identificador(texto[i + 1]))
                ++i;
            const std::string_view nome = std::string_view(texto).substr(inicio, i + 1 - inicio);
            // A run that starts with a digit is a number and is not looked up, so "0x1F" or "5u"
            // pass whatever letters follow.
            if (!std::isdigit(static_cast<unsigned char>(ch)) && !nome_conhecido(nome)) return false;
            if (nome == "if") {
                // Only spaces and tabs may come between `if` and its '('; a line break there, or
                // the text ending, fails.
                const std::size_t j = texto.find_first_not_of(" \t", i + 1);
                if (j == std::string::npos || texto[j] != '(') return false;
            }
        } else {
            parenteses += ch == '(' ? 1 : ch == ')' ? -1 : 0;
            chaves += ch == '{' ? 1 : ch == '}' ? -1 : 0;
            // A count that goes below zero fails at once, so ")(" fails even though both counts
            // end at zero.
            if (parenteses < 0 || chaves < 0) return false;
        }
    }
    return parenteses == 0 && chaves == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The model is the last byte modulo 73, from 0 to 72; the sheet's length is the byte before
    // it, capped at what the input holds. For size 10 with data[8] = 200 and data[9] = 74: model
    // 1, a sheet of 8 bytes and a program file of 0 bytes.
    const int modelo = size > 0 ? data[size - 1] % 73 : 0;
    const std::size_t comprimento_pcs = size > 1 ? std::min<std::size_t>(data[size - 2], size - 2) : 0;
    // With a single byte, both the program file and the sheet are empty and that byte gives only
    // the model.
    const std::size_t tamanho_arquivo = size > 1 ? size - 2 - comprimento_pcs : 0;
    const std::span<const std::uint8_t> arquivo(data, tamanho_arquivo);
    const std::string_view texto_pcs(reinterpret_cast<const char*>(data) + tamanho_arquivo, comprimento_pcs);

    // A refused sheet file leaves the sheet as it was: empty.
    compiler::PlanilhaComunicacao planilha;
    const planilha::LeituraPcs pcs = planilha::le_texto_pcs(texto_pcs, "planilha.pcs");
    // Only the sheet part of the generated code reaches the compile; an unreadable sheet leaves
    // `planilha` as constructed.
    if (pcs.estado) planilha = planilha::gera_codigo_comunicacao(*pcs.estado).planilha;

    auto programa = std::make_unique<LadderProgram>();
    if (const auto recusa = abre(arquivo, *programa)) {
        // Every refusal must carry a message for the user.
        if (recusa->texto.empty()) std::abort();
        return 0;
    }
    const compiler::ResultadoCompilacao r = compiler::compila(*programa, modelo, planilha);
    if (r.erro) {
        // A failed compile gives a message and no lines; a compile that succeeds gives at least
        // one line.
        if (r.erro->mensagem.texto.empty() || !r.linhas_plc.empty()) std::abort();
    } else {
        if (r.linhas_plc.empty()) std::abort();
        std::string texto;
        for (const std::string& l : r.linhas_plc)
            texto += l + "\r\n";
        if (!bem_formado(texto)) std::abort();
    }

    auto outro = std::make_unique<LadderProgram>(programa_cheio());
    // The same bytes were accepted over an empty program, so they must be accepted over a full one
    // too.
    if (abre(arquivo, *outro)) std::abort();
    const compiler::ResultadoCompilacao de_novo = compiler::compila(*outro, modelo, planilha);
    // Lines and error equal to the first compile mean the open cleared every row, link, parameter,
    // label and message that `programa_cheio` filled.
    if (de_novo.linhas_plc != r.linhas_plc || de_novo.erro != r.erro) std::abort();
    return 0;
}
