/* Controller firmware interface: every table and routine that the generated "PLC.c" (ladder
 * program) and "ihm.c" (display menu) use. Tables are indexed from 1 with the operand numbers, so
 * each holds one entry more than the model's limit (modelo.h); entry 0 is unused.
 *
 * The firmware and the program are linked apart: the firmware area is the same whatever the
 * program, and the program (PLC.c, ihm.c, entrada.c) is linked against the firmware's symbols and
 * reached through its entry table at INICIO_PROGRAMA (struct entrada_programa below).
 *
 * "PLC.c" defines timerplc_init() and programa() itself (in C89 form, with an implicit int), so
 * they are declared only where they are called or listed, never here, to keep the two forms from
 * clashing. */
#ifndef FIRMWARE_H
#define FIRMWARE_H

#include <avr/eeprom.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <stdint.h>
#include <stdlib.h>

#include "modelo.h"

/* The communication sheet's code declares its own CRC variable; the XMEGA's CRC module (unused
 * here) must not take the name. */
#ifdef CRC
#undef CRC
#endif

/* Sizes that do not depend on the chip. On a model with a menu folder (TEM_IHM) the L table also
 * holds the submenu indexes "ihm.c" publishes in L[2..16]; elsewhere no "ihm.c" links, and its
 * tables are left out to leave the program's texts room on the 1 KB chips. */
#ifndef TEM_IHM
#define TEM_IHM 1 /* a "modelo.h" from before the flag: keep every table */
#endif
#if TEM_IHM
#define N_L_TABELA 16
#else
#define N_L_TABELA N_L
#endif
#define N_CL N_L
#define N_RI 7
#define N_TI 7     /* internal timers of "ihm.c" */
#define N_TELAS 15 /* menu screens */

/* Ladder operands. Bits are one byte each: the generated code reads and writes them as lvalues. */
extern unsigned char I[N_I + 1];        /* inputs */
extern unsigned char Q[N_Q + 1];        /* outputs */
extern unsigned char R[N_R + 1];        /* relays */
extern unsigned char T[N_T + 1];        /* timer done bits */
extern unsigned char IT[N_T + 1];       /* timer enable inputs */
extern int PT[N_T + 1];                 /* timer presets */
extern int AT[N_T + 1];                 /* timer accumulators, 6 per scan */
extern unsigned char C[N_C + 1];        /* counter done bits */
extern unsigned char INC[N_C + 1];      /* counter count inputs */
extern unsigned char CR[N_C + 1];       /* counter resets */
extern int CP[N_C + 1];                 /* counter presets; SEM_CONTADOR until the program sets one */
extern int CA[N_C + 1];                 /* counter accumulators */
extern int M[N_M + 1];                  /* integer memories */
extern uint16_t E[N_E + 1];             /* EEPROM cells: M copies, and what the menu stores (in EEPROM) */
extern unsigned long L[N_L_TABELA + 1]; /* 32-bit bit-register words; the menu also keeps its
                                           submenu indexes in L[2..16] (TEM_IHM) */
extern unsigned char CL[N_CL + 1];      /* shift-block edge latches */
extern unsigned char RI[N_RI + 1];      /* internal relays of the menu logic */

/* A counter whose preset nobody set is not a counter: it is left alone, as the PC simulation leaves
 * a counter number that no CNT block uses. */
#define SEM_CONTADOR (-32767 - 1)

#if TEM_IHM
/* Internal timers 1..7 of "ihm.c", stepped like the ladder timers. The firmware sets their presets
 * at start-up (ihm.c sets only PTI[6]); see firmware.c. */
extern unsigned char ITI[N_TI + 1];
extern unsigned char TI[N_TI + 1];
extern int ATI[N_TI + 1];
extern int PTI[N_TI + 1];
extern unsigned char index_submenu[N_TELAS + 1];
#elif defined(KORVEL_IHM_C)
#error "this model has no menu folder: its firmware keeps no tables for ihm.c"
#endif

/* Menu state shared by "PLC.c" and "ihm.c". */
extern unsigned char cont_menu[N_TELAS + 1];
extern unsigned char menu;
extern unsigned char adj_menu;
extern unsigned char lcd_mult;
extern unsigned int tecla;
extern unsigned char posicao_display;
extern unsigned char inicio_escrita;
extern unsigned char mod_adj_in;
#if CONTDISP_FIRMWARE
extern int contdisp; /* this model's "ihm.c" uses the firmware's call counter */
#endif

/* Display: 2 lines of 16 characters; address 0x00 starts line 1, 0x40 line 2, 0xff means "where
 * the cursor is". The stand-in keeps the screen in SRAM (tela) where a test harness can read it. */
#define LCD_COLUNAS 16
extern char tela[2][LCD_COLUNAS];
extern unsigned char cursor_visivel;
void lcd_wrstring(const char* texto, unsigned char endereco);
void lcd_wrstring_p(const char* texto_flash, unsigned char endereco);
void lcd_wrcmd(unsigned char comando);
void lcd_set_col(unsigned char endereco);
void mostra_data_hora(unsigned char endereco);
void mostra_hora_evento(unsigned char endereco, unsigned char indice);
void EEPROM_write(uint16_t* celula, int valor);

/* "PLC.c" passes texts from SRAM and prints at the cursor; "ihm.c" passes PSTR() texts and an
 * address. The makefile tells the two apart (KORVEL_PLC_C), so each call reaches its own form. */
void monta_menu_ram(const char* texto, unsigned char endereco, unsigned char indice, unsigned char codigo);
void monta_menu_flash(const char* texto, unsigned char endereco, unsigned char indice, unsigned char codigo);
void monta_menu_L(const char* texto_flash, unsigned char endereco, unsigned char indice,
                  unsigned char codigo);
void imprime_inteiro_em(int valor, unsigned char codigo, unsigned char endereco);
void imprime_long(long valor, unsigned char codigo, unsigned char endereco);
#ifdef KORVEL_PLC_C
#define monta_menu(texto, endereco, indice, codigo) monta_menu_ram(texto, endereco, indice, codigo)
#define imprime_inteiro(valor, codigo) imprime_inteiro_em(valor, codigo, 0xff)
#else
#define monta_menu(texto, endereco, indice, codigo) monta_menu_flash(texto, endereco, indice, codigo)
#define imprime_inteiro(valor, codigo, endereco) imprime_inteiro_em(valor, codigo, endereco)
#endif

/* Serial line (19200 8N1), used by the communication sheet's code. */
void uart_putc(unsigned char c);
void uart_puts(const char* texto);

/* Scan: inputs, PI block, ladder program, menu, timers, counters, outputs, then
 * fim_de_varredura(), which does nothing and exists so that a simulator can stop after each scan.
 * Timers count units of 50/6 ms: the default build scans continuously and adds the units a
 * hardware tick counted since the last scan; the lock-step build (VARREDURA_SINCRONA) runs one scan
 * per 50 ms and adds six, which is the PC simulation's model of time. varreduras counts the scans
 * done, unidades_tempo the units since start-up. */
extern unsigned long varreduras;
extern unsigned long unidades_tempo;
void le_entradas(void);    /* board hook: fills I[] (weak, empty in the stand-in) */
void escreve_saidas(void); /* board hook: drives Q[] (weak, empty in the stand-in) */
void fim_de_varredura(void);
void inicio_do_programa(void); /* empty: a simulator stops here, tables set, before timerplc_init */

/* The program area's first bytes: what the firmware needs to start a program it was not linked
 * with. entrada.c fills it from the program link (programa.ld); the firmware checks the mark, the
 * model and the RAM window before it copies the initial data, clears the variables and calls in. */
#define ENTRADA_ASSINATURA 0x4b31 /* "K1" */
struct entrada_programa {
    uint16_t assinatura;
    uint16_t modelo;
    void (*timerplc_init)(void);
    void (*programa)(void);
    void (*ihm_exe)(void);
    uint16_t dados_flash;  /* flash address of the initial data */
    uint16_t dados_inicio; /* SRAM: initialised variables ... */
    uint16_t dados_fim;
    uint16_t zero_inicio; /* ... then the variables cleared at start-up */
    uint16_t zero_fim;
};

#endif
