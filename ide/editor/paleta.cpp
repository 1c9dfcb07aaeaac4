// The palette: placement rules of every element kind, the vertical link, row insert and delete,
// "Limpar" and the one-letter shortcuts.

#include "ide/editor/paleta.h"

#include "ide/editor/editor.h"
#include "ide/editor/tokens.h"

namespace korvel::editor {
namespace {

using T = TTipoElemento;

// Titles of the titled boxes: erro for the math and comparator row refusals, atencao for the other
// warnings.
const char* const atencao = "Atenção !!!";
const char* const erro = "ERRO !!!";

Mensagem aviso(std::string texto) {
    return {std::move(texto), titulo_aplicacao, TipoCaixa::aviso};
}
Mensagem titulada(std::string texto, std::string titulo) {
    return {std::move(texto), std::move(titulo), TipoCaixa::titulada};
}

// The result of a refused edit: a default ResultadoEdicao holding only the one message, built
// before any cell is touched.
ResultadoEdicao recusado(Mensagem m) {
    ResultadoEdicao r;
    r.mensagens.push_back(std::move(m));
    return r;
}

// Refuses contacts, comparators and every output but RBL in a row that already holds a MAT.
const Mensagem linha_com_mat = titulada("Linha com Operador matematico", erro);
const Mensagem comparador_invalido = aviso("Célula Inválida para Comparador ou mais de um na mesma linha");
// Given when a link also runs down from the cell below, so links come off bottom-up.
const Mensagem elimine_abaixo = titulada("A linha vertical abaixo deve ser eliminada primeiro!", atencao);

// The cell takes a new kind and nothing of the old one but its link.
void nova_celula(Celula& c, T tipo) {
    // Saved so the link joining this cell to the row below survives the change of kind.
    const bool ligacao = c.ligacao_vertical;
    // The reset drops the old operand and every parameter caption.
    c = Celula{};
    c.tipo = tipo;
    c.ligacao_vertical = ligacao;
}

void rotulos_mat(Celula& c) {
    c.parametros[param::mat_p1] = "P1";
    c.parametros[param::mat_op] = "op";
    c.parametros[param::mat_p2] = "P2";
    c.parametros[param::mat_igual] = "=";
    c.parametros[param::mat_r] = "R";
}

} // namespace

// Ten letters, either case, map to buttons; the other buttons have none. Example: 'v' gives
// ligacao_vertical, 'x' gives nullopt.
std::optional<Botao> botao_do_atalho(char letra) {
    switch (letra) {
    case 'A':
    case 'a':
        return Botao::NA;
    case 'F':
    case 'f':
        return Botao::NF;
    case 'H':
    case 'h':
        return Botao::H;
    case 'V':
    case 'v':
        return Botao::ligacao_vertical;
    case 'B':
    case 'b':
        return Botao::B;
    case 'T':
    case 't':
        return Botao::TON;
    case 'C':
    case 'c':
        return Botao::CNT;
    case 'M':
    case 'm':
        return Botao::MOV;
    case 'S':
    case 's':
        return Botao::S;
    case 'R':
    case 'r':
        return Botao::RE;
    default:
        return std::nullopt;
    }
}

bool Editor::linha_tem(int linha, TTipoElemento tipo) const {
    for (int k = 1; k <= num_colunas; ++k)
        if (programa_.celula(k, linha).tipo == tipo) return true;
    return false;
}

// Every output kind goes through coloca_saida, which checks the column and the row before placing.
ResultadoEdicao Editor::clica(Botao botao) {
    switch (botao) {
    case Botao::NA:
        return coloca_contato(T::NA);
    case Botao::NF:
        return coloca_contato(T::NF);
    case Botao::H:
        return coloca_h();
    case Botao::ligacao_vertical:
        return alterna_ligacao_vertical();
    case Botao::B:
        return coloca_saida(T::B);
    case Botao::S:
        return coloca_saida(T::S);
    case Botao::TON:
        return coloca_saida(T::TON);
    case Botao::CNT:
        return coloca_saida(T::CNT);
    case Botao::RE:
        return coloca_saida(T::RE);
    case Botao::RBL:
        return coloca_saida(T::RBL);
    case Botao::MOV:
        return coloca_saida(T::MOV);
    case Botao::MOVI:
        return coloca_saida(T::MOVI);
    case Botao::FMATU:
        return coloca_saida(T::FMATU);
    case Botao::insere_linha:
        return insere_linha();
    case Botao::elimina_linha:
        return elimina_linha();
    case Botao::COMP:
        return coloca_comp();
    case Botao::MAT:
        return coloca_mat();
    }
    return {};
}

// Contacts go before the output column only. The old element is freed first, then the cell takes
// "?" and the operand editor opens.
ResultadoEdicao Editor::coloca_contato(TTipoElemento tipo) {
    if (cursor_.coluna == num_colunas) return recusado(aviso("Célula Inválida para Contato"));
    if (linha_tem(cursor_.linha, T::MAT)) return recusado(linha_com_mat);
    ResultadoEdicao r = apaga_elemento_cursor();
    Celula& c = celula_cursor();
    nova_celula(c, tipo);
    c.operando = "?";
    abre_editor(Estagio::operando, r);
    return r;
}

ResultadoEdicao Editor::coloca_saida(TTipoElemento tipo) {
    const int lin = cursor_.linha;
    if (cursor_.coluna != num_colunas) return recusado(titulada("Célula inválida para saída !", atencao));
    // A link running down from any cell of the row above makes this row a branch of a rung that
    // already has its output. Example: a link at column 3 of row 4 refuses any output in row 5.
    if (lin > 1) {
        for (int k = 1; k <= num_colunas; ++k)
            if (programa_.celula(k, lin - 1).ligacao_vertical)
                return recusado(titulada("Não é possivel inserir mais de uma bobina por lógica !", atencao));
    }
    if (tipo != T::RBL && linha_tem(lin, T::MAT)) return recusado(linha_com_mat);

    ResultadoEdicao r = apaga_elemento_cursor();
    Celula& c = celula_cursor();
    nova_celula(c, tipo); // also frees a TON's or CNT's preset
    // Placeholder captions and the first editor stage per kind: TON and CNT get a zero preset, RBL
    // an unset input, MOV and MOVI a hidden "m" or "p" operand.
    switch (tipo) {
    case T::TON:
        c.operando = "?";
        c.parametros[param::preset] = "PT 0";
        abre_editor(Estagio::operando, r);
        break;
    case T::CNT:
        c.operando = "?";
        c.parametros[param::preset] = "CP 0";
        abre_editor(Estagio::operando, r);
        break;
    case T::RBL:
        c.operando = "?";
        c.parametros[param::preset] = "IN ?";
        abre_editor(Estagio::operando, r);
        break;
    case T::MOV:
    case T::MOVI:
        c.operando = tipo == T::MOV ? "m" : "p";
        c.parametros[param::mov_p1] = "P1";
        c.parametros[param::mov_p2] = "P2";
        abre_editor(Estagio::mov_p1, r);
        break;
    case T::FMATU:
        rotulos_mat(c);
        abre_editor(Estagio::mat_p1, r);
        break;
    default: // B, S, RE
        c.operando = "?";
        abre_editor(Estagio::operando, r);
        break;
    }
    return r;
}

// Places a wire and steps right. Only a MAT or COMP is freed first; in the output column that
// freeing is all that happens.
ResultadoEdicao Editor::coloca_h() {
    ResultadoEdicao r;
    Celula& c = celula_cursor();
    if (c.tipo == T::MAT || c.tipo == T::COMP) r = apaga_elemento_cursor();
    if (cursor_.coluna == num_colunas) return r;
    nova_celula(c, T::H);
    r.programa_alterado = true;
    // Example: a wire placed at column 3 leaves the cursor at column 4.
    ++cursor_.coluna;
    r.legenda_coluna = legenda_coluna(cursor_.coluna);
    esconde_editor();
    return r;
}

// Cuts the links running down from the row above and from this row, joining it to neither
// neighbour; does nothing for row 1.
void Editor::remove_ligacoes_vizinhas(int linha) {
    if (linha <= 1) return;
    for (int k = 1; k <= num_colunas; ++k) {
        programa_.remove_ligacao(k, linha - 1);
        programa_.remove_ligacao(k, linha);
    }
}

ResultadoEdicao Editor::coloca_comp() {
    const int lin = cursor_.linha;
    // A comparator needs a column before the output column and must be the only one in its row.
    if (cursor_.coluna == num_colunas || linha_tem(lin, T::COMP)) return recusado(comparador_invalido);
    if (linha_tem(lin, T::MAT)) return recusado(linha_com_mat);
    // Cut before nova_celula copies the cursor cell's link, so the comparator starts joined to no
    // other row.
    remove_ligacoes_vizinhas(lin);
    ResultadoEdicao r = apaga_elemento_cursor();
    Celula& c = celula_cursor();
    nova_celula(c, T::COMP);
    c.operando = "COMP";
    c.parametros[param::comp_p1] = "P1";
    c.parametros[param::comp_op] = "P2";
    c.parametros[param::comp_p3] = "P3";
    abre_editor(Estagio::comp_p1, r);
    return r;
}

// A MAT takes the whole row: non-MAT cells of columns 1..6 become wires, column 7 becomes the FMAT
// output, and all links to the neighbours go.
ResultadoEdicao Editor::coloca_mat() {
    const int lin = cursor_.linha;
    if (cursor_.coluna == num_colunas) return recusado(comparador_invalido);
    if (linha_tem(lin, T::MENU)) esconde_mensagens();
    programa_.apaga_linha(lin);
    remove_ligacoes_vizinhas(lin);
    for (int k = 1; k < num_colunas; ++k) {
        Celula& c = programa_.celula(k, lin);
        if (c.tipo != T::MAT) nova_celula(c, T::H);
    }
    Celula& saida = programa_.celula(num_colunas, lin);
    // An FMAT already there keeps its captions; only a new one gets its hidden operand.
    if (saida.tipo != T::FMAT) {
        nova_celula(saida, T::FMAT);
        saida.operando = "FMAT";
    }
    ResultadoEdicao r = apaga_elemento_cursor();
    Celula& c = celula_cursor();
    nova_celula(c, T::MAT);
    c.operando = "MAT";
    rotulos_mat(c);
    abre_editor(Estagio::mat_p1, r);
    return r;
}

// Toggles the link from the cursor cell down to the row below; what is allowed depends on column 7
// of both rows (k7, k7_abaixo).
ResultadoEdicao Editor::alterna_ligacao_vertical() {
    ResultadoEdicao r;
    const int col = cursor_.coluna;
    const int lin = cursor_.linha;
    // Row 350 has no row below to join.
    if (lin >= num_linhas) return r;
    const int abaixo = lin + 1;
    for (int x : {lin, abaixo})
        if (linha_tem(x, T::COMP) || linha_tem(x, T::MAT))
            return recusado(titulada("Linha com Operador matematico ou comparador", erro));

    const T k7 = programa_.celula(num_colunas, lin).tipo;
    const T k7_abaixo = programa_.celula(num_colunas, abaixo).tipo;
    // liga(k, x): whether a link runs down from column k of row x.
    const auto liga = [&](int k, int x) { return programa_.celula(k, x).ligacao_vertical; };
    // Joining the row below to this rung clears its label; removing the link restores its default
    // label.
    const auto adiciona = [&] {
        programa_.celula(col, lin).ligacao_vertical = true;
        programa_.rotulo_linha(abaixo).clear();
        r.programa_alterado = true;
    };
    const auto remove = [&] {
        programa_.remove_ligacao(col, lin);
        programa_.rotulo_linha(abaixo) = LadderProgram::rotulo_padrao(abaixo);
        r.programa_alterado = true;
    };

    // This row ends in an output and the row below does not: a branch starts here, in columns
    // 1..6. Example: B in row 4, cursor at column 2 without a link: one is added.
    if (tipo_saida(k7) && !tipo_saida(k7_abaixo)) {
        if (col > 6) return r;
        if (!liga(col, lin))
            adiciona();
        else if (!liga(col, abaixo))
            remove();
        else
            r.mensagens.push_back(elimine_abaixo);
    } else if (k7 == T::vazio) {
        // A branch row: a link may only continue one that arrives from above.
        if (lin > 1 && liga(col, lin - 1) && !liga(col, lin) && !tipo_saida(k7_abaixo))
            adiciona();
        else if (col <= 6 && liga(col, lin) && !liga(col, abaixo))
            remove();
        else if (liga(col, lin))
            r.mensagens.push_back(elimine_abaixo);
    } else if (!tipo_saida(k7)) {
        // A non-output in column 7 only warns, when a link runs down from the cell. When both rows
        // end in outputs nothing changes.
        if (liga(col, lin)) r.mensagens.push_back(elimine_abaixo);
    }
    return r;
}

// Taken before rows shift or vanish, to know whether the MENU message boxes must hide.
bool Editor::menu_a_partir(int linha) const {
    for (int x = linha; x <= num_linhas; ++x)
        if (linha_tem(x, T::MENU)) return true;
    return false;
}

void Editor::apos_apagar_linhas(bool havia_menu) {
    esconde_editor();
    if (havia_menu) esconde_mensagens();
}

ResultadoEdicao Editor::insere_linha() {
    ResultadoEdicao r;
    const int lin = cursor_.linha;
    if (lin == 1) {
        r.desabilita_simul = true;
        return r;
    }
    // The last row has nowhere to go; the row insert itself keeps a MENU in rows 1..10.
    for (int k = 1; k <= num_colunas; ++k)
        if (programa_.celula(k, num_linhas).tipo != T::vazio)
            return recusado(titulada("Não é possível inserir uma linha: a linha " +
                                         programa_.cita_linha(num_linhas) + " não está vazia !",
                                     atencao));
    const bool havia_menu = menu_a_partir(lin);
    // The free editor::insere_linha shifts the program and the simulated tables, and may still
    // refuse.
    EdicaoLinha e = editor::insere_linha(programa_, simulacao_, lin);
    if (e.recusa) return recusado(std::move(*e.recusa));
    r.desabilita_simul = true;
    r.programa_alterado = true;
    apos_apagar_linhas(havia_menu);
    return r;
}

// Row 1 cannot be deleted, yet the call still turns the simulation off.
ResultadoEdicao Editor::elimina_linha() {
    ResultadoEdicao r;
    r.desabilita_simul = true;
    const int lin = cursor_.linha;
    if (lin == 1) return r;
    r.programa_alterado = true;
    const bool havia_menu = menu_a_partir(lin);
    editor::elimina_linha(programa_, simulacao_, lin);
    apos_apagar_linhas(havia_menu);
    return r;
}

// A missing responde counts as a no.
ResultadoEdicao Editor::limpa_programa(const std::function<bool(const Mensagem&)>& responde) {
    ResultadoEdicao r;
    const Mensagem pergunta{"Deseja apagar todo o programa do editor?", "INFORMAÇÃO", TipoCaixa::pergunta};
    if (!responde || !responde(pergunta)) return r;
    const bool havia_menu = menu_a_partir(1);
    // From row 1 the MENU texts go too, as tem_menu(0) scans no row; labels are left alone there,
    // so numera_linhas resets them.
    programa_.apaga_linhas_a_partir(1);
    programa_.numera_linhas();
    apos_apagar_linhas(havia_menu);
    r.programa_alterado = true;
    return r;
}

ResultadoEdicao Editor::tecla_digitada(char letra, Modificadores mod) {
    // Ctrl and Alt letters are menu shortcuts; a running simulation keeps the palette off.
    if (mod.ctrl || mod.alt || simulando) return {};
    // A letter typed while either editor or any message box is open is not taken as a shortcut.
    if (editor_operando_.visivel || editor_comentario_.visivel || mensagens_visiveis_ > 0) return {};
    const auto botao = botao_do_atalho(letra);
    if (!botao) return {};
    return clica(*botao);
}

} // namespace korvel::editor
