/*
 * Minimal sample: latched Q1, timer 1 on I3 driving Q2, counter 2 on I4 driving Q3.
 */
#include "firmware.h"
#include <avr/eeprom.h>
int multiplicador;
extern timerplc_init(void)
{
PT[1]=30;
CP[2]=2;
}
extern programa(void)
{
Q[1]=((I[1] | Q[1]) & !I[2]);
IT[1]=I[3];
INC[2]=I[4];
Q[2]=T[1];
Q[3]=C[2];
}
