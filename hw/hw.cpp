// hw.cpp - frame buffer and input state of the receiver.
#include "hw.h"

TapOsdBaseInfo osdBaseInfo;
std::uint16_t* _vAddr[HW_SCREEN_HEIGHT];

std::int32_t _x;
std::int32_t _y;
std::int32_t _lastkey;

void hwOpen(void) {
    TAP_Osd_GetBaseInfo(&osdBaseInfo);
    // The record carries 32-bit addresses; widening through uintptr_t keeps
    // them exact on every host whose planes lie below 4 GiB.
    auto* even = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(osdBaseInfo.evenPlane));
    auto* odd = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(osdBaseInfo.oddPlane));
    for (int k = 0; k < HW_SCREEN_HEIGHT / 2; ++k) {
        _vAddr[2 * k] = reinterpret_cast<std::uint16_t*>(even);
        _vAddr[2 * k + 1] = reinterpret_cast<std::uint16_t*>(odd);
        even += HW_ROW_BYTES;
        odd += HW_ROW_BYTES;
    }
}

void hwSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    _vAddr[y][x] = static_cast<std::uint16_t>(colour);
}

std::int32_t hwGetPixel(std::int32_t x, std::int32_t y) {
    return _vAddr[y][x];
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
