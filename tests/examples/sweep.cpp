// sweep.h's usage example: an image's two requests, each refused in turn.
#include "grprim.h"
#include "sweep.h"
#include "testkit.h"

namespace {

using SweepExample = testkit::SimTest;

TEST_F(SweepExample, RefusesEachOfTheImagesTwoRequestsInTurn) {
#include "examples/sweep.inc"
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(refused, 2u);
    EXPECT_EQ(sim::heapStats().refused, 2u);
}

}  // namespace
