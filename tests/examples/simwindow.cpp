// simwindow.h's usage example where no display can be had: no window, and
// why says what failed.
#include "simwindow.h"
#include "testkit.h"

#include <cstdlib>
#include <string>

namespace {

using SimwindowExample = testkit::SimTest;

TEST_F(SimwindowExample, WithoutADisplayYieldsNullAndTheReason) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
#include "examples/simwindow.inc"
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(why, "");
    sim::onSystemProc({});
}

}  // namespace
