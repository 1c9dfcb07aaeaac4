/*
 * Turns the reduced analysis into the lines of "PLC.c" and fills the expressions the simulation
 * evaluates. `Gerador` writes the declarations, then the `timerplc_init` body, where `inicializa`
 * runs for every row, then the `programa` body. That body holds the sheet's lines, the
 * counter-rate lines and each row's statements. `programa(r)` reads the `expressoes_c` entries
 * that `inicializa` filled, so every row must be initialised before the scan pass starts. It also
 * writes the compare mark back into the analysis. The first MENU message error stops generation,
 * and no lines are returned.
 */
#include "ide/compiler/gerador_c.h"

#include "ide/common/literal_c.h"
#include "ide/common/texto.h"
#include "ide/modelos/limites.h"
#include "ide/operandos/operandos.h"

namespace korvel::compiler {

using editor::Celula;
using editor::LadderProgram;
using editor::num_linhas;
using editor::TTipoElemento;
namespace param = editor::param;
using O = operandos::TTipoOperando;
using operandos::faixa;
using operandos::indice_na_faixa;
using operandos::le_numero;
using operandos::le_operando;
using operandos::le_parametro;

namespace {

// Number of a block operand ("T010" gives 10), already checked by the analysis.
int numero_operando(const std::string& t) {
    // Leading non-digits are skipped, so "T010" parses "010" as 10. A text with no digits, or one
    // that fails to parse, gives 0.
    std::size_t i = 0;
    while (i < t.size() && (t[i] < '0' || t[i] > '9'))
        ++i;
    return testa_inteiro(std::string_view(t).substr(i)).value_or(0);
}

// A preset caption: "PT 100" gives the constant "100", "PTM[05]" the memory "M[5]".
std::string valor_preset(const std::string& p) {
    // A space at index 2 marks a constant: "PT 100" parses "100" in the K range, and a failed
    // parse gives 0. Otherwise the text after the two-letter prefix is read as an M parameter,
    // with "M[1]" when that fails.
    if (p.size() > 3 && p[2] == ' ')
        return decimal(indice_na_faixa(O::K, std::string_view(p).substr(3)).value_or(0));
    const auto m = le_parametro(std::string_view(p).substr(2), {O::M});
    return m ? m->c() : "M[1]";
}
bool preset_memoria(const std::string& p) {
    // A memory-held preset such as "PTM[05]" is not written once at start. `programa` writes it on
    // every scan, so the block sees the memory's current value.
    return p.size() > 2 && p[2] == 'M';
}

// MAT statements: the C form without its grouping, split at "&"; "{long}" becomes "(long)".
std::vector<std::string> instrucoes(const std::string& ec) {
    // Example: "(M[1]=M[2]+{long}M[3])&(M[4]=1)" gives "M[1]=M[2]+(long)M[3];" and "M[4]=1;". An
    // empty input gives no statements.
    std::vector<std::string> s;
    std::string atual;
    for (std::size_t i = 0; i < ec.size(); ++i) {
        const char ch = ec[i];
        if (ch == '{')
            atual += '(';
        else if (ch == '}')
            atual += ')';
        else if (ch != '(' && ch != ')' && ch != '&')
            atual += ch;
        // A statement ends at each "&" and at the last character. A trailing "&" still ends only
        // one statement, because both tests share the same iteration.
        if (ch == '&' || i + 1 == ec.size()) {
            s.push_back(atual + ";");
            atual.clear();
        }
    }
    return s;
}

// A compare row's condition as its `if` test. It is one parenthesised group as a compare term
// carries its own; a branch of wires beside the comparator leaves the bare constant 1.
std::string teste_condicao(const std::string& condicao) {
    // The text is returned unchanged only when its nesting first comes back to depth 0 at its last
    // character. "(I[1]&I[2])" stays as it is, while "I[1]&(I[2])", "(a)|(b)" and "1" are wrapped.
    // An empty condition becomes "()".
    int nivel = 0;
    for (std::size_t i = 0; i < condicao.size(); ++i) {
        nivel += condicao[i] == '(' ? 1 : condicao[i] == ')' ? -1 : 0;
        if (nivel == 0) return i + 1 == condicao.size() && i > 0 ? condicao : "(" + condicao + ")";
    }
    return "(" + condicao + ")";
}

std::string potencia(int i) {
    // 2 to the power i-1: i=1 gives "1" and i=3 gives "4". `i` must be at least 1.
    return decimal(1LL << (i - 1));
}

class Gerador {
public:
    Gerador(AnaliseRungs& a, const LadderProgram& p, const modelos::TModeloControlador& m,
            const PlanilhaComunicacao& pl, ExpressoesRungs& e)
        : a_(a), p_(p), m_(m), pl_(pl), e_(e) {
        // The operand ranges' maxima are only the fallback. A model listed in the limits table
        // replaces them, and `movimento_indireto` uses the result as its bound.
        e_.tabela_r = faixa(O::R).maximo;
        e_.tabela_m = faixa(O::M).maximo;
        if (const auto l = modelos::limites_operandos(m_.numero)) {
            e_.tabela_r = l->de(O::R);
            e_.tabela_m = l->de(O::M);
        }
    }

    GeracaoC gera() {
        GeracaoC g;
        // Sheet code, CRC and the timer preset are emitted only when the sheet is active and its
        // cycle is positive.
        const bool planilha = pl_.planilha_ativa && pl_.ciclo_comunicacao > 0;
        add("#include \"firmware.h\"");
        add("#include <avr/eeprom.h>");
        if (planilha) add("unsigned int CRC;");
        if (m_.prototipos_secao) {
            add("void extern timerplc_init (void) __attribute__ ((section (\".ini\")));");
            add("void extern programa (void) __attribute__ ((section (\".scan\")));");
        }
        if (m_.taxa_contador) add("float contador,contador2;");
        add("int multiplicador;");

        add("extern timerplc_init(void)");
        add("{");
        if (planilha)
            add("PT[" + std::string(trecho(pl_.temporizador, 2, 2)) + "]=" + decimal(pl_.ciclo_comunicacao) +
                ";");
        if (m_.zera_L1) add("L[1]=0;");
        // All rows are initialised in order before any `programa` line exists. `programa` later
        // reads the block parameter stored in `ec[3]` here.
        for (int r = 1; r <= num_linhas; ++r)
            inicializa(r);
        add("}");

        add("extern programa(void)");
        add("{");
        if (planilha)
            for (const auto& l : pl_.linhas)
                add(l);
        if (m_.taxa_contador) {
            add("contador2=M[4]*0.0001;");
            add("contador=M[10]/contador2;");
            add("M[8]=contador;");
        }
        for (int r = 1; r <= num_linhas; ++r) {
            // On an error, `linhas_` is not moved into the result, so the returned lines stay
            // empty.
            if (auto erro = programa(r)) {
                g.erro = erro;
                return g;
            }
        }
        add("}");
        g.linhas = std::move(linhas_);
        return g;
    }

private:
    void add(std::string l) { linhas_.push_back(std::move(l)); }
    TTipoElemento k7(int r) const { return p_.celula(7, r).tipo; }
    const std::string& op(int r, int k) const { return a_.tabela_operandos(r, k); }
    const std::string& tc(int r, int k) const { return a_.tabela_c(r, k); }
    // A row is generated only when neither token 2 (condition) nor token 14 (output) is "v". Both
    // passes skip rows that fail this test, so their expressions stay empty.
    bool rung(int r) const { return op(r, 2) != "v" && op(r, 14) != "v"; }

    void inicializa(int r) {
        if (!rung(r)) return;
        auto& el = e_.expressoes_linha[r];
        auto& ec = e_.expressoes_c[r];
        const Celula& saida = p_.celula(7, r);
        el[1] = op(r, 2);
        el[2] = op(r, 14);
        ec[1] = tc(r, 2);
        ec[2] = tc(r, 14);
        switch (saida.tipo) {
        case TTipoElemento::TON:
            // The timer's condition is the output's input form: the text form gets "IN" and the C
            // form gets "I". A constant preset is written here once; a memory preset is left to
            // every scan.
            el[2] = "IN" + op(r, 14);
            ec[2] = "I" + tc(r, 14);
            ec[3] = saida.parametros[param::preset];
            if (!preset_memoria(ec[3]))
                add("PT[" + decimal(numero_operando(saida.operando)) + "]=" + valor_preset(ec[3]) + ";");
            break;
        case TTipoElemento::CNT:
            el[2] = "IN" + op(r, 14);
            ec[2] = "IN" + tc(r, 14);
            ec[3] = saida.parametros[param::preset];
            if (!preset_memoria(ec[3]))
                add("CP[" + decimal(numero_operando(saida.operando)) + "]=" + valor_preset(ec[3]) + ";");
            break;
        case TTipoElemento::RBL:
            // For a shift block, the preset parameter is a bit operand, not a number. It becomes
            // `ec[3]`, the bit shifted in. The output word and the block's latch CL start at 0.
            ec[3] = le_operando(saida.parametros[param::preset], {O::I, O::Q, O::R, O::T, O::C, O::L})->c();
            add(tc(r, 14) + "=0;");
            add("CL[" + decimal(numero_operando(saida.operando)) + "]=0;");
            break;
        case TTipoElemento::MENU: {
            ec[3] = saida.parametros[param::preset];
            add("PT[1]=200;");
            add("PT[2]=50;");
            add("L[1]=1;");
            add("CL[1]=0;");
            // The preset's number is the count of menu messages. Memories 1..n are loaded from
            // EEPROM at start, and `menu` and `mensagem_menu` use the same count.
            const int n = numero_operando(ec[3]);
            for (int i = 1; i <= n; ++i)
                add("M[" + decimal(i) + "]=eeprom_read_word(&E[" + decimal(i) + "]);");
            add("posicao_display=0;");
            add("menu=0;");
            break;
        }
        default:
            break;
        }
    }

    std::optional<ErroCompilacao> programa(int r) {
        const auto& ec = e_.expressoes_c[r];
        const TTipoElemento k = k7(r);
        // Checked before the rung test, but only rows that `inicializa` filled have a non-empty
        // `ec[3]`.
        if ((k == TTipoElemento::TON || k == TTipoElemento::CNT) && !ec[3].empty() && preset_memoria(ec[3]))
            add(std::string(k == TTipoElemento::TON ? "PT[" : "CP[") +
                decimal(numero_operando(p_.celula(7, r).operando)) + "]=" + valor_preset(ec[3]) + ";");
        if (!rung(r)) return std::nullopt;
        if (k == TTipoElemento::MENU) {
            // These buffers are declared for the lines `ajuste_menu` appends at the end of the
            // same row.
            add(" char aux[20];");
            add("char aux2[6]={\"00000\"};");
        }
        bool comparacao = false;
        for (int c = 1; c <= 7; ++c) {
            // FMATU rows never take the compare path. Any other row with a comparator in columns
            // 1..7 is marked in analysis token 13 and in `linha_comparacao`.
            if (p_.celula(c, r).tipo != TTipoElemento::COMP || k == TTipoElemento::FMATU) continue;
            comparacao = true;
            a_.tabela_operandos(r, 13) = "COMP";
            e_.linha_comparacao[r] = true;
            // Moves, set and reset keep their own condition test; the shift block and the menu
            // element test the condition themselves (an if/else here would overwrite their word).
            if (k == TTipoElemento::MOV || k == TTipoElemento::MOVI || k == TTipoElemento::S ||
                k == TTipoElemento::RE || k == TTipoElemento::RBL || k == TTipoElemento::MENU)
                break;
            // The output is written on both branches, so the `default` case below must not assign
            // it again.
            add("if " + teste_condicao(ec[1]) + "{" + ec[2] + "=1;}");
            add("else {" + ec[2] + "=0;}");
            // Once per row, however many compare cells it holds: a second test would see the
            // output the first one wrote when the condition reads it.
            break;
        }
        switch (k) {
        case TTipoElemento::MOV:
        case TTipoElemento::MOVI: {
            const std::string move = k == TTipoElemento::MOVI ? movimento_indireto(r, ec[2]) : ec[2];
            // An empty condition means the move is unconditional.
            if (ec[1].empty())
                add(move);
            else
                add("if (" + ec[1] + "){" + move + "}");
            break;
        }
        case TTipoElemento::S:
            // Set and reset write only while the condition holds, and otherwise leave the output
            // as it was.
            add("if (" + ec[1] + ") {" + ec[2] + "=1;}");
            break;
        case TTipoElemento::RE:
            add("if (" + ec[1] + ") {" + ec[2] + "=0;}");
            break;
        case TTipoElemento::FMAT:
            // FMAT's statements come from its condition field and run on every scan with no test.
            for (auto& s : instrucoes(ec[1]))
                add(s);
            break;
        case TTipoElemento::MENU:
            return menu(r);
        case TTipoElemento::RBL: {
            const std::string d = decimal(numero_operando(p_.celula(7, r).operando));
            // The latch clears first: the condition may read the word this row shifts, and the
            // rung must see it as it was before the shift, as the simulation does.
            add("if (!" + ec[1] + ") {CL[" + d + "]=0;}");
            // When the condition rises, the first test shifts in a 1 if the data bit `ec[3]` is
            // true. It then sets CL, so the second test is skipped. When the data bit is false,
            // only the second test fires, shifting in a 0. Either way there is one shift per
            // rising edge.
            add("if (" + ec[3] + " & " + ec[1] + "& !CL[" + d + "]){");
            add(ec[2] + "=" + ec[2] + "<<1;");
            add(ec[2] + "|=(1<<0);");
            add("CL[" + d + "]=1;}");
            add("if (" + ec[1] + "& !CL[" + d + "]){");
            add(ec[2] + "=" + ec[2] + "<<1;");
            add("CL[" + d + "]=1;}");
            break;
        }
        case TTipoElemento::FMATU:
            for (auto& s : instrucoes(ec[2]))
                add("if (" + ec[1] + ") (" + s.substr(0, s.size() - 1) + ");");
            break;
        default:
            // A plain coil copies its condition, unless the compare if/else has already written
            // the output.
            if (!comparacao) add(ec[2] + "=" + ec[1] + ";");
            break;
        }
        return std::nullopt;
    }

    // An indirect move reads R or M at a memory's value, known only while the program runs: a
    // value outside the firmware's table moves nothing rather than read past it.
    std::string movimento_indireto(int r, const std::string& move) const {
        const Celula& cel = p_.celula(7, r);
        const auto fonte = le_parametro(cel.parametros[param::mov_p1], {O::M});
        const auto destino = le_parametro(cel.parametros[param::mov_p2], {O::M, O::L, O::R});
        // Without both an M source and an M, L or R destination, the move is left unguarded. L
        // destinations use the M table's size as their bound.
        if (!fonte || !destino) return move; // a constant source
        const int limite = destino->tipo == O::R ? e_.tabela_r : e_.tabela_m;
        // With the default R table, source M[3] and an R destination give "if (M[3]>=1 &&
        // M[3]<=100) " followed by the move.
        return "if (" + fonte->c() + ">=1 && " + fonte->c() + "<=" + decimal(limite) + ") " + move;
    }

    std::optional<ErroCompilacao> menu(int r) {
        const auto& ec = e_.expressoes_c[r];
        const int n = numero_operando(ec[3]);
        // Each rising edge of the condition shifts L[1] left once, and CL[1] latches it until the
        // condition drops.
        add("if (" + ec[1] + " & !CL[1]" + "){");
        add("L[1]=L[1]<<1;");
        add("RI[4]=0;");
        add("CL[1]=1;}");
        add("if (!" + ec[1] + "){CL[1]=0;}");
        for (int i = 1; i <= n; ++i)
            add("cont_menu[" + decimal(i) + "]=((L[1] &" + potencia(i) + ")&& (L[1] &" + potencia(i) + "));");
        // L[1] wraps around. With n=3 it goes 1, 2, 4, then 8 is greater than 4, so it returns to
        // 1.
        add("if (L[1]>" + potencia(n) + ") L[1]=1;");
        add("if (" + ec[1] + " & T[1]" + "){");
        for (int i = 1; i <= n; ++i)
            add("if (menu==" + decimal(i) + ") EEPROM_write(&E[" + decimal(i) + "],M[" + decimal(i) + "]);");
        add("lcd_wrcmd(0x0c);");
        add("posicao_display=0; }");
        add("IT[1]=(I[2] & I[3] & adj_menu) | (T[1] & !I[1]);");
        add("if (T[1]) CL[1]=1;");
        for (int i = 1; i <= n; ++i)
            if (auto erro = mensagem_menu(r, i)) return erro;
        ajuste_menu();
        return std::nullopt;
    }

    // Message i of a MENU row: "texto,tipo,multiplicador" after a leading field; type 1 shows the
    // text, 2 the text and M[i], 3 opens M[i] for adjustment.
    std::optional<ErroCompilacao> mensagem_menu(int r, int i) {
        std::array<std::string, 4> campo;
        int virgulas = 0;
        auto falha = [&](const char* texto) {
            return erro_em("Linha " + p_.cita_linha(r) + ", coluna 7: " + texto, r, 7);
        };
        // Comma-separated fields: 0 leading, 1 text, 2 type, 3 multiplier. Text after a fourth
        // comma is ignored.
        for (char ch : p_.mensagem_menu(i)) {
            if (ch == ',') {
                ++virgulas;
                continue;
            }
            if (virgulas > 3) continue;
            campo[virgulas] += ch;
            // The check runs after each character, so a type or multiplier longer than one
            // character fails. "12" is refused at its second character.
            if (virgulas == 2 && campo[2] != "1" && campo[2] != "2" && campo[2] != "3")
                return falha("Tipo de menu inválido !");
            if (virgulas == 3 && campo[3] != "0" && campo[3] != "1" && campo[3] != "2")
                return falha("Multiplicador inválido !");
        }
        // For example, "x,Nivel,2,1" passes and shows "Nivel" with M[i] using multiplier 1. A
        // missing text, type or multiplier is refused here.
        if (campo[1].empty() || campo[2].empty() || campo[3].empty())
            return falha("Falta paramentro mensagem!");
        // The text is escaped by `literal_c` before being placed inside a C string.
        const std::string si = decimal(i), texto = literal_c(campo[1]), mult = campo[3];
        const std::string linha_texto = "lcd_wrstring(\"" + texto + "\",0);";
        if (campo[2] == "1") {
            add("if (cont_menu[" + si + "] & menu!=" + si + " ) {");
            add(linha_texto);
            add("lcd_wrstring(\"        \",0xff);");
            add("adj_menu=0;");
            add("menu=" + si + ";}");
        } else if (campo[2] == "2") {
            add("if (cont_menu[" + si + "]" + " ) {");
            add(linha_texto);
            add("if (menu!=" + si + ") " + "lcd_wrstring(\"        \",0xff);");
            add("imprime_inteiro(M[" + si + "]," + mult + ");");
            add("adj_menu=0;");
            add("menu=" + si + ";}");
        } else {
            add("if (cont_menu[" + si + "] & menu!=" + si + "){");
            add("monta_menu(\"" + texto + "\",10," + si + "," + mult + ");");
            add("adj_menu=1;}");
        }
        return std::nullopt;
    }

    // The keys that adjust the shown memory digit by digit: the same lines for every MENU.
    void ajuste_menu() {
        // These lines use `aux` and `aux2`, which `programa` declares earlier in the same MENU
        // row. They also use `tecla`, `inicio_escrita` and `mod_adj_in`, which are not declared in
        // any generated line.
        static const char* const fixas[] = {"tecla=tecla+1;",
                                            "IT[2]= (!I[2] & !I[3]) | (T[1] & T[2]);",
                                            "if (I[2] & !I[3] & T[1] & T[2] & (tecla>100) ) {",
                                            "tecla=0;",
                                            "itoa(M[menu],aux,10);",
                                            "if (M[menu]<10) {",
                                            "aux[4]=0;",
                                            "aux[3]=aux[0];",
                                            "\taux[2]=aux2[0];",
                                            "aux[1]=aux2[0];",
                                            "\taux[0]=aux2[0];",
                                            "}else",
                                            "if (M[menu]<100) {",
                                            "\taux[4]=0;",
                                            "aux[3]=aux[1];",
                                            "aux[2]=aux[0];",
                                            "aux[1]=aux2[0];",
                                            "aux[0]=aux2[0];",
                                            "}else",
                                            "if (M[menu]<1000) {",
                                            "aux[4]=0;",
                                            "aux[3]=aux[2];",
                                            "aux[2]=aux[1];",
                                            "aux[1]=aux[0];",
                                            "aux[0]=aux2[0];}",
                                            "aux[posicao_display]++;",
                                            "if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;",
                                            "M[menu]=atoi(aux);",
                                            "lcd_wrstring(aux,inicio_escrita - posicao_display);",
                                            "if (multiplicador==1) lcd_wrstring(\"0\",0xff);",
                                            "lcd_set_col(inicio_escrita);}",
                                            "if (T[1] & !mod_adj_in) {",
                                            "lcd_wrcmd(0x0e);",
                                            "lcd_set_col(inicio_escrita);",
                                            "mod_adj_in=1;}",
                                            "mod_adj_in=T[1];",
                                            "if (I[3] & !I[2] & T[1]& T[2] & (tecla>100) ) {",
                                            "posicao_display=posicao_display+1;",
                                            "inicio_escrita=inicio_escrita+1;",
                                            "if (posicao_display> 3) {",
                                            "posicao_display=0;",
                                            "inicio_escrita=inicio_escrita-4;}",
                                            "lcd_set_col(inicio_escrita);",
                                            "tecla=0;}"};
        for (const char* l : fixas)
            add(l);
    }

    AnaliseRungs& a_;
    const LadderProgram& p_;
    const modelos::TModeloControlador& m_;
    const PlanilhaComunicacao& pl_;
    ExpressoesRungs& e_;
    std::vector<std::string> linhas_;
};

} // namespace

GeracaoC gera_codigo_c(AnaliseRungs& a, const LadderProgram& programa,
                       const modelos::TModeloControlador& modelo, const PlanilhaComunicacao& planilha,
                       ExpressoesRungs& expressoes) {
    // The output is reset first so rows from an earlier compile cannot remain. After an error, the
    // entries filled before the failing row are kept.
    expressoes = ExpressoesRungs{};
    return Gerador(a, programa, modelo, planilha, expressoes).gera();
}

} // namespace korvel::compiler
