/*
 * Generated HMI routine for an empty menu on model 21: each call steps the screen bit L[1] on
 * presses of I[11], wraps it back to screen 1, feeds key and timer states into ITI and counts
 * calls in contdisp.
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
if (I[11]&!RI[3] & !CL[1]){
L[1]=L[1]<<1;
RI[4]=0;
menu=0;
CL[1]=1;}
if(!I[11]& !RI[3]){CL[1]=0;}
ITI[1] = I[13] | I[12];
ITI[7] = I[13] | I[12];
ITI[6]= ITI[1] & tecla;
if (!TI[6]) contdisp1=0;
if (!TI[6] & tecla==0) tecla=1;
if (L[1]>1) L[1]=1;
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
/* RI[3] flips on each RI[1] pulse, a rising edge of TI[3] in adjust menus 1 or 2, and I[11] clears
   it. */
RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]))&!I[11];
contdisp=contdisp+1;
}
