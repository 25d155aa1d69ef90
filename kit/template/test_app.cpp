// The application on its own disk: the card as it starts, where the arrow
// keys take it, a host busy with other events, a long run, and a clean end
// whichever allocation fails.
#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <vector>

namespace {

class CardTest : public testkit::AppTest {
protected:
    CardTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "disk") {}
};

// The card at the start, compared with ref_imgs/start.png; after right and
// down it has moved 40 pixels each way. Rewrite the reference after an
// intended change: TROVASK_UPDATE_REFS=1 ctest -R CardTest.CardStartsWhereItShouldAndFollowsTheArrows
TEST_F(CardTest, CardStartsWhereItShouldAndFollowsTheArrows) {
    std::vector<::testing::AssertionResult> start;
    std::vector<std::uint16_t> before, after;
    EXPECT_EQ(run({RKEY_RIGHT, RKEY_DOWN},
                  0,
                  [&](std::uint64_t call) {
                      if (call == 1) {
                          start.push_back(testkit::matchesReference("start", 80, 80, 160, 120));
                          before = sim::displaySnapshot();
                      }
                      if (call == 3) after = sim::displaySnapshot();
                  }),
              0);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_TRUE(start[0]);
    ASSERT_EQ(after.size(), before.size());
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_EQ(after[std::size_t(y + 120) * 720 + std::size_t(x + 120)], before[std::size_t(y + 80) * 720 + std::size_t(x + 80)])
                << "at (" << x << ", " << y << ") of the card";
    EXPECT_EQ(after[std::size_t(80) * 720 + 80], 0) << "the old place is cleared";
    EXPECT_TRUE(sim::displayIsClear());
}

// Events other than keys must change nothing, and a long run must hold its
// heap and stack steady; a failure names the seed and the first pass that
// differs, the wrong result, or the pass where the heap or the stack went on
// growing. The noise check's keys go round for 200 passes, a press every 3
// calls, with the noise of seeds 1, 2 and 3 (testkit::NoiseRun): long enough
// that a handler which takes a non-key event's param1 for a key, or draws on
// one, fails it for every seed. The soak runs the card on a stack of its own:
// a frame deeper than any before fails it even when it unwinds before the
// pass calls TAP_SystemProc.
TEST_F(CardTest, EventsOtherThanKeysChangeNothingAndALongRunHoldsSteady) {
    EXPECT_TRUE(noiseChangesNothing({RKEY_RIGHT, {RKEY_DOWN, RKEY_LEFT}, RKEY_UP}, 1));
    EXPECT_TRUE(soakHoldsSteady(1000, {RKEY_RIGHT, RKEY_DOWN, RKEY_LEFT, RKEY_UP}));
}

TEST_F(CardTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_RIGHT, RKEY_OK}, &requests));
    EXPECT_GE(requests, 2u);  // the card and the picture
}

}  // namespace
