/* Checks the linker does not make by itself on the firmware link; values from modelo.mk through
 * --defsym. The firmware area ends where the configuration block (or the program) begins. */
ASSERT(__data_load_end <= __korvel_fim_firmware, "korvel: the firmware does not fit below this model's program area")
ASSERT(_end + __korvel_pilha <= __korvel_fim_ram, "korvel: the firmware's tables do not fit in this model's RAM")
