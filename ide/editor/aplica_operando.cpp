// `aplica_operando`: the commit of the operand editor's text into the element under the cursor,
// stage by stage. A text that names no variable of the range table is refused and never stored.

#include "ide/editor/editor.h"
#include "ide/operandos/operandos.h"

#include <algorithm>

namespace korvel::editor {

namespace {

using T = TTipoElemento;
using O = operandos::TTipoOperando;
using operandos::indice_na_faixa;
using operandos::le_operando;
namespace recusas = operandos::recusas;

// Only ASCII 'a'..'z' are shifted; every other character comes back unchanged.
char maiuscula(char k) {
    return (k >= 'a' && k <= 'z') ? static_cast<char>(k - 'a' + 'A') : k;
}

// A block parameter in its stored form, or nullopt when it names nothing in range.
//   bracket families: "CA[n]", "AT[n]", "L[n]", "R[n]" from a letter and the index;
//   "M[n]" from the digits alone; constants "Kn"/"kn" as typed.
struct Formas {
    // `m` defaults to true, and designated initializers leave it so. Every caller therefore
    // accepts bare digits as a memory; for example, the MOVI source keeps the default and takes
    // only that form.
    bool k = false, ca = false, at = false, l = false, r = false, m = true;
};

// The first character picks the family and the rest is its index. For example, "c5" with `ca` set
// gives "CA[5]", "k12" with `k` set is returned as "k12", and "7" falls to the default case and
// gives "M[7]".
std::optional<std::string> parametro(std::string_view t, Formas formas) {
    if (t.empty()) return std::nullopt;
    const std::string_view indice = t.substr(1);
    const auto colchete = [&](O familia_op, const char* nome) -> std::optional<std::string> {
        if (!indice_na_faixa(familia_op, indice)) return std::nullopt;
        return std::string(nome) + "[" + std::string(indice) + "]";
    };
    switch (maiuscula(t.front())) {
    case 'K':
        if (!formas.k || !indice_na_faixa(O::K, indice)) return std::nullopt;
        return std::string(t);
    case 'C':
        return formas.ca ? colchete(O::CA, "CA") : std::nullopt;
    case 'T':
        return formas.at ? colchete(O::AT, "AT") : std::nullopt;
    case 'L':
        return formas.l ? colchete(O::L, "L") : std::nullopt;
    case 'R':
        return formas.r ? colchete(O::R, "R") : std::nullopt;
    default:
        // Here the whole text, not the text after the first character, is checked as the memory
        // index.
        if (!formas.m || !indice_na_faixa(O::M, t)) return std::nullopt;
        return "M[" + std::string(t) + "]";
    }
}

} // namespace

// Leaves the cell untouched. It returns one titled error box and raises `erro_operando_`.
ResultadoEdicao Editor::recusa(std::string_view texto) {
    ResultadoEdicao r;
    r.mensagens.push_back({std::string(texto), "ERRO !!!", TipoCaixa::titulada});
    erro_operando_ = 1;
    return r;
}

// Nothing happens when the operand editor is hidden or its stage does not belong to the type under
// the cursor. Otherwise the handler for that element type commits the text.
ResultadoEdicao Editor::aplica_operando() {
    if (!editor_operando_.visivel) return {};
    const T tipo = celula_cursor().tipo;
    if (!estagio_do_tipo(tipo, editor_operando_.estagio)) return {};
    const std::string t = editor_operando_.texto;
    switch (tipo) {
    case T::NA:
    case T::NF:
        return aplica_contato(t);
    case T::B:
    case T::S:
    case T::RE:
        return aplica_bobina(t);
    case T::TON:
    case T::CNT:
        return aplica_ton_cnt(t);
    case T::RBL:
        return aplica_rbl(t);
    case T::MAT:
    case T::FMATU:
        return aplica_mat(t);
    case T::COMP:
        return aplica_comp(t);
    case T::MOV:
    case T::MOVI:
        return aplica_mov(t);
    case T::MENU:
        return aplica_menu(t);
    default:
        return {};
    }
}

// The first letter picks the family checked. Any other letter, or an empty text, is stored as
// typed with no check.
ResultadoEdicao Editor::aplica_contato(const std::string& t) {
    const char letra = t.empty() ? '\0' : t.front();
    bool valido = true;
    switch (letra) {
    case 'R':
    case 'Q':
    case 'I': {
        const O familia_op = letra == 'R' ? O::R : letra == 'Q' ? O::Q : O::I;
        const auto op = le_operando(t, {familia_op});
        valido = op.has_value();
        // Committing a contact releases the simulated bit it names.
        if (op) simulacao_.solta_bit(familia_op, op->numero);
        break;
    }
    case 'T':
        valido = le_operando(t, {O::T}).has_value();
        break;
    case 'C':
        valido = le_operando(t, {O::C}).has_value();
        break;
    case 'L': {
        // A contact reads one bit of a word: only the bit form names it.
        const auto op = le_operando(t, {O::L}, true);
        // A bit of zero, or no parse at all, is refused.
        valido = op && op->bit > 0;
        break;
    }
    default:
        break;
    }
    if (valido) {
        ResultadoEdicao r;
        celula_cursor().operando = t;
        r.programa_alterado = true;
        esconde_editor();
        return r;
    }
    // The contact comes back fresh, its editor open again with "R".
    ResultadoEdicao r = recusa(recusas::contato(letra));
    r.junta(coloca_contato(celula_cursor().tipo));
    // Raised again after `coloca_contato`, so the refusal holds whatever that call left in the
    // flag.
    erro_operando_ = 1;
    return r;
}

// Only a plain coil (B) also accepts CR; set, reset and the other output types do not.
ResultadoEdicao Editor::aplica_bobina(const std::string& t) {
    const bool b = celula_cursor().tipo == T::B;
    const auto op = b ? le_operando(t, {O::R, O::Q, O::I, O::T, O::C, O::CR, O::L})
                      : le_operando(t, {O::R, O::Q, O::I, O::T, O::C, O::L});
    if (!op) return recusa(recusas::saida);
    ResultadoEdicao r;
    celula_cursor().operando = t;
    r.programa_alterado = true;
    esconde_editor();
    return r;
}

// Two stages: the T or C operand first, then the preset. A preset typed as "M..." is stored as
// "PTM[n]" or "CPM[n]". A number is stored as, for example, "PT 500" and is also sent to the
// simulation, keyed by the cursor's row.
ResultadoEdicao Editor::aplica_ton_cnt(const std::string& t) {
    Celula& c = celula_cursor();
    const bool ton = c.tipo == T::TON;
    const std::string_view erro_texto = ton ? recusas::temporizador : recusas::contador;
    ResultadoEdicao r;
    if (editor_operando_.estagio == Estagio::preset) {
        const std::string prefixo = ton ? "PT" : "CP";
        if (!t.empty() && t.front() == 'M') {
            const std::string_view indice = std::string_view(t).substr(1);
            if (!indice_na_faixa(O::M, indice)) return recusa(erro_texto);
            c.parametros[param::preset] = prefixo + "M[" + std::string(indice) + "]";
        } else {
            const auto v = indice_na_faixa(ton ? O::PT : O::CP, t);
            if (!v) return recusa(erro_texto);
            c.parametros[param::preset] = prefixo + " " + t;
            // Presets are kept by the row that holds the block.
            simulacao_.define_preset(ton ? O::T : O::C, cursor_.linha, *v);
        }
        r.programa_alterado = true;
        esconde_editor();
        return r;
    }
    // An accepted operand reopens the editor at the preset stage, so a block always asks for its
    // preset next.
    if (!le_operando(t, {ton ? O::T : O::C})) return recusa(erro_texto);
    c.operando = t;
    r.programa_alterado = true;
    esconde_editor();
    abre_editor(Estagio::preset, r);
    return r;
}

// First stage stores the operand and reopens at `entrada_rbl`. That second stage stores a text of
// the same families in the preset slot.
ResultadoEdicao Editor::aplica_rbl(const std::string& t) {
    if (!le_operando(t, {O::R, O::Q, O::I, O::T, O::C, O::L})) return recusa(recusas::rbl);
    ResultadoEdicao r;
    r.programa_alterado = true;
    Celula& c = celula_cursor();
    esconde_editor();
    if (editor_operando_.estagio == Estagio::entrada_rbl) {
        c.parametros[param::preset] = t;
    } else {
        c.operando = t;
        abre_editor(Estagio::entrada_rbl, r);
    }
    return r;
}

// Stages run p1, operator, p2, result, each commit reopening the editor at the next. The result
// stage sets no next stage, so the chain ends there. The operands accept constants, L words or
// memories.
ResultadoEdicao Editor::aplica_mat(const std::string& t) {
    const std::string_view erro_texto = recusas::matematica;
    if (t.empty()) return recusa(erro_texto);
    Celula& c = celula_cursor();
    ResultadoEdicao r;
    std::size_t slot = 0;
    std::optional<std::string> valor;
    std::optional<Estagio> seguinte;
    switch (editor_operando_.estagio) {
    case Estagio::mat_p1:
    case Estagio::mat_p2:
        valor = parametro(t, {.k = true, .l = true});
        slot = editor_operando_.estagio == Estagio::mat_p1 ? param::mat_p1 : param::mat_p2;
        seguinte =
            editor_operando_.estagio == Estagio::mat_p1 ? Estagio::mat_operador : Estagio::mat_resultado;
        break;
    case Estagio::mat_operador:
        // Any other operator text leaves `valor` empty and is refused below.
        if (t == "+" || t == "-" || t == "*" || t == "/") valor = t;
        slot = param::mat_op;
        seguinte = Estagio::mat_p2;
        break;
    case Estagio::mat_resultado:
        // A result is a memory or a shift word; a bare "L" names neither.
        valor = parametro(t, {.l = true});
        slot = param::mat_r;
        break;
    default:
        return r;
    }
    if (!valor) return recusa(erro_texto);
    c.parametros[slot] = *valor;
    r.programa_alterado = true;
    esconde_editor();
    if (seguinte) abre_editor(*seguinte, r);
    return r;
}

// Stages run p1, operator, p3. Enter on an empty text neither stores nor closes anything.
ResultadoEdicao Editor::aplica_comp(const std::string& t) {
    ResultadoEdicao r;
    if (t.empty()) return r; // Enter on an empty parameter waits for one
    Celula& c = celula_cursor();
    if (editor_operando_.estagio == Estagio::comp_operador) {
        if (t != "<" && t != ">" && t != "=") return recusa(recusas::comparacao);
        c.parametros[param::comp_op] = t;
        r.programa_alterado = true;
        esconde_editor();
        abre_editor(Estagio::comp_p3, r);
        return r;
    }
    const auto valor = parametro(t, {.k = true, .ca = true, .at = true, .l = true});
    if (!valor) {
        // The refusal text follows the first letter, so a bad C, T or L names the counter, timer
        // or word it was read as.
        switch (maiuscula(t.front())) {
        case 'C':
            return recusa(recusas::contador_comparado);
        case 'T':
            return recusa(recusas::temporizador_comparado);
        case 'L':
            return recusa(recusas::palavra_l);
        default:
            return recusa(recusas::comparacao);
        }
    }
    const bool p1 = editor_operando_.estagio == Estagio::comp_p1;
    c.parametros[p1 ? param::comp_p1 : param::comp_p3] = *valor;
    r.programa_alterado = true;
    esconde_editor();
    if (p1) abre_editor(Estagio::comp_operador, r);
    return r;
}

// The MOV source takes constants, CA, AT, L words or memories, while the MOVI source takes only
// memories. Both destinations take L words or memories, and MOVI's also takes R.
ResultadoEdicao Editor::aplica_mov(const std::string& t) {
    ResultadoEdicao r;
    if (t.empty()) return r;
    Celula& c = celula_cursor();
    const bool movi = c.tipo == T::MOVI;
    const bool p1 = editor_operando_.estagio == Estagio::mov_p1;
    Formas formas;
    if (p1 && !movi) formas = {.k = true, .ca = true, .at = true, .l = true};
    if (!p1) formas = {.l = true, .r = movi};
    const auto valor = parametro(t, formas);
    if (!valor) return recusa(movi ? recusas::movi : recusas::mov);
    c.parametros[p1 ? param::mov_p1 : param::mov_p2] = *valor;
    r.programa_alterado = true;
    esconde_editor();
    if (p1) abre_editor(Estagio::mov_p2, r);
    return r;
}

// Only a single digit 1 to 9 at the count stage is stored; any other text just closes the editor.
// The menu messages are shown again either way.
ResultadoEdicao Editor::aplica_menu(const std::string& t) {
    ResultadoEdicao r;
    esconde_mensagens();
    if (editor_operando_.estagio == Estagio::contagem_menu && t.size() == 1 && t.front() >= '1' &&
        t.front() <= '9') {
        celula_cursor().parametros[param::preset] = t;
        r.programa_alterado = true;
    }
    esconde_editor();
    mostra_mensagens_menu();
    return r;
}

} // namespace korvel::editor
