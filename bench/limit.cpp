// limit.cpp - the plainest row loops; built -O3 -march=native (bench/CMakeLists.txt).
#include "limit.h"

#include "benchkit.h"

namespace benchkit {

// Draws an image and fills the screen straight through the row table, with one simple inner loop
// per row. Clipping comes first and gives ranges in image coordinates, so the loops need no bounds
// tests. At x = -5, i0 is 5 and the first pixel lands on display column 0.
void limitPut(std::int32_t x, std::int32_t y, const Image* image) {
    std::int32_t i0, i1, j0, j1;
    if (!clipToScreen(x, y, image, &i0, &i1, &j0, &j1)) return;
    std::uint16_t* const* table = rowTable();
    const std::int32_t n = i1 - i0;
    const std::int32_t* row = image->pixels + j0 * image->width + i0;
    if (image->transparent == 0) {
        for (std::int32_t j = j0; j < j1; ++j, row += image->width) {
            std::uint16_t* __restrict d = table[y + j] + x + i0;
            const std::int32_t* __restrict s = row;
            for (std::int32_t k = 0; k < n; ++k) d[k] = static_cast<std::uint16_t>(s[k]);
        }
    } else {
        // The key is compared in full 32 bits before the pixel is narrowed: with key 0x8010, a
        // pixel 0x18010 is drawn, although both narrow to 0x8010.
        const std::int32_t key = image->transparentColor;
        for (std::int32_t j = j0; j < j1; ++j, row += image->width) {
            std::uint16_t* __restrict d = table[y + j] + x + i0;
            const std::int32_t* __restrict s = row;
            for (std::int32_t k = 0; k < n; ++k)
                if (s[k] != key) d[k] = static_cast<std::uint16_t>(s[k]);
        }
    }
}

void limitClear(std::int32_t colour) {
    std::uint16_t* const* table = rowTable();
    const auto value = static_cast<std::uint16_t>(colour);
    for (std::int32_t y = 0; y < 576; ++y) {
        std::uint16_t* __restrict d = table[y];
        for (std::int32_t k = 0; k < 720; ++k) d[k] = value;
    }
}

}  // namespace benchkit
