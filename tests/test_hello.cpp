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

class HelloTest : public testkit::SimTest {
protected:
    // Runs TAP_Main with key k of keys during call k of TAP_SystemProc and the
    // exit key after them, the failAt-th allocation failing (0: none);
    // look(call) runs as each call begins.
    static std::int32_t run(const std::vector<std::uint32_t>& keys, std::uint64_t failAt = 0,
                            const std::function<void(std::uint64_t)>& look = {}) {
        sim::reset();
        sim::diskSetFolder(testkit::sourceDir() / "data");
        sim::setEventHandler(TAP_EventHandler);
        for (std::size_t k = 0; k < keys.size(); ++k) sim::eventAt(k + 1, TAP_EVENT_KEY, keys[k]);
        sim::eventAt(keys.size() + 1, TAP_EVENT_KEY, RKEY_EXIT);
        sim::heapFailAt(failAt);
        sim::onSystemProc(look);
        const std::int32_t result = TAP_Main();
        sim::onSystemProc(nullptr);
        return result;
    }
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

TEST_F(HelloTest, EndsCleanWhicheverAllocationFails) {
    EXPECT_EQ(run({RKEY_OK}), 0);
    const std::uint64_t requests = sim::heapRequests();
    ASSERT_GT(requests, 3u);  // the font picture, the font and its glyphs, the box
    for (std::uint64_t k = 1; k <= requests; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(requests) + " fails");
        EXPECT_EQ(run({RKEY_OK}, k), 0);
        EXPECT_EQ(sim::heapStats().refused, 1u);
        EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
        EXPECT_TRUE(sim::displayIsClear());
        if (HasFailure()) break;
    }
}

}  // namespace
