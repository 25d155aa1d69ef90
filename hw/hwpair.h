// hwpair.h - what both back ends of the port share: the 32-bit word of two
// neighbouring pixels and the runs of full-width rows.
#ifndef TROVASK_HW_HWPAIR_H
#define TROVASK_HW_HWPAIR_H

#include "tap.h"

#include <cstdint>

// Two pixels stored at once; may alias the display's 16-bit pixels.
typedef std::uint32_t __attribute__((__may_alias__)) HwPair;

// The 32-bit word holding first at the lower and second at the higher address.
inline std::uint32_t hwPairOf(std::int32_t first, std::int32_t second) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return static_cast<std::uint32_t>(second) << 16 | static_cast<std::uint16_t>(first);
#elif defined(__mips_isa_rev) && __mips_isa_rev >= 2
    // One insert instead of the shift and the or the compiler would emit.
    auto word = static_cast<std::uint32_t>(second);
    __asm__("ins %0, %1, 16, 16" : "+r"(word) : "r"(first));
    return word;
#else
    return static_cast<std::uint32_t>(first) << 16 | static_cast<std::uint16_t>(second);
#endif
}

// True where p lies on a 4-byte boundary, so a pair stored there is one aligned word.
inline bool hwPairAligned(const std::uint16_t* p) { return (reinterpret_cast<std::uintptr_t>(p) & 2u) == 0; }

// The rows of one plane follow each other in memory, so full-width rows
// y ... y + rows - 1 are two runs: pixels in the plane of row y, and in the other.
inline std::int32_t hwFullRowsFirstRun(std::int32_t rows) { return ((rows + 1) >> 1) * TAP_SCREEN_WIDTH; }
inline std::int32_t hwFullRowsSecondRun(std::int32_t rows) { return (rows >> 1) * TAP_SCREEN_WIDTH; }

#endif
