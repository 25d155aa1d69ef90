// hwwide.cpp - the desk's vector code of the port's rectangles and spans
// (see hwwide.h), with the same results as the receiver's.
#include "hwwide.h"

#include "hwpair.h"

#include <cstddef>

#ifdef TROVASK_HW_WIDE

// With GCC on x86-64 the loops are built in a copy per instruction set
// (AVX-512, AVX2, the baseline) chosen once when the program is loaded;
// elsewhere (clang, AArch64) in one copy for the target the build names.
// A put, a clear or a row of spans makes one call into these loops,
// whatever its size. A keyed row is blended: each key pixel is written back
// with the value it already had, which leaves the display the same and
// measured faster than skipping.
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
    std::uint16_t* const* const first = _hwTarget + y;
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
                const std::uint32_t two = hwPairOf(c[0], c[1]);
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
    std::uint16_t* const* const first = _hwTarget + y;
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
    std::uint16_t* const* row = _hwTarget + y;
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
    std::uint16_t* const* row = _hwTarget + y;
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
    if (x == 0 && n == TAP_SCREEN_WIDTH && _hwTarget == _vAddr) {
        fillRun(_vAddr[y], hwFullRowsFirstRun(rows), value);
        if (rows > 1) fillRun(_vAddr[y + 1], hwFullRowsSecondRun(rows), value);
        return;
    }
    std::uint16_t* const* row = _hwTarget + y;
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

void hwSetRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                   std::int32_t stride) {
    if (n > 0 && rows > 0) setRect(x, y, n, rows, colours, stride);
}

void hwSetRectKeyedWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                        const std::int32_t* colours, std::int32_t stride, std::int32_t key) {
    if (n > 0 && rows > 0) setRectKeyed(x, y, n, rows, colours, stride, key);
}

void hwFillRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour) {
    if (n > 0 && rows > 0) fillRect(x, y, n, rows, static_cast<std::uint16_t>(colour));
}

void hwSetSpansWide(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    if (rows > 0 && count > 0) setSpans(y, rows, spans, count);
}

void hwSetSpansKeyedWide(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                         std::int32_t key) {
    if (rows > 0 && count > 0) setSpansKeyed(y, rows, spans, count, key);
}

// The C library's copy is the desk's widest.
void hwShowRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                    std::int32_t stride) {
    if (n <= 0) return;
    const auto bytes = static_cast<std::size_t>(n) * 2;
    for (std::int32_t k = 0; k < rows; ++k, pixels += stride) __builtin_memcpy(_vAddr[y + k] + x, pixels, bytes);
}

void hwMoveRowsWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY) {
    if (n <= 0 || rows <= 0 || toY == y) return;
    const auto bytes = static_cast<std::size_t>(n) * 2;
    const std::int32_t step = toY < y ? 1 : -1;
    for (std::int32_t k = step > 0 ? 0 : rows - 1; k >= 0 && k < rows; k += step)
        __builtin_memcpy(_hwTarget[toY + k] + x, _hwTarget[y + k] + x, bytes);
}

void hwGrabRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                    std::int32_t stride) {
    if (n <= 0) return;
    const auto bytes = static_cast<std::size_t>(n) * 2;
    for (std::int32_t k = 0; k < rows; ++k, pixels += stride) __builtin_memcpy(pixels, _vAddr[y + k] + x, bytes);
}

#endif
