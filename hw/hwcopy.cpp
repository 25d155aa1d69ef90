// hwcopy.cpp - the receiver's code of the port's copies of 16-bit rows:
// to the display (hwShowRectPaired), from it (hwGrabRectPaired) and within
// the target (hwMoveRowsPaired), compiled on every CPU so its tests run
// everywhere.
#include "hw.h"

#include "hwpair.h"

namespace {

// How a row of n pixels is copied to to from from: a lone first pixel when
// to is not 4-byte aligned, then words of two pixels, loaded whole when
// from then shares the alignment and in two halves put together when it
// does not, then a lone last pixel. Rows of one plane, and source rows an
// even stride apart, share their alignment, so a copy works this out once
// for even and once for odd rows.
struct HwCopy {
    bool head;
    bool whole;
    bool tail;
    std::int32_t words;
};

inline HwCopy copyOf(const std::uint16_t* to, const std::uint16_t* from, std::int32_t n) {
    const bool head = !hwPairAligned(to);
    const std::int32_t m = head ? n - 1 : n;
    return HwCopy{head, hwPairAligned(head ? from + 1 : from), (m & 1) != 0, m >> 1};
}

// Eight words a step, then the rest at once.
__attribute__((always_inline)) inline void copyRunPaired(std::uint16_t* to, const std::uint16_t* from, HwCopy c) {
    if (c.head) *to++ = *from++;
    auto* q = reinterpret_cast<HwPair*>(to);
    if (c.whole) {
        const auto* r = reinterpret_cast<const HwPair*>(from);
        for (std::int32_t k = c.words >> 3; k != 0; --k, q += 8, r += 8) {
            q[0] = r[0];
            q[1] = r[1];
            q[2] = r[2];
            q[3] = r[3];
            q[4] = r[4];
            q[5] = r[5];
            q[6] = r[6];
            q[7] = r[7];
        }
        // The last up to seven words, from the first of them on.
        const std::int32_t rest = c.words & 7;
        q += rest;
        r += rest;
        switch (rest) {
        case 7: q[-7] = r[-7]; [[fallthrough]];
        case 6: q[-6] = r[-6]; [[fallthrough]];
        case 5: q[-5] = r[-5]; [[fallthrough]];
        case 4: q[-4] = r[-4]; [[fallthrough]];
        case 3: q[-3] = r[-3]; [[fallthrough]];
        case 2: q[-2] = r[-2]; [[fallthrough]];
        case 1: q[-1] = r[-1]; [[fallthrough]];
        default: break;
        }
        from = reinterpret_cast<const std::uint16_t*>(r);
    } else {
        for (std::int32_t k = c.words; k != 0; --k, ++q, from += 2) *q = hwPairOf(from[0], from[1]);
    }
    if (c.tail) *reinterpret_cast<std::uint16_t*>(q) = *from;
}

// Copies rows rows of n pixels: row k from from(k) to to(k).
template <class To, class From>
inline void copyRowsPaired(std::int32_t n, std::int32_t rows, To to, From from) {
    if (n <= 0 || rows <= 0) return;
    const HwCopy even = copyOf(to(0), from(0), n);
    const HwCopy odd = rows > 1 ? copyOf(to(1), from(1), n) : even;
    std::int32_t k = 0;
    for (; k + 1 < rows; k += 2) {
        copyRunPaired(to(k), from(k), even);
        copyRunPaired(to(k + 1), from(k + 1), odd);
    }
    if (k < rows) copyRunPaired(to(k), from(k), even);
}

}  // namespace

void hwShowRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                      std::int32_t stride) {
    if (n <= 0 || rows <= 0) return;
    std::uint16_t* const* row = _vAddr + y;
    const HwCopy even = copyOf(row[0] + x, pixels, n);
    const HwCopy odd = rows > 1 ? copyOf(row[1] + x, pixels + stride, n) : even;
    for (std::int32_t k = rows >> 1; k != 0; --k, row += 2, pixels += 2 * stride) {
        copyRunPaired(row[0] + x, pixels, even);
        copyRunPaired(row[1] + x, pixels + stride, odd);
    }
    if ((rows & 1) != 0) copyRunPaired(row[0] + x, pixels, even);
}

void hwGrabRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                      std::int32_t stride) {
    if (n <= 0 || rows <= 0) return;
    std::uint16_t* const* row = _vAddr + y;
    const HwCopy even = copyOf(pixels, row[0] + x, n);
    const HwCopy odd = rows > 1 ? copyOf(pixels + stride, row[1] + x, n) : even;
    for (std::int32_t k = rows >> 1; k != 0; --k, row += 2, pixels += 2 * stride) {
        copyRunPaired(pixels, row[0] + x, even);
        copyRunPaired(pixels + stride, row[1] + x, odd);
    }
    if ((rows & 1) != 0) copyRunPaired(pixels, row[0] + x, even);
}

// Rows in the order that reads each before it is written.
void hwMoveRowsPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY) {
    if (n <= 0 || rows <= 0 || toY == y) return;
    // Upward from the first row, downward from the last.
    const std::int32_t first = toY < y ? 0 : rows - 1, step = toY < y ? 1 : -1;
    copyRowsPaired(
        n, rows, [x, toY, first, step](std::int32_t k) { return _hwTarget[toY + first + k * step] + x; },
        [x, y, first, step](std::int32_t k) { return const_cast<const std::uint16_t*>(_hwTarget[y + first + k * step] + x); });
}
