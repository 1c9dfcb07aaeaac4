/*
 * Runs a display menu whose screen is the set bit of L[1], with screens 1 to 8 and an end screen
 * at 2048, stepped by I[11]. Some screens show values or step a value. Others browse lists through
 * an index in index_submenu: events, recipes M[1..4], settings M[21..23], outputs R[40..44] and
 * switches R[40..41]. Outside editing, I[12] and I[13] move the index. While RI[3], toggled by
 * holding I[14], is set, they change the selected value instead, and RI[1] pulses save that value
 * to EEPROM.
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
cont_menu[2]=((L[1] &2)&& (L[1] &2));
cont_menu[3]=((L[1] &4)&& (L[1] &4));
cont_menu[4]=((L[1] &8)&& (L[1] &8));
cont_menu[5]=((L[1] &16)&& (L[1] &16));
cont_menu[6]=((L[1] &32)&& (L[1] &32));
cont_menu[7]=((L[1] &64)&& (L[1] &64));
cont_menu[8]=((L[1] &128)&& (L[1] &128));
// No block here tests L[1] at 256, 512 or 1024. The press after 2048 gives 4096, which goes back
// to 1.
cont_menu[12]=((L[1] &2048)&& (L[1] &2048));
ITI[1] = I[13] | I[12];
ITI[7] = I[13] | I[12];
ITI[6]= ITI[1] & tecla;
if (!TI[6]) contdisp1=0;
if (!TI[6] & tecla==0) tecla=1;
if (L[1]>2048) L[1]=1;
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
// RI[1] pulses for one call as TI[3] rises, on adjustable screens only. RI[3] flips on each pulse,
// and I[11] forces it off.
RI[1] = TI[3] & !RI[2]& ((adj_menu==1)|(adj_menu==2)); 
RI[2] = TI[3];
RI[3] = ((RI[1] & !RI[3]) | (!RI[1] & RI[3]))&!I[11];
if (cont_menu[1] ) {
if (menu!=3){
lcd_wrstring_p(PSTR("Vazao         "),0);
lcd_wrstring_p(PSTR("Total         "),0x40);}
if (contdisp>100){
lcd_wrstring_p(PSTR("Vazao"),0);
imprime_inteiro(M[1],1,10);
lcd_wrstring_p(PSTR("Total"),0x40);
imprime_long(L[3],0,0x47);
contdisp=0;}
menu=3;
adj_menu=0;
lcd_mult=0;
}
if (cont_menu[2]){
if (menu!=24){
monta_menu(PSTR("Tempo                "),0x4a,24,2);
lcd_wrstring_p(PSTR("Palavra"                ),0);}
// While not editing, L[10] is rewritten on every call at column 7 of the top line.
if (!RI[3]){
lcd_wrstring_p(PSTR("Palavra"),0);
imprime_long(L[10],0,7);}
if (RI[1] & I[14]) EEPROM_write(&E[4],M[24]);
menu=24;
adj_menu=2;
lcd_mult=1;
}
if (cont_menu[3]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Medido                "),0);
lcd_wrstring_p(PSTR("Alvo                "),0x40);}
else{
lcd_wrstring_p(PSTR("Medido"),0);
imprime_inteiro((M[2]),0,10);
lcd_wrstring_p(PSTR("Alvo"),0x40);
imprime_inteiro((M[30]),3,0x4a);}
contdisp=0;
RI[4]=1;}
if (RI[1] & I[14]) EEPROM_write(&E[10],M[30]);
if (TI[6] & RI[3] & !contdisp1){
if (I[12]& M[30]<=29999) M[30]=M[30]+1;
if (I[13]& M[30]>=1) M[30]=M[30]-1;
contdisp1=1;
tecla=0;}
if (menu!=30 | (RI[3] & contdisp>100)){
imprime_inteiro((M[2]),0,10);
if (!TI[4]) monta_menu(PSTR("Alvo                "),0x4a,30,3);
if (TI[4]| menu!=30) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=30;
adj_menu=1;
}
if (cont_menu[4]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Evento                "),0);
index_submenu[4]=1;
RI[4]=1;}
else{
lcd_wrstring_p(PSTR("Evento"),0);
imprime_inteiro(index_submenu[4],0,10);}
// The second term steps the index on the first call a key is down, because RI[5] holds whether a
// key was down on the previous call. Later steps wait for TI[6]. On this screen all of it sits
// inside the 100-call refresh, which also clears contdisp1.
if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){
if (I[12]& index_submenu[4]<5) index_submenu[4]=index_submenu[4]+1;
if (I[13]& index_submenu[4]>1) index_submenu[4]=index_submenu[4]-1;
L[5]= index_submenu[4];
contdisp1=1;
tecla=0;}
if ((I[13] | I[12])) {RI[5]=1;}
else {RI[5]=0;}
contdisp=0;
contdisp1=0;}
mostra_hora_evento(0x40,index_submenu[4]);
adj_menu=1;
}
if (cont_menu[5]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Receitas                "),0);
index_submenu[5]=1;
lcd_wrstring_p(PSTR("Valor                "),0x40);}
else{
lcd_wrstring_p(PSTR("Receitas"),0);
imprime_inteiro(index_submenu[5],0,10);
lcd_wrstring_p(PSTR("Valor"),0x40);
// Recipe values are M[index]: index 3 shows M[3], and menu gets the same number.
imprime_inteiro((M[(1-1)+ index_submenu[5]]),0,0x4a);}
contdisp=0;
RI[4]=1;}
if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){
if (I[12]& index_submenu[5]<4) index_submenu[5]=index_submenu[5]+1;
if (I[13]& index_submenu[5]>1) index_submenu[5]=index_submenu[5]-1;
L[6]= index_submenu[5];
contdisp1=1;
tecla=0;}
if ((I[13] | I[12])) {RI[5]=1;}
else {RI[5]=0;}
menu=((1-1)+ index_submenu[5]);
adj_menu=0;
}
if (cont_menu[6]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Ajustes                "),0);
index_submenu[6]=1;
lcd_wrstring_p(PSTR("Valor                "),0x40);}
else{
lcd_wrstring_p(PSTR("Ajustes"),0);
imprime_inteiro(index_submenu[6],0,10);
lcd_wrstring_p(PSTR("Valor"),0x40);
imprime_inteiro((M[(21-1)+ index_submenu[6]]),2,0x4a);}
contdisp=0;
RI[4]=1;}
// Setting index i maps to M[20+i] and is saved to E[i]. For example, index 2 writes M[22] to E[2].
if (RI[1] & I[14]) EEPROM_write(&E[(21-21)+index_submenu[6]],M[(21-1)+index_submenu[6]]);
if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){
if (I[12]& index_submenu[6]<3) index_submenu[6]=index_submenu[6]+1;
if (I[13]& index_submenu[6]>1) index_submenu[6]=index_submenu[6]-1;
contdisp1=1;
tecla=0;}
// While editing, the same keys step the selected value instead of the index, kept between 0 and
// 30000.
if ((TI[6] & RI[3] & !contdisp1)|(!RI[5]& RI[3])){
if (I[12]& M[(21-1)+ index_submenu[6]]<=29999) M[(21-1)+ index_submenu[6]]=M[(21-1)+ index_submenu[6]]+1;
if (I[13]& M[(21-1)+ index_submenu[6]]>=1) M[(21-1)+ index_submenu[6]]=M[(21-1)+ index_submenu[6]]-1;
contdisp1=1;
tecla=0;}
if ((I[13] | I[12])) {RI[5]=1;}
else {RI[5]=0;}
if (menu!=((21-1)+ index_submenu[6]) | (RI[3] & contdisp>100)){
if (!TI[4]) monta_menu(PSTR("Valor                "),0x4a,((21-1)+ index_submenu[6]),2);
if (TI[4]| menu!=((21-1)+ index_submenu[6])) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=((21-1)+ index_submenu[6]);
adj_menu=1;
}
if (cont_menu[7]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Saidas                "),0);
index_submenu[7]=1;
lcd_wrstring_p(PSTR("Estado                "),0x40);}
else{
lcd_wrstring_p(PSTR("Saidas"),0);
imprime_inteiro(index_submenu[7],0,10);
lcd_wrstring_p(PSTR("Estado"),0x40);
imprime_inteiro((R[(40-1)+ index_submenu[7]]),0,0x4a);}
contdisp=0;
RI[4]=1;}
if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){
if (I[12]& index_submenu[7]<5) index_submenu[7]=index_submenu[7]+1;
if (I[13]& index_submenu[7]>1) index_submenu[7]=index_submenu[7]-1;
L[8]= index_submenu[7];
contdisp1=1;
tecla=0;}
if ((I[13] | I[12])) {RI[5]=1;}
else {RI[5]=0;}
menu=((40-1)+ index_submenu[7]);
adj_menu=0;
}
if (cont_menu[8]){
if (!RI[3]& contdisp>100){
if (!RI[4]){
lcd_wrstring_p(PSTR("Liga                "),0);
index_submenu[8]=1;
lcd_wrstring_p(PSTR("Estado                "),0x40);}
else{
lcd_wrstring_p(PSTR("Liga"),0);
imprime_inteiro(index_submenu[8],0,10);
lcd_wrstring_p(PSTR("Estado"),0x40);
imprime_inteiro((R[(40-1)+ index_submenu[8]]),0,0x4a);}
contdisp=0;
RI[4]=1;}
// Switch i is R[39+i] and is saved at E[100+i]. For example, index 1 saves R[40] to E[101].
if (RI[1] & I[14]) EEPROM_write(&E[(40+60)+index_submenu[8]],R[(40-1)+index_submenu[8]]);
if ((TI[6] & !RI[3] & !contdisp1)| (!RI[5]& !RI[3])){
if (I[12]& index_submenu[8]<2) index_submenu[8]=index_submenu[8]+1;
if (I[13]& index_submenu[8]>1) index_submenu[8]=index_submenu[8]-1;
contdisp1=1;
tecla=0;}
if ((TI[6] & RI[3] & !contdisp1)|(!RI[5]& RI[3])){
// Up sets the chosen switch to 1 and down sets it to 0. The index only reaches 1 or 2.
if (I[12]& R[(40-1)+ index_submenu[8]]<1) (R[(40-1)+ index_submenu[8]]= 1);
if (I[13]& R[(40-1)+ index_submenu[8]]>0) (R[(40-1)+ index_submenu[8]]=0);
contdisp1=1;
tecla=0;}
if ((I[13] | I[12])) {RI[5]=1;}
else {RI[5]=0;}
if (menu!=((40-1)+ index_submenu[8]) | (RI[3] & contdisp>100)){
if (!TI[4]){ lcd_wrstring_p(PSTR("Estado                "),0x40);
imprime_inteiro((R[(40-1)+ index_submenu[8]]),0,0x4a);}
if (TI[4]| menu!=((40-1)+ index_submenu[8])) lcd_wrstring_p(PSTR("                "),0x40);
contdisp=0;}
menu=((40-1)+ index_submenu[8]);
adj_menu=1;
}
if (cont_menu[12] ) {
lcd_wrstring_p(PSTR("Fim"),0);
lcd_wrstring_p(PSTR("do menu"),0x40);
menu=0;
adj_menu=0;}
// This digit editor runs for screen 2 with lcd_mult 1. For example, M[24]=7 becomes "00007", then
// "0000.7". With the cursor at 5 it becomes "0000.8", and without the point "00008", so M[24] gets
// 8.
if (I[12] & RI[3] & TI[7] & adj_menu==2 ) {
ATI[7]=0;
TI[7]=0;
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
	if (lcd_mult==2) {aux[posicao_display]++;
	if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
	if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
if (lcd_mult==1) {aux[posicao_display]++;
if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
if (lcd_mult==0) {aux[posicao_display]++;
if (aux[posicao_display]==0x3a) aux[posicao_display]=0x30;
if ((posicao_display==0) & (aux[posicao_display]==0x33)) aux[posicao_display]=0x30;}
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
// When editing starts, the cursor is placed at inicio_escrita. mod_adj_in holds RI[3] from the
// previous call.
if (RI[3] & !mod_adj_in & (adj_menu==2)) {
lcd_wrcmd(0x0e);
lcd_set_col(inicio_escrita);
mod_adj_in=1;}
mod_adj_in=RI[3];
// I[13] moves the cursor right and skips the point's column. With lcd_mult 1 it wraps from the
// sixth place back to 0, moving inicio_escrita six columns left.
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
