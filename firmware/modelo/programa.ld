/* Link of the program area alone (PLC.c, ihm.c, entrada.c), against the firmware's symbols:
 * the entry table first at the program start, then code, flash texts and the initial data; the
 * variables in the RAM window the firmware leaves above its own (from __heap_start up to the stack
 * reserve). Values come from modelo.mk through --defsym. */
SECTIONS
{
  .plc __programa_inicio :
  {
    KEEP(*(.entrada_programa))
    *(.trampolines*)
    *(.progmem.gcc_sw_table)
    *(.progmem*)
    . = ALIGN(2);
    *(.ini)
    *(.scan)
    *(.text .text.*)
    . = ALIGN(2);
  }
  .data __heap_start : AT (ADDR(.plc) + SIZEOF(.plc))
  {
    *(.data .data.* .rodata .rodata.* .gnu.linkonce.d.*)
    . = ALIGN(2);
  }
  .bss __heap_start + SIZEOF(.data) (NOLOAD) :
  {
    *(.bss .bss.* COMMON)
  }
  /* From the window's start and the sizes, not the sections' addresses: an empty section has none. */
  __programa_dados_flash = ADDR(.plc) + SIZEOF(.plc);
  __programa_dados_inicio = __heap_start;
  __programa_dados_fim = __heap_start + SIZEOF(.data);
  __programa_zero_inicio = __programa_dados_fim;
  __programa_zero_fim = __programa_zero_inicio + SIZEOF(.bss);

  /* Start-up code and vectors belong to the firmware; a program keeps no EEPROM contents. */
  /DISCARD/ : { *(.vectors) *(.init*) *(.fini*) *(.eeprom) *(.noinit) *(.comment) }

  .stab 0 : { *(.stab) }
  .stabstr 0 : { *(.stabstr) }
  .debug_info 0 : { *(.debug_info) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line) }
  .debug_str 0 : { *(.debug_str) }
}

ASSERT(ADDR(.plc) + SIZEOF(.plc) + SIZEOF(.data) <= __programa_limite_flash, "korvel: the program does not fit in this model's program memory")
ASSERT(__programa_zero_fim <= __programa_fim_janela, "korvel: the program's tables and data do not fit in this model's RAM")
