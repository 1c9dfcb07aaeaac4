/*
 * Builds the lines of "ihm.c" in a fixed order and writes them to disk. The order is: the head,
 * the screen-step keys, one screen-number line per rule a row meets, key repeat and wrap, the
 * enter key, each row's templates, the counter increment, the cursor editor if any row asked for
 * it, and the closing brace. Everything accumulates in one Geracao. `numera_telas` must run before
 * `repeticao_e_volta`, because the wrap reads `g.ultima`. The editor is added only when
 * `g.cursores` is above zero after all rows. The first row refusal discards every line.
 * `monta_codigo_ihm` then converts the lines to Windows-1252 with CR LF and hands them to
 * `grava_arquivo`.
 */
#include "ide/hmi/gerador_ihm.h"

#include "ide/common/cp1252.h"
#include "ide/common/gravacao.h"
#include "ide/common/pastas.h"
#include "ide/common/texto.h"
#include "ide/hmi/geracao.h"
#include "ide/modelos/limites.h"
#include "ide/modelos/modelos.h"
#include "sistema/motivo_sistema.h"

#include <cstring>
#include <initializer_list>
#include <span>

namespace korvel::hmi {
namespace {

using detalhe::Geracao;

// A text counts as used only when it differs from the placeholder, so a line-1 text typed
// literally as "Texto" reads as empty here.
bool em_uso(const std::string& t) {
    return t != texto_vazio;
}

// Every text still the fresh row's, whatever lists a type picked and dropped left behind.
bool textos_iniciais(const LinhaMenu& l) {
    // Built once on first call. Only the eight texts are compared, not item lists or enabled
    // flags, so a row whose type was picked and then set back still counts as untouched.
    static const LinhaMenu nova;
    return l.texto_l1 == nova.texto_l1 && l.tipo_l1.texto == nova.tipo_l1.texto &&
           l.operando_l1.texto == nova.operando_l1.texto && l.mult_l1.texto == nova.mult_l1.texto &&
           l.texto_l2 == nova.texto_l2 && l.tipo_l2.texto == nova.tipo_l2.texto &&
           l.operando_l2.texto == nova.operando_l2.texto && l.mult_l2.texto == nova.mult_l2.texto;
}

// Screen numbers: every rule that holds writes the line again (the firmware ORs the same bit).
void numera_telas(Geracao& g, const Menu& menu) {
    // The four rules are not exclusive. A line-2 "Evento hora" row with a non-placeholder operand
    // and multiplier meets rules 3 and 4, so it gets the same line twice.
    for (int r = 1; r <= num_linhas_menu; ++r) {
        const LinhaMenu& l = menu[r - 1];
        const std::string& y2 = l.tipo_l2.texto;
        const bool regras[] = {
            em_uso(l.texto_l1) && em_uso(l.texto_l2) && y2 == "Texto",
            em_uso(l.texto_l1) && (y2 == "Adj.DATA/HORA" || y2 == "Vis.DATA/HORA"),
            em_uso(l.texto_l1) && y2 == "Evento hora",
            em_uso(l.texto_l1) && y2 != tipo_vazio && y2 != "Texto" &&
                l.operando_l2.texto != operador_vazio && l.mult_l2.texto != multiplicador_vazio,
        };
        // Row r gets bit r-1 of L[1]. For row 3 the bit is 4, and the line written is
        // "cont_menu[3]=((L[1] &4)&& (L[1] &4));".
        const std::string bit = decimal(1LL << (r - 1));
        for (bool regra : regras) {
            if (!regra) continue;
            g.add("cont_menu[" + decimal(r) + "]=((L[1] &" + bit + ")&& (L[1] &" + bit + "));");
            // Rows run upward, so `ultima` ends at the highest row where any rule held, or stays 0
            // when none did.
            g.ultima = r;
        }
    }
}

void adiciona(Geracao& g, std::initializer_list<const char*> linhas) {
    for (const char* l : linhas)
        g.add(l);
}

// The includes, the call counter, the function's head and the start-up screen (row 1 once the
// menu's timer 2 has run).
void cabecalho(Geracao& g) {
    // Whether contdisp is declared here depends on the model's row in modelos, and only contdisp1
    // is always declared.
    adiciona(g, {"#include \"firmware.h\"", "#include <avr/eeprom.h>", "#include <inttypes.h>",
                 "#include <avr/pgmspace.h>"});
    g.add(modelos::conjunto_declaracao_contdisp(g.modelo) ? "int contdisp1=0;"
                                                          : "int contdisp=0,contdisp1=0;");
    adiciona(g,
             {"extern ihm_exe(void)", "{", "char aux[20];", "char aux2[6]={\"00000\"};",
              "char aux3[7]={\"0000000\"};", "ITI[2]=1;", "if (ATI[2]>PTI[2]-50 & ATI[2]<PTI[2]) L[1]=1;"});
}

// The key that steps to the next screen (model 25: up and down step both ways), outside an edit.
void teclas_de_tela(Geracao& g) {
    // Every model but 25 steps forward only, on I[11]. Model 25 shifts L[1] left on I[12] and
    // right on I[13]. CL[1] latches so one press steps once, and RI[3] (edit mode) blocks
    // stepping.
    if (g.modelo != 25)
        adiciona(g, {"if (I[11]&!RI[3] & !CL[1]){", "L[1]=L[1]<<1;", "RI[4]=0;", "menu=0;", "CL[1]=1;}",
                     "if(!I[11]& !RI[3]){CL[1]=0;}"});
    else
        adiciona(g, {"if (I[12]& !I[13] & !RI[3] & !CL[1]){", "L[1]=L[1]<<1;", "RI[4]=0;", "menu=0;",
                     "CL[1]=1;}", "if (I[13]& !I[12] & !RI[3] & !CL[1]){", "L[1]=L[1]>>1;", "RI[4]=0;",
                     "menu=0;", "CL[1]=1;}", "if(!I[12]& !I[13] & !RI[3]){CL[1]=0;}"});
}

// The raise and lower keys' repeat, and the wrap past the last numbered screen.
void repeticao_e_volta(Geracao& g) {
    adiciona(g, {"ITI[1] = I[13] | I[12];", "ITI[7] = I[13] | I[12];", "ITI[6]= ITI[1] & tecla;",
                 "if (!TI[6]) contdisp1=0;", "if (!TI[6] & tecla==0) tecla=1;"});
    // The top screen bit comes from `ultima`. With `ultima` 4, topo is 8, and any L[1] past 8
    // returns to 1. Model 25 also wraps downward from 0 to 8. With `ultima` 0 or 1 there is no
    // downward wrap, and L[1] is held at 1.
    if (g.ultima >= 2) {
        const std::string topo = decimal(1LL << (g.ultima - 1));
        g.add("if (L[1]>" + topo + ") L[1]=1;");
        if (g.modelo == 25) g.add("if (L[1]<=0) L[1]=" + topo + ";");
    } else {
        g.add("if (L[1]>1) L[1]=1;");
    }
    // The longer ATI[1] has run, the smaller the PTI[6] preset becomes: 40 below 300, 10 between
    // 300 and 480, and 2 once TI[1] is set.
    adiciona(g, {"if (ATI[1]<300) PTI[6]=40;", "if ((ATI[1]>300)& (ATI[1]<480)) PTI[6]=10;",
                 "if (TI[1]) PTI[6]=2;", "ITI[4]=!TI[5] & !I[12] & !I[13];", "ITI[5]=TI[4];"});
}

// The enter key: the cursor editor's start, and the edit mode RI[3] it toggles.
void tecla_entra(Geracao& g) {
    adiciona(g, {"ITI[3]=I[14];", "if (I[14] & !RI[3] & (adj_menu==2)){", "lcd_wrcmd(0x0c);",
                 "posicao_display=0;", "inicio_escrita=0x4a;}",
                 "RI[1] = TI[3] & !RI[2]& ((adj_menu==1)|(adj_menu==2)); ", "RI[2] = TI[3];"});
    // Outside model 25, RI[3] is also forced off while I[11] is pressed. Model 25 uses I[11] for
    // nothing here.
    g.add(g.modelo == 25 ? "RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]));"
                         : "RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]))&!I[11];");
}

// The cursor editor: on the raise key, M[menu] into aux as five right-aligned digits (blanks as
// "0"), with the decimal point of the one- or two-decimal formats ...
constexpr const char* cursor_digitos[] = {
    "if (I[12] & RI[3] & TI[7] & adj_menu==2 ) {",
    "ATI[7]=0;",
    "TI[7]=0;",
    "itoa(M[menu],aux,10);",
    "if (M[menu]<10) {",
    "aux[5]=0;",
    "aux[4]=aux[0];",
    "aux[3]=aux2[0];",
    "aux[2]=aux2[0];",
    "aux[1]=aux2[0];",
    "aux[0]=aux2[0];",
    "}else",
    "if (M[menu]<100) {",
    "aux[5]=0;",
    "aux[4]=aux[1];",
    "aux[3]=aux[0];",
    "aux[2]=aux2[0];",
    "aux[1]=aux2[0];",
    "aux[0]=aux2[0];",
    "}else",
    "if (M[menu]<1000) {",
    "aux[5]=0;",
    "aux[4]=aux[2];",
    "aux[3]=aux[1];",
    "aux[2]=aux[0];",
    "aux[1]=aux2[0];",
    "aux[0]=aux2[0];",
    "}else",
    "if (M[menu]<10000) {",
    "aux[5]=0;",
    "aux[4]=aux[3];",
    "aux[3]=aux[2];",
    "aux[2]=aux[1];",
    "aux[1]=aux[0];",
    "aux[0]=aux2[0];",
    "}",
    "if (lcd_mult==1){",
    "aux[6]=0;",
    "aux[5]=aux[4];",
    "aux[4]=46;",
    "aux[3]=aux[3];",
    "aux[2]=aux[2];",
    "aux[1]=aux[1];",
    "aux[0]=aux[0];",
    "}",
    "\tif (lcd_mult==2){",
    "\taux[6]=0;",
    "\taux[5]=aux[4];",
    "\taux[4]=aux[3];",
    "\taux[3]=46;",
    "\taux[2]=aux[2];",
    "\taux[1]=aux[1];",
    "\taux[0]=aux[0];",
    "\t}",
};

// ... the digit under the cursor raised (9 wraps to 0, the first digit stops below 3), shown, and
// the digits back into M[menu] ...
constexpr const char* cursor_incrementa[] = {
    "\tif (lcd_mult==2) {aux[posicao_display]++;",
    "\tif (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;",
    "\tif ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}",
    "if (lcd_mult==1) {aux[posicao_display]++;",
    "if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;",
    "if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}",
    "if (lcd_mult==0) {aux[posicao_display]++;",
    "if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;",
    "if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}",
    "if (lcd_mult==1) lcd_wrstring(aux,inicio_escrita - (posicao_display));",
    "if (lcd_mult==2) lcd_wrstring(aux,inicio_escrita - (posicao_display));",
    "if (lcd_mult==1) { ",
    "aux[4]=aux[5];",
    "aux[5]=0;}",
    "if (lcd_mult==2) {",
    "aux[3]=aux[4];",
    "aux[4]=aux[5];",
    "aux[5]=0;}",
    "M[menu]=atoi(aux);",
    "if (lcd_mult==0) lcd_wrstring(aux,inicio_escrita - posicao_display);",
    "lcd_set_col(inicio_escrita);}//fim incrementa valor do digito",
};

// ... the cursor shown on entering the edit, and moved one digit right on the down key, over the
// decimal point and back to the first digit past the last.
constexpr const char* cursor_avanca[] = {
    "if (RI[3] & !mod_adj_in & (adj_menu==2)) {",
    "lcd_wrcmd(0x0e);",
    "lcd_set_col(inicio_escrita);",
    "mod_adj_in=1;}",
    "mod_adj_in=RI[3];",
    "if (I[13] & RI[3] & TI[7] &(adj_menu==2) ) {",
    "posicao_display=posicao_display+1;",
    "inicio_escrita=inicio_escrita+1;",
    "if ((posicao_display> 4)& (lcd_mult==0)) {",
    "posicao_display=0;",
    "inicio_escrita=inicio_escrita-5;}",
    "if ((posicao_display==4)& (lcd_mult==1)) {",
    "posicao_display=posicao_display+1;",
    "inicio_escrita=inicio_escrita+1;}",
    "if ((posicao_display==3)& (lcd_mult==2)) { ",
    "posicao_display=posicao_display+1;",
    "inicio_escrita=inicio_escrita+1;}",
    "if ((posicao_display> 5)& (lcd_mult==1)) {",
    "posicao_display=0;",
    "inicio_escrita=inicio_escrita-6;}",
    "if ((posicao_display> 5)& (lcd_mult==2)) {",
    "posicao_display=0;",
    "inicio_escrita=inicio_escrita-6;}",
    "lcd_set_col(inicio_escrita);",
    "ATI[7]=0;",
    "TI[7]=0;",
    "}",
};

// Emits the three blocks in order. They must stay adjacent, because `cursor_digitos` opens the
// brace that the last line of `cursor_incrementa` closes. As an example, M[menu]=42 with lcd_mult
// 1: itoa gives "42", the below-100 branch pads it to "00042", and the one-decimal step gives
// "0004.2".
void editor_cursor(Geracao& g) {
    for (std::span<const char* const> passo :
         {std::span<const char* const>(cursor_digitos), std::span<const char* const>(cursor_incrementa),
          std::span<const char* const>(cursor_avanca)})
        for (const char* l : passo)
            g.add(l);
}

} // namespace

// Unknown models yield nullopt. The EEPROM count is derived from the same limits that supply M, R
// and L.
std::optional<TabelasFirmware> tabelas_firmware(int tipo_controlador) {
    const auto lim = modelos::limites_operandos(tipo_controlador);
    if (!lim) return std::nullopt;
    return TabelasFirmware{lim->M, lim->R, lim->L, modelos::celulas_eeprom(tipo_controlador, *lim)};
}

// Every line is kept in `g` until the end. Nothing reaches the caller unless every row passes.
CodigoIhm gera_codigo_ihm(const Menu& menu, int tipo_controlador) {
    Geracao g;
    g.modelo = tipo_controlador;
    const auto tabelas = tabelas_firmware(tipo_controlador);
    // An unknown model returns no lines and no warning, only the error.
    if (!tabelas)
        return {{},
                Mensagem{"Modelo de controlador não definido.", "ERRO !!!", TipoCaixa::titulada},
                std::nullopt};
    g.tabelas = *tabelas;
    cabecalho(g);
    teclas_de_tela(g);
    numera_telas(g, menu);
    repeticao_e_volta(g);
    tecla_entra(g);
    // Collects one sentence per touched row that produced nothing. This never stops generation.
    std::string omitidas;
    for (int i = 1; i <= num_linhas_menu; ++i) {
        const std::size_t antes = g.linhas.size();
        detalhe::gera_linha(g, menu[i - 1], i);
        // The first refused row ends the run. Lines from earlier rows are dropped along with the
        // warning text gathered so far.
        if (g.erro) return {{}, std::move(g.erro), std::nullopt};
        // A row the user touched that gets nothing would be lost without a word.
        if (g.linhas.size() == antes && !textos_iniciais(menu[i - 1]))
            omitidas += "\nLinha " + decimal(i) + ": " + detalhe::motivo_sem_tela(menu[i - 1]) + ".";
    }
    // Whether the increment is appended depends on the model, in the same way as the declaration
    // in `cabecalho`.
    if (!modelos::conjunto_incremento_contdisp(tipo_controlador)) g.add("contdisp=contdisp+1;");
    if (g.cursores > 0) editor_cursor(g);
    g.add("}");
    CodigoIhm c{std::move(g.linhas), std::nullopt, std::nullopt};
    // The warning sits beside lines that are complete. The caller shows it without treating it as
    // a failure.
    if (!omitidas.empty())
        c.aviso = Mensagem{"O código foi gerado sem estas linhas do menu:" + omitidas, "Atenção !!!",
                           TipoCaixa::titulada};
    return c;
}

// Falls back to `dir_ihm` when the model is unknown or has no HMI folder. Otherwise it resolves
// the model's firmware folder under `dir_ihm`.
std::filesystem::path pasta_destino_ihm(int tipo_controlador, const std::filesystem::path& dir_ihm) {
    const auto m = modelos::modelo(tipo_controlador);
    if (!m || !m->pasta_ihm) return dir_ihm;
    return resolve_pasta(dir_ihm, m->pasta_firmware);
}

ResultadoMontagem monta_codigo_ihm(const Menu& menu, int tipo_controlador,
                                   const std::filesystem::path& dir_ihm) {
    CodigoIhm codigo = gera_codigo_ihm(menu, tipo_controlador);
    // A generation error returns before any path is computed or any file is touched.
    if (codigo.erro) return {std::move(codigo.erro), {}, {}, std::nullopt};
    const std::filesystem::path pasta = pasta_destino_ihm(tipo_controlador, dir_ihm);
    const std::filesystem::path arquivo = pasta / "ihm.c";
    auto falha = [&](const std::filesystem::path& nome, int e) {
        return ResultadoMontagem{
            Mensagem{"Não foi possível gravar \"" + nome.string() + "\".\n" + motivo_sistema(e), "ERRO !!!",
                     TipoCaixa::titulada},
            {},
            {},
            std::nullopt};
    };
    std::error_code ec;
    // The error_code overload does not throw. Both a stat failure and a path that is not a folder
    // are reported as ENOENT.
    if (!std::filesystem::is_directory(pasta, ec)) return falha(pasta, ENOENT);
    std::string texto;
    for (const std::string& l : codigo.linhas) {
        // The display shows one byte per character.
        texto += utf8_para_cp1252_substituindo(l);
        // Every line, including the last, ends in CR LF.
        texto += "\r\n";
    }
    // `grava_arquivo` returns an error whose value is passed on, so the reason can be shown next
    // to the file name.
    if (auto e = grava_arquivo(arquivo, texto)) return falha(arquivo, e.value());
    return {std::nullopt, arquivo, std::move(codigo.linhas), std::move(codigo.aviso)};
}

} // namespace korvel::hmi
