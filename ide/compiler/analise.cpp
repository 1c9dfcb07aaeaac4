/*
 * Walks the grid rung by rung and turns each cell into two terms: the text form that the evaluator
 * and the debug poll read, and the C form that the firmware gets. analisa_rungs first groups rows
 * into rungs and resets every link marker. It then hands each cell of a kept rung to one Tradutor,
 * which checks the element and its operands and returns both terms. A refusal is written straight
 * into the analysis's own error through the reference the Tradutor holds, and the analysis stops
 * at that cell, so earlier cells stay translated.
 */
#include "ide/compiler/analise.h"

#include "ide/common/texto.h"
#include "ide/operandos/operandos.h"

namespace korvel::compiler {

using editor::Celula;
using editor::LadderProgram;
using editor::num_colunas;
using editor::num_linhas;
using editor::TTipoElemento;
namespace param = editor::param;
using O = operandos::TTipoOperando;
using operandos::indice_na_faixa;
using operandos::le_numero;
using operandos::le_operando;
using operandos::le_parametro;

// Every token of every row starts as "v", so rows outside every rung and tokens nobody writes read
// as empty terms.
TabelaTermos::TabelaTermos() {
    for (auto& l : linhas_)
        l.fill("v");
}

// Every refusal of the analysis goes through here, so all of them share titulo_erro and the titled
// box style.
ErroCompilacao erro_em(std::string texto, int linha, int coluna) {
    return ErroCompilacao{Mensagem{std::move(texto), titulo_erro, TipoCaixa::titulada}, linha, coluna};
}

namespace {

// Location prefix of every cell refusal; the row text comes from cita_linha rather than from the
// bare number.
std::string onde(const LadderProgram& p, int linha, int coluna) {
    return "Linha " + p.cita_linha(linha) + ", coluna " + decimal(coluna) + ": ";
}

// The two forms of one cell: texto for the evaluator's text table, c for the generated C.
struct Termos {
    std::string texto;
    std::string c;
};

using TermosOuRecusa = std::optional<Termos>; // nullopt: refused, `erro` set

// True when any cell of the row carries a vertical link, which joins the row to the next one; both
// the segmentation and the MAT placement check rely on this.
bool liga_abaixo(const LadderProgram& p, int linha) {
    for (int c = 1; c <= num_colunas; ++c)
        if (p.celula(c, linha).ligacao_vertical) return true;
    return false;
}

// Translates one cell at a time. c_ and r_ remember the current cell so that every refusal can
// point at it. Failures are only written into the shared error and never cleared, so the caller
// must stop after the first nullopt.
class Tradutor {
public:
    Tradutor(const LadderProgram& p, std::optional<ErroCompilacao>& erro) : p_(p), erro_(erro) {}

    // Placement is checked before operands. Elements that tipo_saida accepts, plus RBL, MENU and
    // FMAT, may stand only in column 7. Column 7 takes only those, an H link or nothing.
    TermosOuRecusa traduz(int c, int r) {
        c_ = c;
        r_ = r;
        const Celula& cel = p_.celula(c, r);
        const bool saida = editor::tipo_saida(cel.tipo) || cel.tipo == TTipoElemento::RBL ||
                           cel.tipo == TTipoElemento::MENU || cel.tipo == TTipoElemento::FMAT;
        if (saida && c != num_colunas) return recusa("elemento de saída fora da coluna 7.");
        if (!saida && c == num_colunas && cel.tipo != TTipoElemento::vazio && cel.tipo != TTipoElemento::H)
            return recusa("elemento de entrada na coluna de saída.");
        // A MAT row's statements run every scan and are cut apart at "&": any other term in the row
        // would reach C as a broken or meaningless statement.
        if (c != num_colunas && p_.celula(num_colunas, r).tipo == TTipoElemento::FMAT &&
            cel.tipo != TTipoElemento::MAT && cel.tipo != TTipoElemento::H &&
            cel.tipo != TTipoElemento::vazio)
            return recusa("a linha de um bloco MAT só aceita blocos MAT e ligações horizontais.");
        const std::string& t = cel.operando;
        switch (cel.tipo) {
        case TTipoElemento::NA:
        case TTipoElemento::NF:
            return contato(t, cel.tipo == TTipoElemento::NF);
        case TTipoElemento::B: {
            // A simple coil on T, C or L would be read as a timer, counter or shift block.
            auto op = le_operando(t, {O::I, O::Q, O::R, O::CR});
            if (!op) {
                if (le_operando(t, {O::T, O::C, O::L}))
                    return recusa("bobina simples não aceita operando T, C ou L (\"" + t + "\").");
                return operando_invalido(t);
            }
            // The text term is the operand as typed; only the C term comes from the parsed
            // operand.
            return Termos{t, op->c()};
        }
        // Set and reset also accept T, C and L. The text term puts S or RE in front of the
        // operand, so S on Q1 gives "SQ1".
        case TTipoElemento::S:
        case TTipoElemento::RE: {
            auto op = le_operando(t, {O::I, O::Q, O::R, O::T, O::C, O::L});
            if (!op) return operando_invalido(t);
            return Termos{(cel.tipo == TTipoElemento::S ? "S" : "RE") + t, op->c()};
        }
        case TTipoElemento::TON:
            return bloco_contagem(cel, O::T, "PT");
        case TTipoElemento::CNT:
            return bloco_contagem(cel, O::C, "CP");
        // RBL's operand must be an L word, and its preset field must hold a readable input
        // operand.
        case TTipoElemento::RBL: {
            auto op = le_operando(t, {O::L});
            if (!op) return operando_invalido(t);
            if (!le_operando(cel.parametros[param::preset], {O::I, O::Q, O::R, O::T, O::C, O::L}))
                return recusa("entrada do RBL inválida (\"" + cel.parametros[param::preset] + "\").");
            return Termos{t, op->c()};
        }
        // MENU may stand only up to row ultima_linha_menu. Its count must parse within
        // num_mensagens_menu and be at least 1, so a count of 0 is refused.
        case TTipoElemento::MENU: {
            if (r > editor::ultima_linha_menu) return recusa("MENU fora das linhas 1 a 10.");
            const auto& n = cel.parametros[param::preset];
            auto conta = le_numero(n, editor::num_mensagens_menu);
            if (!conta || *conta < 1)
                return recusa("número de mensagens do MENU inválido (\"" + n + "\"), deve ser de 1 a 10.");
            // The element's operand "Zi" comes from the program file; only its letter matters.
            if (t.empty() || t[0] != 'Z') return operando_invalido(t);
            return Termos{t, std::string(trecho(t, 1, 1)) + "[" + std::string(trecho(t, 2, 4)) + "]"};
        }
        case TTipoElemento::COMP:
            return comparador(cel);
        case TTipoElemento::MOV:
        case TTipoElemento::MOVI:
            return movimento(cel);
        // MAT must stand alone: a vertical link from this row or from the row above would join it
        // to another row. Its row must also end in FMAT.
        case TTipoElemento::MAT:
            if ((r < num_linhas && liga_abaixo(p_, r)) || (r > 1 && liga_abaixo(p_, r - 1)))
                return recusa("bloco MAT numa linha ligada a outra por ligação vertical.");
            if (p_.celula(num_colunas, r).tipo != TTipoElemento::FMAT)
                return recusa("bloco MAT numa linha com outra saída na coluna 7.");
            return matematica(cel);
        // FMATU gets the same operand checks as MAT but none of MAT's row placement checks.
        case TTipoElemento::FMATU:
            return matematica(cel);
        case TTipoElemento::FMAT:
            return Termos{"FMAT", "F[MAT]"};
        case TTipoElemento::AIN:
            return recusa("elemento AIN não é suportado.");
        // Empty cells, H links and any other element type give the empty term "v" in both forms.
        default:
            return Termos{"v", "v"};
        }
    }

private:
    // Stores the refusal with the current cell's location and returns nullopt, which is the signal
    // analisa_rungs stops on.
    TermosOuRecusa recusa(std::string texto) {
        erro_ = erro_em(onde(p_, r_, c_) + texto, r_, c_);
        return std::nullopt;
    }
    // An empty operand or "?" is reported as undefined rather than as invalid.
    TermosOuRecusa operando_invalido(const std::string& t) {
        if (t.empty() || t == "?") return recusa("operando não definido.");
        return recusa("operando inválido (\"" + t + "\").");
    }

    // Contacts read I, Q, R, T, C, CR or L, and a bit suffix is allowed. For a bit the mask is
    // 2^(bit-1): bit 4 of L3 gives mask 8, text "(L3 AND 8)" and C "((L[3] & 8)&& (L[3] & 8))". NF
    // then puts "NOT " before the text and "!" before the C. The debug poll looks for the family
    // letter right after those four characters.
    TermosOuRecusa contato(const std::string& t, bool nf) {
        auto op = le_operando(t, {O::I, O::Q, O::R, O::T, O::C, O::CR, O::L}, true);
        // A contact reads one bit of an L word, as the editor enforces: the C would read a whole
        // word bitwise in one place and cut to a byte in another, the simulation as non-zero.
        if (!op || (op->tipo == O::L && op->bit == 0)) return operando_invalido(t);
        Termos s;
        if (op->bit > 0) {
            const std::string p = decimal(1LL << (op->bit - 1));
            const std::string w = "L[" + decimal(op->numero) + "]";
            s.texto = "(L" + decimal(op->numero) + " AND " + p + ")";
            s.c = "((" + w + " & " + p + ")&& (" + w + " & " + p + "))";
        } else {
            s.texto = t;
            s.c = op->c();
        }
        if (nf) {
            s.texto = "NOT " + s.texto;
            s.c = "!" + s.c;
        }
        return s;
    }

    // For TON and CNT the operand must belong to the block's own family, and the preset must pass
    // le_preset with the block's prefix: PT for timers, CP for counters.
    TermosOuRecusa bloco_contagem(const Celula& cel, O familia, const char* prefixo) {
        auto op = le_operando(cel.operando, {familia});
        if (!op) return operando_invalido(cel.operando);
        if (!le_preset(cel.parametros[param::preset], prefixo))
            return recusa("preset inválido (\"" + cel.parametros[param::preset] + "\").");
        return Termos{cel.operando, op->c()};
    }

    // Only the word "COMP" goes into the text form; the operands stay out of it, which is why the
    // debug poll reads the compare captions separately. The C form is the comparison in
    // parentheses with = written as ==, so operands a and b give "(a==b)".
    TermosOuRecusa comparador(const Celula& cel) {
        const auto& p1 = cel.parametros[param::comp_p1];
        const auto& o = cel.parametros[param::comp_op];
        const auto& p3 = cel.parametros[param::comp_p3];
        auto a = le_parametro(p1, {O::M, O::K, O::CA, O::AT, O::L});
        if (!a) return parametro_invalido(p1);
        auto b = le_parametro(p3, {O::M, O::K, O::CA, O::AT, O::L});
        if (!b) return parametro_invalido(p3);
        if (o != "<" && o != ">" && o != "=")
            return recusa("operador de comparação inválido (\"" + o + "\").");
        return Termos{"COMP", "(" + a->c() + (o == "=" ? "==" : o) + b->c() + ")"};
    }

    // MOVI narrows the source, since L is not allowed, and widens the destination, since R is
    // allowed. The text term is MOV or MOVI, then the destination, ":=" and the source, all
    // spelled in C form. The C term is a plain assignment.
    TermosOuRecusa movimento(const Celula& cel) {
        const bool indireto = cel.tipo == TTipoElemento::MOVI;
        const auto& s = cel.parametros[param::mov_p1];
        const auto& d = cel.parametros[param::mov_p2];
        auto fonte_lida = indireto ? le_parametro(s, {O::M, O::K, O::CA, O::AT})
                                   : le_parametro(s, {O::M, O::K, O::CA, O::AT, O::L});
        if (!fonte_lida) return parametro_invalido(s);
        auto destino_lido = indireto ? le_parametro(d, {O::M, O::L, O::R}) : le_parametro(d, {O::M, O::L});
        if (!destino_lido) return parametro_invalido(d);
        const std::string fonte = fonte_lida->c();
        const std::string destino = destino_lido->c();
        const std::string prefixo = indireto ? "MOVI" : "MOV";
        Termos t{prefixo + destino + ":=" + fonte, destino + "=" + fonte + ";"};
        // Only an M source makes the move indirect; a K, CA or AT source under MOVI stays a plain
        // copy.
        if (indireto && fonte_lida->tipo == O::M) {
            // The source names an index into R or M.
            t.c = destino + "=" + (destino_lido->tipo == O::R ? "R[" : "M[") + fonte + "];";
        }
        return t;
    }

    // The result must be M or L, the operands M, K or L, and the operator one of + - * /. With an
    // L result, each operand in the C form gets "{long}" in front of it, giving
    // res={long}a+{long}b. The text form carries no such mark.
    TermosOuRecusa matematica(const Celula& cel) {
        const auto& r = cel.parametros[param::mat_r];
        const auto& p1 = cel.parametros[param::mat_p1];
        const auto& o = cel.parametros[param::mat_op];
        const auto& p2 = cel.parametros[param::mat_p2];
        auto res = le_parametro(r, {O::M, O::L});
        if (!res) return parametro_invalido(r);
        auto a = le_parametro(p1, {O::M, O::K, O::L});
        if (!a) return parametro_invalido(p1);
        auto b = le_parametro(p2, {O::M, O::K, O::L});
        if (!b) return parametro_invalido(p2);
        if (o != "+" && o != "-" && o != "*" && o != "/")
            return recusa("operador matemático inválido (\"" + o + "\").");
        const std::string longo = res->tipo == O::L ? "{long}" : "";
        return Termos{res->c() + "=" + a->c() + o + b->c(),
                      res->c() + "=" + longo + a->c() + o + longo + b->c()};
    }

    TermosOuRecusa parametro_invalido(const std::string& t) {
        return recusa("parâmetro inválido ou não definido (\"" + t + "\").");
    }

    // The fixed form is tried first because "PT 100" also starts with "PT" and would otherwise be
    // read as a memory reference and fail. substr(2) skips the prefix, which works because both
    // prefixes are two letters.
    static bool le_preset(const std::string& p, const char* prefixo) {
        // "PT 100" (fixed) or "PTM[5]" (from memory).
        const std::string fixo = std::string(prefixo) + " ";
        if (p.rfind(fixo, 0) == 0)
            return indice_na_faixa(O::K, std::string_view(p).substr(fixo.size())).has_value();
        if (p.rfind(prefixo, 0) == 0) return le_parametro(std::string_view(p).substr(2), {O::M}).has_value();
        return false;
    }

    // Both are references, so a Tradutor must not outlive the program it reads or the AnaliseRungs
    // whose erro it fills.
    const LadderProgram& p_;
    std::optional<ErroCompilacao>& erro_;
    int c_ = 0;
    int r_ = 0;
};

} // namespace

AnaliseRungs analisa_rungs(const LadderProgram& p) {
    AnaliseRungs a;
    // Segmentation: a rung is a maximal run of rows joined by vertical links.
    for (int s = 1; s <= num_linhas;) {
        int fim = s;
        while (fim < num_linhas && liga_abaixo(p, fim))
            ++fim;
        // A lone row is kept only if the index of its column-7 element lies within 4 to 17; any
        // group of two or more linked rows is always kept. Only the first row of a group gets an
        // entry, so the rows inside it keep 0.
        const int n = fim - s + 1;
        const auto k7 = editor::indice(p.celula(num_colunas, s).tipo);
        if (n == 1 && (k7 < 4 || k7 > 17)) {
            a.linhas_rung[s] = 0;
            a.inicio_rung[s] = 0;
        } else {
            a.linhas_rung[s] = n;
            a.inicio_rung[s] = s;
        }
        s = fim + 1;
    }
    // Before any rung is translated, every cell marker in both tables starts as "o", as do tokens
    // 16 to 19 of the C table. Dropped rows and rows after a refusal therefore still carry
    // markers.
    for (int r = 1; r <= num_linhas; ++r)
        for (int c = 1; c <= num_colunas; ++c)
            a.tabela_c.marca(r, c) = "o", a.tabela_operandos.marca(r, c) = "o";
    for (int r = 1; r <= num_linhas; ++r)
        for (int k = 16; k <= 19; ++k)
            a.tabela_c(r, k) = "o";

    Tradutor tradutor(p, a.erro);
    // Only the first rows of kept rungs have a nonzero count, so k visits each kept rung once and
    // the inner loops cover its rows.
    for (int k = 1; k <= num_linhas; ++k) {
        if (a.linhas_rung[k] == 0) continue;
        const int fim = k + a.linhas_rung[k] - 1;
        for (int r = k; r <= fim; ++r) {
            // Token 1 of each row in a rung is set to the empty term in both tables before the
            // row's cells are filled.
            a.tabela_operandos(r, 1) = "v";
            a.tabela_c(r, 1) = "v";
            for (int c = 1; c <= num_colunas; ++c) {
                const Celula& cel = p.celula(c, r);
                if (cel.tipo == TTipoElemento::vazio && r == k) {
                    // Every rung's first row must be complete, not only the program's first.
                    a.erro = erro_em(onde(p, r, c) + "Primeira linha do Rung de estar completa", r, c);
                    return a;
                }
                // On a refusal the Tradutor has already stored the error in a.erro; the tables
                // keep what was translated up to this cell.
                auto termos = tradutor.traduz(c, r);
                if (!termos) return a;
                a.tabela_operandos.termo(r, c) = termos->texto;
                a.tabela_c.termo(r, c) = termos->c;
                // An empty column-7 cell keeps its "o" marker.
                if (cel.tipo == TTipoElemento::vazio && c == num_colunas) continue;
                // A link under row 350 joins nothing and marks nothing.
                const bool liga =
                    (r < fim && cel.ligacao_vertical) || (r > k && p.celula(c, r - 1).ligacao_vertical);
                // A cell is marked "#" when a link leaves it downward or arrives from the same
                // column above, counted only inside the rung. The C table copies the text table's
                // marker.
                a.tabela_operandos.marca(r, c) = liga ? "#" : "o";
                a.tabela_c.marca(r, c) = a.tabela_operandos.marca(r, c);
            }
        }
    }
    return a;
}

// Scans upward to the nearest kept rung start, then checks that the row lies inside that rung.
// With a 3-row rung starting at 5, row 7 gives 5 and row 9 gives 0, provided no kept rung starts
// at rows 6 to 9.
int rung_da_linha(const AnaliseRungs& a, int linha) {
    for (int s = linha; s >= 1; --s)
        if (a.linhas_rung[s] > 0) return linha < s + a.linhas_rung[s] ? s : 0;
    return 0;
}

} // namespace korvel::compiler
