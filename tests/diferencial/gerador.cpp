#include "tests/diferencial/gerador.h"

#include "ide/compiler/compilador.h"
#include "ide/modelos/limites.h"
#include "tests/compiler/construtor.h"

#include <algorithm>
#include <random>
#include <set>

namespace korvel::teste {

using namespace korvel::compiler::teste;
using editor::num_colunas;
using editor::num_linhas;

// Where the two roads may rightly differ, the generator stays out:
//  - the controller's int is 16 bits, the simulation's 32: values stay far below 32767. Memories
//    M1..M4 ("base") only take constants 0..100, AT and CA (at most 100: presets stay <= 100);
//    M5..M8 take one +, -, * or / of two base values or constants (|x| <= 10000); M9 and M10 count
//    by at most 3 per scan (a few hundred scans). L3, the only word math reads, stays within an
//    int's range as a signed value (a base value op a constant, a base value moved in, counting by
//    at most 3), so reading it into a memory keeps the same low 16 bits on both roads; it may be
//    negative (the controller's unsigned word wraps, the simulation keeps the low 32 bits). It is
//    never divided (C divides the word unsigned) and compared with constants only (C compares it
//    unsigned against a memory).
//  - MOVI: the index memory takes constants on both sides of the model's R and M table sizes, 0
//    and negative values; M5..M8 also serve as indexes (negative, beyond every table). A MOVI
//    writes M5..M8 or R1..R8 only, so it feeds nothing that math reads.
//  - division: only by the constants 1..9 (a zero divisor stops the simulation, the controller
//    goes on with garbage).
//  - the PI block owns M11..M25 on both roads and computes in float on the chip: not used.
//  - a timer or counter number has one TON or CNT row (the simulation keeps presets and count
//    edges per row, the controller per number).
namespace {

class Sorteio {
public:
    Sorteio(editor::LadderProgram& p, int modelo, std::uint64_t semente)
        : p_(p), modelo_(modelo), rng_(semente) {
        const auto l = modelos::limites_operandos(modelo);
        tabela_r_ = l ? l->R : 0;
        tabela_m_ = l ? l->M : 0;
    }

    void gera(int rungs) {
        int r = 1;
        for (int k = 0; k < rungs && r + 2 <= num_linhas; ++k) {
            for (int tentativa = 0; tentativa < 8; ++tentativa) {
                const int usadas = rung(r);
                if (compilado()) {
                    r += usadas;
                    break;
                }
                for (int i = r; i < r + usadas; ++i)
                    limpa_linha(i);
                desfaz_blocos();
            }
        }
    }

private:
    int n(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    bool chance(double q) { return std::bernoulli_distribution(q)(rng_); }
    std::string s(int v) { return std::to_string(v); }

    bool compilado() {
        const auto res = compiler::compila(p_, modelo_);
        return !res.erro;
    }
    void limpa_linha(int r) {
        for (int c = 1; c <= num_colunas; ++c)
            p_.celula(c, r) = editor::Celula{};
    }
    void desfaz_blocos() {
        timers_ = timers_antes_;
        contadores_ = contadores_antes_;
    }

    std::string base() { return "M[" + s(n(1, 4)) + "]"; }
    std::string constante(int a, int b) { return "K" + s(n(a, b)); }

    std::string contato() {
        switch (n(0, 9)) {
        case 0:
        case 1:
        case 2:
            return "I" + s(n(1, num_entradas));
        case 3:
            return "Q" + s(n(1, num_saidas));
        case 4:
        case 5:
            return "R" + s(n(1, num_reles));
        case 6:
            return "T" + s(n(1, num_timers));
        case 7:
            return (chance(0.5) ? "C" : "CR") + s(n(1, num_contadores));
        default:
            return "L" + s(n(1, num_palavras)) + "/" + s(n(1, 8));
        }
    }

    // A compare operand; an L word only against a constant.
    void comparacao(int c, int r) {
        static const char* const ops[] = {"<", ">", "="};
        const std::string op = ops[n(0, 2)];
        if (chance(0.15)) {
            comp(p_, c, r, "L[3]", op, constante(0, 300));
            return;
        }
        auto lado = [&]() -> std::string {
            switch (n(0, 4)) {
            case 0:
                return "M[" + s(n(1, num_memorias)) + "]";
            case 1:
                return base();
            case 2:
                return "CA[" + s(n(1, num_contadores)) + "]";
            case 3:
                return "AT[" + s(n(1, num_timers)) + "]";
            default:
                return constante(0, 60);
            }
        };
        const std::string a = lado();
        comp(p_, c, r, a, op, lado());
    }

    // The condition cells of row r, columns 1..ultima (wires after them up to column 6).
    void serie(int r, int ultima, bool com_comparacao) {
        for (int c = 1; c <= ultima; ++c) {
            if (com_comparacao && chance(0.12))
                comparacao(c, r);
            else
                celula(p_, c, r, (chance(0.3) ? "/" : "") + contato());
        }
        for (int c = ultima + 1; c < num_colunas; ++c)
            celula(p_, c, r, "-");
    }

    // A math statement: "res = a op b" in the ranges above.
    struct Conta {
        std::string res, a, op, b;
    };
    Conta conta() {
        static const char* const ops[] = {"+", "-", "*", "/"};
        const char* mais_menos = chance(0.5) ? "+" : "-";
        switch (n(0, 8)) {
        case 0: { // accumulator
            const std::string m = "M[" + s(n(9, 10)) + "]";
            return {m, m, mais_menos, constante(1, 3)};
        }
        case 1: // an L word from a base value
            return {"L[3]", base(), ops[n(0, 2)], constante(0, 100)};
        case 2: // a negative L word
            return {"L[3]", constante(0, 20), "-", base()};
        case 3: // an L word counting
            return {"L[3]", "L[3]", mais_menos, constante(1, 3)};
        case 4: // an L word back into a memory
            return {"M[" + s(n(5, 8)) + "]", "L[3]", mais_menos, chance(0.5) ? base() : constante(0, 100)};
        default: {
            const std::string op = ops[n(0, 3)];
            const std::string a = chance(0.7) ? base() : constante(0, 100);
            const std::string b = op == "/" ? constante(1, 9) : chance(0.6) ? base() : constante(0, 100);
            return {"M[" + s(n(5, 8)) + "]", a, op, b};
        }
        }
    }

    // The index memory from a constant around the tables, or a negative one.
    void indice(int r) {
        const std::string m = "M[" + s(memoria_indice) + "]";
        if (chance(0.15)) {
            mat(p_, 7, r, m, constante(0, 3), "-", constante(4, 9));
            return;
        }
        const int perto[] = {0, 1, 2, 7, tabela_r_, tabela_r_ + 1, tabela_m_, tabela_m_ + 1};
        mov(p_, r, false, "K" + s(perto[n(0, 7)]), m);
    }

    // MOVI: the index memory (or M5..M8, or a base value) into M5..M8 or R1..R8.
    void indireto(int r) {
        if (chance(0.35)) {
            indice(r);
            return;
        }
        const int k = n(0, 9);
        const std::string fonte = k < 6   ? "M[" + s(memoria_indice) + "]"
                                  : k < 8 ? "M[" + s(n(5, 8)) + "]"
                                          : base();
        const std::string destino = chance(0.5) ? "M[" + s(n(5, 8)) + "]" : "R[" + s(n(1, num_reles)) + "]";
        mov(p_, r, true, fonte, destino);
    }

    std::string preset(const char* familia, int maximo_fixo) {
        if (chance(0.3)) return std::string(familia) + "M[" + s(n(1, 4)) + "]";
        return std::string(familia) + " " + s(n(0, maximo_fixo));
    }

    // Every family a set or reset takes. A timer or counter number may have its block or not; an
    // input holds what the coil wrote until the next scan reads it again (both roads take every
    // input afresh before each scan, as the controller's board gives them).
    std::string alvo_set_reset() {
        switch (n(0, 5)) {
        case 0:
            return "Q" + s(n(1, num_saidas));
        case 1:
            return "R" + s(n(1, num_reles));
        case 2:
            return "I" + s(n(1, num_entradas));
        case 3:
            return "T" + s(n(1, num_timers));
        case 4:
            return "C" + s(n(1, num_contadores));
        default:
            return "L" + s(n(1, num_palavras));
        }
    }

    // One rung from row r; returns the rows it takes.
    int rung(int r) {
        timers_antes_ = timers_;
        contadores_antes_ = contadores_;
        const int tipo = n(0, 99);
        if (tipo < 8) { // math every scan: one or two MAT blocks, no condition
            const int blocos = chance(0.4) ? 2 : 1;
            for (int c = blocos + 1; c < num_colunas; ++c)
                celula(p_, c, r, "-");
            for (int c = 1; c <= blocos; ++c) {
                const Conta a = conta();
                mat(p_, c, r, a.res, a.a, a.op, a.b);
            }
            return 1;
        }
        const int ultima = n(1, 4);
        serie(r, ultima, true);
        int usadas = 1;
        if (chance(0.35)) { // a parallel branch under columns a..b
            const int a = n(1, ultima), b = n(a, ultima);
            for (int c = a; c <= b; ++c)
                celula(p_, c, r + 1, (chance(0.3) ? "/" : "") + contato());
            p_.celula(b, r).ligacao_vertical = true;
            if (a > 1) p_.celula(a - 1, r).ligacao_vertical = true;
            usadas = 2;
        }
        saida(r, tipo);
        return usadas;
    }

    void saida(int r, int tipo) {
        if (tipo < 30) {
            const int k = n(0, 2);
            const std::string alvo = k == 0   ? "Q" + s(n(1, num_saidas))
                                     : k == 1 ? "R" + s(n(1, num_reles))
                                              : "CR" + s(n(1, num_contadores));
            celula(p_, 7, r, alvo);
        } else if (tipo < 45) {
            celula(p_, 7, r, (chance(0.5) ? "S:" : "R:") + alvo_set_reset());
        } else if (tipo < 57 && timers_.size() < num_timers) {
            int t;
            do
                t = n(1, num_timers);
            while (timers_.count(t));
            timers_.insert(t);
            celula(p_, 7, r, "T" + s(t) + "|" + preset("PT", 90));
        } else if (tipo < 69 && contadores_.size() < num_contadores) {
            int c;
            do
                c = n(1, num_contadores);
            while (contadores_.count(c));
            contadores_.insert(c);
            celula(p_, 7, r, "C" + s(c) + "|" + preset("CP", 6));
        } else if (tipo < 76) {
            // A whole L word as the input counts by its bit 0 (L3 is the word math writes).
            const int k = n(0, 9);
            const std::string entrada = k < 5   ? "I" + s(n(1, num_entradas))
                                        : k < 8 ? "R" + s(n(1, num_reles))
                                                : "L" + s(n(1, num_palavras));
            celula(p_, 7, r, "L" + s(n(1, 2)) + "|" + entrada);
        } else if (tipo < 80) {
            indireto(r);
        } else if (tipo < 88) {
            switch (n(0, 3)) {
            case 0:
                mov(p_, r, false, constante(0, 100), base());
                break;
            case 1:
                mov(p_, r, false, "CA[" + s(n(1, num_contadores)) + "]", base());
                break;
            case 2:
                mov(p_, r, false, "AT[" + s(n(1, num_timers)) + "]", base());
                break;
            default:
                mov(p_, r, false, base(), "L[3]");
                break;
            }
        } else {
            const Conta a = conta();
            mat(p_, 7, r, a.res, a.a, a.op, a.b);
        }
    }

    editor::LadderProgram& p_;
    int modelo_;
    int tabela_r_ = 0, tabela_m_ = 0;
    std::mt19937_64 rng_;
    std::set<int> timers_, contadores_, timers_antes_, contadores_antes_;
};

std::string texto_celula(const editor::Celula& c) {
    using editor::TTipoElemento;
    namespace param = editor::param;
    const auto& pr = c.parametros;
    switch (c.tipo) {
    case TTipoElemento::vazio:
        return ".";
    case TTipoElemento::H:
        return "---";
    case TTipoElemento::NA:
        return "[" + c.operando + "]";
    case TTipoElemento::NF:
        return "[/" + c.operando + "]";
    case TTipoElemento::COMP:
        return "[" + pr[param::comp_p1] + pr[param::comp_op] + pr[param::comp_p3] + "]";
    case TTipoElemento::MAT:
        return "[" + pr[param::mat_r] + "=" + pr[param::mat_p1] + pr[param::mat_op] + pr[param::mat_p2] + "]";
    case TTipoElemento::FMAT:
        return "(FMAT)";
    case TTipoElemento::B:
        return "(" + c.operando + ")";
    case TTipoElemento::S:
        return "(S " + c.operando + ")";
    case TTipoElemento::RE:
        return "(R " + c.operando + ")";
    case TTipoElemento::TON:
    case TTipoElemento::CNT:
        return "(" + std::string(c.tipo == TTipoElemento::TON ? "TON " : "CNT ") + c.operando + " " +
               pr[param::preset] + ")";
    case TTipoElemento::RBL:
        return "(RBL " + c.operando + " IN " + pr[param::preset] + ")";
    case TTipoElemento::MOV:
    case TTipoElemento::MOVI:
        return std::string(c.tipo == TTipoElemento::MOV ? "(MOV " : "(MOVI ") + pr[param::mov_p1] + " -> " +
               pr[param::mov_p2] + ")";
    case TTipoElemento::MENU:
        return "(MENU " + c.operando + " " + pr[param::preset] + ")";
    case TTipoElemento::FMATU:
        return "(" + pr[param::mat_r] + "=" + pr[param::mat_p1] + pr[param::mat_op] + pr[param::mat_p2] + ")";
    default:
        return "?" + c.operando;
    }
}

} // namespace

void gera_programa(editor::LadderProgram& p, int modelo, std::uint64_t semente, int rungs) {
    p = editor::LadderProgram{};
    p.tipo_controlador = modelo;
    Sorteio(p, modelo, semente).gera(rungs);
}

int rungs_que_cabem(unsigned bytes) {
    constexpr unsigned fixos = 200, por_rung = 120;
    constexpr int maximo = 24;
    if (bytes <= fixos + por_rung) return 1;
    return std::min(maximo, static_cast<int>((bytes - fixos) / por_rung));
}

std::string texto_programa(const editor::LadderProgram& p) {
    std::string s;
    for (int r = 1; r <= num_linhas; ++r) {
        bool vazia = true;
        for (int c = 1; c <= num_colunas; ++c)
            vazia = vazia && p.celula(c, r).tipo == editor::TTipoElemento::vazio;
        if (vazia) continue;
        char rotulo[8];
        std::snprintf(rotulo, sizeof rotulo, "L%03d", r);
        s += rotulo;
        for (int c = 1; c <= num_colunas; ++c) {
            s += ' ';
            s += texto_celula(p.celula(c, r));
            if (p.celula(c, r).ligacao_vertical) s += '|';
        }
        s += '\n';
        if (p.celula(num_colunas, r).tipo == editor::TTipoElemento::MENU)
            for (int i = 1; i <= editor::num_mensagens_menu; ++i)
                if (!p.mensagem_menu(i).empty())
                    s += "     message " + std::to_string(i) + ": " + p.mensagem_menu(i) + "\n";
    }
    return s;
}

} // namespace korvel::teste
