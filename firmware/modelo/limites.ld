/* Limits the linker does not check by itself; the values come from modelo.mk through --defsym. */
ASSERT(ADDR(.plc) + SIZEOF(.plc) <= __korvel_limite_flash, "korvel: the program does not fit in this model's program memory")
ASSERT(_end + __korvel_pilha <= __korvel_fim_ram, "korvel: the program's tables and data do not fit in this model's RAM")
