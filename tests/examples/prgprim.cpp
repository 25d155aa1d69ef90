// prgprim.h's usage example: a programme's bar 25 minutes in, then one
// step of 18 seconds.
#include "grprim.h"
#include "prgprim.h"
#include "testkit.h"

namespace {

using PrgprimExample = testkit::SimTest;

TEST_F(PrgprimExample, ADrawnBarThenOneColumnMore) {
    grOpen(720, 576);
    sim::displayFill(0x1234);
#include "examples/prgprim.inc"
    // 83 columns of 300 are 25 of 90 minutes; the step filled the 84th.
    EXPECT_EQ(sim::displayPixel(100, 500), 0xFFE0);
    EXPECT_EQ(sim::displayPixel(100 + 83, 507), 0xFFE0);
    EXPECT_EQ(sim::displayPixel(100 + 84, 500), 0x8842);
    EXPECT_EQ(sim::displayPixel(100 + 75, 503), 0x8000);  // the first quarter's mark
    EXPECT_EQ(sim::displayPixel(100 + 150, 503), 0x8000);
    EXPECT_EQ(sim::displayPixel(100 + 300, 503), 0x1234);
}

}  // namespace
