// simflicker.h's usage example: the flicker check over three passes of the
// test application, whose erase patch flashes under the sprite's next place.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "testkit.h"

#include "tap.h"

#include <string>

namespace {

using SimflickerExample = testkit::SimTest;

TEST_F(SimflickerExample, TheErasePatchFlashesWhereTheSpriteComesNext) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
    sim::diskSetFolder(testkit::sourceDir() / "data");
#include "examples/simflicker.inc"
    sim::onSystemProc(nullptr);
    // Pass 1 erases (0, 0) with the display's own colour; from pass 2 on the
    // patch covers the sprite of the pass before, and the sprite one pixel
    // further down its diagonal covers the patch again but for its top row
    // and left column: 19 x 19 pixels that show the patch for a moment.
    const sim::FlickerFigures& f = flicker.figures();
    EXPECT_EQ(f.passes, 4u);
    EXPECT_EQ(f.passesFlickering, 2u);
    EXPECT_EQ(f.mostPass, 2u);
    EXPECT_LE(f.most, 19u * 19u);
    EXPECT_EQ(report.rfind("flicker: 2 of 3 passes and the end flicker, ", 0), 0u) << report;
    EXPECT_NE(report.find(", within 19 x 19 at (2, 2)\n"), std::string::npos) << report;
}

}  // namespace
