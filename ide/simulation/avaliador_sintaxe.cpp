/*
 * Compiles an expression text into the postfix code of ExpressaoCompilada by recursive descent,
 * reading one token ahead. avanca scans the next token into atual_. The grammar methods call one
 * another from lowest to highest precedence, and each appends instructions to saida_ as its
 * operands are read. pilha_ tracks the height of the emitted stack and its peak becomes
 * profundidade, while nivel_ bounds the recursion. Several rewrites fold the last instructions in
 * place, and every failure throws ErroExpressao with a 1-based position.
 */
#include "ide/simulation/avaliador_sintaxe.h"

#include <charconv>
#include <cmath>
#include <string>

namespace korvel::simulation {

ErroExpressao::ErroExpressao(const std::string& detalhe)
    : std::runtime_error(prefixo_erro_expressao + detalhe) {}

namespace {

enum class Simbolo : std::uint8_t {
    fim,
    numero,
    nome,
    abre,
    fecha,
    mais,
    menos,
    vezes,
    barra,
    circunflexo,
    igual,
    diferente,
    menor,
    menor_igual,
    maior,
    maior_igual,
    nao,
    e,
    ou,
    ou_exclusivo,
    div,
    mod,
    verdadeiro,
    falso,
};

struct Token {
    Simbolo simbolo = Simbolo::fim;
    std::size_t posicao = 0; // 0-based, shown 1-based
    // Views into the source text, so a token is valid only while that text lives; numero is set
    // only for numbers.
    std::string_view texto;
    double numero = 0.0;
};

bool letra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool digito(char c) {
    return c >= '0' && c <= '9';
}
bool alfanumerico(char c) {
    return letra(c) || digito(c);
}

// Lowers only the ASCII capitals of the name, so "AND", "And" and "and" all match "and".
bool mesma_palavra(std::string_view a, std::string_view minusculas) {
    if (a.size() != minusculas.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != minusculas[i]) return false;
    }
    return true;
}

struct PalavraReservada {
    std::string_view texto;
    Simbolo simbolo;
};

// Any word not in this table is a name for the variables to resolve.
constexpr PalavraReservada palavras[] = {
    {"not", Simbolo::nao},          {"and", Simbolo::e},       {"or", Simbolo::ou},
    {"xor", Simbolo::ou_exclusivo}, {"div", Simbolo::div},     {"mod", Simbolo::mod},
    {"true", Simbolo::verdadeiro},  {"false", Simbolo::falso},
};

// A power of two 2^k with 0 <= k <= 63, as the L bit form writes its mask.
bool potencia_de_dois(double v, int& k) {
    // frexp gives a mantissa in [0.5, 1) that is exactly 0.5 only for a power of two. For example,
    // 8 gives 0.5 with exponent 4, so k = 3. The first test rejects NaN and values below 1.
    if (!(v >= 1.0) || !std::isfinite(v)) return false;
    int e = 0;
    if (std::frexp(v, &e) != 0.5) return false;
    k = e - 1;
    return k <= 63;
}

// Decimal exponent of the first significant digit of a literal (0.05 gives -1, 123 gives 3):
// enough to tell an overflowing literal from an underflowing one without a locale-bound strtod.
long ordem_de_grandeza(std::string_view t) {
    std::size_t i = 0;
    long ordem = 0;
    bool achou = false;
    for (; i < t.size() && digito(t[i]); ++i) {
        if (t[i] != '0') achou = true;
        if (achou) ++ordem;
    }
    if (i < t.size() && t[i] == '.') {
        for (++i; i < t.size() && digito(t[i]); ++i) {
            if (achou) continue;
            if (t[i] != '0')
                achou = true;
            else
                --ordem;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negativo = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negativo = t[i++] == '-';
        long e = 0;
        // Exponent digits stop accumulating at a million, so a long run of digits cannot overflow.
        // "1e400" gives 1 + 400 = 401 and reads as infinity; "1e-400" gives 1 - 400 and reads as
        // zero.
        for (; i < t.size() && digito(t[i]); ++i)
            if (e < 1000000) e = e * 10 + (t[i] - '0');
        ordem += negativo ? -e : e;
    }
    return ordem;
}

class Analisador {
public:
    Analisador(std::string_view texto, const VariaveisAvaliador& variaveis, ExpressaoCompilada& saida)
        : texto_(texto), variaveis_(variaveis), saida_(saida) {}

    void compila() {
        // saida_ is reused across compiles, so it is cleared first; the first avanca loads the
        // lookahead that every grammar level reads.
        saida_.codigo.clear();
        saida_.profundidade = 0;
        avanca();
        if (atual_.simbolo == Simbolo::fim) falha("empty expression");
        saida_.logico = logica();
        // Input left after a full expression is an error: "a)" reports the stray parenthesis, and
        // "a b" reports an expected operator at b.
        if (atual_.simbolo != Simbolo::fim) {
            if (atual_.simbolo == Simbolo::fecha) falha(") without ( at position " + posicao(atual_));
            falha("operator expected at position " + posicao(atual_));
        }
    }

private:
    [[noreturn]] static void falha(const std::string& detalhe) { throw ErroExpressao(detalhe); }
    static std::string posicao(const Token& t) { return std::to_string(t.posicao + 1); }

    // --- tokens -------------------------------------------------------------------------------
    void avanca() {
        // Only space, tab, CR and LF are skipped. At the end the token stays fim, with its
        // position at the text's length, so end errors point just past the last character.
        while (pos_ < texto_.size() &&
               (texto_[pos_] == ' ' || texto_[pos_] == '\t' || texto_[pos_] == '\r' || texto_[pos_] == '\n'))
            ++pos_;
        atual_ = Token{};
        atual_.posicao = pos_;
        if (pos_ >= texto_.size()) return;
        const char c = texto_[pos_];
        const char seguinte = pos_ + 1 < texto_.size() ? texto_[pos_ + 1] : '\0';
        // A point starts a number only when a digit follows it, so ".5" is a number.
        if (digito(c) || (c == '.' && digito(seguinte))) return le_numero();
        if (letra(c)) return le_palavra();
        std::size_t tamanho = 1;
        switch (c) {
        case '(':
            atual_.simbolo = Simbolo::abre;
            break;
        case ')':
            atual_.simbolo = Simbolo::fecha;
            break;
        case '+':
            atual_.simbolo = Simbolo::mais;
            break;
        case '-':
            atual_.simbolo = Simbolo::menos;
            break;
        case '*':
            atual_.simbolo = Simbolo::vezes;
            break;
        case '/':
            atual_.simbolo = Simbolo::barra;
            break;
        case '^':
            atual_.simbolo = Simbolo::circunflexo;
            break;
        case '=':
            atual_.simbolo = Simbolo::igual;
            break;
        case '<':
            // One character of lookahead picks the two-character operators: "<>" is not-equal, and
            // "<=" and ">=" are the inclusive comparisons. A lone "=" is equality.
            if (seguinte == '>') {
                atual_.simbolo = Simbolo::diferente;
                tamanho = 2;
            } else if (seguinte == '=') {
                atual_.simbolo = Simbolo::menor_igual;
                tamanho = 2;
            } else {
                atual_.simbolo = Simbolo::menor;
            }
            break;
        case '>':
            if (seguinte == '=') {
                atual_.simbolo = Simbolo::maior_igual;
                tamanho = 2;
            } else {
                atual_.simbolo = Simbolo::maior;
            }
            break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            // Printable ASCII is quoted in the message; any other byte is shown by its decimal
            // value.
            if (byte >= 0x20 && byte < 0x7f)
                falha(std::string("unexpected character \"") + c + "\" at position " + posicao(atual_));
            falha("unexpected byte " + std::to_string(byte) + " at position " + posicao(atual_));
        }
        }
        atual_.texto = texto_.substr(pos_, tamanho);
        pos_ += tamanho;
    }

    void le_numero() {
        const std::size_t ini = pos_;
        while (pos_ < texto_.size() && digito(texto_[pos_]))
            ++pos_;
        if (pos_ < texto_.size() && texto_[pos_] == '.') {
            ++pos_;
            while (pos_ < texto_.size() && digito(texto_[pos_]))
                ++pos_;
        }
        if (pos_ < texto_.size() && (texto_[pos_] == 'e' || texto_[pos_] == 'E')) {
            std::size_t p = pos_ + 1;
            if (p < texto_.size() && (texto_[p] == '+' || texto_[p] == '-')) ++p;
            // An exponent is taken only when digits follow the e and its optional sign. Otherwise
            // pos_ stays on the e, and the check below rejects "2e" or "2e+" as an invalid number.
            if (p < texto_.size() && digito(texto_[p])) {
                while (p < texto_.size() && digito(texto_[p]))
                    ++p;
                pos_ = p;
            }
        }
        // "12abc" is neither a number nor a name
        if (pos_ < texto_.size() && (alfanumerico(texto_[pos_]) || texto_[pos_] == '.'))
            falha("invalid number at position " + std::to_string(ini + 1));
        atual_.simbolo = Simbolo::numero;
        atual_.texto = texto_.substr(ini, pos_ - ini);
        std::string_view t = atual_.texto;
        std::string com_zero;
        if (t.front() == '.') { // from_chars needs a digit before the point
            com_zero = "0";
            com_zero += t;
            t = com_zero;
        }
        double v = 0.0;
        // from_chars ignores the locale; a read that stops short of the token's end is rejected
        // below.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec == std::errc::result_out_of_range) {
            // Too large reads as infinity, too small as zero, as a floating-point literal does.
            v = ordem_de_grandeza(t) > 0 ? HUGE_VAL : 0.0;
        } else if (r.ec != std::errc{} || r.ptr != t.data() + t.size()) {
            falha("invalid number at position " + std::to_string(ini + 1));
        }
        atual_.numero = v;
    }

    void le_palavra() {
        const std::size_t ini = pos_;
        while (pos_ < texto_.size() && alfanumerico(texto_[pos_]))
            ++pos_;
        atual_.texto = texto_.substr(ini, pos_ - ini);
        atual_.simbolo = Simbolo::nome;
        // Every entry is compared, but the table holds distinct words, so at most one matches.
        for (const auto& p : palavras)
            if (mesma_palavra(atual_.texto, p.texto)) atual_.simbolo = p.simbolo;
    }

    // --- code ---------------------------------------------------------------------------------
    void emite(Operacao op, int variacao_pilha) {
        Instrucao i;
        i.op = op;
        saida_.codigo.push_back(i);
        // Pushes pass +1, binary operators -1 and unary operators 0. The peak is recorded before
        // any fold removes a push, so it can exceed what the folded code needs but never falls
        // short of it.
        pilha_ += variacao_pilha;
        if (pilha_ > saida_.profundidade) saida_.profundidade = pilha_;
    }
    void emite_constante(double v) {
        emite(Operacao::constante, 1);
        saida_.codigo.back().constante = v;
    }
    void emite_variavel(const double* p) {
        emite(Operacao::variavel, 1);
        saida_.codigo.back().endereco = p;
    }

    // Folds a right operand that is one variable or constant into the operator.
    void emite_binaria(Operacao op, std::size_t direita) {
        auto& c = saida_.codigo;
        // direita is the code size before the right operand, so one new instruction means the
        // operand was a lone instruction. For example, "M1 > 100" becomes variavel M1 then maior_k
        // 100: two instructions instead of three.
        if (c.size() == direita + 1) {
            Instrucao& d = c.back();
            Operacao fundida = d.op;
            // com_variavel and com_constante depend on each operator's _v and _k forms following
            // it directly in Operacao.
            if (d.op == Operacao::variavel)
                fundida = com_variavel(op);
            else if (d.op == Operacao::constante)
                fundida = com_constante(op);
            else if (d.op == Operacao::nao_variavel && op == Operacao::e)
                fundida = Operacao::e_nao_variavel;
            else if (d.op == Operacao::nao_variavel && op == Operacao::ou)
                fundida = Operacao::ou_nao_variavel;
            if (fundida != d.op) {
                d.op = fundida;
                // The fold removes the right operand's push, so the height drops by one, as a
                // plain binary pop would.
                --pilha_;
                return;
            }
        }
        emite(op, -1);
    }

    void entra() {
        // Every parenthesis, NOT and sign passes through here, so nesting is bounded before the
        // recursion gets deep.
        if (++nivel_ > profundidade_maxima_sintaxe) falha("expression nested too deeply");
    }

    // --- grammar (each level returns whether its result is a truth value) ---------------------
    bool logica() {
        entra();
        // Marks where the first operand's code begins, so teste_de_bit can see whether it is a
        // single instruction.
        const std::size_t inicio = saida_.codigo.size();
        bool logico = negacao();
        // AND, OR and XOR share one precedence and associate left to right: "a OR b AND c" is (a
        // OR b) AND c.
        for (;;) {
            Operacao op;
            switch (atual_.simbolo) {
            case Simbolo::e:
                op = Operacao::e;
                break;
            case Simbolo::ou:
                op = Operacao::ou;
                break;
            case Simbolo::ou_exclusivo:
                op = Operacao::ou_exclusivo;
                break;
            default:
                --nivel_;
                return logico;
            }
            avanca();
            const std::size_t direita = saida_.codigo.size();
            negacao();
            // The fold applies only while the whole left side is one L word variable. In "L1 AND 4
            // AND I5" the first AND becomes one bit_l and the second a fused e_v. A folded test
            // leaves logico false, so alone it prints as a number.
            if (op == Operacao::e && teste_de_bit(inicio, direita)) {
                logico = false;
                continue;
            }
            emite_binaria(op, direita);
            logico = true;
        }
    }

    // "(Lw AND p)" tests bit p of the L word: 0 or 1, so it combines with contacts like any
    // other contact. The code of both sides is one instruction each: fold them into one.
    bool teste_de_bit(std::size_t esquerda, std::size_t direita) {
        auto& c = saida_.codigo;
        if (direita != esquerda + 1 || c.size() != direita + 1) return false;
        // eh_palavra_l limits the fold to L words, so "I1 AND 4" stays a logical AND, giving 1
        // when I1 is non-zero.
        if (c[esquerda].op != Operacao::variavel || !variaveis_.eh_palavra_l(c[esquerda].endereco))
            return false;
        int k = 0;
        if (c[direita].op != Operacao::constante || !potencia_de_dois(c[direita].constante, k)) return false;
        c[esquerda].op = Operacao::bit_l;
        c[esquerda].bit = static_cast<std::uint8_t>(k);
        // The constant is dropped and the variable turns into bit_l in place, which removes one
        // push.
        c.pop_back();
        --pilha_;
        return true;
    }

    bool negacao() {
        if (atual_.simbolo != Simbolo::nao) return comparacao();
        entra();
        avanca();
        const std::size_t operando = saida_.codigo.size();
        negacao();
        // NOT binds looser than comparison, so "NOT a = b" is NOT (a = b). Only a lone variable is
        // rewritten; "NOT NOT I1" gets a separate nao over the inner nao_variavel.
        if (saida_.codigo.size() == operando + 1 && saida_.codigo.back().op == Operacao::variavel)
            saida_.codigo.back().op = Operacao::nao_variavel;
        else
            emite(Operacao::nao, 0);
        --nivel_;
        return true;
    }

    bool comparacao() {
        bool logico = soma();
        // Comparisons chain left to right, each giving 0 or 1: "1 < 2 < 3" compares the 1 from (1
        // < 2) with 3.
        for (;;) {
            Operacao op;
            switch (atual_.simbolo) {
            case Simbolo::igual:
                op = Operacao::igual;
                break;
            case Simbolo::diferente:
                op = Operacao::diferente;
                break;
            case Simbolo::menor:
                op = Operacao::menor;
                break;
            case Simbolo::menor_igual:
                op = Operacao::menor_igual;
                break;
            case Simbolo::maior:
                op = Operacao::maior;
                break;
            case Simbolo::maior_igual:
                op = Operacao::maior_igual;
                break;
            default:
                return logico;
            }
            avanca();
            const std::size_t direita = saida_.codigo.size();
            soma();
            emite_binaria(op, direita);
            logico = true;
        }
    }

    bool soma() {
        bool logico = produto();
        for (;;) {
            Operacao op;
            switch (atual_.simbolo) {
            case Simbolo::mais:
                op = Operacao::soma;
                break;
            case Simbolo::menos:
                op = Operacao::subtrai;
                break;
            default:
                return logico;
            }
            avanca();
            const std::size_t direita = saida_.codigo.size();
            produto();
            emite_binaria(op, direita);
            // Arithmetic on truth values gives a number: "TRUE + 0" prints 1, not True.
            logico = false;
        }
    }

    bool produto() {
        bool logico = potencia();
        for (;;) {
            Operacao op;
            switch (atual_.simbolo) {
            case Simbolo::vezes:
                op = Operacao::multiplica;
                break;
            case Simbolo::barra:
                op = Operacao::divide;
                break;
            case Simbolo::div:
                op = Operacao::div_inteira;
                break;
            case Simbolo::mod:
                op = Operacao::modulo;
                break;
            default:
                return logico;
            }
            avanca();
            const std::size_t direita = saida_.codigo.size();
            potencia();
            emite_binaria(op, direita);
            logico = false;
        }
    }

    bool potencia() {
        bool logico = unario();
        // The loop makes ^ left associative, so 2^3^2 is (2^3)^2 = 64. Signs bind tighter because
        // the operands come from unario, so "-2^2" is (-2)^2 = 4.
        while (atual_.simbolo == Simbolo::circunflexo) {
            avanca();
            const std::size_t direita = saida_.codigo.size();
            unario();
            emite_binaria(Operacao::potencia, direita);
            logico = false;
        }
        return logico;
    }

    bool unario() {
        if (atual_.simbolo != Simbolo::mais && atual_.simbolo != Simbolo::menos) return primario();
        entra();
        const bool negativo = atual_.simbolo == Simbolo::menos;
        avanca();
        unario();
        if (negativo) {
            // A negated constant is folded into itself, so "-5" stays one instruction and can
            // still fuse as a right operand. Repeated signs recurse, so "--5" is 5.
            if (saida_.codigo.back().op == Operacao::constante)
                saida_.codigo.back().constante = -saida_.codigo.back().constante;
            else
                emite(Operacao::negativo, 0);
        }
        --nivel_;
        return false;
    }

    bool primario() {
        // Copied because avanca overwrites atual_, and the error messages need this token's own
        // position.
        const Token t = atual_;
        switch (t.simbolo) {
        case Simbolo::numero:
            avanca();
            emite_constante(t.numero);
            return false;
        case Simbolo::verdadeiro:
        case Simbolo::falso:
            avanca();
            emite_constante(t.simbolo == Simbolo::verdadeiro ? 1.0 : 0.0);
            return true;
        case Simbolo::nome: {
            // The address is resolved once here and stored in the instruction, so evaluation reads
            // the current value without a lookup.
            const double* p = variaveis_.procura(t.texto);
            if (p == nullptr)
                falha("unknown name \"" + std::string(t.texto) + "\" at position " + posicao(t));
            avanca();
            emite_variavel(p);
            return false;
        }
        case Simbolo::abre: {
            avanca();
            const bool logico = logica();
            // The message points at the opening parenthesis kept in t.
            if (atual_.simbolo != Simbolo::fecha) falha("missing ) for ( at position " + posicao(t));
            avanca();
            return logico;
        }
        case Simbolo::fim:
            // For example, "a +" ends where the right operand should be.
            falha("operand expected at the end");
        default:
            // Reached for any other token in operand position, such as ")" or a keyword like AND.
            falha("operand expected at position " + posicao(t) + ", found \"" + std::string(t.texto) + "\"");
        }
    }

    std::string_view texto_;
    const VariaveisAvaliador& variaveis_;
    ExpressaoCompilada& saida_;
    std::size_t pos_ = 0;
    Token atual_;
    int pilha_ = 0;
    int nivel_ = 0;
};

} // namespace

void compila_expressao(std::string_view texto, const VariaveisAvaliador& variaveis,
                       ExpressaoCompilada& saida) {
    // The analyser lives only for this call; on a throw, saida_ keeps whatever was emitted before
    // the failure.
    Analisador(texto, variaveis, saida).compila();
}

} // namespace korvel::simulation
