// keyprobe - a small application for the test of the web page: it fills the
// display with one colour, prints the code of every key event it is given and
// ends on the third exit key, so the exit key itself can be checked too.
#include "remote_keys.h"
#include "tap.h"
#include "webrun.h"

#include <cstdio>

namespace {
int _exitsSeen = 0;
}  // namespace

extern "C" std::int32_t TAP_Main(void) {
    for (int y = 0; y < sim::kScreenHeight; ++y)
        for (int x = 0; x < sim::kScreenWidth; ++x) sim::displaySetPixel(x, y, 0x83E0);
    while (_exitsSeen < 3) TAP_SystemProc();
    sim::displayFill(0);
    return 0;
}

extern "C" std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    std::printf("key 0x%X\n", static_cast<unsigned>(param1));
    std::fflush(stdout);
    if (param1 == RKEY_EXIT) ++_exitsSeen;
    return 0;
}

int main(int argc, char** argv) { return sim::webRun("keyprobe", argc, argv, TAP_Main, TAP_EventHandler); }
