/* tap.ld - lays out the receiver's application image (see host/tapimage.h).
 *
 * One block from the link address on, in file order: the header record with
 * its start table, code, read-only data, data, the global offset table; then
 * the bss, which the file does not hold. Words 0-9 of the start table are
 * written here, the rest stays zero for the host to fill. The image is linked
 * for this one address: the offset table holds final addresses and there are
 * no fixups. No static constructors or destructors may exist: nothing on the
 * receiver would run them. */
OUTPUT_FORMAT("elf32-tradbigmips")
OUTPUT_ARCH(mips)
ENTRY(_tap_start)
/* The start table refers to these; naming them here keeps link-time
   optimisation from inlining or dropping them. */
EXTERN(_tap_start TAP_Main TAP_EventHandler)

SECTIONS
{
  . = 0x20000000;

  ._tap_init_data : {
    _tapHeaderRecord = .;
    KEEP(*(._tap_init_data))
    ASSERT(. - _tapHeaderRecord == 512, "the header record's members before the start table must be 512 bytes");
    __startPoint = .;
    LONG(_tap_start)
    LONG(TAP_Main)
    LONG(_tap_gotStart)
    LONG(_tap_gotEnd)
    LONG(_tap_textEnd)
    LONG(_tap_fixupStart)
    LONG(_tap_fixupEnd)
    LONG(TAP_EventHandler)
    LONG(_tap_gotStart)
    LONG(_end)
    . = __startPoint + 1024;
  }

  .text : {
    *(.text.unlikely .text.*_unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
  }
  _tap_textEnd = .;

  .rodata : { *(.rodata .rodata.*) }

  .data : { *(.data .data.* .data.rel .data.rel.* .data.rel.ro .data.rel.ro.*) }

  .got ALIGN(16) : {
    _tap_gotStart = .;
    *(.got.plt) *(.got)
    _tap_gotEnd = .;
  }
  HIDDEN(_gp = _tap_gotStart + 0x7ff0);

  _tap_fixupStart = .;
  _tap_fixupEnd = .;

  .bss ALIGN(16) : {
    __bss_start = .;
    *(.sbss .sbss.* .bss .bss.* COMMON)
    . = ALIGN(4);
  }
  _end = .;

  .init_array : { KEEP(*(.preinit_array .init_array .init_array.* .ctors .ctors.*)) }
  ASSERT(SIZEOF(.init_array) == 0, "static constructors found: nothing runs them on the receiver")
  .fini_array : { KEEP(*(.fini_array .fini_array.* .dtors .dtors.*)) }
  ASSERT(SIZEOF(.fini_array) == 0, "static destructors found: nothing runs them on the receiver")

  /* Debugging information, kept in the ELF file only. */
  .mdebug.abi32 0 : { KEEP(*(.mdebug.abi32)) }
  .debug_info 0 : { *(.debug_info .gnu.linkonce.wi.*) }
  .debug_abbrev 0 : { *(.debug_abbrev) }
  .debug_line 0 : { *(.debug_line .debug_line.* .debug_line_end) }
  .debug_line_str 0 : { *(.debug_line_str) }
  .debug_str 0 : { *(.debug_str) }
  .debug_aranges 0 : { *(.debug_aranges) }
  .debug_frame 0 : { *(.debug_frame) }
  .debug_loc 0 : { *(.debug_loc) }
  .debug_loclists 0 : { *(.debug_loclists) }
  .debug_ranges 0 : { *(.debug_ranges) }
  .debug_rnglists 0 : { *(.debug_rnglists) }

  /DISCARD/ : {
    *(.MIPS.abiflags) *(.reginfo) *(.eh_frame) *(.eh_frame_hdr) *(.gcc_except_table*)
    *(.note.*) *(.comment) *(.pdr) *(.gnu.attributes) *(.interp) *(.dynamic) *(.hash)
  }
}
