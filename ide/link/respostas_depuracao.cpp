/*
 * Turns each debug query into a family and an index, and reads the controller's reply to it into
 * the live tables. consulta_de recognises "VI\r" and "VQ\r" exactly, and otherwise only four
 * bytes: two letters, a raw index byte and CR. le_resposta cuts the reply at its first CR. For
 * inputs and outputs it reads one digit per position. For indexed families it first checks that
 * the reply starts with the expected name, then converts what follows. No table is written unless
 * the whole reply passes, and only a memory reply also returns its index and value.
 */
#include "ide/link/respostas_depuracao.h"

#include "ide/common/texto.h"

#include <string>

namespace korvel::link {

namespace {

bool digito(char c) {
    return c >= '0' && c <= '9';
}

// A signed decimal within 32 bits: an optional "-" and at least one digit.
std::optional<std::int32_t> valor_com_sinal(std::string_view t) {
    const bool negativo = !t.empty() && t[0] == '-';
    if (negativo) t.remove_prefix(1);
    // A sign alone, an empty string and more than ten digits are all refused. Ten digits at most
    // fit the 64-bit sum without overflow, and the range check then bounds the result:
    // "-2147483648" becomes INT32_MIN, while "2147483648" fails at the check.
    if (t.empty() || t.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (char c : t) {
        if (!digito(c)) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negativo) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// The highest index each family accepts; 0 for the two families that are read without an index.
int limite(FamiliaConsulta f) {
    switch (f) {
    case FamiliaConsulta::rele:
        return 100;
    case FamiliaConsulta::bit_t:
    case FamiliaConsulta::valor_ta:
        return 20;
    case FamiliaConsulta::bit_c:
    case FamiliaConsulta::valor_ca:
        return 30;
    case FamiliaConsulta::memoria:
        return 250;
    default:
        return 0;
    }
}

std::string_view nome_resposta(FamiliaConsulta f) {
    switch (f) {
    case FamiliaConsulta::rele:
        return "R";
    case FamiliaConsulta::bit_t:
        return "T";
    case FamiliaConsulta::bit_c:
        return "C";
    case FamiliaConsulta::valor_ta:
        return "TA";
    case FamiliaConsulta::valor_ca:
        return "CA";
    case FamiliaConsulta::memoria:
        return "M";
    default:
        return "";
    }
}

// The letter sits at position 0 of the body, so the digit at position i is the state of element i.
// For example, with Q1..Q8 the reply "Q10100110" gives Q1=1, Q2=0, Q3=1 and so on.
Leitura bits(std::string_view corpo, char letra, int quantas, auto faixa_de,
             Tabela1<std::uint8_t, 60>& tabela) {
    if (corpo.empty() || corpo[0] != letra) return {Aceite::outra, {}};
    // Every reported position must hold a digit: a shorter reply is no answer.
    for (int k = 0; k < quantas; ++k) {
        const auto [primeira, ultima] = faixa_de(k);
        // A {0, 0} range never enters the loop, because i starts below 1.
        for (int i = primeira; i >= 1 && i <= ultima; ++i)
            if (static_cast<std::size_t>(i) >= corpo.size() || !digito(corpo[static_cast<std::size_t>(i)]))
                return {Aceite::invalida, {}};
    }
    for (int k = 0; k < quantas; ++k) {
        const auto [primeira, ultima] = faixa_de(k);
        // Writes stop at 60, the size of the destination table, even when a range reaches further.
        for (int i = primeira; i >= 1 && i <= ultima && i <= 60; ++i)
            tabela[i] = static_cast<std::uint8_t>(corpo[static_cast<std::size_t>(i)] - '0');
    }
    return {Aceite::aceita, {}};
}

} // namespace

std::optional<ConsultaDepuracao> consulta_de(std::string_view q) {
    if (q == "VI\r") return ConsultaDepuracao{FamiliaConsulta::entradas, 0};
    if (q == "VQ\r") return ConsultaDepuracao{FamiliaConsulta::saidas, 0};
    if (q.size() != 4 || q[3] != '\r') return std::nullopt;
    const std::string_view letras = q.substr(0, 2);
    // The index byte is taken as unsigned, 0..255, so "RM" followed by byte 5 and CR is memory 5.
    const int n = static_cast<unsigned char>(q[2]);
    if (letras == "VR") return ConsultaDepuracao{FamiliaConsulta::rele, n};
    if (letras == "CT") return ConsultaDepuracao{FamiliaConsulta::bit_t, n};
    if (letras == "CC") return ConsultaDepuracao{FamiliaConsulta::bit_c, n};
    if (letras == "TA") return ConsultaDepuracao{FamiliaConsulta::valor_ta, n};
    if (letras == "CA") return ConsultaDepuracao{FamiliaConsulta::valor_ca, n};
    if (letras == "RM") return ConsultaDepuracao{FamiliaConsulta::memoria, n};
    return std::nullopt;
}

Leitura le_resposta(const ConsultaDepuracao& c, std::string_view resposta, const FaixasDepuracao& faixas,
                    TabelasDepuracao& t) {
    std::string_view corpo = resposta;
    if (const auto cr = corpo.find('\r'); cr != std::string_view::npos) corpo = corpo.substr(0, cr);

    switch (c.familia) {
    case FamiliaConsulta::entradas:
        return bits(
            corpo, 'I', 3, [&](int k) { return faixas.entradas[static_cast<std::size_t>(k)]; }, t.estado_I);
    case FamiliaConsulta::saidas:
        return bits(
            corpo, 'Q', 1,
            [&](int) {
                return std::pair{1, faixas.saidas};
            },
            t.estado_Q);
    default:
        break;
    }

    // An index of 0 or above the family's limit gives no accepted reply.
    if (c.indice < 1 || c.indice > limite(c.familia)) return {Aceite::outra, {}};
    // The expected name is the reply letters plus the decimal index; for example, timer value 12
    // expects "TA12".
    const std::string nome = std::string(nome_resposta(c.familia)) + decimal(c.indice);
    // substr clamps, so a body shorter than the name simply fails the comparison and is treated as
    // another query's reply.
    if (corpo.substr(0, nome.size()) != nome) return {Aceite::outra, {}};
    const std::string_view resto = corpo.substr(nome.size());
    const int k = c.indice;

    switch (c.familia) {
    case FamiliaConsulta::rele:
    case FamiliaConsulta::bit_t:
    case FamiliaConsulta::bit_c: {
        // A timer value ("TA5...") is no timer bit: "T5" must be followed by exactly one digit.
        if (resto.size() != 1 || !digito(resto[0])) return {Aceite::invalida, {}};
        // Any digit other than '1' is stored as 0; for example, "R72" sets R7 to 0.
        const std::uint8_t bit = resto[0] == '1' ? 1 : 0;
        if (c.familia == FamiliaConsulta::rele) t.estado_R[k] = bit;
        if (c.familia == FamiliaConsulta::bit_t) t.estado_T[k] = bit;
        if (c.familia == FamiliaConsulta::bit_c) t.estado_C[k] = bit;
        return {Aceite::aceita, {}};
    }
    default:
        break;
    }
    // For example, memory query 12 with reply "M12-40" leaves "-40", which sets M12 to -40 and
    // returns {12, -40}.
    const auto v = valor_com_sinal(resto);
    if (!v) return {Aceite::invalida, {}};
    if (c.familia == FamiliaConsulta::valor_ta) t.valor_TA[k] = *v;
    if (c.familia == FamiliaConsulta::valor_ca) t.valor_CA[k] = *v;
    if (c.familia == FamiliaConsulta::memoria) {
        t.valor_M[k] = *v;
        return {Aceite::aceita, std::pair{k, *v}};
    }
    return {Aceite::aceita, {}};
}

} // namespace korvel::link
