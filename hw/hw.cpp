// hw.cpp - frame buffer and input state of the receiver: the port's state,
// its pixel and input queries, the choice of back end for its rectangles
// and spans, and the watch over its stores.
#include "hw.h"

#include "hwwide.h"

#include <cstddef>

TapOsdBaseInfo osdBaseInfo;
std::uint16_t* _vAddr[TAP_SCREEN_HEIGHT];
// Set by hwOpen, not initialised here: the receiver's image may hold no
// address to be fixed up when it is loaded.
std::uint16_t* const* _hwTarget;

std::int32_t _x;
std::int32_t _y;
std::int32_t _lastkey;

void (*_hwWatch)(const HwStore* store);

// The rectangles and spans: the desk's vector loops where the CPU has them
// (hwwide.h), the receiver's paired stores (hwpaired.cpp) everywhere else.
#ifdef TROVASK_HW_WIDE
#define HW_BACK_END(operation) operation##Wide
#else
#define HW_BACK_END(operation) operation##Paired
#endif

// A watched store: its record to the watch, then the store. Out of line and
// taking the operation's own arguments, so that an operation that is not
// watched pays one test of the pointer and hands over to its back end (or
// to this) as a tail call, without a frame of its own.
static HwStore hwStoreOf(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows) {
    HwStore s = {};
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.n = n;
    s.rows = rows;
    return s;
}

__attribute__((noinline)) static void hwWatchedPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    HwStore s = hwStoreOf(HW_STORE_FILL, x, y, 1, 1);
    s.colour = colour;
    _hwWatch(&s);
    _vAddr[y][x] = static_cast<std::uint16_t>(colour);
}

__attribute__((noinline)) static void hwWatchedRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                                                    const std::int32_t* colours, std::int32_t stride) {
    HwStore s = hwStoreOf(HW_STORE_RECT, x, y, n, rows);
    s.colours = colours;
    s.stride = stride;
    _hwWatch(&s);
    HW_BACK_END(hwSetRect)(x, y, n, rows, colours, stride);
}

__attribute__((noinline)) static void hwWatchedRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n,
                                                         std::int32_t rows, const std::int32_t* colours,
                                                         std::int32_t stride, std::int32_t key) {
    HwStore s = hwStoreOf(HW_STORE_RECT, x, y, n, rows);
    s.colours = colours;
    s.stride = stride;
    s.keyed = 1;
    s.key = key;
    _hwWatch(&s);
    HW_BACK_END(hwSetRectKeyed)(x, y, n, rows, colours, stride, key);
}

__attribute__((noinline)) static void hwWatchedFill(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                                                    std::int32_t colour) {
    HwStore s = hwStoreOf(HW_STORE_FILL, x, y, n, rows);
    s.colour = colour;
    _hwWatch(&s);
    HW_BACK_END(hwFillRect)(x, y, n, rows, colour);
}

__attribute__((noinline)) static void hwWatchedSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans,
                                                     std::int32_t count) {
    HwStore s = hwStoreOf(HW_STORE_SPANS, 0, y, 0, rows);
    s.spans = spans;
    s.count = count;
    _hwWatch(&s);
    HW_BACK_END(hwSetSpans)(y, rows, spans, count);
}

__attribute__((noinline)) static void hwWatchedSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans,
                                                          std::int32_t count, std::int32_t key) {
    HwStore s = hwStoreOf(HW_STORE_SPANS, 0, y, 0, rows);
    s.spans = spans;
    s.count = count;
    s.keyed = 1;
    s.key = key;
    _hwWatch(&s);
    HW_BACK_END(hwSetSpansKeyed)(y, rows, spans, count, key);
}

__attribute__((noinline)) static void hwWatchedCopy(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                                                    const std::uint16_t* pixels, std::int32_t stride) {
    HwStore s = hwStoreOf(HW_STORE_COPY, x, y, n, rows);
    s.pixels = pixels;
    s.stride = stride;
    _hwWatch(&s);
    HW_BACK_END(hwShowRect)(x, y, n, rows, pixels, stride);
}

// A watched move goes a row at a time, each a copy from the row it reads as
// that row holds it then.
__attribute__((noinline)) static void hwWatchedMove(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                                                    std::int32_t toY) {
    if (n <= 0 || rows <= 0 || toY == y) return;
    const std::int32_t step = toY < y ? 1 : -1;
    for (std::int32_t k = step > 0 ? 0 : rows - 1; k >= 0 && k < rows; k += step) {
        HwStore s = hwStoreOf(HW_STORE_COPY, x, toY + k, n, 1);
        s.pixels = _vAddr[y + k] + x;
        s.stride = n;
        _hwWatch(&s);
        HW_BACK_END(hwMoveRows)(x, y + k, n, 1, toY + k);
    }
}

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
    if (_hwTarget == nullptr) _hwTarget = _vAddr;
}

void hwSetTarget(std::uint16_t* const* rows) { _hwTarget = rows != nullptr ? rows : _vAddr; }

void hwSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedPixel(x, y, colour);
    _hwTarget[y][x] = static_cast<std::uint16_t>(colour);
}

std::int32_t hwGetPixel(std::int32_t x, std::int32_t y) {
    return _hwTarget[y][x];
}

void hwSetRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
               std::int32_t stride) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedRect(x, y, n, rows, colours, stride);
    HW_BACK_END(hwSetRect)(x, y, n, rows, colours, stride);
}

void hwSetRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                    std::int32_t stride, std::int32_t key) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedRectKeyed(x, y, n, rows, colours, stride, key);
    HW_BACK_END(hwSetRectKeyed)(x, y, n, rows, colours, stride, key);
}

void hwFillRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedFill(x, y, n, rows, colour);
    HW_BACK_END(hwFillRect)(x, y, n, rows, colour);
}

void hwSetSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedSpans(y, rows, spans, count);
    HW_BACK_END(hwSetSpans)(y, rows, spans, count);
}

void hwSetSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count, std::int32_t key) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedSpansKeyed(y, rows, spans, count, key);
    HW_BACK_END(hwSetSpansKeyed)(y, rows, spans, count, key);
}

void hwShowRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                std::int32_t stride) {
    if (_hwWatch != nullptr) return hwWatchedCopy(x, y, n, rows, pixels, stride);
    HW_BACK_END(hwShowRect)(x, y, n, rows, pixels, stride);
}

void hwGrabRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                std::int32_t stride) {
    HW_BACK_END(hwGrabRect)(x, y, n, rows, pixels, stride);
}

void hwMoveRows(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY) {
    if (_hwWatch != nullptr && _hwTarget == _vAddr) return hwWatchedMove(x, y, n, rows, toY);
    HW_BACK_END(hwMoveRows)(x, y, n, rows, toY);
}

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
