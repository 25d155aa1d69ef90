// simbusy.h's usage example: a soak of the test application with noise
// beside it, on its own disk.
#include "quilmaro.h"
#include "simbusy.h"
#include "testkit.h"

#include "tap.h"

#include <filesystem>

namespace {

using SimbusyExample = testkit::SimTest;

TEST_F(SimbusyExample, ASoakWithNoiseEndsCleanWithBothSummaries) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
    const std::filesystem::path disk = testkit::sourceDir() / "data";
#include "examples/simbusy.inc"
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(r.passes, 200u);
    EXPECT_EQ(sim::exitStatus(r), 0) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_EQ(r.noise.rfind("noise: seed 5, ", 0), 0u) << r.noise;
    EXPECT_EQ(r.soak.rfind("soak: 200 passes, the live heap ", 0), 0u) << r.soak;
}

}  // namespace
