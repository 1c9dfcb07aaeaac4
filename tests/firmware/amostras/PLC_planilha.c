#include "firmware.h"
#include <avr/eeprom.h>
unsigned int CRC;
int multiplicador;
extern timerplc_init(void)
{
PT[1]=15;
M[10]=4660;
}
extern programa(void)
{
unsigned char i;
IT[1]=!T[1];
if (AT[1]==2) {
CRC=0xffff;
uart_puts("RBM");
uart_putc(5);
uart_putc(2);
CRC=CRC-5-2;
uart_putc(CRC>>8);
uart_putc(CRC & 0xff);
uart_putc(13);
AT[1]=AT[1]+1;
}
if (AT[1]==7) {
CRC=0xffff;
uart_puts("WBM");
uart_putc(10);
uart_putc(1);
CRC=CRC-10-1;
uart_putc(M[10]>>8);
uart_putc(M[10] & 0xff);
CRC=CRC-(M[10]>>8)-(M[10] & 0xff);
uart_putc(CRC>>8);
uart_putc(CRC & 0xff);
uart_putc(13);
AT[1]=AT[1]+1;
}
}
