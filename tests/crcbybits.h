// crcbybits.h - the CRC-32 of packed data files a bit at a time, as its
// definition reads: a reference apart from the loader's table-driven datCrc32
// and the tool's zlib, for the tests of both.
#ifndef TROVASK_TESTS_CRCBYBITS_H
#define TROVASK_TESTS_CRCBYBITS_H

#include <cstdint>
#include <vector>

inline std::uint32_t crcByBits(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        c ^= b;
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

#endif
