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
  /* Output sections of the program's own names: avr-gcc's per-device options move ".data" (-Tdata), never these. */
  .programa_dados __heap_start : AT (ADDR(.plc) + SIZEOF(.plc))
  {
    __programa_dados_secao = .;
    *(.data .data.* .rodata .rodata.* .gnu.linkonce.d.*)
    . = ALIGN(2);
    __programa_dados_secao_fim = .;
  }
  .programa_zero __heap_start + SIZEOF(.programa_dados) (NOLOAD) :
  {
    __programa_zero_secao = .;
    *(.bss .bss.* COMMON)
    __programa_zero_secao_fim = .;
  }
  /* What the entry table announces, from the window's start and the sizes; the checks below hold
   * the sections to it. */
  __programa_dados_flash = ADDR(.plc) + SIZEOF(.plc);
  __programa_dados_inicio = __heap_start;
  __programa_dados_fim = __heap_start + SIZEOF(.programa_dados);
  __programa_zero_inicio = __programa_dados_fim;
  __programa_zero_fim = __programa_zero_inicio + SIZEOF(.programa_zero);

  /* Start-up code and vectors belong to the firmware; a program keeps no EEPROM contents. */
  /DISCARD/ : { *(.vectors) *(.init*) *(.fini*) *(.eeprom) *(.noinit) *(.comment) }

  /* Everything else an object may carry for a debugger; the link places every section by name
   * (--orphan-handling=error), so no data can land where the firmware does not look. */
  .stab 0 : { *(.stab) }
  .stabstr 0 : { *(.stabstr) }
  .stab.excl 0 : { *(.stab.excl) }
  .stab.exclstr 0 : { *(.stab.exclstr) }
  .stab.index 0 : { *(.stab.index) }
  .stab.indexstr 0 : { *(.stab.indexstr) }
  .note.gnu.avr.deviceinfo 0 : { KEEP(*(.note.gnu.avr.deviceinfo)) }
  .debug 0 : { *(.debug) }
  .line 0 : { *(.line) }
  .debug_srcinfo 0 : { *(.debug_srcinfo) }
  .debug_sfnames 0 : { *(.debug_sfnames) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_pubnames 0 : { *(.debug_pubnames) }
  .debug_info 0 : { *(.debug_info .gnu.linkonce.wi.*) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line .debug_line.* .debug_line_end) }
  .debug_frame 0 : { *(.debug_frame) }
  .debug_str 0 : { *(.debug_str) }
  .debug_loc 0 : { *(.debug_loc) }
  .debug_macinfo 0 : { *(.debug_macinfo) }
  .debug_weaknames 0 : { *(.debug_weaknames) }
  .debug_funcnames 0 : { *(.debug_funcnames) }
  .debug_typenames 0 : { *(.debug_typenames) }
  .debug_varnames 0 : { *(.debug_varnames) }
  .debug_pubtypes 0 : { *(.debug_pubtypes) }
  .debug_ranges 0 : { *(.debug_ranges) }
  .debug_macro 0 : { *(.debug_macro) }
}

ASSERT(ADDR(.plc) + SIZEOF(.plc) + SIZEOF(.programa_dados) <= __programa_limite_flash, "korvel: the program does not fit in this model's program memory")
ASSERT(__programa_zero_fim <= __programa_fim_janela, "korvel: the program's tables and data do not fit in this model's RAM")
/* The firmware copies the initial data from where the entry table says to where it says, and
 * clears the rest: the program's code must find its data exactly there, on every chip. */
ASSERT(ADDR(.plc) == __programa_inicio && LOADADDR(.programa_dados) == __programa_dados_flash &&
       __programa_dados_secao == __programa_dados_inicio && __programa_dados_secao_fim == __programa_dados_fim &&
       __programa_zero_secao == __programa_zero_inicio && __programa_zero_secao_fim == __programa_zero_fim,
       "korvel: the program's data lies outside the RAM window the firmware gives it")
