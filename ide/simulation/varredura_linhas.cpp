/*
 * Turns one row of the compile's expressions into a LinhaVarredura that the scan can run without
 * reading text again. prepara_linha builds a single-use Preparo over the row's text columns (el_)
 * and C columns (ec_). prepara picks the output kind from the prefix of the output text. It
 * compiles the row's condition and any math statements into the shared Avaliador and reads operand
 * numbers with numero_apos. Nothing throws: the first reason for failure is kept in erro, and the
 * partly filled row is still returned.
 */
#include "ide/simulation/varredura_linhas.h"

#include "ide/common/texto.h"
#include "ide/operandos/operandos.h"
#include "ide/simulation/tabelas.h"

namespace korvel::simulation {

namespace {

// substr clamps to t's length, so a p longer than t just compares unequal.
bool comeca(std::string_view t, std::string_view p) {
    return t.substr(0, p.size()) == p;
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

using O = operandos::TTipoOperando;

// "L[2]" becomes "L2". This is the form deslocamento looks up among the evaluator's variables.
std::string sem_colchetes(std::string_view t) {
    std::string s;
    for (char c : t)
        if (c != '[' && c != ']') s += c;
    return s;
}

class Preparo {
public:
    // el_ and ec_ refer into e, so e must outlive the Preparo. Only the compare flag is copied up
    // front.
    Preparo(const compiler::ExpressoesRungs& e, int r, Avaliador& a)
        : el_(e.expressoes_linha[r]), ec_(e.expressoes_c[r]), r_(r), a_(a) {
        l_.comparacao = e.linha_comparacao[r];
    }

    LinhaVarredura prepara() {
        const std::string& saida = el_[2];
        // A row with no condition text or no output text stays nenhuma with no error; this holds
        // for FMAT too.
        if (el_[1].empty() || saida.empty()) return std::move(l_);
        // FMAT compiles ec_[1] as its statements and never compiles a condition.
        if (saida == "FMAT") {
            l_.saida = SaidaLinha::matematica;
            contas(ec_[1]);
            return std::move(l_);
        }
        if ((comeca(saida, "M[") || comeca(saida, "L[")) && saida.find('=') != std::string::npos &&
            saida.find(":=") == std::string::npos) {
            // A math block in the output column runs under its row's condition, as the firmware
            // runs it; its text form would otherwise read as a shift block on an L word.
            l_.saida = SaidaLinha::matematica_saida;
            // Statements come from ec_[2] here, not from ec_[1] as for FMAT. They are compiled
            // only when the condition compiled.
            if (condicao()) contas(ec_[2]);
            return std::move(l_);
        }
        if (comeca(saida, "MOV")) {
            l_.saida = SaidaLinha::movimento;
            if (condicao()) movimento(saida);
            return std::move(l_);
        }
        // Prefix order matters: "SQ" and "SR" are tested before "S", and "REQ" and "RER" before
        // "RE". "R" excludes "RE", so "RE5" reaches forcada as a reset.
        if (comeca(saida, "INT")) return numerada(SaidaLinha::temporizador, 3, num_variaveis);
        if (comeca(saida, "INC")) return numerada(SaidaLinha::contador, 3, num_variaveis);
        if (comeca(saida, "SQ")) return numerada(SaidaLinha::set_q, 2, num_variaveis);
        if (comeca(saida, "REQ")) return numerada(SaidaLinha::reset_q, 3, num_variaveis);
        if (comeca(saida, "CR")) return numerada(SaidaLinha::bobina_cr, 2, num_variaveis);
        if (comeca(saida, "Q")) return numerada(SaidaLinha::bobina_q, 1, num_variaveis);
        // Relay forms: a number that does not convert has its own messages, given by the scan.
        if (comeca(saida, "SR")) return rele(SaidaLinha::set_r, 2);
        if (comeca(saida, "RER")) return rele(SaidaLinha::reset_r, 3);
        if (comeca(saida, "R") && !comeca(saida, "RE")) return rele(SaidaLinha::bobina_r, 1);
        if (comeca(saida, "S")) return forcada(SaidaLinha::set, 1);
        if (comeca(saida, "RE")) return forcada(SaidaLinha::reset, 2);
        if (comeca(saida, "L")) return deslocamento(saida);
        return std::move(l_);
    }

private:
    // Only the first reason is kept, so a later failure in the same row never overwrites it.
    void falha(std::string motivo) {
        if (l_.erro.empty()) l_.erro = std::move(motivo);
    }

    // The row's condition: a compare rung (or any condition holding a compare block) from its
    // C form, every other from its text form.
    bool condicao() {
        const bool usa_c = l_.comparacao || el_[1].find("COMP") != std::string::npos;
        const std::string texto = usa_c ? traduz_comparacao(ec_[1]) : el_[1];
        std::string erro;
        // On success l_.condicao holds the evaluator index. On failure the reason quotes the text,
        // and callers return before reading operands.
        if (auto i = a_.tenta_compilar(texto, &erro)) {
            l_.condicao = *i;
            return true;
        }
        falha(erro + " (\"" + texto + "\")");
        return false;
    }

    // "INT12" with prefix 3 gives 12, accepted when it lies in 1..maximo. The preset is read even
    // when the number fails.
    LinhaVarredura numerada(SaidaLinha s, std::size_t prefixo, int maximo) {
        l_.saida = s;
        if (!condicao()) return std::move(l_);
        const auto n = numero_apos(el_[2], prefixo);
        if (!n || *n < 1 || *n > maximo)
            falha("operando \"" + el_[2] + "\" fora da faixa 1 a " + decimal(maximo) + ".");
        else
            l_.numero = static_cast<int>(*n);
        preset();
        return std::move(l_);
    }

    // A set or reset on an input, a timer or counter number, or an L word.
    LinhaVarredura forcada(SaidaLinha s, std::size_t prefixo) {
        l_.saida = s;
        if (!condicao()) return std::move(l_);
        // Reads what follows "S" or "RE" as an I, T, C or L operand; its type picks the Familia.
        const auto op =
            operandos::le_operando(std::string_view(el_[2]).substr(prefixo), {O::I, O::T, O::C, O::L});
        if (!op) {
            falha("operando \"" + el_[2].substr(prefixo) + "\" inválido.");
            return std::move(l_);
        }
        l_.familia = op->tipo == O::I   ? Familia::I
                     : op->tipo == O::T ? Familia::T
                     : op->tipo == O::C ? Familia::C
                                        : Familia::L;
        l_.numero = op->numero;
        return std::move(l_);
    }

    LinhaVarredura rele(SaidaLinha s, std::size_t prefixo) {
        l_.saida = s;
        if (!condicao()) return std::move(l_);
        // "SR7" with prefix 2 gives 7. A value above 1000000 is capped at 1000000, which keeps the
        // int cast in range.
        const auto n = numero_apos(el_[2], prefixo);
        // -1: does not convert; out of range is the scan's to report too.
        l_.numero = !n ? -1 : (*n > 1000000 ? 1000000 : static_cast<int>(*n));
        return std::move(l_);
    }

    void preset() {
        const std::string& p = ec_[3];
        // Only timer and counter rows read a preset. A 'M' at index 2 marks a memory preset;
        // anything else is read as a fixed number.
        if (l_.saida != SaidaLinha::temporizador && l_.saida != SaidaLinha::contador) return;
        if (p.size() > 2 && p[2] == 'M') {
            // "PTM[5]": from the fifth character up to the last but one.
            const auto k =
                p.size() > 5 ? numero_apos(std::string_view(p).substr(4, p.size() - 5), 0) : std::nullopt;
            // Tracing "PTM[5]": size 6, substr(4, 1) is "5", so memory 5. It must lie in
            // 1..num_memorias.
            if (!k || *k < 1 || *k > num_memorias)
                falha("preset \"" + p + "\" fora da faixa M1 a M" + decimal(num_memorias) + ".");
            else
                l_.memoria_preset = static_cast<int>(*k);
        } else if (p.size() > 3) {
            // "PT 30" gives 30 from index 3 on. No digits, or a value past the int32 maximum,
            // leaves preset_fixo at -1 without an error.
            if (auto k = numero_apos(p, 3); k && *k <= 2147483647)
                l_.preset_fixo = static_cast<std::int32_t>(*k);
        }
    }

    // Walks the C text one character at a time. Text before '=' is the destination; text up to '&'
    // or the end is the expression. Brackets, braces, parentheses, spaces and the letters l, o, n,
    // g are dropped. "M[1]=M[2]+3&M[3]=4" gives M1 := "M2+3" and then M3 := "4".
    void contas(const std::string& ec) {
        std::string col;
        ContaLinha conta;
        bool com_destino = false;
        // Closes one statement. Without a destination or an expression it records an error and
        // adds nothing.
        auto fecha = [&] {
            if (!com_destino || col.empty()) {
                falha("conta sem destino ou sem expressão (\"" + ec + "\").");
                return;
            }
            std::string erro;
            if (auto i = a_.tenta_compilar(col, &erro)) {
                conta.indice = *i;
                l_.contas.push_back(conta);
            } else {
                falha(erro + " (\"" + col + "\")");
            }
            col.clear();
            com_destino = false;
        };
        for (std::size_t i = 0; i < ec.size(); ++i) {
            const char ch = ec[i];
            if (ch == '=') {
                // For col "M12", digits after the letter give 12. The letter picks memory
                // (1..num_memorias) or L word (1..num_palavras_l).
                const auto d = col.empty() ? std::nullopt : numero_apos(col, 1);
                // An L word result goes to the L word, as the firmware stores it.
                conta.palavra_l = !col.empty() && col[0] == 'L';
                const int maximo = conta.palavra_l ? num_palavras_l : num_memorias;
                if (col.empty() || (col[0] != 'M' && col[0] != 'L') || !d || *d < 1 || *d > maximo) {
                    falha("destino da conta \"" + col + "\" inválido.");
                    // A bad destination stops the whole scan. Statements already closed stay in
                    // l_.contas.
                    return;
                }
                conta.destino = static_cast<int>(*d);
                com_destino = true;
                col.clear();
            } else if (ch == '&') {
                fecha();
            } else if (ch != '(' && ch != ')' && ch != '[' && ch != ']' && ch != ' ' && ch != '{' &&
                       ch != '}' && ch != 'l' && ch != 'o' && ch != 'n' && ch != 'g') {
                col += ch;
            }
            // The last character closes the final statement, unless it is '&', which has already
            // closed it.
            if (i + 1 == ec.size() && ch != '&') fecha();
        }
        // Since falha keeps the first reason, this message appears only when no statement failed
        // with its own reason.
        if (l_.contas.empty()) falha("linha de conta vazia.");
    }

    void movimento(const std::string& saida) {
        l_.indireto = comeca(saida, "MOVI");
        // After "MOV" or "MOVI" the text splits at ":=". The left side must be M, L or R, and R is
        // allowed only in the indirect form.
        const std::string_view resto = std::string_view(saida).substr(l_.indireto ? 4 : 3);
        const auto igual = resto.find(":=");
        if (igual == std::string_view::npos) {
            falha("movimento \"" + saida + "\" ilegível.");
            return;
        }
        const auto destino = operandos::le_parametro(resto.substr(0, igual), {O::M, O::L, O::R});
        const std::string_view fonte = resto.substr(igual + 2);
        if (!destino || (destino->tipo == O::R && !l_.indireto)) {
            falha("destino do movimento \"" + saida + "\" inválido.");
            return;
        }
        l_.destino = destino->tipo == O::M   ? DestinoMovimento::memoria
                     : destino->tipo == O::L ? DestinoMovimento::palavra_l
                                             : DestinoMovimento::rele;
        l_.numero_destino = destino->numero;
        // A source made only of digits is a constant, tried before it is read as an operand. A
        // number past 4294967295 falls through to le_parametro.
        if (auto k = numero_apos(fonte, 0)) {
            l_.fonte = FonteMovimento::constante;
            l_.numero_fonte = *k;
            return;
        }
        const auto f = operandos::le_parametro(fonte, {O::M, O::L, O::CA, O::AT});
        // The source may be M, L, CA or AT, but not an L word in the indirect form.
        if (!f || (f->tipo == O::L && l_.indireto)) {
            falha("origem do movimento \"" + saida + "\" inválida.");
            return;
        }
        l_.fonte = f->tipo == O::M    ? FonteMovimento::memoria
                   : f->tipo == O::L  ? FonteMovimento::palavra_l
                   : f->tipo == O::CA ? FonteMovimento::contador
                                      : FonteMovimento::temporizador;
        l_.numero_fonte = f->numero;
    }

    LinhaVarredura deslocamento(const std::string& saida) {
        l_.saida = SaidaLinha::deslocamento;
        if (!condicao()) return std::move(l_);
        // "L3" with prefix 1 gives word 3, which must lie in 1..num_palavras_l.
        const auto d = numero_apos(saida, 1);
        if (!d || *d < 1 || *d > num_palavras_l) {
            falha("palavra \"" + saida + "\" fora da faixa L1 a L" + decimal(num_palavras_l) + ".");
            return std::move(l_);
        }
        l_.numero = static_cast<int>(*d);
        if (ec_[3].empty()) {
            falha("bloco de deslocamento \"" + saida + "\" sem entrada.");
            return std::move(l_);
        }
        // The input label from ec_[3], brackets dropped, resolves to a pointer into the
        // evaluator's variables. It is null when not found.
        l_.entrada = a_.variaveis().procura(sem_colchetes(ec_[3]));
        if (!l_.entrada) falha("entrada \"" + ec_[3] + "\" do bloco de deslocamento fora da faixa.");
        l_.entrada_palavra_l = l_.entrada && a_.variaveis().eh_palavra_l(l_.entrada);
        return std::move(l_);
    }

    // Columns used: el_[1] condition text and el_[2] output text; ec_[1] C condition or FMAT
    // statements, ec_[2] output-column statements, ec_[3] preset or shift input.
    const std::array<std::string, 3>& el_;
    const std::array<std::string, 11>& ec_;
    [[maybe_unused]] int r_;
    Avaliador& a_;
    LinhaVarredura l_;
};

} // namespace

// Accumulates decimal digits after prefixo. An empty remainder, any non-digit (including a sign)
// or a value over 4294967295 gives nullopt, so v never overflows int64. "INC007" with prefix 3
// gives 7.
std::optional<std::int64_t> numero_apos(std::string_view t, std::size_t prefixo) {
    if (t.size() <= prefixo) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t.substr(prefixo)) {
        if (!digito(c)) return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > 4294967295LL) return std::nullopt;
    }
    return v;
}

std::string traduz_comparacao(std::string_view c) {
    std::string s;
    s.reserve(c.size() * 2);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const char ch = c[i];
        const char prox = i + 1 < c.size() ? c[i + 1] : '\0';
        switch (ch) {
        case '[':
        case ']':
            break;
        case '&':
            if (prox == '&') ++i;
            s += " AND ";
            break;
        case '|':
            if (prox == '|') ++i;
            s += " OR ";
            break;
        // '!' followed by '=' becomes "<>" rather than NOT, so "a!=b" reads "a<>b".
        case '!':
            if (prox == '=') {
                ++i;
                s += "<>";
            } else {
                s += " NOT ";
            }
            break;
        // Both "=" and "==" give one '='.
        case '=':
            if (prox == '=') ++i;
            s += '=';
            break;
        default:
            s += ch;
        }
    }
    return s;
}

// The returned row copies its values out of the Preparo, so it does not refer into e. entrada
// points into the evaluator's variables.
LinhaVarredura prepara_linha(const compiler::ExpressoesRungs& e, int r, Avaliador& avaliador) {
    return Preparo(e, r, avaliador).prepara();
}

} // namespace korvel::simulation
