/* The names "PLC.c" takes from a model's firmware, declared for the host compiler's syntax check. */
extern unsigned char I[101], Q[101], R[101], T[101], C[101], CR[101], IT[101], INC[101], RI[11], CL[11];
extern int M[251], PT[101], CP[101], AT[101], CA[101];
extern unsigned int E[251];
extern long L[11];
extern unsigned char cont_menu[11], menu, adj_menu, posicao_display, inicio_escrita, mod_adj_in;
extern int tecla;
void lcd_wrstring(const char* s, unsigned char pos);
void lcd_wrcmd(unsigned char c);
void lcd_set_col(unsigned char c);
void monta_menu(const char* s, int base, int i, int mult);
void imprime_inteiro(int v, int mult);
void EEPROM_write(unsigned int* e, int v);
char* itoa(int v, char* s, int base);
int atoi(const char* s);
void uart_puts(const char* s);
void uart_putc(char c);
