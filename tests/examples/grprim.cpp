// grprim.h's usage example: a 20 x 20 blue image with one keyed pixel, put
// across the left edge.
#include "grprim.h"
#include "testkit.h"

namespace {

using GrprimExample = testkit::SimTest;

TEST_F(GrprimExample, ShowsFifteenColumnsAndLeavesTheKeyedPixelOut) {
#include "examples/grprim.inc"
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 20; ++x) {
            SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
            // Image column 10 lands on display column 5; row 10 on row 20.
            const bool shown = x < 15 && y >= 10 && y < 30 && !(x == 5 && y == 20);
            EXPECT_EQ(sim::displayPixel(x, y), shown ? 0x801F : 0);
        }
}

}  // namespace
