// loadimage.h's usage example: the still picture and the label font of the
// project's disk, drawn.
#include "charset.h"
#include "grprim.h"
#include "loadimage.h"
#include "testkit.h"

namespace {

using LoadimageExample = testkit::SimTest;

TEST_F(LoadimageExample, APictureAndAFontFromTheDisk) {
    sim::diskSetFolder(testkit::sourceDir() / "data");
    grOpen(720, 576);
    sim::displayFill(0);
#include "examples/loadimage.inc"
    // The picture covers the top-left corner, the text lies over it, and
    // everything taken is given back.
    EXPECT_EQ(sim::displayPixel(5, 5) & 0x8000, 0x8000);
    bool textDrawn = false;
    for (int y = 40; y < 60 && !textDrawn; ++y)
        for (int x = 40; x < 100 && !textDrawn; ++x) textDrawn = sim::displayPixel(x, y) != sim::displayPixel(x, 80);
    EXPECT_TRUE(textDrawn);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

}  // namespace
