// hw.cpp - frame buffer and input state of the receiver.
//
// The row operations write pixels in ascending column order from the row's
// address. On the receiver (and any other CPU not named below) two
// neighbouring pixels go out as one 32-bit store where the address is 4-byte
// aligned, the first pixel of a pair at the lower address (the higher half
// on the receiver's big-endian CPU), and a key pixel is never written. Where the compiler
// vectorises (the desk's 64-bit CPUs) the plain loops are left to it: there
// a keyed row is blended, each key pixel written back with the value it
// already had, which leaves the display the same and measured faster.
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

#if defined(__x86_64__) || defined(__aarch64__)

// With AVX2 a long row moves 16 pixels per step; the choice is made once,
// when the program is loaded. Short rows (a sprite's, a glyph's) stay in
// the caller's own loop, where a call through that choice would cost more
// than the wider steps save.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define HW_WIDE_LOOP __attribute__((target_clones("avx2", "default"), noinline))
#else
#define HW_WIDE_LOOP
#endif

namespace {

constexpr std::int32_t kHwLongRow = 64;

inline void setRun(std::uint16_t* __restrict p, const std::int32_t* __restrict colours, std::int32_t n) {
    for (std::int32_t k = 0; k < n; ++k) p[k] = static_cast<std::uint16_t>(colours[k]);
}

inline void setRunKeyed(std::uint16_t* __restrict p, const std::int32_t* __restrict colours, std::int32_t n,
                        std::int32_t key) {
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t v = colours[k];
        p[k] = v != key ? static_cast<std::uint16_t>(v) : p[k];
    }
}

inline void fillRun(std::uint16_t* __restrict p, std::int32_t n, std::uint16_t value) {
    for (std::int32_t k = 0; k < n; ++k) p[k] = value;
}

HW_WIDE_LOOP void setLongRun(std::uint16_t* p, const std::int32_t* colours, std::int32_t n) { setRun(p, colours, n); }

HW_WIDE_LOOP void setLongRunKeyed(std::uint16_t* p, const std::int32_t* colours, std::int32_t n, std::int32_t key) {
    setRunKeyed(p, colours, n, key);
}

HW_WIDE_LOOP void fillLongRun(std::uint16_t* p, std::int32_t n, std::uint16_t value) { fillRun(p, n, value); }

}  // namespace

void hwSetRow(std::int32_t x, std::int32_t y, const std::int32_t* colours, std::int32_t n) {
    if (n >= kHwLongRow)
        setLongRun(_vAddr[y] + x, colours, n);
    else
        setRun(_vAddr[y] + x, colours, n);
}

void hwSetRowKeyed(std::int32_t x, std::int32_t y, const std::int32_t* colours, std::int32_t n, std::int32_t key) {
    if (n >= kHwLongRow)
        setLongRunKeyed(_vAddr[y] + x, colours, n, key);
    else
        setRunKeyed(_vAddr[y] + x, colours, n, key);
}

void hwFillRow(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t colour) {
    const auto value = static_cast<std::uint16_t>(colour);
    if (n >= kHwLongRow)
        fillLongRun(_vAddr[y] + x, n, value);
    else
        fillRun(_vAddr[y] + x, n, value);
}

#else

namespace {

// Two pixels stored at once; may alias the display's 16-bit pixels.
typedef std::uint32_t __attribute__((__may_alias__)) HwPair;

// The 32-bit word holding first at the lower and second at the higher address.
inline std::uint32_t pairOf(std::int32_t first, std::int32_t second) {
    const std::uint32_t a = static_cast<std::uint16_t>(first), b = static_cast<std::uint16_t>(second);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return b << 16 | a;
#else
    return a << 16 | b;
#endif
}

bool pairAligned(const std::uint16_t* p) { return (reinterpret_cast<std::uintptr_t>(p) & 2u) == 0; }

}  // namespace

void hwSetRow(std::int32_t x, std::int32_t y, const std::int32_t* colours, std::int32_t n) {
    if (n <= 0) return;
    std::uint16_t* p = _vAddr[y] + x;
    if (!pairAligned(p)) {
        *p++ = static_cast<std::uint16_t>(*colours++);
        --n;
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    const std::int32_t* const end = colours + (n & ~std::int32_t{3});
    for (; colours != end; colours += 4, q += 2) {
        q[0] = pairOf(colours[0], colours[1]);
        q[1] = pairOf(colours[2], colours[3]);
    }
    if ((n & 2) != 0) {
        *q++ = pairOf(colours[0], colours[1]);
        colours += 2;
    }
    if ((n & 1) != 0) *reinterpret_cast<std::uint16_t*>(q) = static_cast<std::uint16_t>(*colours);
}

void hwSetRowKeyed(std::int32_t x, std::int32_t y, const std::int32_t* colours, std::int32_t n, std::int32_t key) {
    std::uint16_t* p = _vAddr[y] + x;
    const std::int32_t* const end = colours + (n > 0 ? n & ~std::int32_t{1} : 0);
    for (; colours != end; colours += 2, p += 2) {
        const std::int32_t a = colours[0], b = colours[1];
        if (a != key) p[0] = static_cast<std::uint16_t>(a);
        if (b != key) p[1] = static_cast<std::uint16_t>(b);
    }
    if (n > 0 && (n & 1) != 0 && *colours != key) *p = static_cast<std::uint16_t>(*colours);
}

void hwFillRow(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t colour) {
    if (n <= 0) return;
    std::uint16_t* p = _vAddr[y] + x;
    const auto value = static_cast<std::uint16_t>(colour);
    if (!pairAligned(p)) {
        *p++ = value;
        --n;
    }
    auto* q = reinterpret_cast<HwPair*>(p);
    const std::uint32_t two = pairOf(value, value);
    HwPair* const end = q + (n >> 3) * 4;
    for (; q != end; q += 4) {
        q[0] = two;
        q[1] = two;
        q[2] = two;
        q[3] = two;
    }
    for (std::int32_t k = n & 7; k >= 2; k -= 2) *q++ = two;
    if ((n & 1) != 0) *reinterpret_cast<std::uint16_t*>(q) = value;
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
