/* Controller firmware: operand tables, the scan loop and the small services the generated program
 * calls. It is built alone, the same whatever the program; the program ("PLC.c", "ihm.c") is linked
 * into its own area of flash and RAM and reached through its entry table (see makefile). */
#include <avr/interrupt.h>

#include "firmware.h"

unsigned char I[N_I + 1], Q[N_Q + 1], R[N_R + 1];
unsigned char T[N_T + 1], IT[N_T + 1];
int PT[N_T + 1], AT[N_T + 1];
unsigned char C[N_C + 1], INC[N_C + 1], CR[N_C + 1];
int CP[N_C + 1], CA[N_C + 1];
static unsigned char borda_contador[N_C / 8 + 1]; /* one bit per counter: RAM is short on 1 KB chips */
int M[N_M + 1];
uint16_t E[N_E + 1] EEMEM;
unsigned long L[N_L_TABELA + 1];
unsigned char CL[N_CL + 1];
unsigned char RI[N_RI + 1];

#if TEM_IHM
unsigned char ITI[N_TI + 1], TI[N_TI + 1];
int ATI[N_TI + 1], PTI[N_TI + 1];
unsigned char index_submenu[N_TELAS + 1];
#endif

unsigned char cont_menu[N_TELAS + 1];
unsigned char menu, adj_menu, lcd_mult, posicao_display, inicio_escrita, mod_adj_in;
unsigned int tecla;
#if CONTDISP_FIRMWARE
int contdisp;
#endif

char tela[2][LCD_COLUNAS];
unsigned char cursor_visivel;
static unsigned char cursor_lcd;

unsigned long varreduras;
unsigned long unidades_tempo;

#if BLOCO_CONFIG
/* The configuration block the serial download sends ahead of the program: who built the image and
 * what its tables hold. */
const unsigned char configuracao[512] __attribute__((section(".config"), used)) = {
    'K', 'O', 'R', 'V', 'E', 'L', '1', 0, MODELO, N_I, N_Q, N_R, N_T, N_C, (unsigned char)N_M, N_L};
#endif

/* The board hooks stay empty in the stand-in, where a simulator harness writes I[] and reads Q[]
 * itself. */
void __attribute__((weak)) le_entradas(void) {}
void __attribute__((weak)) escreve_saidas(void) {}

void __attribute__((noinline)) fim_de_varredura(void) {
    __asm__ volatile("");
}
void __attribute__((noinline)) inicio_do_programa(void) {
    __asm__ volatile("");
}

/* ---- time base ----
 * Timer1 (TCC0 on the XMEGA) with a divider of 8, which divides both clocks exactly. */

#define TICK_TIMER(por_segundo) (F_CPU / 8 / (por_segundo)-1)

#if defined(TCC0)
static void inicia_timer(unsigned int periodo, unsigned char interrupcao) {
    TCC0.PER = periodo;
    TCC0.CTRLA = TC_CLKSEL_DIV8_gc;
    if (interrupcao) {
        TCC0.INTCTRLA = TC_OVFINTLVL_LO_gc;
        PMIC.CTRL |= PMIC_LOLVLEN_bm;
    }
}
#define VETOR_TICK TCC0_OVF_vect
#else
static void inicia_timer(unsigned int periodo, unsigned char interrupcao) {
    TCCR1A = 0;
    OCR1A = periodo;
    TCCR1B = (1 << WGM12) | (1 << CS11);
#if defined(TIMSK1)
    if (interrupcao) TIMSK1 = 1 << OCIE1A;
#else
    if (interrupcao) TIMSK |= 1 << OCIE1A;
#endif
}
#if defined(TIMER1_COMPA_vect)
#define VETOR_TICK TIMER1_COMPA_vect
#endif
#endif

#if VARREDURA_SINCRONA
/* One scan per 50 ms tick (polled), six units each: the PC simulation's model of time. */
const unsigned char varredura_sincrona __attribute__((used)) = 1;

static void inicia_tempo(void) {
#if F_CPU / 8 / 20 > 65536
    /* 50 ms does not fit in 16 bits at a divider of 8 above 10.4 MHz */
#error "clock too fast for the lock-step tick"
#endif
    inicia_timer(TICK_TIMER(20), 0);
}

static unsigned char espera_unidades(void) {
#if defined(TCC0)
    while (!(TCC0.INTFLAGS & TC0_OVFIF_bm)) {
    }
    TCC0.INTFLAGS = TC0_OVFIF_bm;
#elif defined(TIFR1)
    while (!(TIFR1 & (1 << OCF1A))) {
    }
    TIFR1 = 1 << OCF1A;
#else
    while (!(TIFR & (1 << OCF1A))) {
    }
    TIFR = 1 << OCF1A;
#endif
    return 6;
}
#else
/* A 2.5 ms tick (400 per second, exact on both clocks); six units per 20 ticks, each unit counted
 * when its share is complete, so 50 ms always brings exactly six. The scan never waits. */
static volatile unsigned char unidades_pendentes;
static unsigned char fracao_unidade;

ISR(VETOR_TICK) {
    fracao_unidade += 6;
    if (fracao_unidade >= 20) {
        fracao_unidade -= 20;
        if (unidades_pendentes < 255) unidades_pendentes++;
    }
}

static void inicia_tempo(void) {
    inicia_timer(TICK_TIMER(400), 1);
    sei();
}

static unsigned char espera_unidades(void) {
    unsigned char n;
    cli();
    n = unidades_pendentes;
    unidades_pendentes = 0;
    sei();
    return n;
}
#endif

/* ---- serial line, 19200 8N1, transmit only ---- */

#define BAUD 19200UL

static void inicia_uart(void) {
#if defined(USARTC0)
    PORTC.DIRSET = PIN3_bm;
    USARTC0.BAUDCTRLA = F_CPU / 8 / BAUD - 1;
    USARTC0.BAUDCTRLB = 0;
    USARTC0.CTRLC = USART_CHSIZE_8BIT_gc;
    USARTC0.CTRLB = USART_TXEN_bm | USART_CLK2X_bm;
#elif defined(UDR0)
    UBRR0 = F_CPU / 16 / BAUD - 1;
    UCSR0B = 1 << TXEN0;
#elif defined(UDR1)
    UBRR1 = F_CPU / 16 / BAUD - 1;
    UCSR1B = 1 << TXEN1;
#else
    UBRRH = (F_CPU / 16 / BAUD - 1) >> 8;
    UBRRL = F_CPU / 16 / BAUD - 1;
    UCSRB = 1 << TXEN;
#endif
}

void uart_putc(unsigned char c) {
#if defined(USARTC0)
    while (!(USARTC0.STATUS & USART_DREIF_bm)) {
    }
    USARTC0.DATA = c;
#elif defined(UDR0)
    while (!(UCSR0A & (1 << UDRE0))) {
    }
    UDR0 = c;
#elif defined(UDR1)
    while (!(UCSR1A & (1 << UDRE1))) {
    }
    UDR1 = c;
#else
    while (!(UCSRA & (1 << UDRE))) {
    }
    UDR = c;
#endif
}

void uart_puts(const char* texto) {
    while (*texto)
        uart_putc((unsigned char)*texto++);
}

/* ---- display stand-in ---- */

static void lcd_poe(char c) {
    unsigned char coluna = cursor_lcd & 0x3f;
    if (coluna < LCD_COLUNAS) tela[(cursor_lcd & 0x40) ? 1 : 0][coluna] = c;
    /* like the real controller, characters past the visible columns are simply not seen */
    if (coluna < 0x3f) cursor_lcd++;
}

void lcd_set_col(unsigned char endereco) {
    cursor_lcd = endereco & 0x7f;
}

void lcd_wrcmd(unsigned char comando) {
    unsigned char i;
    if (comando & 0x80) {
        lcd_set_col(comando & 0x7f);
    } else if (comando == 0x01) {
        for (i = 0; i < LCD_COLUNAS; i++)
            tela[0][i] = tela[1][i] = ' ';
        cursor_lcd = 0;
    } else if (comando == 0x02) {
        cursor_lcd = 0;
    } else if ((comando & 0xf8) == 0x08) {
        cursor_visivel = (comando & 0x02) != 0;
    }
}

void lcd_wrstring(const char* texto, unsigned char endereco) {
    if (endereco != 0xff) lcd_set_col(endereco);
    while (*texto)
        lcd_poe(*texto++);
}

void lcd_wrstring_p(const char* texto_flash, unsigned char endereco) {
    char c;
    if (endereco != 0xff) lcd_set_col(endereco);
    while ((c = (char)pgm_read_byte(texto_flash++)) != 0)
        lcd_poe(c);
}

/* A value in the menu's multiplier format: 0 as is, 1 times ten, 2 one decimal, 3 two decimals. */
void imprime_long(long valor, unsigned char codigo, unsigned char endereco) {
    char digitos[14];
    char saida[16];
    unsigned char n, i, total, o = 0, decimais = 0;
    unsigned long v = valor < 0 ? 0UL - (unsigned long)valor : (unsigned long)valor;
    if (codigo == 2)
        decimais = 1;
    else if (codigo == 3)
        decimais = 2;
    ultoa(v, digitos, 10);
    n = 0;
    while (digitos[n])
        n++;
    if (valor < 0) saida[o++] = '-';
    /* pad so there is always a digit before the point: 5 with two decimals reads 0.05 */
    total = n > decimais ? n : decimais + 1;
    for (i = 0; i < total; i++) {
        if (decimais && i == total - decimais) saida[o++] = '.';
        saida[o++] = i < total - n ? '0' : digitos[i - (total - n)];
    }
    if (codigo == 1) saida[o++] = '0';
    saida[o] = 0;
    lcd_wrstring(saida, endereco);
}

void imprime_inteiro_em(int valor, unsigned char codigo, unsigned char endereco) {
    imprime_long(valor, codigo, endereco);
}

/* The menu's label and value: the text from the first column of the line that holds the value's
 * address (line 1 for PLC.c's 10, line 2 for ihm.c's 0x4a and 0x47), then the value at the address. */
#define INICIO_DA_LINHA(endereco) ((endereco)&0x40)

void monta_menu_ram(const char* texto, unsigned char endereco, unsigned char indice, unsigned char codigo) {
    lcd_wrstring(texto, INICIO_DA_LINHA(endereco));
    lcd_mult = codigo;
    if (indice <= N_M) imprime_inteiro_em(M[indice], codigo, endereco);
}

void monta_menu_flash(const char* texto, unsigned char endereco, unsigned char indice, unsigned char codigo) {
    lcd_wrstring_p(texto, INICIO_DA_LINHA(endereco));
    lcd_mult = codigo;
    if (indice <= N_M) imprime_inteiro_em(M[indice], codigo, endereco);
}

void monta_menu_L(const char* texto_flash, unsigned char endereco, unsigned char indice,
                  unsigned char codigo) {
    lcd_wrstring_p(texto_flash, INICIO_DA_LINHA(endereco));
    lcd_mult = codigo;
    if (indice <= N_L_TABELA) imprime_long((long)L[indice], codigo, endereco);
}

/* The stand-in has no clock chip. */
void mostra_data_hora(unsigned char endereco) {
    lcd_wrstring_p(PSTR("--/--/-- --:--"), endereco);
}

void mostra_hora_evento(unsigned char endereco, unsigned char indice) {
    (void)indice;
    lcd_wrstring_p(PSTR("--:--"), endereco);
}

void EEPROM_write(uint16_t* celula, int valor) {
    eeprom_update_word(celula, (uint16_t)valor);
}

/* ---- the scan ---- */

#if BLOCO_PI
/* The PC simulation's PI block, every 36 units (every sixth scan of 50 ms): M11 follows M21 - M19
 * with gain M23 / 100 and integral time M25. Left out on chips whose firmware area has no room for
 * floating point. */
static unsigned char unidades_pi;
static double erro_pi, erro_pi_anterior, saida_pi;

static void bloco_pi(unsigned char unidades) {
    unidades_pi += unidades;
    if (unidades_pi < 36) return;
    unidades_pi -= 36;
    erro_pi = (double)M[21] - (double)M[19];
    if (erro_pi < 0 && M[11] == 0) erro_pi = erro_pi_anterior;
    if (M[25] > 0) saida_pi += ((double)M[23] / 100) * ((erro_pi - erro_pi_anterior) + erro_pi / M[25]);
    erro_pi_anterior = erro_pi;
    if (saida_pi > 1000) saida_pi = 1000;
    if (saida_pi < 0) saida_pi = 0;
    M[11] = (int)saida_pi;
}
#else
static void bloco_pi(unsigned char unidades) {
    (void)unidades;
}
#endif

/* Timers add the units elapsed since the last scan, up to their preset; the done bit sets when the
 * accumulator reaches the preset and clears only with the enable. */
static void avanca_temporizador(unsigned char habilita, unsigned char* feito, int* acumulado, int preset,
                                unsigned char unidades) {
    long proximo;
    if (!habilita) {
        *acumulado = 0;
        *feito = 0;
        return;
    }
    proximo = (long)*acumulado + unidades;
    *acumulado = proximo <= preset ? (int)proximo : preset;
    if (preset <= *acumulado) *feito = 1;
}

/* Counters: reset first, then the done bit from the count so far, then one count per rising edge
 * of the count input, never past the preset. The done bit thus follows the count one scan later. */
static void avanca_contador(unsigned char n) {
    if (CP[n] == SEM_CONTADOR) return;
    if (CR[n]) CA[n] = 0;
    C[n] = CA[n] >= CP[n];
    unsigned char* borda = &borda_contador[n >> 3];
    const unsigned char bit = 1 << (n & 7);
    if (!INC[n]) {
        *borda &= ~bit;
    } else if ((long)CA[n] + 1 <= CP[n] && !(*borda & bit)) {
        CA[n]++;
        *borda |= bit;
    }
}

/* ---- the program area ---- */

/* Start of the RAM the firmware leaves to the program (after its own variables) and the end of it
 * (the stack reserve lies above). */
extern char __heap_start[];
#define FIM_JANELA ((uint16_t)(RAMEND + 1 - RESERVA_PILHA))

static const struct entrada_programa* const entrada = (const struct entrada_programa*)INICIO_PROGRAMA;
static void (*chama_programa)(void);
static void (*chama_ihm)(void);

static uint16_t palavra_entrada(const uint16_t* campo) {
    return pgm_read_word(campo);
}

/* Checks the program area and sets up its variables. An area that is erased, built for another
 * model, or whose variables leave the window is not run: the firmware scans without a program. */
static void (*prepara_programa(void))(void) {
    uint16_t origem, destino, fim;
    if (palavra_entrada(&entrada->assinatura) != ENTRADA_ASSINATURA ||
        palavra_entrada(&entrada->modelo) != MODELO)
        return 0;
    destino = palavra_entrada(&entrada->dados_inicio);
    fim = palavra_entrada(&entrada->dados_fim);
    if (destino < (uint16_t)__heap_start || fim < destino || palavra_entrada(&entrada->zero_inicio) < fim ||
        palavra_entrada(&entrada->zero_fim) < palavra_entrada(&entrada->zero_inicio) ||
        palavra_entrada(&entrada->zero_fim) > FIM_JANELA)
        return 0;
    origem = palavra_entrada(&entrada->dados_flash);
    for (; destino < fim; destino++, origem++)
        *(unsigned char*)destino = pgm_read_byte(origem);
    for (destino = palavra_entrada(&entrada->zero_inicio); destino < palavra_entrada(&entrada->zero_fim);
         destino++)
        *(unsigned char*)destino = 0;
    chama_programa = (void (*)(void))palavra_entrada((const uint16_t*)&entrada->programa);
    chama_ihm = (void (*)(void))palavra_entrada((const uint16_t*)&entrada->ihm_exe);
    return (void (*)(void))palavra_entrada((const uint16_t*)&entrada->timerplc_init);
}

#if TEM_IHM
/* Presets of the menu's internal timers, in units of 50/6 ms (ihm.c sets only the repeat timer 6):
 * 1 key held, 2 start-up (screen 1 is forced while its count lies within 50 below the preset),
 * 3 enter key, 4 and 5 the blink (value shown, value blanked), 7 the cursor editor's key pace. */
static const int presets_ti[N_TI + 1] PROGMEM = {0, 600, 60, 12, 60, 60, 40, 36};
#endif

int main(void) {
    unsigned char n, unidades;
    void (*inicio)(void);
    for (n = 0; n <= N_C; n++)
        CP[n] = SEM_CONTADOR;
    for (n = 0; n < LCD_COLUNAS; n++)
        tela[0][n] = tela[1][n] = ' ';
#if TEM_IHM
    for (n = 1; n <= N_TI; n++)
        PTI[n] = (int)pgm_read_word(&presets_ti[n]);
#endif
    inicia_uart();
    inicio = prepara_programa();
    inicio_do_programa();
    if (inicio) inicio();
    inicia_tempo();
    for (;;) {
        unidades = espera_unidades();
        unidades_tempo += unidades;
        le_entradas();
        bloco_pi(unidades);
        if (chama_programa) chama_programa();
        if (chama_ihm) chama_ihm();
#if CONTDISP_CONTA
        if (contdisp < 30000) contdisp++;
#endif
        for (n = 1; n <= N_T; n++)
            avanca_temporizador(IT[n], &T[n], &AT[n], PT[n], unidades);
#if TEM_IHM
        for (n = 1; n <= N_TI; n++)
            avanca_temporizador(ITI[n], &TI[n], &ATI[n], PTI[n], unidades);
#endif
        for (n = 1; n <= N_C; n++)
            avanca_contador(n);
        escreve_saidas();
        varreduras++;
        fim_de_varredura();
    }
}
