#include "ide/compiler/reducao.h"

#include "ide/common/texto.h"
#include "ide/compiler/reducao_exata.h"

#include <vector>

namespace korvel::compiler {

using editor::LadderProgram;
using editor::num_linhas;
using editor::TTipoElemento;

namespace {

bool vazio(const std::string& t) {
    return t == "v";
}
bool liga(const std::string& m) {
    return m == "#";
}

void serie_linha(TabelaTermos& op, TabelaTermos& tc, int r) {
    int s = 1;
    bool iniciado = false;
    bool contado = false;
    int n = 0;
    std::string acc, acc_c;
    for (int c = 1; c < 7;) {
        if (!contado) {
            n = 0;
            int k = c;
            for (; k <= 6; ++k) {
                if (!vazio(op.termo(r, k))) ++n;
                if (liga(op.marca(r, k))) break;
            }
            contado = true;
        }
        if (!vazio(op.termo(r, c))) {
            if (iniciado) {
                acc += " AND " + op.termo(r, c);
                acc_c += " & " + tc.termo(r, c);
            } else if (n >= 2) {
                acc = "(" + op.termo(r, c);
                acc_c = "(" + tc.termo(r, c);
            } else {
                acc = op.termo(r, c);
                acc_c = tc.termo(r, c);
            }
            op.termo(r, c) = "v";
            tc.termo(r, c) = "v";
            iniciado = true;
        }
        if (liga(op.marca(r, c))) {
            if (acc.empty()) acc = "v", acc_c = "v";
            op.termo(r, s) = n >= 2 ? acc + ")" : acc;
            tc.termo(r, s) = n >= 2 ? acc_c + ")" : acc_c;
            n = 0;
            contado = false;
            iniciado = false;
            s = c + 1;
            acc.clear();
            acc_c.clear();
        }
        ++c;
        if (c == 7 && !acc.empty()) {
            if (n >= 2) {
                op.termo(r, s) = acc + ")";
                tc.termo(r, s) = acc_c + ")";
            } else if (n == 1) {
                op.termo(r, s) = acc;
                tc.termo(r, s) = acc_c;
            }
        }
    }
}

void marca(AnaliseRungs& a, int r, int c, const char* m) {
    a.tabela_operandos.marca(r, c) = m;
    a.tabela_c.marca(r, c) = m;
}

void paralelo_par(AnaliseRungs& a, const LadderProgram& p, int top, int low, int last) {
    auto& op = a.tabela_operandos;
    auto& tc = a.tabela_c;
    int col = 0, s0 = 1, t = 1, desacordo = 0;
    bool ambos = false;
    std::string acc_t, acc_l, acc_tc, acc_lc;
    while (col < 7) {
        ++col;
        if (!vazio(op.termo(top, col))) acc_t += op.termo(top, col), acc_tc += tc.termo(top, col);
        if (!vazio(op.termo(low, col))) acc_l += op.termo(low, col), acc_lc += tc.termo(low, col);
        if (!acc_t.empty() && !acc_l.empty()) ambos = true;
        const bool mt = liga(op.marca(top, col)), ml = liga(op.marca(low, col));
        if (mt != ml) ++desacordo;
        if (!(mt && ml) && col < 6) continue;
        // Stop column: both rows meet here, or the end of the contacts.
        if (col < 7 && desacordo == 0 && p.celula(col, low).tipo == TTipoElemento::vazio &&
            p.celula(col + 1, low).tipo == TTipoElemento::vazio)
            marca(a, low, col, "o");
        if (desacordo == 0 && ambos) {
            for (int j = s0; j <= col && j <= 6; ++j) {
                if (low != last && liga(op.marca(low + 1, j))) {
                    marca(a, top, j, "#");
                    marca(a, low, j, "o");
                } else {
                    marca(a, top, j, "o");
                    marca(a, low, j, "o");
                }
                if (col == 1) {
                    if (!vazio(op.termo(top, j))) {
                        acc_t = op.termo(top, j), acc_tc = tc.termo(top, j);
                        op.termo(top, j) = tc.termo(top, j) = "v";
                        t = s0;
                    }
                    if (!vazio(op.termo(low, j))) {
                        acc_l = op.termo(low, j), acc_lc = tc.termo(low, j);
                        op.termo(low, j) = tc.termo(low, j) = "v";
                    }
                }
                if (col >= j + 1 && col > 1) {
                    if (!vazio(op.termo(top, j + 1))) {
                        acc_t = op.termo(top, j + 1), acc_tc = tc.termo(top, j + 1);
                        op.termo(top, j + 1) = tc.termo(top, j + 1) = "v";
                        t = s0 + 1;
                    }
                    if (!vazio(op.termo(low, j + 1))) {
                        acc_l = op.termo(low, j + 1), acc_lc = tc.termo(low, j + 1);
                        op.termo(low, j + 1) = tc.termo(low, j + 1) = "v";
                    }
                }
            }
            op.termo(top, t) = "(" + acc_t + " OR " + acc_l + ")";
            tc.termo(top, t) = "(" + acc_tc + " | " + acc_lc + ")";
            op.termo(low, t) = tc.termo(low, t) = "v";
        }
        s0 = col;
        acc_t.clear(), acc_l.clear(), acc_tc.clear(), acc_lc.clear();
        desacordo = 0;
        ambos = false;
        if (col > 6) break;
    }
}

std::string onde_linha(const LadderProgram& p, int linha) {
    return "Rung da linha " + p.cita_linha(linha) + ": ";
}

} // namespace

void combina_serie(TabelaTermos& texto, TabelaTermos& c) {
    for (int r = 1; r <= num_linhas; ++r)
        serie_linha(texto, c, r);
}

namespace {

void combina_paralelo_rung(AnaliseRungs& a, const LadderProgram& p, int k) {
    const int top = a.inicio_rung[k];
    const int last = top + a.linhas_rung[k] - 1;
    for (int low = top + 1; low <= last; ++low) {
        paralelo_par(a, p, top, low, last);
        for (int r = top; r <= last; ++r)
            serie_linha(a.tabela_operandos, a.tabela_c, r);
    }
}

// Wires only: always true.
void sempre_verdadeira(AnaliseRungs& a, int k) {
    if (vazio(a.tabela_operandos.termo(k, 1)) && !vazio(a.tabela_operandos.termo(k, 7))) {
        a.tabela_operandos.termo(k, 1) = "1";
        a.tabela_c.termo(k, 1) = "1";
    }
}

} // namespace

void combina_paralelo(AnaliseRungs& a, const LadderProgram& p) {
    for (int k = 1; k <= num_linhas; ++k)
        if (a.linhas_rung[k] > 1) combina_paralelo_rung(a, p, k);
}

namespace {

// An output below the rung's first row: two coils on one condition, which no folding mends.
std::optional<ErroCompilacao> saida_abaixo(const AnaliseRungs& a, const LadderProgram& p, int k) {
    const int last = k + a.linhas_rung[k] - 1;
    for (int r = k + 1; r <= last; ++r)
        if (p.celula(7, r).tipo != TTipoElemento::vazio)
            return erro_em(onde_linha(p, k) + "mais de uma saída na mesma lógica (linha " + p.cita_linha(r) +
                               ").",
                           r, 7);
    return std::nullopt;
}

// Branch shapes the row-by-row reduction folds wrongly.
std::optional<ErroCompilacao> ramos_do_rung(const AnaliseRungs& a, const LadderProgram& p, int k) {
    const int last = k + a.linhas_rung[k] - 1;
    for (int r = k + 1; r <= last; ++r) {
        // The branch meets other rows at the columns a link touches; between two meeting
        // points (or the left rail and the first) the cells conduct in series.
        int inicio = 1;
        for (int c = 1; c <= 6; ++c) {
            const bool toca =
                (r < last && p.celula(c, r).ligacao_vertical) || p.celula(c, r - 1).ligacao_vertical;
            if (!toca) continue;
            int vazias = 0, fios = 0;
            for (int j = inicio; j <= c; ++j) {
                const auto t = p.celula(j, r).tipo;
                vazias += t == TTipoElemento::vazio;
                fios += t == TTipoElemento::H;
            }
            const int n = c - inicio + 1;
            if (vazias > 0 && vazias < n)
                return erro_em(onde_linha(p, k) + "ramo interrompido na linha " + p.cita_linha(r) +
                                   ", colunas " + decimal(inicio) + " a " + decimal(c) + ".",
                               r, c);
            if (fios == n)
                return erro_em(onde_linha(p, k) + "ramo só com ligações horizontais na linha " +
                                   p.cita_linha(r) + ", colunas " + decimal(inicio) + " a " + decimal(c) +
                                   ".",
                               r, c);
            inicio = c + 1;
        }
        // Beyond its last meeting point a branch leads nowhere: the reduction would still
        // join its contacts at column 6.
        for (int c = inicio; c <= 6; ++c) {
            const auto t = p.celula(c, r).tipo;
            if (t != TTipoElemento::vazio && t != TTipoElemento::H)
                return erro_em(onde_linha(p, k) + "ramo sem ligação à direita na linha " + p.cita_linha(r) +
                                   ", coluna " + decimal(c) + ".",
                               r, c);
        }
    }
    return std::nullopt;
}

// A term left in the rung anywhere but its first row's condition and output.
std::optional<ErroCompilacao> sobra_do_rung(const AnaliseRungs& a, const LadderProgram& p, int k) {
    const int last = k + a.linhas_rung[k] - 1;
    for (int r = k; r <= last; ++r)
        for (int c = 1; c <= 6; ++c) {
            if (r == k && c == 1) continue;
            if (!vazio(a.tabela_operandos.termo(r, c)))
                return erro_em(onde_linha(p, k) +
                                   "a lógica não pode ser reduzida a uma só condição (sobra \"" +
                                   a.tabela_operandos.termo(r, c) + "\" na linha " + p.cita_linha(r) +
                                   ", coluna " + decimal(c) + ").",
                               r, c);
        }
    return std::nullopt;
}

} // namespace

std::optional<ErroCompilacao> verifica_ramos(const AnaliseRungs& a, const LadderProgram& p) {
    for (int k = 1; k <= num_linhas; ++k) {
        if (a.linhas_rung[k] <= 1) continue;
        if (auto e = saida_abaixo(a, p, k)) return e;
        if (auto e = ramos_do_rung(a, p, k)) return e;
    }
    return std::nullopt;
}

std::optional<ErroCompilacao> conclui_reducao(AnaliseRungs& a, const LadderProgram& p) {
    for (int k = 1; k <= num_linhas; ++k) {
        if (a.linhas_rung[k] == 0) continue;
        if (auto e = sobra_do_rung(a, p, k)) return e;
        sempre_verdadeira(a, k);
    }
    return std::nullopt;
}

std::optional<ErroCompilacao> reduz(AnaliseRungs& a, const LadderProgram& p) {
    // The row-by-row reduction keeps its own texts where they are right; a rung it cannot fold is folded from
    // its circuit, read before the tables are rewritten. Rungs are judged in order, so the first broken one
    // is the one named.
    const AnaliseRungs desenho = a;
    std::vector<bool> pelo_circuito(num_linhas + 1, false);
    for (int k = 1; k <= num_linhas; ++k)
        if (a.linhas_rung[k] > 1 && !saida_abaixo(a, p, k) && ramos_do_rung(a, p, k)) pelo_circuito[k] = true;
    combina_serie(a.tabela_operandos, a.tabela_c);
    for (int k = 1; k <= num_linhas; ++k)
        if (a.linhas_rung[k] > 1 && !pelo_circuito[k]) combina_paralelo_rung(a, p, k);
    for (int k = 1; k <= num_linhas; ++k) {
        if (a.linhas_rung[k] == 0) continue;
        if (a.linhas_rung[k] > 1)
            if (auto e = saida_abaixo(a, p, k)) return e;
        std::optional<ErroCompilacao> erro = a.linhas_rung[k] > 1 ? ramos_do_rung(a, p, k) : std::nullopt;
        if (!erro) erro = sobra_do_rung(a, p, k);
        if (erro) {
            const auto condicao = dobra_circuito(desenho, p, k);
            if (!condicao) return erro;
            const int last = k + a.linhas_rung[k] - 1;
            for (int r = k; r <= last; ++r)
                for (int c = 1; c <= 6; ++c)
                    a.tabela_operandos.termo(r, c) = a.tabela_c.termo(r, c) = "v";
            a.tabela_operandos.termo(k, 1) = condicao->texto;
            a.tabela_c.termo(k, 1) = condicao->c;
        }
        sempre_verdadeira(a, k);
    }
    return std::nullopt;
}

} // namespace korvel::compiler
