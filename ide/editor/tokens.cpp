/*
 * Converts the ladder grid into two tables of text tokens and rebuilds grid rows from them, which
 * is also how rows are shifted for a row insert or delete. `monta_tabela_programa` writes one row
 * token plus two tokens per column into each table. `monta_linhas` reads them back cell by cell
 * through `monta_celula`, which turns the mnemonic, the ";"-separated parameter and the link flag
 * into a `Celula`. `insere_linha` and `elimina_linha` must take the tables before clearing rows
 * r..350, because the rebuild reads only from those tables. `TTabelaTokens` tracks the highest row
 * written, so clearing and rebuilding can stop there.
 */
#include "ide/editor/tokens.h"

#include "ide/common/texto.h"

#include <algorithm>
#include <stdexcept>

namespace korvel::editor {
namespace {

constexpr char cr = '\r';

// Every field is followed by ";", the last one too, so {"a", "b"} gives "a;b;".
std::string junta_campos(std::initializer_list<const std::string*> campos) {
    std::string s;
    for (const std::string* c : campos) {
        s += *c;
        s += ';';
    }
    return s;
}

// Chooses the parameter token for a cell's kind; any kind without a case writes the placeholder
// "v".
std::string parametro_do_tipo(const Celula& c) {
    const auto& p = c.parametros;
    switch (c.tipo) {
    case TTipoElemento::TON:
    case TTipoElemento::CNT:
    case TTipoElemento::RBL:
    case TTipoElemento::MENU:
        return p[param::preset];
    case TTipoElemento::COMP:
        return junta_campos({&p[param::comp_p1], &p[param::comp_op], &p[param::comp_p3]});
    case TTipoElemento::MOV:
    case TTipoElemento::MOVI:
        return junta_campos({&p[param::mov_p1], &p[param::mov_p2]});
    case TTipoElemento::MAT:
    case TTipoElemento::FMATU:
        // The result is stored before the fixed "=".
        return junta_campos({&p[param::mat_p1], &p[param::mat_op], &p[param::mat_p2], &p[param::mat_r],
                             &p[param::mat_igual]});
    default:
        return "v"; // also FMAT, which has no parameter of its own
    }
}

// The operand token: "v" for kinds without an operand, a fixed "H" for H, otherwise the cell's
// operand text.
std::string operando_do_tipo(const Celula& c) {
    switch (c.tipo) {
    case TTipoElemento::vazio:
    case TTipoElemento::AIN:
    case TTipoElemento::FMATU: // owns no operand label of its own
        return "v";
    case TTipoElemento::H:
        return "H";
    default:
        return c.operando;
    }
}

// Characters 4..11 of a fixed preset ("PT 100", "CP 7"); a memory preset ("PTM[5]") leaves the
// table alone. A text that is not a number gives 0.
void carrega_preset(PortaSimulacao& simulacao, operandos::TTipoOperando familia, int linha,
                    const std::string& texto) {
    // A third character 'M' marks a memory preset such as "PTM[5]"; for "PT 100" it is ' ', so the
    // number is read.
    if (texto.size() >= 3 && texto[2] == 'M') return;
    simulacao.define_preset(familia, linha, testa_inteiro(trecho(texto, 4, 11)).value_or(0));
}

// The MENU's message count drives loops over the ten messages: a count from a file that is not
// 0..10 is clamped (not a number gives 0).
std::string contagem_menu(const std::string& texto) {
    const auto n = testa_inteiro(texto);
    if (!n) return "0";
    // A count above the message limit becomes the limit as text; a count within it is kept exactly
    // as written.
    if (*n > num_mensagens_menu) return decimal(num_mensagens_menu);
    return texto;
}

// `textos_menu`: a MENU cell of this rebuild has already given the ten message texts.
void monta_celula(LadderProgram& programa, PortaSimulacao& simulacao, const TabelasPrograma& t, int i, int c,
                  int alvo, bool& textos_menu) {
    // Column c reads tokens 2c and 2c+1 of each table; for c = 3 that is tokens 6 and 7.
    const std::string& mnem = t.tabela_elementos(i, 2 * c);
    const std::string& parametro = t.tabela_elementos(i, 2 * c + 1);
    const std::string& operando = t.tabela_operandos(i, 2 * c);
    const bool ligacao = t.tabela_operandos(i, 2 * c + 1) == "V";

    // `alvo` is the grid row that receives the cell; it differs from table row i by the shift d.
    Celula& cel = programa.celula(c, alvo);
    const auto tipo = tipo_por_mnemonico(mnem);
    // A MENU landing below its allowed rows is not placed, so the cell keeps its cleared state.
    const bool menu_fora = tipo == TTipoElemento::MENU && alvo > ultima_linha_menu;
    // An unknown mnemonic (nullopt) or the empty kind leaves the cell as it is; only the link flag
    // below may still be set.
    if (tipo && *tipo != TTipoElemento::vazio && !menu_fora) {
        cel.tipo = *tipo;
        auto& p = cel.parametros;
        // Copies the ";" fields in order into the given parameter slots; a slot with no field left
        // keeps its value, so "5;" fills only the first slot.
        auto campos = [&](std::initializer_list<int> destinos) {
            const auto f = campos_ponto_virgula(parametro);
            std::size_t k = 0;
            for (int d : destinos) {
                if (k < f.size()) p[static_cast<std::size_t>(d)] = f[k];
                ++k;
            }
        };
        switch (*tipo) {
        case TTipoElemento::H:
            break;
        case TTipoElemento::TON:
            cel.operando = operando;
            p[param::preset] = parametro;
            carrega_preset(simulacao, operandos::TTipoOperando::T, alvo, parametro);
            break;
        case TTipoElemento::CNT:
            cel.operando = operando;
            p[param::preset] = parametro;
            carrega_preset(simulacao, operandos::TTipoOperando::C, alvo, parametro);
            break;
        case TTipoElemento::RBL:
            cel.operando = operando;
            p[param::preset] = parametro;
            break;
        case TTipoElemento::MAT:
            cel.operando = operando;
            campos({param::mat_p1, param::mat_op, param::mat_p2, param::mat_r, param::mat_igual});
            break;
        case TTipoElemento::FMATU:
            // Its operand token carries nothing (it owns no operand label when placed).
            campos({param::mat_p1, param::mat_op, param::mat_p2, param::mat_r, param::mat_igual});
            break;
        case TTipoElemento::MOV:
        case TTipoElemento::MOVI:
            cel.operando = operando;
            campos({param::mov_p1, param::mov_p2});
            break;
        case TTipoElemento::COMP:
            cel.operando = operando;
            campos({param::comp_p1, param::comp_op, param::comp_p3});
            break;
        case TTipoElemento::MENU: {
            cel.operando = operando;
            p[param::preset] = contagem_menu(parametro);
            // Every MENU row stores the one set of ten texts: the first MENU in grid order gives
            // it, later ones add nothing (appending each would grow the texts at every rebuild).
            if (!textos_menu && 2 * c + 2 <= num_tokens) {
                const auto msgs = campos_ponto_virgula(t.tabela_elementos(i, 2 * c + 2));
                // Messages missing from the token become empty, so all ten are always overwritten.
                for (int n = 1; n <= num_mensagens_menu; ++n)
                    programa.mensagem_menu(n) = static_cast<std::size_t>(n) <= msgs.size()
                                                    ? msgs[static_cast<std::size_t>(n - 1)]
                                                    : "";
                textos_menu = true;
            }
            break;
        }
        default: // NA, NF, B, S, RE, FMAT
            cel.operando = operando;
            break;
        }
    }
    // The link is only ever set here, never cleared, and even when the cell's kind was not placed.
    if (ligacao) cel.ligacao_vertical = true;
}

} // namespace

// Only rows up to `linhas_usadas_` can hold text, since every write goes through the counting
// `operator()`; the strings are cleared, not freed.
void TTabelaTokens::esvazia() {
    const auto fim = static_cast<std::size_t>(linhas_usadas_) * num_tokens;
    for (std::size_t i = 0; i < fim; ++i)
        dados_[i].clear();
    linhas_usadas_ = 0;
}

// Row-major position: row 2, token 1 gives (2 − 1) × 20 + 0 = 20.
std::size_t TTabelaTokens::indice(int linha, int token) {
    if (!contem(linha, token)) throw std::out_of_range("TTabelaTokens: índice fora da faixa");
    return static_cast<std::size_t>(linha - 1) * num_tokens + static_cast<std::size_t>(token - 1);
}

// Model 5, comment "X", row 1 gives "$05$X\r1"; model 12 gives "$12$X\r1"; row 3 gives "$X\r3".
std::string token_linha_operandos(int linha, std::string_view comentario, int tipo_controlador) {
    std::string s = "$";
    if (linha == 1) {
        if (tipo_controlador >= 0 && tipo_controlador <= 9) s += '0';
        s += decimal(tipo_controlador);
        s += '$';
    }
    s += comentario;
    s += cr;
    s += decimal(linha);
    return s;
}

std::string token_linha_elementos(int linha, std::string_view comentario) {
    std::string s = "$";
    s += comentario;
    s += cr;
    s += decimal(linha);
    return s;
}

TabelasPrograma monta_tabela_programa(const LadderProgram& programa) {
    TabelasPrograma t;
    monta_tabela_programa(programa, t);
    return t;
}

// Both tables are emptied first, so rows past `linhas` come out empty; `linhas` above 350 is
// capped at 350.
void monta_tabela_programa(const LadderProgram& programa, TabelasPrograma& t, int linhas) {
    t.tabela_operandos.esvazia();
    t.tabela_elementos.esvazia();
    for (int r = 1; r <= std::min(linhas, num_linhas); ++r) {
        const std::string& comentario = programa.rotulo_linha(r);
        t.tabela_operandos(r, 1) = token_linha_operandos(r, comentario, programa.tipo_controlador);
        t.tabela_elementos(r, 1) = token_linha_elementos(r, comentario);
        for (int c = 1; c <= num_colunas; ++c) {
            const Celula& cel = programa.celula(c, r);
            t.tabela_operandos(r, 2 * c) = operando_do_tipo(cel);
            t.tabela_operandos(r, 2 * c + 1) = cel.ligacao_vertical ? "V" : "L";
            t.tabela_elementos(r, 2 * c) = std::string(mnemonico(cel.tipo));
            t.tabela_elementos(r, 2 * c + 1) = parametro_do_tipo(cel);
            // Each MENU row writes the same ten messages into token 16, each followed by ";".
            if (cel.tipo == TTipoElemento::MENU) {
                std::string msgs;
                for (int n = 1; n <= num_mensagens_menu; ++n) {
                    msgs += programa.mensagem_menu(n);
                    msgs += ';';
                }
                t.tabela_elementos(r, token_mensagens_menu) = std::move(msgs);
            }
        }
    }
}

void monta_linhas(LadderProgram& programa, PortaSimulacao& simulacao, const TabelasPrograma& tabelas, int v,
                  int d, Progresso* progresso) {
    // A start row below 1 is raised to 1.
    if (v < 1) v = 1;
    // Table rows past this count hold nothing, so no cell is built for them, though progress still
    // advances and labels still move.
    const int linhas_com_tokens =
        std::max(tabelas.tabela_operandos.linhas_usadas(), tabelas.tabela_elementos.linhas_usadas());
    // Shared by the whole rebuild, so only the first MENU met gives the message texts.
    bool textos_menu = false;
    for (int i = v; i <= num_linhas; ++i) {
        // Row labels travel with their rows: bottom first when moving down.
        if (d >= 0) {
            // As i climbs from v, k falls from 350 to v. For d = +1, k = 350 is skipped (351 is
            // outside the grid), so row 350's label is lost; at k = v the label moves to v + 1 and
            // row v's label is then cleared unless v is 1.
            const int k = num_linhas - (i - v);
            if (k + d <= num_linhas) programa.rotulo_linha(k + d) = programa.rotulo_linha(k);
            if (i == num_linhas && v != 1) programa.rotulo_linha(v).clear();
        } else if (i - 1 >= 1) {
            // For d = −1 labels move up top first: with v = r + 1, label r + 1 goes to r, then r +
            // 2 to r + 1, and so on.
            programa.rotulo_linha(i - 1) = programa.rotulo_linha(i);
        }

        const int alvo = i + d;
        // For d = +1 table row 350 would land on grid row 351, so it is skipped and its content is
        // lost.
        if (alvo < 1 || alvo > num_linhas) continue;
        for (int c = 1; c <= num_colunas; ++c) {
            if (progresso) progresso->avanca(passo_celula_montada);
            // An empty table row builds nothing: the grid rows were cleared before.
            if (i <= linhas_com_tokens) monta_celula(programa, simulacao, tabelas, i, c, alvo, textos_menu);
        }
    }
}

// Advances progress once per cell of rows v..350 before the rows are cleared.
void apaga_linhas_a_partir(LadderProgram& programa, int v, Progresso* progresso) {
    if (v < 1) v = 1;
    if (progresso)
        for (int r = v; r <= num_linhas; ++r)
            for (int c = 1; c <= num_colunas; ++c)
                progresso->avanca(passo_celula_apagada);
    programa.apaga_linhas_a_partir(v);
}

EdicaoLinha insere_linha(LadderProgram& programa, PortaSimulacao& simulacao, int r) {
    EdicaoLinha e;
    // Row 1 or a row outside the grid gives back `feita` false with no refusal.
    if (r < 2 || r > num_linhas) return e;
    // A MENU has labels in rows 1..10 only: the rebuild would drop one moved past row 10.
    for (int x = std::max(r, ultima_linha_menu); x <= num_linhas; ++x)
        for (int c = 1; c <= num_colunas; ++c)
            if (programa.celula(c, x).tipo == TTipoElemento::MENU) {
                e.recusa = Mensagem{"Não é possível inserir uma linha: o elemento MENU deve ficar entre as "
                                    "linhas 1 e " +
                                        decimal(ultima_linha_menu) + " !",
                                    "Atenção !!!", TipoCaixa::titulada};
                return e;
            }
    // Taken before the clear, since the rebuild reads the cleared rows from this copy.
    const TabelasPrograma t = monta_tabela_programa(programa);
    programa.apaga_linhas_a_partir(r);
    monta_linhas(programa, simulacao, t, r, +1);
    e.feita = true;
    return e;
}

bool elimina_linha(LadderProgram& programa, PortaSimulacao& simulacao, int r) {
    if (r < 2 || r > num_linhas) return false;
    // Table row r is never read back: rebuilding from row r + 1 with d = −1 drops it, and grid row
    // 350 ends empty.
    const TabelasPrograma t = monta_tabela_programa(programa);
    programa.apaga_linhas_a_partir(r);
    monta_linhas(programa, simulacao, t, r + 1, -1);
    return true;
}

} // namespace korvel::editor
