/*
 * Implements the operand editor's key rules. filtra_tecla_operando picks a rule by the entry's
 * stage and the cell's kind, then builds the new text from the old text and the typed key; a key
 * without a rule leaves the text unchanged. The helpers in the anonymous namespace share the
 * letter-then-digits patterns. posicao_estagio and estagio_do_tipo describe where each stage opens
 * and which kinds have it, and the MENU message editors get their own typing and Backspace rules.
 */
#include "ide/editor/editor_operando.h"

#include "ide/common/cp1252.h"

namespace korvel::editor {
namespace {

bool digito(char k) {
    return k >= '0' && k <= '9';
}
bool digito_1_9(char k) {
    return k >= '1' && k <= '9';
}
char maiuscula(char k) {
    // Only ASCII letters are raised; other characters pass unchanged.
    return (k >= 'a' && k <= 'z') ? static_cast<char>(k - 'a' + 'A') : k;
}
bool uma_de(char k, std::string_view letras) {
    return letras.find(k) != std::string_view::npos;
}

bool estagio_de_operando(Estagio e) {
    return e == Estagio::operando || e == Estagio::entrada_rbl;
}

// Contacts, coils and RBL: a family letter restarts the text, digits follow it.
std::string filtra_operando_bit(std::string_view t, char k) {
    const char m = maiuscula(k);
    if (uma_de(m, "RQITCL")) {
        // "C" followed by R gives "CR"; R after any other text restarts it as "R".
        if (m == 'R' && t == "C") return "CR";
        return std::string(1, m);
    }
    std::string s(t);
    // Digits need a letter before them, and 0 is refused as the first digit: "I" plus 0 stays "I",
    // while "I1" plus 0 gives "I10".
    if (!t.empty() && (digito_1_9(k) || (k == '0' && t.size() >= 2))) s.push_back(k);
    return s;
}

// A text that starts with one of `inicio` (or a digit 1-9), then takes digits 0-9.
std::string filtra_inicio_e_digitos(std::string_view t, char k, std::string_view inicio) {
    std::string s(t);
    if (t.empty()) {
        // The first key is kept as typed, so a lowercase letter listed in inicio stays lowercase.
        if (digito_1_9(k) || uma_de(k, inicio)) s.push_back(k);
    } else if (digito(k)) {
        s.push_back(k);
    }
    return s;
}

std::string filtra_comp(std::string_view t, char k) {
    std::string s(t);
    if (t.empty()) {
        // Letters are raised before they are stored here, unlike in filtra_inicio_e_digitos.
        if (uma_de(maiuscula(k), "LKCT"))
            s.push_back(maiuscula(k));
        else if (digito_1_9(k))
            s.push_back(k);
    } else if (t.front() == 'L') {
        // After L, 0 cannot be the first digit.
        if (digito_1_9(k) || (k == '0' && t.size() >= 2)) s.push_back(k);
    } else if (digito(k)) {
        s.push_back(k);
    }
    return s;
}

} // namespace

Posicao posicao_estagio(Estagio e) {
    switch (e) {
    case Estagio::operando:
        return {0, 0, 40};
    case Estagio::preset:
    case Estagio::entrada_rbl:
        return {0, 25, 0};
    case Estagio::contagem_menu:
        return {19, 25, 20};
    case Estagio::mat_p1:
        return {6, 13, 40};
    case Estagio::mat_operador:
        return {30, 13, 40};
    case Estagio::mat_p2:
        return {6, 30, 40};
    case Estagio::mat_resultado:
        return {6, 45, 40};
    case Estagio::comp_p1:
        return {6, 13, 40};
    case Estagio::comp_operador:
        return {6, 28, 40};
    case Estagio::comp_p3:
        return {6, 43, 40};
    case Estagio::mov_p1:
        return {6, 13, 40};
    case Estagio::mov_p2:
        return {6, 43, 40};
    }
    return {};
}

bool estagio_do_tipo(TTipoElemento t, Estagio e) {
    using T = TTipoElemento;
    switch (e) {
    case Estagio::operando:
        return t == T::NA || t == T::NF || t == T::B || t == T::S || t == T::RE || t == T::TON ||
               t == T::CNT || t == T::RBL;
    case Estagio::preset:
        return t == T::TON || t == T::CNT;
    case Estagio::entrada_rbl:
        return t == T::RBL;
    case Estagio::contagem_menu:
        return t == T::MENU;
    case Estagio::mat_p1:
    case Estagio::mat_operador:
    case Estagio::mat_p2:
    case Estagio::mat_resultado:
        return t == T::MAT || t == T::FMATU;
    case Estagio::comp_p1:
    case Estagio::comp_operador:
    case Estagio::comp_p3:
        return t == T::COMP;
    case Estagio::mov_p1:
    case Estagio::mov_p2:
        return t == T::MOV || t == T::MOVI;
    }
    return false;
}

std::string letra_inicial(TTipoElemento t) {
    switch (t) {
    case TTipoElemento::TON:
        return "T";
    case TTipoElemento::CNT:
        return "C";
    case TTipoElemento::RBL:
        return "L";
    default:
        // Contacts and coils start with R, which filtra_operando_bit lets the user replace by
        // typing another family letter.
        return "R";
    }
}

std::string filtra_tecla_operando(const ContextoFiltro& ctx, std::string_view t, char k) {
    using T = TTipoElemento;
    std::string s(t);
    const bool movi = ctx.tipo == T::MOVI;
    switch (ctx.estagio) {
    case Estagio::operando:
    case Estagio::entrada_rbl:
        // TON and CNT keep their initial letter: digits are only appended after it, and an empty
        // text takes nothing.
        if (ctx.estagio == Estagio::operando && (ctx.tipo == T::TON || ctx.tipo == T::CNT)) {
            if (!t.empty() && digito(k)) s.push_back(k);
        } else {
            s = filtra_operando_bit(t, k);
        }
        break;
    case Estagio::preset:
        if (digito(k))
            s.push_back(k);
        else if (t.empty() && maiuscula(k) == 'M')
            s = "M";
        break;
    case Estagio::contagem_menu:
        // A single digit from 1 to 9 replaces the whole count.
        if (digito_1_9(k)) s = std::string(1, k);
        break;
    case Estagio::comp_p1:
    case Estagio::comp_p3:
        s = filtra_comp(t, k);
        break;
    case Estagio::comp_operador:
        // An operator key replaces the previous operator.
        if (uma_de(k, "<>=")) s = std::string(1, k);
        break;
    case Estagio::mat_p1:
    case Estagio::mat_p2:
        s = filtra_inicio_e_digitos(t, k, "KkLl");
        break;
    case Estagio::mat_operador:
        if (uma_de(k, "+-*/")) s = std::string(1, k);
        break;
    case Estagio::mat_resultado:
        s = filtra_inicio_e_digitos(t, k, "Ll");
        break;
    case Estagio::mov_p1:
        // For MOVI, the source takes only a number starting with 1 to 9, and the destination also
        // accepts R.
        s = filtra_inicio_e_digitos(t, k, movi ? "" : "KkCcTtLl");
        break;
    case Estagio::mov_p2:
        s = filtra_inicio_e_digitos(t, k, movi ? "LlRr" : "Ll");
        break;
    }
    // The bit form of a contact: "L" and the word digit are followed by "/" and the bit number.
    if (estagio_de_operando(ctx.estagio) && s.size() == 2 && s.front() == 'L' && ctx.coluna >= 1 &&
        ctx.coluna <= 6 && ctx.tipo != T::COMP && ctx.tipo != T::MAT)
        s.push_back('/');
    return s;
}

bool backspace_apaga(const ContextoFiltro& ctx) {
    using T = TTipoElemento;
    switch (ctx.estagio) {
    case Estagio::comp_p1:
    case Estagio::comp_p3:
        // Only the listed block kinds delete; MOV's stages do not delete for MOVI.
        return ctx.tipo == T::COMP;
    case Estagio::mat_p1:
    case Estagio::mat_operador:
    case Estagio::mat_p2:
    case Estagio::mat_resultado:
        return ctx.tipo == T::MAT || ctx.tipo == T::FMATU;
    case Estagio::mov_p1:
    case Estagio::mov_p2:
        return ctx.tipo == T::MOV;
    default:
        return false;
    }
}

std::string aplica_backspace(const ContextoFiltro& ctx, std::string_view texto) {
    std::string s(texto);
    if (backspace_apaga(ctx) && !s.empty()) s.pop_back();
    return s;
}

std::string filtra_tecla_mensagem(std::string_view texto, char k) {
    std::string s(texto);
    const char m = maiuscula(k);
    const bool letra = m >= 'A' && m <= 'Z' && m != 'W' && m != 'Y';
    if (k == ' ' || k == ',' || k == '=' || digito(k) || letra) s.push_back(k);
    return s;
}

std::string backspace_mensagem(std::string_view texto) {
    // Counted and cut in characters: a message read from a file may hold accented letters.
    std::string s(texto);
    if (comprimento_utf8(s) < 4) return s;
    std::size_t fim = s.size() - 1;
    // Steps back over at most three continuation bytes to the last character's lead byte. For
    // "M1,é", the end moves from the second byte of é to its first, and erasing from there leaves
    // "M1,".
    while (fim > 0 && (static_cast<unsigned char>(s[fim]) & 0xC0) == 0x80 && s.size() - fim < 4)
        --fim;
    if (!utf8_para_u32(std::string_view(s).substr(fim))) fim = s.size() - 1; // a stray byte goes alone
    s.erase(fim);
    return s;
}

} // namespace korvel::editor
