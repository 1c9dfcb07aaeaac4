/* Declaration only, giving eeprom_read_word a signature that including code compiles against. */
unsigned int eeprom_read_word(const unsigned int* p);
