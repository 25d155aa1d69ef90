// The programme guide end to end on the default disk: scripted keys through
// the real TAP_Main and TAP_EventHandler, the picture of the grid and of a
// chosen programme's details, the generated day's programmes, steps that
// come back to the same picture, and a clean end whichever allocation fails.
#include "tvguide.h"

#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <set>
#include <string>
#include <vector>

namespace {

using Snapshot = std::vector<std::uint16_t>;

class TvGuideTest : public testkit::AppTest {
protected:
    TvGuideTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
    Snapshot after(const std::vector<std::uint32_t>& keys, std::uint64_t at) {
        Snapshot shown;
        EXPECT_EQ(run(keys, 0, [&](std::uint64_t call) {
                      if (call == at) shown = sim::displaySnapshot();
                  }),
                  0);
        return shown;
    }
};

constexpr int kGridH = TVGUIDE_HEADER_H + TVGUIDE_ROWS * TVGUIDE_ROW_H;

// Right twice, down and OK: the programme after next on channel 2 current
// and its details in the box under the grid.
TEST_F(TvGuideTest, ShowsTheGridAndOkTheProgrammesDetails) {
    ::testing::AssertionResult grid = ::testing::AssertionFailure() << "call 1 never began";
    ::testing::AssertionResult details = ::testing::AssertionFailure() << "call 5 never began";
    const std::int32_t result = run({RKEY_RIGHT, RKEY_RIGHT, RKEY_DOWN, RKEY_OK}, 0, [&](std::uint64_t call) {
        if (call == 1) grid = testkit::matchesReference("tvguide_grid", TVGUIDE_GRID_X, TVGUIDE_GRID_Y, TVGUIDE_GRID_W, kGridH);
        if (call == 5)
            details = testkit::matchesReference("tvguide_details", TVGUIDE_GRID_X, TVGUIDE_GRID_Y, TVGUIDE_GRID_W,
                                                TVGUIDE_BOX_Y + TVGUIDE_BOX_H - TVGUIDE_GRID_Y);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(grid);
    EXPECT_TRUE(details);
    EXPECT_TRUE(sim::displayIsClear());
}

// Right then left, down then up, a page down and up come back to the same
// picture; 0 brings the window back to the present time; the last page is
// up from the first channel.
TEST_F(TvGuideTest, StepsThereAndBackComeBackToTheSamePicture) {
    const Snapshot start = after({}, 1);
    EXPECT_EQ(after({RKEY_RIGHT, RKEY_LEFT}, 3), start);
    EXPECT_EQ(after({RKEY_DOWN, RKEY_UP}, 3), start);
    EXPECT_EQ(after({RKEY_CH_DOWN, RKEY_CH_UP}, 3), start);
    const std::vector<std::uint32_t> later(8, RKEY_RIGHT);
    const Snapshot far = after(later, 9);
    EXPECT_NE(far, start);
    std::vector<std::uint32_t> back = later;
    back.push_back(RKEY_0);
    EXPECT_EQ(after(back, 10), start);
    // 1,000 channels in pages of 8: 125 pages down reach the last page,
    // whose names up from the first channel shows too.
    const std::vector<std::uint32_t> pages(125, RKEY_CH_DOWN);
    const Snapshot last = after(pages, 126), up = after({RKEY_UP}, 2);
    for (int y = TVGUIDE_GRID_Y + TVGUIDE_HEADER_H; y < TVGUIDE_GRID_Y + kGridH; ++y)
        for (int x = TVGUIDE_GRID_X; x < TVGUIDE_GRID_X + TVGUIDE_NAME_W; ++x) {
            ASSERT_EQ(last[y * 720 + x], up[y * 720 + x]) << "(" << x << ", " << y << ")";
        }
    EXPECT_NE(last, start);
}

// The day the guide generates: every channel's spans tile the day, each
// programme 5 minutes to 3 hours long with a title; some channels carry
// nothing; the times of one channel do not depend on another's.
TEST_F(TvGuideTest, EveryChannelsDayIsTiledByProgrammesOfFiveMinutesToThreeHours) {
    std::set<std::string> titles;
    std::int32_t empty = 0, programmes = 0, flagged = 0;
    for (std::int32_t channel = 0; channel < TVGUIDE_CHANNELS; channel += 7) {
        std::int32_t found = 0;
        for (std::int32_t t = 0; t < 1440;) {
            EpgProgramme p{t, t + 1, nullptr, {}};
            const bool on = tvguideProgramme(nullptr, channel, t, &p);
            ASSERT_EQ(p.start, t) << "channel " << channel;
            ASSERT_GT(p.end, t);
            ASSERT_LE(p.end, 1440);
            if (on) {
                ASSERT_GE(p.end - p.start, 5);
                ASSERT_LE(p.end - p.start, 180);
                ASSERT_NE(p.title[0], '\0');
                titles.insert(p.title);
                ++found;
                if (p.flag != nullptr) ++flagged;
            }
            // Asked in the middle, the same span.
            EpgProgramme q{0, 0, nullptr, {}};
            ASSERT_EQ(tvguideProgramme(nullptr, channel, (p.start + p.end - 1) / 2, &q), on);
            ASSERT_TRUE(q.start == p.start && q.end == p.end);
            t = p.end;
        }
        programmes += found;
        if (found == 0) ++empty;
    }
    EXPECT_GT(empty, 0);
    EXPECT_GT(programmes, 143 * 10);
    EXPECT_GT(titles.size(), 40u);   // titles of every length, with and without episodes
    EXPECT_EQ(flagged, 0);           // the flag image is the application's, and there is none outside a run
    char name[EPG_NAME_SIZE];
    tvguideChannelName(nullptr, 999, name);
    EXPECT_STREQ(name, "1000 KINOTEL");
}

TEST_F(TvGuideTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_RIGHT, RKEY_DOWN, RKEY_OK, RKEY_OK}, &requests));
    EXPECT_GT(requests, 4u);  // the font picture, the font, the flag, the grid, the box and its text
}

}  // namespace
