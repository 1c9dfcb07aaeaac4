#include "ide/compiler/reducao.h"

#include "ide/common/texto.h"
#include "ide/compiler/condicao_celulas.h"
#include "ide/compiler/reducao_exata.h"
#include "ide/compiler/reducao_operandos.h"

#include <cstddef>
#include <string>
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

// The row-by-row reduction works on one table at a time: `reduz` runs it on cell marks, and both forms
// of every result follow from them.
void serie_linha(TabelaTermos& op, int r) {
    int s = 1;
    bool iniciado = false;
    bool contado = false;
    int n = 0;
    std::string acc;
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
                acc.append(" AND ").append(op.termo(r, c));
            } else if (n >= 2) {
                acc.assign(1, '(').append(op.termo(r, c));
            } else {
                acc = std::move(op.termo(r, c));
            }
            op.termo(r, c) = "v";
            iniciado = true;
        }
        if (liga(op.marca(r, c))) {
            if (acc.empty()) acc = "v";
            if (n >= 2) acc += ')';
            op.termo(r, s) = std::move(acc);
            n = 0;
            contado = false;
            iniciado = false;
            s = c + 1;
            acc.clear();
        }
        ++c;
        if (c == 7 && !acc.empty()) {
            if (n >= 2) {
                acc += ')';
                op.termo(r, s) = std::move(acc);
            } else if (n == 1) {
                op.termo(r, s) = std::move(acc);
            }
        }
    }
}

void paralelo_par(TabelaTermos& op, const LadderProgram& p, int top, int low, int last) {
    int col = 0, s0 = 1, t = 1, desacordo = 0;
    bool ambos = false;
    std::string acc_t, acc_l;
    while (col < 7) {
        ++col;
        if (!vazio(op.termo(top, col))) acc_t += op.termo(top, col);
        if (!vazio(op.termo(low, col))) acc_l += op.termo(low, col);
        if (!acc_t.empty() && !acc_l.empty()) ambos = true;
        const bool mt = liga(op.marca(top, col)), ml = liga(op.marca(low, col));
        if (mt != ml) ++desacordo;
        if (!(mt && ml) && col < 6) continue;
        // Stop column: both rows meet here, or the end of the contacts.
        if (col < 7 && desacordo == 0 && p.celula(col, low).tipo == TTipoElemento::vazio &&
            p.celula(col + 1, low).tipo == TTipoElemento::vazio)
            op.marca(low, col) = "o";
        if (desacordo == 0 && ambos) {
            for (int j = s0; j <= col && j <= 6; ++j) {
                if (low != last && liga(op.marca(low + 1, j))) {
                    op.marca(top, j) = "#";
                    op.marca(low, j) = "o";
                } else {
                    op.marca(top, j) = "o";
                    op.marca(low, j) = "o";
                }
                if (col == 1) {
                    if (!vazio(op.termo(top, j))) {
                        acc_t = std::move(op.termo(top, j));
                        op.termo(top, j) = "v";
                        t = s0;
                    }
                    if (!vazio(op.termo(low, j))) {
                        acc_l = std::move(op.termo(low, j));
                        op.termo(low, j) = "v";
                    }
                }
                if (col >= j + 1 && col > 1) {
                    if (!vazio(op.termo(top, j + 1))) {
                        acc_t = std::move(op.termo(top, j + 1));
                        op.termo(top, j + 1) = "v";
                        t = s0 + 1;
                    }
                    if (!vazio(op.termo(low, j + 1))) {
                        acc_l = std::move(op.termo(low, j + 1));
                        op.termo(low, j + 1) = "v";
                    }
                }
            }
            std::string& junto = op.termo(top, t);
            junto.assign(1, '(').append(acc_t).append(" OR ").append(acc_l) += ')';
            op.termo(low, t) = "v";
        }
        s0 = col;
        acc_t.clear(), acc_l.clear();
        desacordo = 0;
        ambos = false;
        if (col > 6) break;
    }
}

std::string onde_linha(const LadderProgram& p, int linha) {
    return "Rung da linha " + p.cita_linha(linha) + ": ";
}

void combina_paralelo_rung(TabelaTermos& op, const LadderProgram& p, int top, int last) {
    for (int low = top + 1; low <= last; ++low) {
        paralelo_par(op, p, top, low, last);
        for (int r = top; r <= last; ++r)
            serie_linha(op, r);
    }
}

// An output below the rung's first row: two coils on one condition, which no folding mends.
std::optional<ErroCompilacao> saida_abaixo(const LadderProgram& p, int k, int last) {
    for (int r = k + 1; r <= last; ++r)
        if (p.celula(7, r).tipo != TTipoElemento::vazio)
            return erro_em(onde_linha(p, k) + "mais de uma saída na mesma lógica (linha " + p.cita_linha(r) +
                               ").",
                           r, 7);
    return std::nullopt;
}

// Branch shapes the row-by-row reduction folds wrongly.
std::optional<ErroCompilacao> ramos_do_rung(const LadderProgram& p, int k, int last) {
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
std::optional<ErroCompilacao> sobra_do_rung(const TabelaTermos& op, const std::vector<DuasFormas>& termos,
                                            const LadderProgram& p, int k, int last) {
    for (int r = k; r <= last; ++r)
        for (int c = 1; c <= 6; ++c) {
            if (r == k && c == 1) continue;
            if (!vazio(op.termo(r, c)))
                return erro_em(onde_linha(p, k) +
                                   "a lógica não pode ser reduzida a uma só condição (sobra \"" +
                                   substitui_marcas(op.termo(r, c), termos).texto + "\" na linha " +
                                   p.cita_linha(r) + ", coluna " + decimal(c) + ").",
                               r, c);
        }
    return std::nullopt;
}

// Shapes whose row-by-row result, when it leaves nothing over and no branch check has failed, is the
// circuit's condition by the way it is built. A single row, complete: its contacts in series. Two rows
// whose lower one has no link of its own: each of the lower row's branches runs between two links (or
// the rail and a link) that both rows share, and the merge ORs it with the first row's stretch between
// the same two, then joins the stretches in series, which is the circuit.
bool linha_a_linha_certa(const LadderProgram& p, int k, int n) {
    if (n > 2) return false;
    for (int c = 1; c <= 6; ++c)
        if (p.celula(c, k).tipo == TTipoElemento::vazio || (n == 2 && p.celula(c, k + 1).ligacao_vertical))
            return false;
    return true;
}

// The row-by-row reduction of the rung's rows k..last, on the cell marks in `op`: a broken branch, or a
// term it leaves over, is its refusal.
std::optional<ErroCompilacao> reduz_linhas(TabelaTermos& op, const std::vector<DuasFormas>& termos,
                                           const LadderProgram& p, int k, int last) {
    std::optional<ErroCompilacao> erro;
    if (last > k) erro = ramos_do_rung(p, k, last);
    for (int r = k; r <= last; ++r)
        serie_linha(op, r);
    if (last > k && !erro) combina_paralelo_rung(op, p, k, last);
    if (!erro) erro = sobra_do_rung(op, termos, p, k, last);
    return erro;
}

// Marks in place of the terms of the rows k..last, each naming its cell, which `termos` and `folhas`
// then hold.
void marca_celulas(TabelaTermos& op, TabelaTermos& tc, int k, int last, std::vector<DuasFormas>& termos,
                   FolhasCelulas& folhas) {
    for (int r = k; r <= last; ++r)
        for (int c = 1; c <= 6; ++c) {
            if (vazio(op.termo(r, c))) continue;
            const int n = static_cast<int>(termos.size());
            termos.push_back({std::move(op.termo(r, c)), std::move(tc.termo(r, c))});
            op.termo(r, c) = marca_celula(n);
            folhas(c, r) = n;
        }
}

} // namespace

std::optional<ErroCompilacao> reduz(AnaliseRungs& a, const LadderProgram& p) {
    auto& op = a.tabela_operandos;
    auto& tc = a.tabela_c;
    // The row-by-row reduction runs on marks that name each cell: its result then reads as a tree over the
    // cells, to be checked against the circuit's own fold, and gives both forms by putting the terms back.
    std::vector<DuasFormas> termos;
    termos.reserve(static_cast<std::size_t>(6 * num_linhas));
    FolhasCelulas folhas;
    for (int k = 1; k <= num_linhas; ++k)
        if (a.linhas_rung[k] > 0) marca_celulas(op, tc, k, k + a.linhas_rung[k] - 1, termos, folhas);

    // Rungs are judged in order, so the first broken one is the one named.
    ArvoreCondicao arvore;
    DobraCircuito circuito_de;
    ComparaOperandos operandos;
    for (int k = 1; k <= num_linhas; ++k) {
        const int n = a.linhas_rung[k];
        if (n == 0) continue;
        const int last = k + n - 1;
        if (n > 1)
            if (auto e = saida_abaixo(p, k, last)) return e;
        std::optional<ErroCompilacao> erro = reduz_linhas(op, termos, p, k, last);

        // Where the row-by-row result is not plainly the circuit, it stands only when it is the circuit's own
        // condition: cell for cell, or else over the operands the cells read.
        arvore.limpa();
        std::optional<int> circuito;
        bool pelo_circuito = erro.has_value();
        if (!erro && !linha_a_linha_certa(p, k, n)) {
            const auto linha_a_linha = le_condicao(op.termo(k, 1), arvore);
            circuito = circuito_de.dobra(p, k, n, folhas, arvore);
            pelo_circuito = !linha_a_linha || !circuito || !arvore.mesma(*linha_a_linha, *circuito);
            std::optional<bool> pelos_operandos;
            if (pelo_circuito && linha_a_linha)
                pelos_operandos = operandos.mesma(k, n, folhas, termos, arvore, *linha_a_linha, circuito_de);
            if (pelos_operandos == true) pelo_circuito = false;
            // Past the comparison's budget the row-by-row text is not known to be the circuit's condition:
            // the circuit's own fold stands where there is one, and a bridge, which only that text could
            // fold, is refused for having more operands than can be checked.
            const bool sem_resposta = linha_a_linha && !pelos_operandos;
            if (pelo_circuito && !circuito)
                erro = erro_em(onde_linha(p, k) + (sem_resposta
                                                       ? "a lógica tem operandos demais para ser verificada."
                                                       : "a lógica não pode ser reduzida a uma só condição."),
                               k, 1);
        } else if (erro) {
            circuito = circuito_de.dobra(p, k, n, folhas, arvore);
        }
        if (pelo_circuito && !circuito) return erro;

        for (int r = k; r <= last; ++r)
            for (int c = 1; c <= 6; ++c) {
                tc.marca(r, c) = op.marca(r, c);
                if (pelo_circuito || vazio(op.termo(r, c))) {
                    op.termo(r, c) = tc.termo(r, c) = "v";
                    continue;
                }
                auto formas = substitui_marcas(op.termo(r, c), termos);
                op.termo(r, c) = std::move(formas.texto);
                tc.termo(r, c) = std::move(formas.c);
            }
        if (pelo_circuito) {
            auto condicao = arvore.escreve(*circuito, termos);
            op.termo(k, 1) = std::move(condicao.texto);
            tc.termo(k, 1) = std::move(condicao.c);
        } else if (vazio(op.termo(k, 1)) && !vazio(op.termo(k, 7))) {
            // Wires only: always true.
            op.termo(k, 1) = tc.termo(k, 1) = "1";
        }
    }
    return std::nullopt;
}

std::optional<DuasFormas> reduz_linha_a_linha(const AnaliseRungs& a, const LadderProgram& p, int k) {
    const int n = a.linhas_rung[k];
    if (n == 0) return std::nullopt;
    const int last = k + n - 1;
    if (n > 1 && saida_abaixo(p, k, last)) return std::nullopt;
    TabelaTermos op = a.tabela_operandos, tc = a.tabela_c;
    std::vector<DuasFormas> termos;
    FolhasCelulas folhas;
    marca_celulas(op, tc, k, last, termos, folhas);
    if (reduz_linhas(op, termos, p, k, last)) return std::nullopt;
    if (vazio(op.termo(k, 1))) return DuasFormas{"1", "1"};
    return substitui_marcas(op.termo(k, 1), termos);
}

} // namespace korvel::compiler
