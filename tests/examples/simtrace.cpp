// simtrace.h's usage example: a trace of the test application, and the
// pass at which a changed copy of it first differs.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simtrace.h"
#include "testkit.h"

#include "tap.h"

#include <string>

namespace {

using SimtraceExample = testkit::SimTest;

TEST_F(SimtraceExample, TheFirstDifferenceNamesItsPass) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
#include "examples/simtrace.inc"
    EXPECT_EQ(trace.displays.size(), 30u);
    EXPECT_EQ(same, "");
    EXPECT_EQ(differs, "pass 12: " + std::to_string(trace.liveBytes[11] + 16) + " bytes live at its end, not " +
                           std::to_string(trace.liveBytes[11]));
}

}  // namespace
