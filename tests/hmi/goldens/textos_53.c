/*
 * Runs a ten-screen display menu whose screen is the one set bit of L[1]. I[11] moves to the next
 * screen, and L[1] returns to 1 while ATI[2] is within 50 of PTI[2]. Screens 6 and 7 edit M[22]
 * and M[23] digit by digit, and screens 8 to 10 step M[27], L[4] and M[35] with I[12] and I[13].
 * Editing mode RI[3] flips when I[14] is held long enough for TI[3]. Timers, latches and globals
 * carry state from one call to the next.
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
// Navigation works only outside editing. The CL[1] latch lets one press of I[11] shift L[1] only
// once, and it clears on release. RI[4]=0 makes the next screen write its padded labels again.
if (I[11]&!RI[3] & !CL[1]){
L[1]=L[1]<<1;
RI[4]=0;
menu=0;
CL[1]=1;}
if(!I[11]& !RI[3]){CL[1]=0;}
// cont_menu[n] is 1 when bit n-1 of L[1] is set. For example, L[1]=8 runs only screen 4.
cont_menu[1]=((L[1] &1)&& (L[1] &1));
cont_menu[2]=((L[1] &2)&& (L[1] &2));
cont_menu[3]=((L[1] &4)&& (L[1] &4));
cont_menu[4]=((L[1] &8)&& (L[1] &8));
cont_menu[5]=((L[1] &16)&& (L[1] &16));
cont_menu[6]=((L[1] &32)&& (L[1] &32));
cont_menu[7]=((L[1] &64)&& (L[1] &64));
cont_menu[8]=((L[1] &128)&& (L[1] &128));
cont_menu[9]=((L[1] &256)&& (L[1] &256));
cont_menu[10]=((L[1] &512)&& (L[1] &512));
ITI[1] = I[13] | I[12];
ITI[7] = I[13] | I[12];
// TI[6] paces repeated steps while I[12] or I[13] is held. A step clears tecla, which drops ITI[6]
// and so clears TI[6]. The next call sets tecla again and the timer restarts. contdisp1 allows one
// step each time TI[6] is done.
ITI[6]= ITI[1] & tecla;
if (!TI[6]) contdisp1=0;
if (!TI[6] & tecla==0) tecla=1;
if (L[1]>512) L[1]=1;
// The longer a key is held, as ATI[1], the faster the repeat: preset 40 below 300, 10 from 301 to
// 479, and 2 once TI[1] is done.
if (ATI[1]<300) PTI[6]=40;
if ((ATI[1]>300)& (ATI[1]<480)) PTI[6]=10;
if (TI[1]) PTI[6]=2;
// TI[4] and TI[5] enable each other in turn, so TI[4] blinks while no key is held. The value line
// is blanked while TI[4] is on, and a held key keeps the value shown.
ITI[4]=!TI[5] & !I[12] & !I[13];
ITI[5]=TI[4];
ITI[3]=I[14];
if (I[14] & !RI[3] & (adj_menu==2)){
lcd_wrcmd(0x0c);
posicao_display=0;
inicio_escrita=0x4a;}
// RI[1] is a one-call pulse as TI[3] rises, on adjustable screens only. It has to be computed
// before RI[2] takes the new TI[3]. RI[3] flips on each pulse, and I[11] clears it.
RI[1] = TI[3] & !RI[2]& ((adj_menu==1)|(adj_menu==2)); 
RI[2] = TI[3];
RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]))&!I[11];
if (cont_menu[1] ) {
lcd_wrstring_p(PSTR("Data"),0);
mostra_data_hora(0x40);
lcd_mult=0;
adj_menu=0;}
if (cont_menu[2] ) {
lcd_wrstring_p(PSTR("Acerta data"),0);
mostra_data_hora(0x40);
lcd_mult=0;
adj_menu=1;}
if (cont_menu[3] ) {
lcd_wrstring_p(PSTR("Bem-vindo"),0);
lcd_wrstring_p(PSTR("KT-RV31"),0x40);
menu=0;
adj_menu=0;}
if (cont_menu[4] ) {
if (menu!=3) lcd_wrstring_p(PSTR("Tanque             "),0x40);
if (contdisp>100){
lcd_wrstring_p(PSTR("Nivel"),0);
imprime_inteiro(M[3],2,0x4a);
contdisp=0;}
menu=3;
adj_menu=0;
lcd_mult=0;
}
if (cont_menu[5] ) {
if (menu!=4) lcd_wrstring_p(PSTR("Contagem             "),0x40);
if (contdisp>100){
lcd_wrstring_p(PSTR("Palavra"),0);
imprime_long(L[4],0,0x47);
contdisp=0;}
menu=4;
adj_menu=0;
lcd_mult=0;
}
if (cont_menu[6]){
if (menu!=22){
monta_menu(PSTR("Tempo                "),0x4a,22,0);
lcd_wrstring_p(PSTR("Ajuste"),0);}
if (RI[1] & I[14]) EEPROM_write(&E[2],M[22]);
menu=22;
adj_menu=2;
lcd_mult=0;
}
if (cont_menu[7]){
if (menu!=23){
monta_menu(PSTR("Vazao                "),0x4a,23,3);
lcd_wrstring_p(PSTR("Ajuste fino"),0);}
if (RI[1] & I[14]) EEPROM_write(&E[3],M[23]);
menu=23;
adj_menu=2;
lcd_mult=2;
}
if (cont_menu[8]){
// The first refresh after a screen change writes the padded label to clear the line. RI[4] then
// limits later refreshes, made about every 100 calls, to the bare label.
if (!RI[3]& contdisp>100){
lcd_wrstring_p(PSTR("Receita"),0);
if (!RI[4]) lcd_wrstring_p(PSTR("Peso                "),0x40);
else
lcd_wrstring_p(PSTR("Peso"),0x40);
imprime_inteiro((M[27]),0,0x4a);
contdisp=0;
RI[4]=1;}
if (RI[1] & I[14]) EEPROM_write(&E[7],M[27]);
if (TI[6] & RI[3] & !contdisp1){
if (I[12]& M[27]<=29999) M[27]=M[27]+1;
if (I[13]& M[27]>=1) M[27]=M[27]-1;
contdisp1=1;
tecla=0;}
if (menu!=27 | (RI[3] & contdisp>100)){
if (!TI[4]) monta_menu(PSTR("Peso                "),0x4a,27,0);
if (TI[4]| menu!=27) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=27;
adj_menu=1;
}
if (cont_menu[9]){
if (!RI[3]& contdisp>100){
lcd_wrstring_p(PSTR("Lote"),0);
if (!RI[4]) lcd_wrstring_p(PSTR("Total                "),0x40);
else
lcd_wrstring_p(PSTR("Total"),0x40);
imprime_long((L[4]),2,0x47);
contdisp=0;
RI[4]=1;}
if (RI[1] & I[14]) {
unsigned int temp1_gravaL,temp2_gravaL;
unsigned long temp3_gravaL;
temp1_gravaL=(L[4]);
temp3_gravaL=(long)L[4]>>16;
temp2_gravaL=temp3_gravaL;
// The long is saved as two words, since 81+(4-3)*2 is 83: the high word goes to E[83] and the low
// word to E[84].
EEPROM_write(&E[81 + ((4-3)*2)],temp2_gravaL);
EEPROM_write(&E[82 + ((4-3)*2)],temp1_gravaL);}
if (TI[6] & RI[3] & !contdisp1){
if (I[12]& L[4]<=99999999) L[4]=L[4]+1;
if (I[13]& L[4]>=1) L[4]=L[4]-1;
contdisp1=1;
tecla=0;}
if (menu!=4 | (RI[3] & contdisp>100)){
if (!TI[4]) monta_menu_L(PSTR("Total                "),0x47,4,2);
if (TI[4]| menu!=4) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=4;
adj_menu=1;
}
if (cont_menu[10]){
if (!RI[3]& contdisp>100){
lcd_wrstring_p(PSTR("Limite"),0);
if (!RI[4]) lcd_wrstring_p(PSTR("Maximo                "),0x40);
else
lcd_wrstring_p(PSTR("Maximo"),0x40);
imprime_inteiro((M[35]),1,0x4a);
contdisp=0;
RI[4]=1;}
if (RI[1] & I[14]) EEPROM_write(&E[15],M[35]);
if (TI[6] & RI[3] & !contdisp1){
if (I[12]& M[35]<=29999) M[35]=M[35]+1;
if (I[13]& M[35]>=1) M[35]=M[35]-1;
contdisp1=1;
tecla=0;}
if (menu!=35 | (RI[3] & contdisp>100)){
if (!TI[4]) monta_menu(PSTR("Maximo                "),0x4a,35,1);
if (TI[4]| menu!=35) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=35;
adj_menu=1;
}
contdisp=contdisp+1;
// Each up step rewrites M[menu] with the digit under the cursor raised by one. Zeroing ATI[7] and
// TI[7] makes the next step wait until TI[7] is done again.
if (I[12] & RI[3] & TI[7] & adj_menu==2 ) {
ATI[7]=0;
TI[7]=0;
// The itoa output is right-aligned to five characters with '0' from aux2. For example, 42 gives
// "42", which becomes "00042". Values of 10000 and up already fill the five places.
itoa(M[menu],aux,10);
if (M[menu]<10) {
aux[5]=0;
aux[4]=aux[0];
aux[3]=aux2[0];
aux[2]=aux2[0];
aux[1]=aux2[0];
aux[0]=aux2[0];
}else
if (M[menu]<100) {
aux[5]=0;
aux[4]=aux[1];
aux[3]=aux[0];
aux[2]=aux2[0];
aux[1]=aux2[0];
aux[0]=aux2[0];
}else
if (M[menu]<1000) {
aux[5]=0;
aux[4]=aux[2];
aux[3]=aux[1];
aux[2]=aux[0];
aux[1]=aux2[0];
aux[0]=aux2[0];
}else
if (M[menu]<10000) {
aux[5]=0;
aux[4]=aux[3];
aux[3]=aux[2];
aux[2]=aux[1];
aux[1]=aux[0];
aux[0]=aux2[0];
}
// A point (46 is '.') goes before the last digit for lcd_mult 1 or before the last two for
// lcd_mult 2. For example, "00042" becomes "0004.2" or "000.42".
if (lcd_mult==1){
aux[6]=0;
aux[5]=aux[4];
aux[4]=46;
aux[3]=aux[3];
aux[2]=aux[2];
aux[1]=aux[1];
aux[0]=aux[0];
}
	if (lcd_mult==2){
	aux[6]=0;
	aux[5]=aux[4];
	aux[4]=aux[3];
	aux[3]=46;
	aux[2]=aux[2];
	aux[1]=aux[1];
	aux[0]=aux[0];
	}
	// The digit wraps from '9' to '0', and the first digit wraps after '2', which keeps the value
	// below 30000. For example, "000.42" with the cursor at 4 becomes "000.52".
	if (lcd_mult==2) {aux[posicao_display]++;
	if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
	if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
if (lcd_mult==1) {aux[posicao_display]++;
if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
if (lcd_mult==0) {aux[posicao_display]++;
if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
// The string is shown with its point, then the point is taken out so that atoi reads every digit.
// For example, "000.52" becomes "00052", and M[menu] gets 52.
if (lcd_mult==1) lcd_wrstring(aux,inicio_escrita - (posicao_display));
if (lcd_mult==2) lcd_wrstring(aux,inicio_escrita - (posicao_display));
if (lcd_mult==1) { 
aux[4]=aux[5];
aux[5]=0;}
if (lcd_mult==2) {
aux[3]=aux[4];
aux[4]=aux[5];
aux[5]=0;}
M[menu]=atoi(aux);
if (lcd_mult==0) lcd_wrstring(aux,inicio_escrita - posicao_display);
lcd_set_col(inicio_escrita);}//fim incrementa valor do digito
if (RI[3] & !mod_adj_in & (adj_menu==2)) {
lcd_wrcmd(0x0e);
lcd_set_col(inicio_escrita);
mod_adj_in=1;}
mod_adj_in=RI[3];
// I[13] moves the cursor one digit right and skips the point's column. After the last column it
// wraps to the first digit: five places without a point, six with one.
if (I[13] & RI[3] & TI[7] &(adj_menu==2) ) {
posicao_display=posicao_display+1;
inicio_escrita=inicio_escrita+1;
if ((posicao_display> 4)& (lcd_mult==0)) {
posicao_display=0;
inicio_escrita=inicio_escrita-5;}
if ((posicao_display==4)& (lcd_mult==1)) {
posicao_display=posicao_display+1;
inicio_escrita=inicio_escrita+1;}
if ((posicao_display==3)& (lcd_mult==2)) { 
posicao_display=posicao_display+1;
inicio_escrita=inicio_escrita+1;}
if ((posicao_display> 5)& (lcd_mult==1)) {
posicao_display=0;
inicio_escrita=inicio_escrita-6;}
if ((posicao_display> 5)& (lcd_mult==2)) {
posicao_display=0;
inicio_escrita=inicio_escrita-6;}
lcd_set_col(inicio_escrita);
ATI[7]=0;
TI[7]=0;
}
}
