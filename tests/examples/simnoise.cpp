// simnoise.h's usage example: the test application under the noise of
// seed 7, every result of its handler right.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simnoise.h"
#include "testkit.h"

#include "tap.h"

#include <cstdio>

namespace {

using SimnoiseExample = testkit::SimTest;

TEST_F(SimnoiseExample, TheApplicationGivesEveryEventItsRightResult) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
#include "examples/simnoise.inc"
    EXPECT_TRUE(right);
    EXPECT_GT(noise.events(), 0u);
    EXPECT_EQ(sim::systemProcCalls(), 40u);
    EXPECT_EQ(noise.summary().rfind("noise: seed 7, ", 0), 0u) << noise.summary();
}

}  // namespace
