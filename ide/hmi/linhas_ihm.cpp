// The row templates of "ihm.c": per menu row, the display, key and EEPROM code of its screen.

#include "ide/common/literal_c.h"
#include "ide/common/texto.h"
#include "ide/hmi/geracao.h"

#include <algorithm>

namespace korvel::hmi::detalhe {
namespace {

// Sixteen spaces, appended after a text inside the emitted C string and also written alone to
// blank the second line, as pisca does.
const std::string brancos16(16, ' ');

// Exact, case-sensitive match of the whole text against the items of the chosen list; no trimming
// is done.
bool na_lista(const std::string& t, ListaOperandos lista) {
    const auto& v = itens(lista);
    return std::find(v.begin(), v.end(), t) != v.end();
}

// The row's texts in the pieces the templates insert.
struct Valores {
    std::string i, i1;  // row number and row number + 1
    std::string t1, t2; // texts, as C string bodies
    std::string o1, o2;
    // First character of each operand, which the templates test as the table letter ('M', 'L', and
    // so on), or 0 when the operand is empty.
    char c1 = 0, c2 = 0;
    std::string num1, num2, d2, u2;
    int n1 = 0, n2 = 0; // operand numbers (valid once the operand passed its list)
};

// Computed once per row. A number that does not parse becomes 0, which cabe later refuses because
// a run must start at 1 or above.
Valores valores(const LinhaMenu& l, int i) {
    Valores v;
    v.i = decimal(i);
    v.i1 = decimal(i + 1);
    v.t1 = literal_c(l.texto_l1);
    v.t2 = literal_c(l.texto_l2);
    v.o1 = l.operando_l1.texto;
    v.o2 = l.operando_l2.texto;
    v.c1 = v.o1.empty() ? 0 : v.o1[0];
    v.c2 = v.o2.empty() ? 0 : v.o2[0];
    v.num1 = std::string(trecho(v.o1, 2, 3));
    v.num2 = std::string(trecho(v.o2, 2, 3));
    v.d2 = std::string(trecho(v.o2, 2, 2));
    v.u2 = std::string(trecho(v.o2, 3, 3));
    v.n1 = testa_inteiro(v.num1).value_or(0);
    v.n2 = testa_inteiro(v.num2).value_or(0);
    return v;
}

// Checks and refusals. Each names the row, the control and its text.
class Linha {
public:
    // Holds references to the generation state and the row, so a Linha must not outlive either of
    // them.
    Linha(Geracao& g, const LinhaMenu& l, int i) : g_(g), l_(l), i_(i), v(valores(l, i)) {}

    // Overwrites any earlier g_.erro and always returns false, so a check can end with `return
    // recusa(...)`. The row number in the message is i_ exactly as the caller passed it.
    bool recusa(const std::string& controle, const std::string& texto, const std::string& motivo) {
        g_.erro = Mensagem{"Linha " + decimal(i_) + " do menu: " + controle + " \"" + texto + "\" " + motivo,
                           "ERRO !!!", TipoCaixa::titulada};
        return false;
    }
    bool operando(int linha, ListaOperandos lista) {
        const std::string& t = linha == 1 ? v.o1 : v.o2;
        if (na_lista(t, lista)) return true;
        return recusa(linha == 1 ? "o operando da linha 1" : "o operando da linha 2", t,
                      "não é um item da lista deste tipo.");
    }
    // Multiplier code; "Multiplicador" (nothing chosen) gives 0. The cursor editor has no x 10 form.
    bool codigo(int linha, bool cursor, int& k) {
        // k is written only when the text is recognised. On refusal the earlier g_.k1 or g_.k2
        // stays as it was.
        const std::string& x = linha == 1 ? l_.mult_l1.texto : l_.mult_l2.texto;
        if (x == multiplicador_vazio || x == "x 1")
            k = 0;
        else if (x == "x 10")
            k = cursor ? 0 : 1;
        else if (x == "x 0.1")
            k = 2;
        else if (x == "x 0.01")
            k = 3;
        else
            return recusa(linha == 1 ? "o multiplicador da linha 1" : "o multiplicador da linha 2", x,
                          "não é um item da lista.");
        return true;
    }
    // These write the shared g_.k1 and g_.k2 that k1s, k2s and formato read, so each template
    // calls them before it emits any code that prints a value.
    bool k1(bool cursor = false) { return codigo(1, cursor, g_.k1); }
    bool k2(bool cursor = false) { return codigo(2, cursor, g_.k2); }
    // A table run first..last of family `tabela` (at most `limite`).
    bool cabe(int linha, const char* tabela, int primeiro, int ultimo, int limite) {
        // On refusal the message names the end that overflowed: primeiro when it is below 1,
        // otherwise ultimo. Example: a run 10..14 against a limit of 12 reports "alcança M[14]".
        if (primeiro >= 1 && ultimo <= limite) return true;
        const std::string& t = linha == 1 ? v.o1 : v.o2;
        return recusa(linha == 1 ? "o operando da linha 1" : "o operando da linha 2", t,
                      std::string("alcança ") + tabela + "[" + decimal(primeiro < 1 ? primeiro : ultimo) +
                          "], fora da tabela deste controlador (" + tabela + "[1] a " + tabela + "[" +
                          decimal(limite) + "]).");
    }
    bool memoria(int linha, int n) { return cabe(linha, "M", n, n, g_.tabelas.M); }
    bool palavra_l(int linha, int n) { return cabe(linha, "L", n, n, g_.tabelas.L); }
    bool celula(int linha, int primeira, int ultima) {
        return cabe(linha, "E", primeira, ultima, g_.tabelas.E);
    }
    // Any letter other than 'L' is checked against the M table.
    bool valor(int linha) { // an M or L value shown
        const char c = linha == 1 ? v.c1 : v.c2;
        const int n = linha == 1 ? v.n1 : v.n2;
        return c == 'L' ? palavra_l(linha, n) : memoria(linha, n);
    }
    int contagem() const { return testa_inteiro(v.o1).value_or(0); }

    void add(std::string s) { g_.add(std::move(s)); }
    std::string k1s() const { return decimal(g_.k1); }
    std::string k2s() const { return decimal(g_.k2); }

    // Shared line forms.
    void open_b() { add("if (cont_menu[" + v.i + "] ) {"); }
    void open() { add("if (cont_menu[" + v.i + "]){"); }
    void texto_1() { add("lcd_wrstring_p(PSTR(\"" + v.t1 + "\"),0);"); }
    void texto_2() { add("lcd_wrstring_p(PSTR(\"" + v.t2 + "\"),0x40);"); }
    void texto_1_largo() { add("lcd_wrstring_p(PSTR(\"" + v.t1 + brancos16 + "\"),0);"); }
    // The emitted text ends with "}". The callers open "if (!RI[4]){" just before it and rely on
    // this brace to close it before their "else".
    void texto_2_largo() { add("lcd_wrstring_p(PSTR(\"" + v.t2 + brancos16 + "\"),0x40);}"); }
    // Blanks the second line when TI[4] is set or when menu no longer equals this row's number.
    void pisca() {
        add("if (TI[4]| menu!=" + v.num2 + ") lcd_wrstring_p(PSTR(\"" + brancos16 + "\"),0x40);");
    }
    void estado_teclas() {
        add("if ((I[13] | I[12])) {RI[5]=1;}");
        add("else {RI[5]=0;}");
    }
    // Maps M[num] to cell E[num-20], the same rule celula_m checks. The tens digit d picks the
    // prefix: M[25] gives E[5], M[37] gives E[17], M[52] gives E[32]. Tens digits outside 2..5
    // emit nothing.
    void eeprom_m() {
        static const char* const dezena[] = {"", "1", "2", "3"};
        // d is -1 when d2 is not exactly one character, which the range test then drops.
        const int d = v.d2.size() == 1 ? v.d2[0] - '0' : -1;
        if (d < 2 || d > 5) return;
        add("if (RI[1] & I[14]) EEPROM_write(&E[" + std::string(dezena[d - 2]) + v.u2 + "],M[" + v.num2 +
            "]);");
    }
    // The emitted code keeps M within 0..30000: it increments only at 29999 or below and
    // decrements only at 1 or above.
    void edita_m() {
        add("if (TI[6] & RI[3] & !contdisp1){");
        add("if (I[12]& M[" + v.num2 + "]<=29999) M[" + v.num2 + "]=M[" + v.num2 + "]+1;");
        add("if (I[13]& M[" + v.num2 + "]>=1) M[" + v.num2 + "]=M[" + v.num2 + "]-1;");
        add("contdisp1=1;");
        add("tecla=0;}");
    }
    // The cursor templates call k2(true), so k2 is 0, 2 or 3 there and exactly one line is
    // emitted. A k2 of 1 would emit nothing.
    void formato() {
        if (g_.k2 == 0) add("lcd_mult=0;");
        if (g_.k2 == 2) add("lcd_mult=1;");
        if (g_.k2 == 3) add("lcd_mult=2;");
    }
    // The emitted code keeps index_submenu[i] within 1..o1, with the operand text pasted in as the
    // upper bound. When publica is set, the index is also copied to L[i+1].
    void teclas_indice(bool publica) {
        add("if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){");
        add("if (I[12]& index_submenu[" + v.i + "]<" + v.o1 + ") index_submenu[" + v.i + "]=index_submenu[" +
            v.i + "]+1;");
        add("if (I[13]& index_submenu[" + v.i + "]>1) index_submenu[" + v.i + "]=index_submenu[" + v.i +
            "]-1;");
        if (publica) add("L[" + v.i1 + "]= index_submenu[" + v.i + "];");
        add("contdisp1=1;");
        add("tecla=0;}");
    }
    // With num2 "10" and i "3" this gives "M[(10-1)+ index_submenu[3]]", so index 1 reads M[10].
    // junto drops the space.
    std::string entrada(char tabela, bool junto = false) const { // V[(num2-1)+ index_submenu[i]]
        return std::string(1, tabela) + "[(" + v.num2 + "-1)+" + (junto ? "" : " ") + "index_submenu[" + v.i +
               "]]";
    }
    // The same offset without the table letter, used as the menu number of the entry shown.
    std::string tela_submenu() const { return "((" + v.num2 + "-1)+ index_submenu[" + v.i + "])"; }

    // Public so that the template functions can read v and reach g_ directly.
    Geracao& g_;
    const LinhaMenu& l_;
    int i_;
    Valores v;
};

// A4
bool texto_e_valor(Linha& x) {
    auto& v = x.v;
    // The checks run in order, and the first one that fails writes the error message.
    if (!x.operando(2, ListaOperandos::visualizar_l2)) return false;
    // Only the one character after the letter names an L word here.
    if (v.c2 == 'L' ? !x.palavra_l(2, v.d2[0] - '0') : !x.memoria(2, v.n2)) return false;
    // Must come before k2s() is read below.
    if (!x.k2()) return false;
    x.open_b();
    // Only 13 trailing spaces here, unlike the 16 used elsewhere.
    x.add("if (menu!=" + v.num2 + ") lcd_wrstring_p(PSTR(\"" + v.t2 + std::string(13, ' ') + "\"),0x40);");
    x.add("if (contdisp>100){");
    x.texto_1();
    // A letter other than M or L passes the checks but prints no value.
    if (v.c2 == 'M') x.add("imprime_inteiro(M[" + v.num2 + "]," + x.k2s() + ",0x4a);");
    if (v.c2 == 'L') x.add("imprime_long(L[" + v.d2 + "]," + x.k2s() + ",0x47);");
    x.add("contdisp=0;}");
    x.add("menu=" + v.num2 + ";");
    x.add("adj_menu=0;");
    x.add("lcd_mult=0;");
    x.add("}");
    return true;
}

// The EEPROM cell of an edited M value is num - 20.
bool celula_m(Linha& x) {
    // Both checks must pass. Example: M[25] must fit the M table and then cell E[5]; M[20] would
    // ask for E[0], which cabe refuses.
    return x.memoria(2, x.v.n2) && x.celula(2, x.v.n2 - 20, x.v.n2 - 20);
}

// A5
bool texto_e_cursor(Linha& x) {
    auto& v = x.v;
    // Short-circuit order: list, then cell, then multiplier. Only the first failure sets the
    // message.
    if (!x.operando(2, ListaOperandos::cursor) || !celula_m(x) || !x.k2(true)) return false;
    // Counts cursor screens in the shared state, and only after every check has passed.
    ++x.g_.cursores;
    x.open();
    x.add("if (menu!=" + v.num2 + "){");
    x.add("monta_menu(PSTR(\"" + v.t2 + brancos16 + "\"),0x4a," + v.num2 + "," + x.k2s() + ");");
    x.add("lcd_wrstring_p(PSTR(\"" + v.t1 + "\"),0);}");
    x.eeprom_m();
    x.add("menu=" + v.num2 + ";");
    x.add("adj_menu=2;");
    x.formato();
    x.add("}");
    return true;
}

// A6
bool texto_e_edicao(Linha& x) {
    auto& v = x.v;
    if (!x.operando(2, ListaOperandos::editar)) return false;
    if (v.c2 == 'M' && !celula_m(x)) return false;
    // An L word is kept as two cells, high half first.
    if (v.c2 == 'L' && !(x.palavra_l(2, v.n2) && x.celula(2, 81 + (v.n2 - 3) * 2, 82 + (v.n2 - 3) * 2)))
        return false;
    if (!x.k2()) return false;
    const std::string& n = v.num2;
    x.open();
    x.add("if (!RI[3]& contdisp>100){");
    x.texto_1();
    x.add("if (!RI[4]) lcd_wrstring_p(PSTR(\"" + v.t2 + brancos16 + "\"),0x40);");
    x.add("else");
    x.texto_2();
    if (v.c2 == 'M') x.add("imprime_inteiro((M[" + n + "])," + x.k2s() + ",0x4a);");
    if (v.c2 == 'L') x.add("imprime_long((L[" + n + "])," + x.k2s() + ",0x47);");
    x.add("contdisp=0;");
    x.add("RI[4]=1;}");
    if (v.c2 == 'M') {
        x.eeprom_m();
        x.edita_m();
        x.add("if (menu!=" + n + " | (RI[3] & contdisp>100)){");
        x.add("if (!TI[4]) monta_menu(PSTR(\"" + v.t2 + brancos16 + "\"),0x4a," + n + "," + x.k2s() + ");");
    } else {
        x.add("if (RI[1] & I[14]) {");
        x.add("unsigned int temp1_gravaL,temp2_gravaL;");
        x.add("unsigned long temp3_gravaL;");
        x.add("temp1_gravaL=(L[" + n + "]);");
        // The upper 16 bits go to the first cell and the lower 16 bits to the second, matching the
        // check above.
        x.add("temp3_gravaL=(long)L[" + n + "]>>16;");
        x.add("temp2_gravaL=temp3_gravaL;");
        x.add("EEPROM_write(&E[81 + ((" + n + "-3)*2)],temp2_gravaL);");
        x.add("EEPROM_write(&E[82 + ((" + n + "-3)*2)],temp1_gravaL);}");
        x.add("if (TI[6] & RI[3] & !contdisp1){");
        // The emitted code keeps L within 0..100000000.
        x.add("if (I[12]& L[" + n + "]<=99999999) L[" + n + "]=L[" + n + "]+1;");
        x.add("if (I[13]& L[" + n + "]>=1) L[" + n + "]=L[" + n + "]-1;");
        x.add("contdisp1=1;");
        x.add("tecla=0;}");
        x.add("if (menu!=" + n + " | (RI[3] & contdisp>100)){");
        x.add("if (!TI[4]) monta_menu_L(PSTR(\"" + v.t2 + brancos16 + "\"),0x47," + n + "," + x.k2s() + ");");
    }
    x.pisca();
    x.add("contdisp=0;}");
    x.add("menu=" + n + ";");
    x.add("adj_menu=1;");
    x.add("}");
    return true;
}

bool valor_linha_1(Linha& x) {
    // Also sets g_.k1, which k1s() reads later in the B templates.
    return x.operando(1, ListaOperandos::visualizar_l1_lido) && x.valor(1) && x.k1();
}

// B1
bool valor_e_valor(Linha& x) {
    auto& v = x.v;
    if (!valor_linha_1(x) || !x.operando(2, ListaOperandos::visualizar_l2) || !x.valor(2) || !x.k2())
        return false;
    x.open_b();
    x.add("if (menu!=" + v.num2 + "){");
    // Nine trailing spaces pad each text.
    x.add("lcd_wrstring_p(PSTR(\"" + v.t1 + std::string(9, ' ') + "\"),0);");
    x.add("lcd_wrstring_p(PSTR(\"" + v.t2 + std::string(9, ' ') + "\"),0x40);}");
    x.add("if (contdisp>100){");
    x.texto_1();
    if (v.c1 == 'M') x.add("imprime_inteiro(M[" + v.num1 + "]," + x.k1s() + ",10);");
    if (v.c1 == 'L') x.add("imprime_long(L[" + v.num1 + "]," + x.k1s() + ",7);");
    x.texto_2();
    if (v.c2 == 'M') x.add("imprime_inteiro(M[" + v.num2 + "]," + x.k2s() + ",0x4a);");
    if (v.c2 == 'L') x.add("imprime_long(L[" + v.num2 + "]," + x.k2s() + ",0x47);");
    x.add("contdisp=0;}");
    x.add("menu=" + v.num2 + ";");
    x.add("adj_menu=0;");
    x.add("lcd_mult=0;");
    x.add("}");
    return true;
}

// B2
bool valor_e_cursor(Linha& x) {
    auto& v = x.v;
    if (!valor_linha_1(x) || !x.operando(2, ListaOperandos::cursor) || !celula_m(x) || !x.k2(true))
        return false;
    ++x.g_.cursores;
    x.open();
    x.add("if (menu!=" + v.num2 + "){");
    x.add("monta_menu(PSTR(\"" + v.t2 + brancos16 + "\"),0x4a," + v.num2 + "," + x.k2s() + ");");
    x.add("lcd_wrstring_p(PSTR(\"" + v.t1 + "\"" + brancos16 + "),0);}");
    x.add("if (!RI[3]){");
    x.texto_1();
    // The trailing "}" closes the "if (!RI[3]){" opened just above; the L branch closes it the
    // same way.
    if (v.c1 == 'M') x.add("imprime_inteiro((M[" + v.num1 + "])," + x.k1s() + ",10);}");
    if (v.c1 == 'L') x.add("imprime_long(L[" + v.num1 + "]," + x.k1s() + ",7);}");
    x.eeprom_m();
    x.add("menu=" + v.num2 + ";");
    x.add("adj_menu=2;");
    x.formato();
    x.add("}");
    return true;
}

// B3: this template prints and edits both operands as memories, so an L word on either line would
// show, edit and store another memory.
bool valor_e_edicao(Linha& x) {
    auto& v = x.v;
    if (!valor_linha_1(x)) return false;
    if (v.c1 == 'L')
        return x.recusa("o operando da linha 1", v.o1,
                        "é uma palavra L, que esta tela não sabe mostrar ao editar.");
    if (!x.operando(2, ListaOperandos::editar)) return false;
    if (v.c2 == 'L')
        return x.recusa("o operando da linha 2", v.o2,
                        "é uma palavra L, que esta tela não sabe editar com um valor na linha 1.");
    if (!celula_m(x) || !x.k2()) return false;
    x.open();
    x.add("if (!RI[3]& contdisp>100){");
    x.add("if (!RI[4]){");
    // texto_2_largo closes the "!RI[4]" block, so the "else{" that follows pairs with it.
    x.texto_1_largo();
    x.texto_2_largo();
    x.add("else{");
    x.texto_1();
    x.add("imprime_inteiro((M[" + v.num1 + "])," + x.k1s() + ",10);");
    x.texto_2();
    x.add("imprime_inteiro((M[" + v.num2 + "])," + x.k2s() + ",0x4a);}");
    x.add("contdisp=0;");
    x.add("RI[4]=1;}");
    x.eeprom_m();
    x.edita_m();
    x.add("if (menu!=" + v.num2 + " | (RI[3] & contdisp>100)){");
    x.add("imprime_inteiro((M[" + v.num1 + "])," + x.k1s() + ",10);");
    x.add("if (!TI[4]) monta_menu(PSTR(\"" + v.t2 + brancos16 + "\"),0x4a," + v.num2 + "," + x.k2s() + ");");
    x.pisca();
    x.add("contdisp=0;}");
    x.add("menu=" + v.num2 + ";");
    x.add("adj_menu=1;");
    x.add("}");
    return true;
}

// C
bool evento(Linha& x) {
    auto& v = x.v;
    if (!x.operando(1, ListaOperandos::contagem_evento) || !x.k1()) return false;
    x.open();
    x.add("if (!RI[3]& contdisp>100){");
    x.add("if (!RI[4]){");
    x.texto_1_largo();
    x.add("index_submenu[" + v.i + "]=1;");
    x.add("RI[4]=1;}");
    x.add("else{");
    x.texto_1();
    x.add("imprime_inteiro(index_submenu[" + v.i + "]," + x.k1s() + ",10);}");
    // Publishes the chosen event index to L[i+1].
    x.teclas_indice(true);
    x.estado_teclas();
    x.add("contdisp=0;");
    x.add("contdisp1=0;}");
    x.add("mostra_hora_evento(0x40,index_submenu[" + v.i + "]);");
    x.add("adj_menu=1;");
    x.add("}");
    return true;
}

// D and E: the screen shows entry index (1..count) of the run that starts at V[num2].
bool submenu(Linha& x, char tabela, bool edita) {
    auto& v = x.v;
    const bool m = tabela == 'M';
    if (!x.operando(1, ListaOperandos::contagem_submenu) ||
        !x.operando(2, m ? ListaOperandos::m_curta : ListaOperandos::lista_r))
        return false;
    const int n = v.n2, cont = x.contagem();
    // The whole run must fit. Example: n=10 and cont=5 cover M[10]..M[14].
    if (!x.cabe(2, m ? "M" : "R", n, n - 1 + cont, m ? x.g_.tabelas.M : x.g_.tabelas.R)) return false;
    // For model 58 the R cells are shifted by 60, and the emitted "+60" below matches this.
    const int desvio = x.g_.modelo == 58 ? 60 : 0;
    // Entry k of an M run is stored in E[n-21+k], that is E[M number - 20]. Example: n=25 and
    // cont=3 give E[5]..E[7].
    if (edita && m && !x.celula(2, n - 21 + 1, n - 21 + cont)) return false;
    if (edita && !m && !x.celula(2, n + desvio + 1, n + desvio + cont)) return false;
    if (!x.k1() || !x.k2()) return false;

    x.open();
    x.add("if (!RI[3]& contdisp>100){");
    x.add("if (!RI[4]){");
    x.texto_1_largo();
    x.add("index_submenu[" + v.i + "]=1;");
    x.texto_2_largo();
    x.add("else{");
    x.texto_1();
    x.add("imprime_inteiro(index_submenu[" + v.i + "]," + x.k1s() + ",10);");
    x.texto_2();
    x.add("imprime_inteiro((" + x.entrada(tabela) + ")," + x.k2s() + ",0x4a);}");
    x.add("contdisp=0;");
    x.add("RI[4]=1;}");
    const std::string tela = x.tela_submenu();
    // A view-only screen ends here after publishing the index to L[i+1]. The editing path
    // continues without publishing.
    if (!edita) {
        x.teclas_indice(true);
        x.estado_teclas();
        x.add("menu=" + tela + ";");
        x.add("adj_menu=0;");
        x.add("}");
        return true;
    }
    const std::string e = x.entrada(tabela);
    if (m)
        x.add("if (RI[1] & I[14]) EEPROM_write(&E[(" + v.num2 + "-21)+index_submenu[" + v.i + "]]," +
              x.entrada('M', true) + ");");
    else
        x.add("if (RI[1] & I[14]) EEPROM_write(&E[(" + v.num2 + (desvio ? "+60" : "") + ")+index_submenu[" +
              v.i + "]]," + x.entrada('R', true) + ");");
    x.teclas_indice(false);
    x.add("if ((TI[6] & RI[3] & !contdisp1)|(!RI[5]& RI[3])){");
    if (m) {
        x.add("if (I[12]& " + e + "<=29999) " + e + "=" + e + "+1;");
        x.add("if (I[13]& " + e + ">=1) " + e + "=" + e + "-1;");
    } else {
        // An R entry toggles between 0 and 1: up sets 1 when below 1, and down sets 0 when above
        // 0.
        x.add("if (I[12]& " + e + "<1) (" + e + "= 1);");
        x.add("if (I[13]& " + e + ">0) (" + e + "=0);");
    }
    x.add("contdisp1=1;");
    x.add("tecla=0;}");
    x.estado_teclas();
    x.add("if (menu!=" + tela + " | (RI[3] & contdisp>100)){");
    if (m) {
        x.add("if (!TI[4]) monta_menu(PSTR(\"" + v.t2 + brancos16 + "\"),0x4a," + tela + "," + x.k2s() +
              ");");
    } else {
        x.add("if (!TI[4]){ lcd_wrstring_p(PSTR(\"" + v.t2 + brancos16 + "\"),0x40);");
        x.add("imprime_inteiro((" + e + ")," + x.k2s() + ",0x4a);}");
    }
    x.add("if (TI[4]| menu!=" + tela + ") lcd_wrstring_p(PSTR(\"" + brancos16 + "\"),0x40);");
    x.add("contdisp=0;}");
    x.add("menu=" + tela + ";");
    x.add("adj_menu=1;");
    x.add("}");
    return true;
}

} // namespace

void gera_linha(Geracao& g, const LinhaMenu& l, int i) {
    Linha x(g, l, i);
    const std::string &t1 = l.texto_l1, &t2 = l.texto_l2, &y1 = l.tipo_l1.texto, &y2 = l.tipo_l2.texto,
                      &o1 = l.operando_l1.texto, &o2 = l.operando_l2.texto, &x2 = l.mult_l2.texto;
    const bool usa_t1 = t1 != texto_vazio, usa_t2 = t2 != texto_vazio;
    const bool linha_2 = usa_t2 && y2 != tipo_vazio && o2 != operador_vazio && x2 != multiplicador_vazio;
    // On refusal the lines are cut back to this count, so a refused row leaves no partial code and
    // only g.erro tells why.
    const std::size_t antes = g.linhas.size();
    bool ok = true;
    if (usa_t1 && o1 == texto_vazio) {
        // The date/time and plain text screens emit code without any checks.
        if (y2 == "Vis.DATA/HORA" || y2 == "Adj.DATA/HORA") {
            x.open_b();
            x.texto_1();
            x.add("mostra_data_hora(0x40);");
            x.add("lcd_mult=0;");
            x.add(y2 == "Vis.DATA/HORA" ? "adj_menu=0;}" : "adj_menu=1;}");
        }
        if (y2 == "Texto" && usa_t2) {
            x.open_b();
            x.texto_1();
            x.texto_2();
            x.add("menu=0;");
            x.add("adj_menu=0;}");
        }
        // y2 holds a single value, so at most one of these templates runs.
        if (linha_2 && y2 == "Visualizar") ok = texto_e_valor(x);
        if (linha_2 && y2 == "Cursor-Edit") ok = texto_e_cursor(x);
        if (linha_2 && y2 == "Editar") ok = texto_e_edicao(x);
    }
    if (ok && usa_t1 && y1 == "Visualizar" && o1 != texto_vazio && linha_2) {
        if (y2 == "Visualizar") ok = valor_e_valor(x);
        if (y2 == "Cursor-Edit") ok = valor_e_cursor(x);
        if (y2 == "Editar") ok = valor_e_edicao(x);
    }
    if (ok && usa_t1 && y1 == "Evento hora" && o1 != texto_vazio && y2 == "Evento hora") ok = evento(x);
    if (ok && usa_t1 && (y1 == "SubMenu-M" || y1 == "SubMenu-R") && o1 != texto_vazio && linha_2) {
        const char tabela = y1 == "SubMenu-M" ? 'M' : 'R';
        if (y2 == "Visualizar") ok = submenu(x, tabela, false);
        if (y2 == "Editar") ok = submenu(x, tabela, true);
    }
    // A row that matches no branch leaves ok true, adds no lines and sets no error.
    if (!ok) g.linhas.resize(antes);
}

// Lists every control still on its placeholder where the row's types need a value. The entries are
// joined with "; ". When none is missing, the message reports that no screen combines the two
// types.
std::string motivo_sem_tela(const LinhaMenu& l) {
    const std::string& y1 = l.tipo_l1.texto;
    const std::string& y2 = l.tipo_l2.texto;
    const bool valor_l2 = y2 == "Visualizar" || y2 == "Cursor-Edit" || y2 == "Editar";
    const bool operando_l1 =
        y1 == "Visualizar" || y1 == "SubMenu-M" || y1 == "SubMenu-R" || y1 == "Evento hora";
    std::vector<std::string> faltas;
    // Adds one entry only when the given condition holds, quoting the placeholder text.
    const auto ficou = [&](const char* controle, bool ficou_vazio, std::string_view vazio) {
        if (ficou_vazio) faltas.push_back(std::string(controle) + " ficou em \"" + std::string(vazio) + "\"");
    };
    ficou("o texto da linha 1", l.texto_l1 == texto_vazio, texto_vazio);
    ficou("o operando da linha 1", operando_l1 && l.operando_l1.texto == texto_vazio, texto_vazio);
    ficou("o tipo da linha 2", y2 == tipo_vazio, tipo_vazio);
    ficou("o texto da linha 2", (valor_l2 || y2 == "Texto") && l.texto_l2 == texto_vazio, texto_vazio);
    ficou("o operando da linha 2", valor_l2 && l.operando_l2.texto == operador_vazio, operador_vazio);
    ficou("o multiplicador da linha 2", valor_l2 && l.mult_l2.texto == multiplicador_vazio,
          multiplicador_vazio);
    if (faltas.empty())
        return "nenhuma tela junta o tipo \"" + y1 + "\" na linha 1 e o tipo \"" + y2 + "\" na linha 2";
    std::string m = faltas.front();
    for (std::size_t k = 1; k < faltas.size(); ++k)
        m += "; " + faltas[k];
    return m;
}

} // namespace korvel::hmi::detalhe
