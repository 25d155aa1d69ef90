// simsoak.h's usage example: the test application holds its heap steady
// over 1000 passes.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simsoak.h"
#include "testkit.h"

#include "tap.h"

#include <cstdio>

namespace {

using SimsoakExample = testkit::SimTest;

TEST_F(SimsoakExample, TheApplicationsHeapHoldsSteady) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
#include "examples/simsoak.inc"
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
    EXPECT_EQ(soak.summary().rfind("soak: 1000 passes, the live heap ", 0), 0u) << soak.summary();
}

}  // namespace
