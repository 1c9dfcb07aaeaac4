/* The program area's entry table, linked first at INICIO_PROGRAMA (programa.ld): how the firmware,
 * built without the program, finds its routines and sets up its variables. */
#include "firmware.h"

void timerplc_init(void);
void programa(void);
void ihm_exe(void);

/* A folder without "ihm.c" has no menu. */
void __attribute__((weak)) ihm_exe(void) {}

/* Bounds of the program's data, from programa.ld. */
extern char __programa_dados_flash[], __programa_dados_inicio[], __programa_dados_fim[];
extern char __programa_zero_inicio[], __programa_zero_fim[];

const struct entrada_programa entrada_programa __attribute__((section(".entrada_programa"), used)) = {
    ENTRADA_ASSINATURA,
    MODELO,
    timerplc_init,
    programa,
    ihm_exe,
    (uint16_t)__programa_dados_flash,
    (uint16_t)__programa_dados_inicio,
    (uint16_t)__programa_dados_fim,
    (uint16_t)__programa_zero_inicio,
    (uint16_t)__programa_zero_fim,
};
