// probe_app.h's usage example: the probe application ends on the third exit
// key, not on the first.
#include "probe_app.h"
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

namespace {

using ProbeAppExample = testkit::SimTest;

TEST_F(ProbeAppExample, EndsOnTheThirdExitKey) {
    sim::RunOptions opts;
    for (const std::uint64_t call : {2, 4, 6, 8}) opts.events.push_back({call, TAP_EVENT_KEY, RKEY_EXIT});
    opts.giveUpAfter = 20;
#include "examples/probe_app.inc"
    EXPECT_EQ(sim::systemProcCalls(), 6u);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
}

}  // namespace
