// simrun.h's usage example: a runner's whole main, run with the test
// application on the default disk.
#include "quilmaro.h"
#include "simrun.h"
#include "testkit.h"

#include "tap.h"

#include <string>
#include <vector>

namespace example {
#include "examples/simrun.inc"
}  // namespace example

namespace {

using SimrunExample = testkit::SimTest;

int runMain(std::vector<std::string> args) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return example::main(static_cast<int>(args.size()), argv.data());
}

TEST_F(SimrunExample, RunsTheApplicationAndYieldsTheRunnersExitStatus) {
    EXPECT_EQ(runMain({"quilmaro", "--frames", "3", "--disk", (testkit::sourceDir() / "data").string()}), 0);
    EXPECT_EQ(sim::systemProcCalls(), 3u);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
}

TEST_F(SimrunExample, HelpAndUsageErrorsEndAtOnce) {
    EXPECT_EQ(runMain({"quilmaro", "--help"}), 0);
    EXPECT_EQ(runMain({"quilmaro", "--bogus"}), 2);
    EXPECT_EQ(sim::systemProcCalls(), 0u);
}

}  // namespace
