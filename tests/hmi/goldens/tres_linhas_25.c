/*
 * Runs a three-screen display menu held as one bit of L[1]. Through the CL[1] latch, I[12] alone
 * moves to the next screen and I[13] alone to the previous one, once per press. Screen 2 shows
 * M[21] about every 100 calls. Screen 3 lets I[12] and I[13] step M[22] while RI[3] is set and
 * saves M[22] to E[2] on each RI[1] pulse.
 */
#include "firmware.h"
#include <avr/eeprom.h>
#include <inttypes.h>
#include <avr/pgmspace.h>
int contdisp=0,contdisp1=0;
extern ihm_exe(void)
{
char aux[20];
char aux2[6]={"00000"};
char aux3[7]={"0000000"};
ITI[2]=1;
if (ATI[2]>PTI[2]-50 & ATI[2]<PTI[2]) L[1]=1;
if (I[12]& !I[13] & !RI[3] & !CL[1]){
L[1]=L[1]<<1;
RI[4]=0;
menu=0;
CL[1]=1;}
if (I[13]& !I[12] & !RI[3] & !CL[1]){
L[1]=L[1]>>1;
RI[4]=0;
menu=0;
CL[1]=1;}
if(!I[12]& !I[13] & !RI[3]){CL[1]=0;}
cont_menu[1]=((L[1] &1)&& (L[1] &1));
cont_menu[2]=((L[1] &2)&& (L[1] &2));
cont_menu[3]=((L[1] &4)&& (L[1] &4));
ITI[1] = I[13] | I[12];
ITI[7] = I[13] | I[12];
ITI[6]= ITI[1] & tecla;
if (!TI[6]) contdisp1=0;
if (!TI[6] & tecla==0) tecla=1;
/* The screen wraps both ways: shifting 4 left gives 8, which goes back to 1, and shifting 1 right
   gives 0, which becomes 4. */
if (L[1]>4) L[1]=1;
if (L[1]<=0) L[1]=4;
if (ATI[1]<300) PTI[6]=40;
if ((ATI[1]>300)& (ATI[1]<480)) PTI[6]=10;
if (TI[1]) PTI[6]=2;
ITI[4]=!TI[5] & !I[12] & !I[13];
ITI[5]=TI[4];
ITI[3]=I[14];
if (I[14] & !RI[3] & (adj_menu==2)){
lcd_wrcmd(0x0c);
posicao_display=0;
inicio_escrita=0x4a;}
RI[1] = TI[3] & !RI[2]& ((adj_menu==1)|(adj_menu==2)); 
RI[2] = TI[3];
/* RI[3] is not cleared by a key here. While it is set, I[12] and I[13] change M[22] instead of the
   screen until I[14] is held again. */
RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]));
if (cont_menu[1] ) {
lcd_wrstring_p(PSTR("Ola"),0);
lcd_wrstring_p(PSTR("Korvel"),0x40);
menu=0;
adj_menu=0;}
if (cont_menu[2] ) {
if (menu!=21) lcd_wrstring_p(PSTR("M21             "),0x40);
if (contdisp>100){
lcd_wrstring_p(PSTR("Valor"),0);
imprime_inteiro(M[21],0,0x4a);
contdisp=0;}
menu=21;
adj_menu=0;
lcd_mult=0;
}
if (cont_menu[3]){
if (!RI[3]& contdisp>100){
lcd_wrstring_p(PSTR("Ajuste"),0);
if (!RI[4]) lcd_wrstring_p(PSTR("M22                "),0x40);
else
lcd_wrstring_p(PSTR("M22"),0x40);
imprime_inteiro((M[22]),0,0x4a);
contdisp=0;
RI[4]=1;}
if (RI[1] & I[14]) EEPROM_write(&E[2],M[22]);
if (TI[6] & RI[3] & !contdisp1){
if (I[12]& M[22]<=29999) M[22]=M[22]+1;
if (I[13]& M[22]>=1) M[22]=M[22]-1;
contdisp1=1;
tecla=0;}
if (menu!=22 | (RI[3] & contdisp>100)){
if (!TI[4]) monta_menu(PSTR("M22                "),0x4a,22,0);
if (TI[4]| menu!=22) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=22;
adj_menu=1;
}
contdisp=contdisp+1;
}
