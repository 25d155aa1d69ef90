// hw.cpp - frame buffer and input state of the receiver.
//
// The rectangle operations write row by row, each row in ascending column
// order from the row's address; the span operations write one rectangle
// after the other, each so. The receiver's code (the Paired operations,
// used on every CPU not named below and compiled everywhere) stores two
// neighbouring pixels as one 32-bit word where the address is 4-byte
// aligned, the first pixel of a pair at the lower address (the higher half
// on the receiver's big-endian CPU), and never writes a key pixel.
#include "hw.h"

#include <cstddef>

TapOsdBaseInfo osdBaseInfo;
std::uint16_t* _vAddr[TAP_SCREEN_HEIGHT];

std::int32_t _x;
std::int32_t _y;
std::int32_t _lastkey;

void hwOpen(void) {
    TAP_Osd_GetBaseInfo(&osdBaseInfo);
    // The record carries 32-bit addresses; widening through uintptr_t keeps
    // them exact on every host whose planes lie below 4 GiB.
    auto* even = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(osdBaseInfo.evenPlane));
    auto* odd = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(osdBaseInfo.oddPlane));
    for (int k = 0; k < TAP_PLANE_ROWS; ++k) {
        _vAddr[2 * k] = reinterpret_cast<std::uint16_t*>(even);
        _vAddr[2 * k + 1] = reinterpret_cast<std::uint16_t*>(odd);
        even += TAP_ROW_BYTES;
        odd += TAP_ROW_BYTES;
    }
}

void hwSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    _vAddr[y][x] = static_cast<std::uint16_t>(colour);
}

std::int32_t hwGetPixel(std::int32_t x, std::int32_t y) {
    return _vAddr[y][x];
}

namespace {

// Two pixels stored at once; may alias the display's 16-bit pixels.
typedef std::uint32_t __attribute__((__may_alias__)) HwPair;

// The 32-bit word holding first at the lower and second at the higher address.
inline std::uint32_t pairOf(std::int32_t first, std::int32_t second) {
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

bool pairAligned(const std::uint16_t* p) { return (reinterpret_cast<std::uintptr_t>(p) & 2u) == 0; }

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
    const bool head = !pairAligned(p);
    const std::int32_t m = head ? n - 1 : n;
    return HwRun{head, m & ~std::int32_t{7}, m & 7};
}

inline void setRunPaired(std::uint16_t* p, const std::int32_t* colours, HwRun run) {
    if (run.head) {
        *p++ = static_cast<std::uint16_t>(*colours++);
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    for (const std::int32_t* const end = colours + run.stepped; colours != end; colours += 8, q += 4) {
        q[0] = pairOf(colours[0], colours[1]);
        q[1] = pairOf(colours[2], colours[3]);
        q[2] = pairOf(colours[4], colours[5]);
        q[3] = pairOf(colours[6], colours[7]);
    }
    if ((run.rest & 4) != 0) {
        q[0] = pairOf(colours[0], colours[1]);
        q[1] = pairOf(colours[2], colours[3]);
        q += 2;
        colours += 4;
    }
    if ((run.rest & 2) != 0) {
        *q++ = pairOf(colours[0], colours[1]);
        colours += 2;
    }
    if ((run.rest & 1) != 0) *reinterpret_cast<std::uint16_t*>(q) = static_cast<std::uint16_t>(*colours);
}

// Stores the pair at q, or those of its two pixels that are not the key.
inline void setPairKeyed(HwPair* q, std::int32_t a, std::int32_t b, std::int32_t key) {
    if (a != key && b != key) {
        *q = pairOf(a, b);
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
    if (!pairAligned(p)) {
        *p++ = value;
        --n;
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    const std::uint32_t two = pairOf(value, value);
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

// The rows of one plane follow each other in memory, so full-width rows
// y ... y + rows - 1 are two runs: pixels in the plane of row y, and in the other.
inline std::int32_t fullRowsFirstRun(std::int32_t rows) { return ((rows + 1) >> 1) * TAP_SCREEN_WIDTH; }
inline std::int32_t fullRowsSecondRun(std::int32_t rows) { return (rows >> 1) * TAP_SCREEN_WIDTH; }

}  // namespace

// Rows go two at a time, one in each plane, each with its plane's HwRun.
void hwSetRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                     std::int32_t stride) {
    if (n <= 0 || rows <= 0) return;
    std::uint16_t* const* row = _vAddr + y;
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
    std::uint16_t* const* row = _vAddr + y;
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
    if (x == 0 && n == TAP_SCREEN_WIDTH) {
        fillRunPaired(_vAddr[y], fullRowsFirstRun(rows), value);
        if (rows > 1) fillRunPaired(_vAddr[y + 1], fullRowsSecondRun(rows), value);
        return;
    }
    for (std::int32_t k = 0; k < rows; ++k) fillRunPaired(_vAddr[y + k] + x, n, value);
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
    if (Rest >= 2) q[0] = pairOf(c[0], c[1]);
    if (Rest >= 4) q[1] = pairOf(c[2], c[3]);
    if (Rest >= 6) q[2] = pairOf(c[4], c[5]);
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

// Each loop below writes the rows whose entries of _vAddr lie from row to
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
            q[0] = pairOf(c[0], c[1]);
            q[1] = pairOf(c[2], c[3]);
            q[2] = pairOf(c[4], c[5]);
            q[3] = pairOf(c[6], c[7]);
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
    const bool alike = rows == 1 || pairAligned(_vAddr[y]) == pairAligned(_vAddr[y + 1]);
    const std::int32_t planes = alike ? 1 : 2;
    const std::int32_t rowStep = alike ? 1 : 2;
    const std::int32_t rowBytes = rowStep * static_cast<std::int32_t>(sizeof _vAddr[0]);
    const auto first = reinterpret_cast<std::uintptr_t>(_vAddr + y);
    // A plane's rows end one step after its last one: rows - 1 and rows - 2
    // entries on for the planes of rows y and y + 1.
    const std::uintptr_t end[2] = {
        first + static_cast<std::uintptr_t>((alike ? rows - 1 : (rows - 1) & ~1) + rowStep) * sizeof _vAddr[0],
        first + static_cast<std::uintptr_t>(((rows - 2) & ~1) + 1 + rowStep) * sizeof _vAddr[0]};
    for (const HwSpan* span = spans; span != spans + count; ++span) {
        const std::int32_t x = span->x, n = span->n;
        if (n <= 0) continue;
        const std::int32_t step = span->stride * rowStep;
        for (std::int32_t plane = 0; plane < planes; ++plane) {
            const std::uintptr_t row = first + static_cast<std::uintptr_t>(plane) * sizeof _vAddr[0];
            const std::int32_t* colours = span->colours + plane * span->stride;
            if (n <= 2) {
                kSpanRowsNarrow[(Keyed ? 2 : 0) + n - 1](row, end[plane], x, colours, rowBytes, step, key);
                continue;
            }
            const bool head = !pairAligned(_vAddr[y + plane] + x);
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

#if defined(__x86_64__) || defined(__aarch64__)

// Where the compiler vectorises (the desk's 64-bit CPUs) the loops are
// built in a copy per instruction set (AVX-512, AVX2, the baseline) chosen
// once when the program is loaded; a put, a clear or a row of spans makes
// one call through that choice, whatever its size. A keyed row is blended:
// each key pixel is written back with the value it already had, which
// leaves the display the same and measured faster than skipping.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define HW_WIDE_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default"), noinline))
#else
#define HW_WIDE_LOOP
#endif

namespace {

// A span's rows are short (a glyph's 1 to 30 pixels), so a row of 16 to 32 pixels is
// two steps of sixteen, the second ending at the row's end and overlapping
// the first (8 to 15 pixels: two of eight; 4 to 7: two of four): writing a
// pixel twice with the same value leaves the same display. A keyed step
// blends with what the display held before either step was stored, which
// is the same for the pixels the two share. The choice of steps is made
// once per span, not per row.
typedef std::int32_t HwColours16 __attribute__((vector_size(64)));
typedef std::int32_t HwColours8 __attribute__((vector_size(32)));
typedef std::int32_t HwColours4 __attribute__((vector_size(16)));
typedef std::uint16_t HwPixels16 __attribute__((vector_size(32)));
typedef std::uint16_t HwPixels8 __attribute__((vector_size(16)));
typedef std::uint16_t HwPixels4 __attribute__((vector_size(8)));

// The pixels of colours c from p on: as many as a Colours holds.
template <class Colours, class Pixels>
__attribute__((always_inline)) inline void setStep(std::uint16_t* p, const std::int32_t* c) {
    Colours v;
    __builtin_memcpy(&v, c, sizeof v);
    const Pixels out = __builtin_convertvector(v, Pixels);
    __builtin_memcpy(p, &out, sizeof out);
}

// Two overlapping steps, from p and from p + last, cover a row.
template <class Colours, class Pixels>
__attribute__((always_inline)) inline void setTwoSteps(std::uint16_t* p, const std::int32_t* c, std::int32_t last) {
    Colours u, v;
    __builtin_memcpy(&u, c, sizeof u);
    __builtin_memcpy(&v, c + last, sizeof v);
    const Pixels a = __builtin_convertvector(u, Pixels), b = __builtin_convertvector(v, Pixels);
    __builtin_memcpy(p, &a, sizeof a);
    __builtin_memcpy(p + last, &b, sizeof b);
}

// In *out, the step's pixels of colours c over the display's from p on,
// which they keep where the colour is the key.
template <class Colours, class Pixels>
__attribute__((always_inline)) inline void blendStep(Pixels* out, const std::uint16_t* p, const std::int32_t* c,
                                                     std::int32_t key) {
    Colours v;
    Pixels old;
    __builtin_memcpy(&v, c, sizeof v);
    __builtin_memcpy(&old, p, sizeof old);
    const Pixels keep = __builtin_convertvector(v == key, Pixels);
    *out = (old & keep) | (__builtin_convertvector(v, Pixels) & ~keep);
}

// As setTwoSteps, each pixel whose colour is the key keeping what p held
// before either step: both steps read the display first.
template <class Colours, class Pixels>
__attribute__((always_inline)) inline void setTwoStepsKeyed(std::uint16_t* p, const std::int32_t* c,
                                                            std::int32_t last, std::int32_t key) {
    Pixels a, b;
    blendStep<Colours, Pixels>(&a, p, c, key);
    blendStep<Colours, Pixels>(&b, p + last, c + last, key);
    __builtin_memcpy(p, &a, sizeof a);
    __builtin_memcpy(p + last, &b, sizeof b);
}

// Rows of any width: steps of sixteen, the last ending at the row's end.
inline void setWideRun(std::uint16_t* p, const std::int32_t* c, std::int32_t n) {
    for (std::int32_t k = 0; k < n - 16; k += 16) setStep<HwColours16, HwPixels16>(p + k, c + k);
    setStep<HwColours16, HwPixels16>(p + n - 16, c + n - 16);
}

// A keyed step of sixteen: compared as two halves of eight, since a
// sixteen-colour compare does not vectorise.
__attribute__((always_inline)) inline void blendStep16(HwPixels16* out, const std::uint16_t* p, const std::int32_t* c,
                                                       std::int32_t key) {
    HwColours8 u, v;
    HwPixels16 old;
    __builtin_memcpy(&u, c, sizeof u);
    __builtin_memcpy(&v, c + 8, sizeof v);
    __builtin_memcpy(&old, p, sizeof old);
    const HwColours8 ku = u == key, kv = v == key;
    const HwPixels16 keep = __builtin_convertvector(
        __builtin_shufflevector(ku, kv, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), HwPixels16);
    const HwPixels16 colours = __builtin_convertvector(
        __builtin_shufflevector(u, v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), HwPixels16);
    *out = (old & keep) | (colours & ~keep);
}

// Keyed rows of sixteen pixels or more: steps of sixteen, the last ending at
// the row's end and blended before any other is stored.
inline void setRunKeyedBySteps(std::uint16_t* p, const std::int32_t* c, std::int32_t n, std::int32_t key) {
    const std::int32_t last = n - 16;
    HwPixels16 tail;
    blendStep16(&tail, p + last, c + last, key);
    for (std::int32_t k = 0; k < last; k += 16) {
        HwPixels16 out;
        blendStep16(&out, p + k, c + k, key);
        __builtin_memcpy(p + k, &out, sizeof out);
    }
    __builtin_memcpy(p + last, &tail, sizeof tail);
}

// Calls row(pixels, colours) for each row of the span.
template <class Row>
inline void forRows(std::uint16_t* const* first, std::uint16_t* const* end, const HwSpan& span, Row row) {
    const std::int32_t x = span.x, stride = span.stride;
    const std::int32_t* c = span.colours;
    for (std::uint16_t* const* r = first; r != end; ++r, c += stride) row(*r + x, c);
}

// A row of spans in one call through the choice, span by span.
HW_WIDE_LOOP void setSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    std::uint16_t* const* const first = _vAddr + y;
    std::uint16_t* const* const end = first + rows;
    for (const HwSpan* span = spans; span != spans + count; ++span) {
        const std::int32_t n = span->n;
        if (n > 32) {
            forRows(first, end, *span, [n](std::uint16_t* p, const std::int32_t* c) { setWideRun(p, c, n); });
        } else if (n >= 16) {
            forRows(first, end, *span, [n](std::uint16_t* p, const std::int32_t* c) {
                setTwoSteps<HwColours16, HwPixels16>(p, c, n - 16);
            });
        } else if (n >= 8) {
            forRows(first, end, *span, [n](std::uint16_t* p, const std::int32_t* c) {
                setTwoSteps<HwColours8, HwPixels8>(p, c, n - 8);
            });
        } else if (n >= 4) {
            forRows(first, end, *span, [n](std::uint16_t* p, const std::int32_t* c) {
                setTwoSteps<HwColours4, HwPixels4>(p, c, n - 4);
            });
        } else if (n == 2) {
            // A spacing image: one 32-bit store a row.
            forRows(first, end, *span, [](std::uint16_t* p, const std::int32_t* c) {
                const std::uint32_t two = pairOf(c[0], c[1]);
                __builtin_memcpy(p, &two, sizeof two);
            });
        } else if (n > 0) {
            // One or three pixels: the first and the last, and the middle one of three.
            forRows(first, end, *span, [n](std::uint16_t* p, const std::int32_t* c) {
                p[0] = static_cast<std::uint16_t>(c[0]);
                p[n >> 1] = static_cast<std::uint16_t>(c[n >> 1]);
                p[n - 1] = static_cast<std::uint16_t>(c[n - 1]);
            });
        }
    }
}

HW_WIDE_LOOP void setSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                                std::int32_t key) {
    std::uint16_t* const* const first = _vAddr + y;
    std::uint16_t* const* const end = first + rows;
    for (const HwSpan* span = spans; span != spans + count; ++span) {
        const std::int32_t n = span->n;
        if (n >= 16) {
            forRows(first, end, *span,
                    [n, key](std::uint16_t* p, const std::int32_t* c) { setRunKeyedBySteps(p, c, n, key); });
        } else if (n >= 8) {
            forRows(first, end, *span, [n, key](std::uint16_t* p, const std::int32_t* c) {
                setTwoStepsKeyed<HwColours8, HwPixels8>(p, c, n - 8, key);
            });
        } else if (n >= 4) {
            forRows(first, end, *span, [n, key](std::uint16_t* p, const std::int32_t* c) {
                setTwoStepsKeyed<HwColours4, HwPixels4>(p, c, n - 4, key);
            });
        } else if (n > 0) {
            forRows(first, end, *span, [n, key](std::uint16_t* p, const std::int32_t* c) {
                for (std::int32_t k = 0; k < n; ++k)
                    if (c[k] != key) p[k] = static_cast<std::uint16_t>(c[k]);
            });
        }
    }
}

// A rectangle's rows are written as a span's are (steps of sixteen, the last
// one ending at the row's end; rows under 32 pixels as two overlapping
// steps), with the kind of row chosen once per rectangle. A row's whole steps
// of sixteen go through the plain loop, which the compiler vectorises with
// the fewest instructions, as it does the limit loop the puts are measured
// against; only a row that does not end on a step takes one more.
inline void setWholeSteps(std::uint16_t* __restrict p, const std::int32_t* __restrict c, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) p[k] = static_cast<std::uint16_t>(c[k]);
}

HW_WIDE_LOOP void setRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                          const std::int32_t* colours, std::int32_t stride) {
    std::uint16_t* const* row = _vAddr + y;
    std::uint16_t* const* const end = row + rows;
    if (n >= 32 && (n & 15) == 0) {
        for (; row != end; ++row, colours += stride) setWholeSteps(*row + x, colours, n);
    } else if (n >= 32) {
        const std::int32_t whole = n & ~std::int32_t{15};
        for (; row != end; ++row, colours += stride) {
            std::uint16_t* p = *row + x;
            setWholeSteps(p, colours, whole);
            setStep<HwColours16, HwPixels16>(p + n - 16, colours + n - 16);
        }
    } else if (n >= 16) {
        for (; row != end; ++row, colours += stride) setTwoSteps<HwColours16, HwPixels16>(*row + x, colours, n - 16);
    } else if (n >= 8) {
        for (; row != end; ++row, colours += stride) setTwoSteps<HwColours8, HwPixels8>(*row + x, colours, n - 8);
    } else if (n >= 4) {
        for (; row != end; ++row, colours += stride) setTwoSteps<HwColours4, HwPixels4>(*row + x, colours, n - 4);
    } else {
        // One to three pixels: the first and the last, and the middle one of three.
        for (; row != end; ++row, colours += stride) {
            std::uint16_t* p = *row + x;
            p[0] = static_cast<std::uint16_t>(colours[0]);
            p[n >> 1] = static_cast<std::uint16_t>(colours[n >> 1]);
            p[n - 1] = static_cast<std::uint16_t>(colours[n - 1]);
        }
    }
}

HW_WIDE_LOOP void setRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                               const std::int32_t* colours, std::int32_t stride, std::int32_t key) {
    std::uint16_t* const* row = _vAddr + y;
    std::uint16_t* const* const end = row + rows;
    if (n >= 16) {
        for (; row != end; ++row, colours += stride) setRunKeyedBySteps(*row + x, colours, n, key);
    } else if (n >= 8) {
        for (; row != end; ++row, colours += stride)
            setTwoStepsKeyed<HwColours8, HwPixels8>(*row + x, colours, n - 8, key);
    } else if (n >= 4) {
        for (; row != end; ++row, colours += stride)
            setTwoStepsKeyed<HwColours4, HwPixels4>(*row + x, colours, n - 4, key);
    } else {
        for (; row != end; ++row, colours += stride) {
            std::uint16_t* p = *row + x;
            for (std::int32_t k = 0; k < n; ++k)
                if (colours[k] != key) p[k] = static_cast<std::uint16_t>(colours[k]);
        }
    }
}

// Steps of sixteen, the last one ending at the run's end.
inline void fillRun(std::uint16_t* p, std::int32_t n, std::uint16_t value) {
    const HwPixels16 step = value - HwPixels16{};
    std::int32_t k = 0;
    for (; k + 16 <= n; k += 16) __builtin_memcpy(p + k, &step, sizeof step);
    if (k != n) __builtin_memcpy(p + n - 16, &step, sizeof step);
}

HW_WIDE_LOOP void fillRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t value) {
    if (x == 0 && n == TAP_SCREEN_WIDTH) {
        fillRun(_vAddr[y], fullRowsFirstRun(rows), value);
        if (rows > 1) fillRun(_vAddr[y + 1], fullRowsSecondRun(rows), value);
        return;
    }
    std::uint16_t* const* row = _vAddr + y;
    std::uint16_t* const* const end = row + rows;
    if (n >= 16) {
        for (; row != end; ++row) fillRun(*row + x, n, value);
    } else {
        for (; row != end; ++row) {
            std::uint16_t* p = *row + x;
            for (std::int32_t k = 0; k < n; ++k) p[k] = value;
        }
    }
}

}  // namespace

void hwSetRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
               std::int32_t stride) {
    if (n > 0 && rows > 0) setRect(x, y, n, rows, colours, stride);
}

void hwSetRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                    std::int32_t stride, std::int32_t key) {
    if (n > 0 && rows > 0) setRectKeyed(x, y, n, rows, colours, stride, key);
}

void hwFillRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour) {
    if (n > 0 && rows > 0) fillRect(x, y, n, rows, static_cast<std::uint16_t>(colour));
}

void hwSetSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    if (rows > 0 && count > 0) setSpans(y, rows, spans, count);
}

void hwSetSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count, std::int32_t key) {
    if (rows > 0 && count > 0) setSpansKeyed(y, rows, spans, count, key);
}

#else

void hwSetRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
               std::int32_t stride) {
    hwSetRectPaired(x, y, n, rows, colours, stride);
}

void hwSetRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                    std::int32_t stride, std::int32_t key) {
    hwSetRectKeyedPaired(x, y, n, rows, colours, stride, key);
}

void hwFillRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour) {
    hwFillRectPaired(x, y, n, rows, colour);
}

void hwSetSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    hwSetSpansPaired(y, rows, spans, count);
}

void hwSetSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count, std::int32_t key) {
    hwSetSpansKeyedPaired(y, rows, spans, count, key);
}

#endif

void hwUpdate(void) {}

void hwGetCursor(std::int32_t* x, std::int32_t* y) {
    *x = _x;
    *y = _y;
}

void hwGetTrigger(std::int32_t* trigger) {
    *trigger = 0;
}

std::int32_t hwGetKey(void) {
    const std::int32_t key = _lastkey;
    _lastkey = 0;
    return key;
}
