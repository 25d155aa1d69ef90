// tapimage.h - the receiver's application image: where it is linked and what
// each word of the start table in its header record holds.
//
// The image (quilmaro.tap, laid out by host/tap.ld) is the raw bytes from its
// link address on: the 1536-byte header record, code, read-only data, data and
// the global offset table. Its bss follows up to the address in word 9 and is
// not part of the file. The image is linked for one address and holds no
// fixups, so a host maps it exactly there.
//
// Start table (256 words at offset 512, high byte first as the CPU stores them):
//
//   word  written by  holds
//      0  linker      the start-up routine, which the host calls: std::int32_t (void)
//      1  linker      TAP_Main
//    2,8  linker      _tap_gotStart, the start of the global offset table
//      3  linker      _tap_gotEnd
//      4  linker      _tap_textEnd, the end of the code
//    5,6  linker      _tap_fixupStart, _tap_fixupEnd (equal: no fixups)
//      7  linker      TAP_EventHandler
//      9  linker      _end, the end of the image including its bss
//     10  host        the host's version number
//  11-20  host        the services, in the order of tap.h: TAP_MemAlloc,
//                     TAP_MemFree, TAP_Hdd_Fopen, TAP_Hdd_Fread, TAP_Hdd_Fclose,
//                     TAP_Osd_GetBaseInfo, TAP_SPrint, TAP_SystemProc,
//                     TAP_ExitNormal, TAP_EnterNormal
// 21-255  -           zero
//
// The start-up routine (host/startup.cpp) clears the bss, copies words 11-20
// into the TAP_ service variables and returns what TAP_Main returns.
#ifndef TROVASK_HOST_TAPIMAGE_H
#define TROVASK_HOST_TAPIMAGE_H

#include "header.h"

#include <cstdint>

// Must equal the address at the top of host/tap.ld; the image test checks it.
constexpr std::uint32_t TAP_IMAGE_LINK_ADDRESS = 0x20000000u;
constexpr std::uint32_t TAP_START_TABLE_OFFSET = 512;
constexpr std::uint32_t TAP_START_TABLE_WORDS = 256;

enum TapStartWord : std::uint32_t {
    TAP_START_ENTRY = 0,
    TAP_START_MAIN = 1,
    TAP_START_GOT = 2,
    TAP_START_GOT_END = 3,
    TAP_START_TEXT_END = 4,
    TAP_START_FIXUP = 5,
    TAP_START_FIXUP_END = 6,
    TAP_START_EVENT_HANDLER = 7,
    TAP_START_GOT_AGAIN = 8,
    TAP_START_IMAGE_END = 9,
    TAP_START_HOST_VERSION = 10,
    TAP_START_MEM_ALLOC = 11,
    TAP_START_MEM_FREE = 12,
    TAP_START_HDD_FOPEN = 13,
    TAP_START_HDD_FREAD = 14,
    TAP_START_HDD_FCLOSE = 15,
    TAP_START_OSD_GET_BASE_INFO = 16,
    TAP_START_SPRINT = 17,
    TAP_START_SYSTEM_PROC = 18,
    TAP_START_EXIT_NORMAL = 19,
    TAP_START_ENTER_NORMAL = 20,
    TAP_START_FIRST_FREE = 21,
};

#endif
