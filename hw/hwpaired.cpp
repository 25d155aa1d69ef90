// hwpaired.cpp - the receiver's code of the port's rectangles and spans,
// compiled on every CPU so its tests run everywhere.
//
// The rectangle operations write row by row, each row in ascending column
// order from the row's address; the span operations write one rectangle
// after the other, each so. Two neighbouring pixels go as one 32-bit word
// where the address is 4-byte aligned, the first pixel of a pair at the
// lower address (the higher half on the receiver's big-endian CPU), and a
// key pixel is never written.
#include "hw.h"

#include "hwpair.h"

#include <cstddef>

namespace {

// How a row of n pixels from p is written: a lone first pixel when p is not
// 4-byte aligned, steps of eight pixels, then up to seven. Rows of one plane
// share their alignment (1440 bytes apart), so a rectangle works this out
// once for its rows in each plane.
struct HwRun {
    bool head;
    std::int32_t stepped;  // pixels written in steps of eight
    std::int32_t rest;
};

inline HwRun runOf(const std::uint16_t* p, std::int32_t n) {
    const bool head = !hwPairAligned(p);
    const std::int32_t m = head ? n - 1 : n;
    return HwRun{head, m & ~std::int32_t{7}, m & 7};
}

inline void setRunPaired(std::uint16_t* p, const std::int32_t* colours, HwRun run) {
    if (run.head) {
        *p++ = static_cast<std::uint16_t>(*colours++);
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    for (const std::int32_t* const end = colours + run.stepped; colours != end; colours += 8, q += 4) {
        q[0] = hwPairOf(colours[0], colours[1]);
        q[1] = hwPairOf(colours[2], colours[3]);
        q[2] = hwPairOf(colours[4], colours[5]);
        q[3] = hwPairOf(colours[6], colours[7]);
    }
    if ((run.rest & 4) != 0) {
        q[0] = hwPairOf(colours[0], colours[1]);
        q[1] = hwPairOf(colours[2], colours[3]);
        q += 2;
        colours += 4;
    }
    if ((run.rest & 2) != 0) {
        *q++ = hwPairOf(colours[0], colours[1]);
        colours += 2;
    }
    if ((run.rest & 1) != 0) *reinterpret_cast<std::uint16_t*>(q) = static_cast<std::uint16_t>(*colours);
}

// Stores the pair at q, or those of its two pixels that are not the key.
inline void setPairKeyed(HwPair* q, std::int32_t a, std::int32_t b, std::int32_t key) {
    if (a != key && b != key) {
        *q = hwPairOf(a, b);
        return;
    }
    auto* p = reinterpret_cast<std::uint16_t*>(q);
    if (a != key) p[0] = static_cast<std::uint16_t>(a);
    if (b != key) p[1] = static_cast<std::uint16_t>(b);
}

inline void setRunKeyedPaired(std::uint16_t* p, const std::int32_t* colours, HwRun run, std::int32_t key) {
    if (run.head) {
        if (*colours != key) *p = static_cast<std::uint16_t>(*colours);
        ++p;
        ++colours;
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    for (const std::int32_t* const end = colours + run.stepped; colours != end; colours += 8, q += 4) {
        setPairKeyed(q, colours[0], colours[1], key);
        setPairKeyed(q + 1, colours[2], colours[3], key);
        setPairKeyed(q + 2, colours[4], colours[5], key);
        setPairKeyed(q + 3, colours[6], colours[7], key);
    }
    if ((run.rest & 4) != 0) {
        setPairKeyed(q, colours[0], colours[1], key);
        setPairKeyed(q + 1, colours[2], colours[3], key);
        q += 2;
        colours += 4;
    }
    if ((run.rest & 2) != 0) {
        setPairKeyed(q++, colours[0], colours[1], key);
        colours += 2;
    }
    if ((run.rest & 1) != 0 && *colours != key) *reinterpret_cast<std::uint16_t*>(q) = static_cast<std::uint16_t>(*colours);
}

// Thirty-two pixels per step: a clear is nearly all this loop.
inline void fillRunPaired(std::uint16_t* p, std::int32_t n, std::uint16_t value) {
    if (!hwPairAligned(p)) {
        *p++ = value;
        --n;
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    const std::uint32_t two = hwPairOf(value, value);
    HwPair* const end = q + (n >> 5) * 16;
    for (; q != end; q += 16) {
        q[0] = two;
        q[1] = two;
        q[2] = two;
        q[3] = two;
        q[4] = two;
        q[5] = two;
        q[6] = two;
        q[7] = two;
        q[8] = two;
        q[9] = two;
        q[10] = two;
        q[11] = two;
        q[12] = two;
        q[13] = two;
        q[14] = two;
        q[15] = two;
    }
    for (std::int32_t k = n & 31; k >= 2; k -= 2) *q++ = two;
    if ((n & 1) != 0) *reinterpret_cast<std::uint16_t*>(q) = value;
}

}  // namespace

// Rows go two at a time, one in each plane, each with its plane's HwRun.
void hwSetRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                     std::int32_t stride) {
    if (n <= 0 || rows <= 0) return;
    std::uint16_t* const* row = _hwTarget + y;
    if (n <= 2) {
        // A column or two (a font's spacing image): too narrow to gain from pairs.
        for (std::uint16_t* const* const end = row + rows; row != end; ++row, colours += stride) {
            std::uint16_t* p = *row + x;
            p[0] = static_cast<std::uint16_t>(colours[0]);
            if (n == 2) p[1] = static_cast<std::uint16_t>(colours[1]);
        }
        return;
    }
    const HwRun first = runOf(row[0] + x, n);
    const HwRun second = rows > 1 ? runOf(row[1] + x, n) : first;
    for (std::int32_t k = rows >> 1; k != 0; --k, row += 2, colours += 2 * stride) {
        setRunPaired(row[0] + x, colours, first);
        setRunPaired(row[1] + x, colours + stride, second);
    }
    if ((rows & 1) != 0) setRunPaired(row[0] + x, colours, first);
}

void hwSetRectKeyedPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                          const std::int32_t* colours, std::int32_t stride, std::int32_t key) {
    if (n <= 0 || rows <= 0) return;
    std::uint16_t* const* row = _hwTarget + y;
    const HwRun first = runOf(row[0] + x, n);
    const HwRun second = rows > 1 ? runOf(row[1] + x, n) : first;
    for (std::int32_t k = rows >> 1; k != 0; --k, row += 2, colours += 2 * stride) {
        setRunKeyedPaired(row[0] + x, colours, first, key);
        setRunKeyedPaired(row[1] + x, colours + stride, second, key);
    }
    if ((rows & 1) != 0) setRunKeyedPaired(row[0] + x, colours, first, key);
}

void hwFillRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour) {
    if (n <= 0 || rows <= 0) return;
    const auto value = static_cast<std::uint16_t>(colour);
    if (x == 0 && n == TAP_SCREEN_WIDTH && _hwTarget == _vAddr) {
        fillRunPaired(_vAddr[y], hwFullRowsFirstRun(rows), value);
        if (rows > 1) fillRunPaired(_vAddr[y + 1], hwFullRowsSecondRun(rows), value);
        return;
    }
    for (std::int32_t k = 0; k < rows; ++k) fillRunPaired(_hwTarget[y + k] + x, n, value);
}

namespace {

// A row of spans is written span by span, each over all its rows. The rows
// of a span in one plane start with the same alignment, so the shape of its
// row (a lone first pixel or not, steps of eight, then up to seven pixels)
// is worked out once per span and plane, and the row loop is the one made
// for that shape: nothing is tested per row (but in a keyed loop whether
// there is a lone first pixel, which keeps the keyed loops eight). Both
// planes share a shape when their starts share an alignment, and then one
// loop takes every row. A span one or two pixels wide (a font's spacing
// image) stores 16 bits per pixel, as a rectangle that narrow does.
template <int Rest>
inline void setTailPaired(HwPair* q, const std::int32_t* c) {
    if (Rest >= 2) q[0] = hwPairOf(c[0], c[1]);
    if (Rest >= 4) q[1] = hwPairOf(c[2], c[3]);
    if (Rest >= 6) q[2] = hwPairOf(c[4], c[5]);
    if ((Rest & 1) != 0) *reinterpret_cast<std::uint16_t*>(q + Rest / 2) = static_cast<std::uint16_t>(c[Rest - 1]);
}

template <int Rest>
inline void setTailKeyedPaired(HwPair* q, const std::int32_t* c, std::int32_t key) {
    if (Rest >= 2) setPairKeyed(q, c[0], c[1], key);
    if (Rest >= 4) setPairKeyed(q + 1, c[2], c[3], key);
    if (Rest >= 6) setPairKeyed(q + 2, c[4], c[5], key);
    if ((Rest & 1) != 0 && c[Rest - 1] != key)
        *reinterpret_cast<std::uint16_t*>(q + Rest / 2) = static_cast<std::uint16_t>(c[Rest - 1]);
}

// Each loop below writes the rows whose entries of the target's table lie from row to
// end (excluded; at least one), rowBytes apart, from column x, each row's
// colours step after the previous one's; stepped pixels (a multiple of
// eight) go in steps of eight, after the lone first pixel when there is one
// and before the last Rest. The entries are walked as addresses, since the
// end of a plane's rows may lie past the table.
inline std::uint16_t* rowAt(std::uintptr_t row, std::int32_t x) {
    return *reinterpret_cast<std::uint16_t* const*>(row) + x;
}

template <bool Head, int Rest>
__attribute__((noinline)) void setSpanRowsPaired(std::uintptr_t row, std::uintptr_t end, std::int32_t x,
                                                 const std::int32_t* colours, std::int32_t rowBytes,
                                                 std::int32_t step, std::int32_t stepped) {
    do {
        std::uint16_t* p = rowAt(row, x);
        const std::int32_t* c = colours;
        if (Head) *p++ = static_cast<std::uint16_t>(*c++);
        auto* q = reinterpret_cast<HwPair*>(p);
        const std::int32_t* const stop = c + stepped;
        HwPair* const tail = q + stepped / 2;
        for (; c != stop; c += 8, q += 4) {
            q[0] = hwPairOf(c[0], c[1]);
            q[1] = hwPairOf(c[2], c[3]);
            q[2] = hwPairOf(c[4], c[5]);
            q[3] = hwPairOf(c[6], c[7]);
        }
        setTailPaired<Rest>(tail, stop);
        row += static_cast<std::uintptr_t>(rowBytes);
        colours += step;
    } while (row != end);
}

template <int Rest>
__attribute__((noinline)) void setSpanRowsKeyedPaired(std::uintptr_t row, std::uintptr_t end, std::int32_t x,
                                                      const std::int32_t* colours, std::int32_t rowBytes,
                                                      std::int32_t step, std::int32_t stepped, bool head,
                                                      std::int32_t key) {
    do {
        std::uint16_t* p = rowAt(row, x);
        const std::int32_t* c = colours;
        if (head) {
            if (*c != key) *p = static_cast<std::uint16_t>(*c);
            ++p;
            ++c;
        }
        auto* q = reinterpret_cast<HwPair*>(p);
        const std::int32_t* const stop = c + stepped;
        HwPair* const tail = q + stepped / 2;
        for (; c != stop; c += 8, q += 4) {
            setPairKeyed(q, c[0], c[1], key);
            setPairKeyed(q + 1, c[2], c[3], key);
            setPairKeyed(q + 2, c[4], c[5], key);
            setPairKeyed(q + 3, c[6], c[7], key);
        }
        setTailKeyedPaired<Rest>(tail, stop, key);
        row += static_cast<std::uintptr_t>(rowBytes);
        colours += step;
    } while (row != end);
}

// The loops for spans of one and two pixels.
template <int N, bool Keyed>
__attribute__((noinline)) void setSpanRowsNarrow(std::uintptr_t row, std::uintptr_t end, std::int32_t x,
                                                 const std::int32_t* colours, std::int32_t rowBytes,
                                                 std::int32_t step, std::int32_t key) {
    do {
        std::uint16_t* p = rowAt(row, x);
        if (!Keyed || colours[0] != key) p[0] = static_cast<std::uint16_t>(colours[0]);
        if (N == 2 && (!Keyed || colours[1] != key)) p[1] = static_cast<std::uint16_t>(colours[1]);
        row += static_cast<std::uintptr_t>(rowBytes);
        colours += step;
    } while (row != end);
}

using SpanRowsPaired = void (*)(std::uintptr_t, std::uintptr_t, std::int32_t, const std::int32_t*, std::int32_t,
                                std::int32_t, std::int32_t);
using SpanRowsKeyedPaired = void (*)(std::uintptr_t, std::uintptr_t, std::int32_t, const std::int32_t*, std::int32_t,
                                     std::int32_t, std::int32_t, bool, std::int32_t);
using SpanRowsNarrow = void (*)(std::uintptr_t, std::uintptr_t, std::int32_t, const std::int32_t*, std::int32_t,
                                std::int32_t, std::int32_t);

// Indexed by Head * 8 + Rest.
const SpanRowsPaired kSpanRowsPaired[16] = {
    setSpanRowsPaired<false, 0>, setSpanRowsPaired<false, 1>, setSpanRowsPaired<false, 2>,
    setSpanRowsPaired<false, 3>, setSpanRowsPaired<false, 4>, setSpanRowsPaired<false, 5>,
    setSpanRowsPaired<false, 6>, setSpanRowsPaired<false, 7>, setSpanRowsPaired<true, 0>,
    setSpanRowsPaired<true, 1>,  setSpanRowsPaired<true, 2>,  setSpanRowsPaired<true, 3>,
    setSpanRowsPaired<true, 4>,  setSpanRowsPaired<true, 5>,  setSpanRowsPaired<true, 6>,
    setSpanRowsPaired<true, 7>,
};

const SpanRowsKeyedPaired kSpanRowsKeyedPaired[8] = {
    setSpanRowsKeyedPaired<0>, setSpanRowsKeyedPaired<1>, setSpanRowsKeyedPaired<2>, setSpanRowsKeyedPaired<3>,
    setSpanRowsKeyedPaired<4>, setSpanRowsKeyedPaired<5>, setSpanRowsKeyedPaired<6>, setSpanRowsKeyedPaired<7>,
};

// Indexed by Keyed * 2 + N - 1.
const SpanRowsNarrow kSpanRowsNarrow[4] = {
    setSpanRowsNarrow<1, false>, setSpanRowsNarrow<2, false>, setSpanRowsNarrow<1, true>, setSpanRowsNarrow<2, true>,
};

// Writes the rows of every span: in one loop when both planes start it
// alike, else a loop per plane.
template <bool Keyed>
inline void setSpansPaired(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                           std::int32_t key) {
    if (rows <= 0) return;
    const bool alike = rows == 1 || hwPairAligned(_hwTarget[y]) == hwPairAligned(_hwTarget[y + 1]);
    const std::int32_t planes = alike ? 1 : 2;
    const std::int32_t rowStep = alike ? 1 : 2;
    const std::int32_t rowBytes = rowStep * static_cast<std::int32_t>(sizeof _hwTarget[0]);
    const auto first = reinterpret_cast<std::uintptr_t>(_hwTarget + y);
    // A plane's rows end one step after its last one: rows - 1 and rows - 2
    // entries on for the planes of rows y and y + 1.
    const std::uintptr_t end[2] = {
        first + static_cast<std::uintptr_t>((alike ? rows - 1 : (rows - 1) & ~1) + rowStep) * sizeof _hwTarget[0],
        first + static_cast<std::uintptr_t>(((rows - 2) & ~1) + 1 + rowStep) * sizeof _hwTarget[0]};
    for (const HwSpan* span = spans; span != spans + count; ++span) {
        const std::int32_t x = span->x, n = span->n;
        if (n <= 0) continue;
        const std::int32_t step = span->stride * rowStep;
        for (std::int32_t plane = 0; plane < planes; ++plane) {
            const std::uintptr_t row = first + static_cast<std::uintptr_t>(plane) * sizeof _hwTarget[0];
            const std::int32_t* colours = span->colours + plane * span->stride;
            if (n <= 2) {
                kSpanRowsNarrow[(Keyed ? 2 : 0) + n - 1](row, end[plane], x, colours, rowBytes, step, key);
                continue;
            }
            const bool head = !hwPairAligned(_hwTarget[y + plane] + x);
            const std::int32_t m = head ? n - 1 : n;
            if (Keyed)
                kSpanRowsKeyedPaired[m & 7](row, end[plane], x, colours, rowBytes, step, m & ~7, head, key);
            else
                kSpanRowsPaired[(head ? 8 : 0) + (m & 7)](row, end[plane], x, colours, rowBytes, step, m & ~7);
        }
    }
}

}  // namespace

void hwSetSpansPaired(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    setSpansPaired<false>(y, rows, spans, count, 0);
}

void hwSetSpansKeyedPaired(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                           std::int32_t key) {
    setSpansPaired<true>(y, rows, spans, count, key);
}
