// header.h - the application header record, the first 1536 bytes of the
// loaded image, which the host reads before anything runs.
//
// Offset  Size  Member
//      0    32  __tap_Header__        "TFAPMIPS", 02 00 00 00, 20 zero bytes
//     32     4  __tap_ud__            application ID
//     36    28  reserved
//     64    64  __tap_program_name__
//    128    64  __tap_author_name__
//    192   128  __tap_description__
//    320    64  __tap_etc_str__       build date, "Jul 21 2005" form
//    384   128  reserved
//    512  1024  __startPoint          start table, 256 words
//
// Words are high byte first on every build host; texts are zero-padded and
// end in at least one zero byte. trovask_add_application generates each
// application's record from host/header.cpp.in.
// Start-table words 0-9 are filled when the receiver's image is linked; the
// host writes its service addresses into the words from 10 on.
#ifndef TROVASK_HOST_HEADER_H
#define TROVASK_HOST_HEADER_H

#include <cstdint>

constexpr std::uint32_t TAP_HEADER_SIZE = 1536;

struct TapHeaderRecord {
    std::uint8_t __tap_Header__[32];
    std::uint8_t __tap_ud__[4];
    std::uint8_t reserved1[28];
    char __tap_program_name__[64];
    char __tap_author_name__[64];
    char __tap_description__[128];
    char __tap_etc_str__[64];
    std::uint8_t reserved2[128];
    std::uint32_t __startPoint[256];
};

static_assert(sizeof(TapHeaderRecord) == TAP_HEADER_SIZE, "the header record is 1536 bytes");

// The application's header record, in section ._tap_init_data.
extern TapHeaderRecord _tapHeaderRecord;

#endif
