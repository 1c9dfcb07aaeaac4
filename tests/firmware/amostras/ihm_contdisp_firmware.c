/*
 * Sample HMI routine: the HMI timer ITI[2] is held on and resets L[1] to 1 in its last 50 counts.
 * Rising edges of I11 shift L[1], which wraps back to 1, and while bit 0 is set the routine draws
 * one menu screen.
 */
#include "firmware.h"
#include <avr/eeprom.h>
#include <inttypes.h>
#include <avr/pgmspace.h>
int contdisp1=0;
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
cont_menu[1]=((L[1] &1)&& (L[1] &1));
ITI[1] = I[13] | I[12];
ITI[7] = I[13] | I[12];
ITI[6]= ITI[1] & tecla;
if (!TI[6]) contdisp1=0;
if (!TI[6] & tecla==0) tecla=1;
if (L[1]>1) L[1]=1;
if (cont_menu[1]) {
lcd_wrstring_p(PSTR("Nivel"),0);
monta_menu(PSTR("Ajuste"),0x4a,3,2);
imprime_inteiro(M[3],2,0x4a);
monta_menu_L(PSTR("Passo"),0x47,2,0);
imprime_long(L[2],0,0x47);
mostra_data_hora(0x40);
L[16]=index_submenu[15];
}
contdisp=contdisp+1;
}
