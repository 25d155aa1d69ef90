// The guide's example application on the default disk: what it draws, the
// key code it shows over the previous one, and a clean end whichever
// allocation fails.
#include "hw.h"
#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <functional>
#include <map>
#include <vector>

namespace {

using Snapshot = std::vector<std::uint16_t>;

class HelloTest : public testkit::AppTest {
protected:
    HelloTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
};

// Where the example puts its box, and the rectangle that holds the title
// above it, the box and the console lines below it.
constexpr int kBoxX = 60, kBoxY = 110, kBoxW = 300, kBoxH = 56;
constexpr int kAreaX = 50, kAreaY = 40, kAreaW = 420, kAreaH = 240;

struct Ink {
    int above = 0;    // pixels drawn in the area above the box
    int below = 0;    // and below it
    int outside = 0;  // and outside the area
};

Ink inkAround(const Snapshot& s) {
    Ink ink;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            if (s[std::size_t(y) * 720 + x] == 0) continue;
            if (x < kAreaX || x >= kAreaX + kAreaW || y < kAreaY || y >= kAreaY + kAreaH) ++ink.outside;
            else if (y < kBoxY) ++ink.above;
            else if (y >= kBoxY + kBoxH) ++ink.below;
        }
    return ink;
}

TEST_F(HelloTest, ShowsEachKeyCodeOverThePreviousOne) {
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "call 2 never began";
    std::map<std::uint64_t, Snapshot> at;
    // OK, then a short code, then OK again: the box must wipe "65796" for "7"
    // and "7" for "65796", so calls 2 and 4 look alike and call 3 does not;
    // the box itself after OK is the reference.
    const std::int32_t result = run({RKEY_OK, 7, RKEY_OK}, 0, [&](std::uint64_t call) {
        if (call == 2) shown = testkit::matchesReference("hello_box", kBoxX, kBoxY, kBoxW, kBoxH);
        at[call] = sim::displaySnapshot();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown) << "after the OK key";
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NE(at[1], at[2]) << "the OK key changed nothing";
    EXPECT_NE(at[2], at[3]);
    EXPECT_EQ(at[2], at[4]);
    const Ink ink = inkAround(at[1]);
    EXPECT_GT(ink.above, 500) << "no title";
    EXPECT_GT(ink.below, 500) << "no console lines";
    EXPECT_EQ(ink.outside, 0);
    EXPECT_TRUE(sim::displayIsClear());
    EXPECT_EQ(sim::journal().front(), "ExitNormal");
    EXPECT_EQ(sim::journal().back(), "EnterNormal");
}

TEST_F(HelloTest, EventHandlerTakesOnlyKeyEvents) {
    _lastkey = 0;
    EXPECT_EQ(TAP_EventHandler(0x200, 77), 77u);
    EXPECT_EQ(_lastkey, 0);
    EXPECT_EQ(TAP_EventHandler(TAP_EVENT_KEY, RKEY_OK), 0u);
    EXPECT_EQ(_lastkey, RKEY_OK);
    _lastkey = 0;
}

// A host as busy as a receiver: events other than keys change nothing, and a
// long run of keys, a burst among them, holds the heap and the stack steady.
TEST_F(HelloTest, EventsOtherThanKeysChangeNothingAndALongRunHoldsSteady) {
    EXPECT_TRUE(noiseChangesNothing({RKEY_OK, 7, {RKEY_UP, RKEY_OK}}, 7));
    EXPECT_TRUE(soakHoldsSteady(1000, {RKEY_OK, 7, {RKEY_UP, RKEY_OK}}));
}

TEST_F(HelloTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_OK}, &requests));
    EXPECT_GT(requests, 3u);  // the font picture, the font and its glyphs, the box
}

}  // namespace
