// probe_app.cpp - the probe application of the window and web page tests.
#include "probe_app.h"

#include "remote_keys.h"
#include "simhost.h"

#include <cstdio>

namespace {

std::uint64_t _exitsToEnd = 1;
std::uint64_t _exitsSeen = 0;

void fillRect(int x0, int y0, int w, int h, std::uint16_t pixel) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) sim::displaySetPixel(x, y, pixel);
}

}  // namespace

extern "C" std::int32_t TAP_Main(void) {
    // Something on the heap, so the title has a figure to show.
    void* block = TAP_MemAlloc(4096);
    const std::uint16_t bars[] = {0xFFFF, 0xFFE0, 0x83FF, 0x83E0, 0xFC1F, 0xFC00, 0x801F, 0x8000};
    for (int i = 0; i < 8; ++i) fillRect(i * 90, 0, 90, 400, bars[i]);
    // Every level of each channel, 22 pixels wide, so a picture that widens
    // 5 bits to 8 in another way than the snapshots differs somewhere.
    for (int level = 0; level < 32; ++level) {
        fillRect(level * 22, 340, 22, 20, static_cast<std::uint16_t>(0x8000 | level << 10));
        fillRect(level * 22, 360, 22, 20, static_cast<std::uint16_t>(0x8000 | level << 5));
        fillRect(level * 22, 380, 22, 20, static_cast<std::uint16_t>(0x8000 | level));
    }
    // Clear pixels, whatever their colour bits: the background shows through.
    fillRect(0, 400, 360, 176, 0x0000);
    fillRect(360, 400, 360, 176, 0x7FFF);
    int x = 0;
    while (_exitsSeen < _exitsToEnd) {
        fillRect(x, 440, 40, 40, 0x0000);
        x = (x + 1) % 680;
        fillRect(x, 440, 40, 40, 0xFFFF);
        TAP_SystemProc();
    }
    fillRect(0, 0, 720, 576, 0x0000);
    TAP_MemFree(block);
    return 0;
}

extern "C" std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    std::printf("key 0x%X\n", static_cast<unsigned>(param1));
    std::fflush(stdout);
    if (param1 == RKEY_EXIT) ++_exitsSeen;
    return 0;
}

void probeEndAfterExits(std::uint64_t count) { _exitsToEnd = count; }
