/*
 * Sample PLC program for the firmware, with timerplc_init placed in the ".ini" section and
 * programa in ".scan". timerplc_init sets presets, clears the shift registers and loads M1 and M2
 * from EEPROM. programa runs the ladder logic each scan: contacts, coils, timers and counters, a
 * one-time serial request, edge-triggered shift registers and an LCD menu whose value is edited
 * digit by digit.
 */
#include "firmware.h"
#include <avr/eeprom.h>
unsigned int CRC;
void extern timerplc_init (void) __attribute__ ((section (".ini")));
void extern programa (void) __attribute__ ((section (".scan")));
float contador,contador2;
int multiplicador;
extern timerplc_init(void)
{
PT[2]=11;
L[1]=0;
PT[1]=100;
CP[2]=10;
L[3]=0;
CL[3]=0;
PT[1]=200;
PT[2]=50;
L[1]=1;
CL[1]=0;
M[1]=eeprom_read_word(&E[1]);
M[2]=eeprom_read_word(&E[2]);
posicao_display=0;
menu=0;
}
extern programa(void)
{
unsigned char i;
IT[2]=!T[2];
/* AT[2] is incremented after sending, so the request goes out only once, when AT[2] equals 2. */
if (AT[2]==2) {
CRC=0xffff;
uart_puts("RBM");
uart_putc(5);
uart_putc(2);
CRC=CRC-5-2;
uart_putc(CRC>>8);
uart_putc(CRC & 0xff);
uart_putc(13);
AT[2]=AT[2]+1;
}
contador2=M[4]*0.0001;
contador=M[10]/contador2;
M[8]=contador;
Q[1]=((I[1] | Q[1]) & !I[2]);
if (I[1]) {Q[2]=1;}
if (!I[2]) {Q[2]=0;}
IT[1]=I[3];
INC[2]=I[4];
if (M[1]>100){Q[3]=1;}
else {Q[3]=0;}
if (I[1]){M[2]=M[1];}
M[3]=M[1]+M[2];
L[2]=(long)M[1]*(long)M[2];
if (I[1]) (M[3]=M[1]+M[2]);
/* CL[3] latches the edge. With I1 and I2 both on, a 1 is shifted in and the next block is skipped;
   with I2 alone, a 0 is shifted in. */
if (I[1] & I[2]& !CL[3]){
L[3]=L[3]<<1;
L[3]|=(1<<0);
CL[3]=1;}
if (I[2]& !CL[3]){
L[3]=L[3]<<1;
CL[3]=1;}
if (!I[2]) {CL[3]=0;}
 char aux[20];
char aux2[6]={"00000"};
if (I[5] & !CL[1]){
L[1]=L[1]<<1;
RI[4]=0;
CL[1]=1;}
if (!I[5]){CL[1]=0;}
cont_menu[1]=((L[1] &1)&& (L[1] &1));
cont_menu[2]=((L[1] &2)&& (L[1] &2));
/* L[1] shifts 1 → 2 → 4 and then resets to 1, so menus 1 and 2 alternate. */
if (L[1]>2) L[1]=1;
if (I[5] & T[1]){
if (menu==1) EEPROM_write(&E[1],M[1]);
if (menu==2) EEPROM_write(&E[2],M[2]);
lcd_wrcmd(0x0c);
posicao_display=0; }
IT[1]=(I[2] & I[3] & adj_menu) | (T[1] & !I[1]);
if (T[1]) CL[1]=1;
if (cont_menu[1] ) {
lcd_wrstring("Temp",0);
if (menu!=1) lcd_wrstring("        ",0xff);
imprime_inteiro(M[1],1);
adj_menu=0;
menu=1;}
if (cont_menu[2] & menu!=2){
monta_menu("Ajuste",10,2,0);
adj_menu=1;}
tecla=tecla+1;
IT[2]= (!I[2] & !I[3]) | (T[1] & T[2]);
if (I[2] & !I[3] & T[1] & T[2] & (tecla>100) ) {
tecla=0;
itoa(M[menu],aux,10);
/* Values under 1000 are padded to four digits with the '0' from aux2; for example, 42 becomes
   "0042". */
if (M[menu]<10) {
aux[4]=0;
aux[3]=aux[0];
	aux[2]=aux2[0];
aux[1]=aux2[0];
	aux[0]=aux2[0];
}else
if (M[menu]<100) {
	aux[4]=0;
aux[3]=aux[1];
aux[2]=aux[0];
aux[1]=aux2[0];
aux[0]=aux2[0];
}else
if (M[menu]<1000) {
aux[4]=0;
aux[3]=aux[2];
aux[2]=aux[1];
aux[1]=aux[0];
aux[0]=aux2[0];}
aux[posicao_display]++;
/* Stepping past '9' reaches 0x3a, which wraps that digit back to '0'. */
if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
M[menu]=atoi(aux);
lcd_wrstring(aux,inicio_escrita - posicao_display);
if (multiplicador==1) lcd_wrstring("0",0xff);
lcd_set_col(inicio_escrita);}
if (T[1] & !mod_adj_in) {
lcd_wrcmd(0x0e);
lcd_set_col(inicio_escrita);
mod_adj_in=1;}
mod_adj_in=T[1];
if (I[3] & !I[2] & T[1]& T[2] & (tecla>100) ) {
posicao_display=posicao_display+1;
inicio_escrita=inicio_escrita+1;
/* The edited digit cycles through positions 0 to 3, and the write column moves back 4 when it
   wraps. */
if (posicao_display> 3) {
posicao_display=0;
inicio_escrita=inicio_escrita-4;}
lcd_set_col(inicio_escrita);
tecla=0;}
}
