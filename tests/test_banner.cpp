// The now/next banner end to end on the default disk: scripted keys through
// the real TAP_Main and TAP_EventHandler, the pictures of its panel, of the
// whole description and of a recording's message; the panel drawn pass by
// pass against the panel drawn whole, messages that give back what they
// covered, keys a message takes, the generated schedule, and a clean end
// whichever allocation fails.
#include "banner.h"

#include "charset.h"
#include "remote_keys.h"
#include "testkit.h"
#include "txbprim.h"

#include "tap.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Snapshot = std::vector<std::uint16_t>;

class BannerTest : public testkit::AppTest {
protected:
    BannerTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
    // The display as each call of `at` begins, after the keys of the calls before.
    std::vector<Snapshot> after(const testkit::KeyScript& keys, const std::vector<std::uint64_t>& at) {
        std::vector<Snapshot> shown(at.size());
        EXPECT_EQ(run(keys, 0, [&](std::uint64_t call) {
                      for (std::size_t k = 0; k < at.size(); ++k)
                          if (call == at[k]) shown[k] = sim::displaySnapshot();
                  }),
                  0);
        return shown;
    }
};

// The rectangle's pixels of a snapshot.
Snapshot part(const Snapshot& s, int x, int y, int w, int h) {
    Snapshot p;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) p.push_back(s[std::size_t(j) * 720 + i]);
    return p;
}

// No keys: the panel of channel 1 as the second call begins; OK: the whole
// description over the picture; the clock at 20:30: a recording's message.
TEST_F(BannerTest, ThePanelTheDescriptionAndARecordingsMessage) {
    ::testing::AssertionResult panel = ::testing::AssertionFailure() << "call 2 never began";
    ::testing::AssertionResult recording = panel;
    EXPECT_EQ(run(std::vector<std::uint32_t>(22, 0), 0, [&](std::uint64_t call) {
                  if (call == 2) panel = testkit::matchesReference("banner_panel", BANNER_X, BANNER_Y, BANNER_W, BANNER_H);
                  if (call == 22)
                      recording = testkit::matchesReference("banner_recording", BANNER_REC_X, BANNER_REC_Y, BANNER_REC_W,
                                                            BANNER_REC_H);
              }),
              0);
    EXPECT_TRUE(panel);
    EXPECT_TRUE(recording);
    ::testing::AssertionResult description = ::testing::AssertionFailure() << "call 3 never began";
    EXPECT_EQ(run({RKEY_OK, RKEY_DOWN}, 0, [&](std::uint64_t call) {
                  if (call == 3)
                      description = testkit::matchesReference("banner_description", BANNER_INFO_X, BANNER_INFO_Y,
                                                              BANNER_INFO_W, BANNER_INFO_H);
              }),
              0);
    EXPECT_TRUE(description);
    EXPECT_TRUE(sim::displayIsClear());
}

// What the passes draw bit by bit (the bar's columns, the clock's minute)
// leaves the panel that tuning to the channel again, which draws it whole,
// leaves at the same second: 182 passes, the clock from 20:29:40 to
// 20:32:42, the recording's message come and gone (passes 20 to 170).
TEST_F(BannerTest, ThePanelDrawnPassByPassIsThePanelDrawnWhole) {
    const auto panel = [](const Snapshot& s) { return part(s, BANNER_X, BANNER_Y, BANNER_W, BANNER_H); };
    std::vector<std::uint32_t> keys(182, 0);
    const Snapshot bit = after(keys, {183})[0];
    keys[178] = RKEY_CH_UP;
    keys[180] = RKEY_CH_DOWN;
    const Snapshot whole = after(keys, {183})[0];
    ASSERT_FALSE(bit.empty());
    EXPECT_TRUE(panel(bit) == panel(whole));
    EXPECT_FALSE(panel(bit) == panel(after({0}, {2})[0]));  // the clock and the bar have moved
}

// Up and down scroll the description by a line; back up, the panel is the one it was.
TEST_F(BannerTest, TheDescriptionScrollsAndComesBack) {
    const std::vector<Snapshot> shown = after({0, RKEY_DOWN, RKEY_UP}, {2, 3, 4});
    const int y = BANNER_DESC_Y;
    EXPECT_FALSE(part(shown[0], BANNER_TEXT_X, y, BANNER_TEXT_W, 99) == part(shown[1], BANNER_TEXT_X, y, BANNER_TEXT_W, 99));
    EXPECT_TRUE(part(shown[0], BANNER_TEXT_X, y, BANNER_TEXT_W, 99) == part(shown[2], BANNER_TEXT_X, y, BANNER_TEXT_W, 99));
}

// Channel up then down, and right then left, show channel 1 again; from
// the first channel down is the last. A new channel's panel is composed in
// the key's pass and shows from the next (channel 2 as call 3 begins); a
// pass that shows a panel composes none, so a key in it waits a pass.
TEST_F(BannerTest, ChannelsGoRoundAndBack) {
    const auto panel = [](const Snapshot& s) { return part(s, BANNER_X, BANNER_Y, BANNER_W, BANNER_H); };
    const std::vector<Snapshot> start = after({0, 0, 0, 0, 0}, {2, 3, 5, 4});
    const std::vector<Snapshot> there = after({RKEY_CH_UP, 0, RKEY_CH_DOWN, 0, 0}, {2, 3, 5});
    EXPECT_TRUE(panel(there[0]) == panel(start[0]));  // composed, not shown yet
    EXPECT_FALSE(panel(there[1]) == panel(start[1]));
    EXPECT_TRUE(panel(there[2]) == panel(start[2]));
    EXPECT_TRUE(panel(after({RKEY_RIGHT, 0, RKEY_LEFT, 0, 0}, {5})[0]) == panel(start[2]));
    // Keys in two passes in a row: the second composed a pass later.
    const std::vector<Snapshot> quick = after({RKEY_CH_UP, RKEY_CH_DOWN, 0, 0, 0}, {4, 5});
    EXPECT_FALSE(panel(quick[0]) == panel(start[3]));
    EXPECT_TRUE(panel(quick[1]) == panel(start[2]));
    const std::vector<Snapshot> last = after({RKEY_CH_DOWN, 0}, {3});
    const std::vector<Snapshot> round = after({RKEY_CH_UP, 0, RKEY_CH_DOWN, 0, RKEY_CH_DOWN, 0}, {7});
    EXPECT_TRUE(panel(round[0]) == panel(after({0, 0, 0, 0, RKEY_CH_DOWN, 0}, {7})[0]));
    EXPECT_FALSE(panel(last[0]) == panel(start[1]));
}

// A message gives back what it covered: the recording's after its passes
// (the clock reaches 20:30 in pass 20, the message goes in pass 170), the
// description's when a key closes it; the key that closes a message is its
// own, not the banner's.
TEST_F(BannerTest, MessagesGiveBackWhatTheyCoveredAndTakeTheirKey) {
    const auto rec = [](const Snapshot& s) { return part(s, BANNER_REC_X, BANNER_REC_Y, BANNER_REC_W, BANNER_REC_H); };
    const std::vector<Snapshot> s = after(std::vector<std::uint32_t>(172, 0), {20, 21, 170, 171});
    EXPECT_FALSE(rec(s[1]) == rec(s[0]));
    EXPECT_FALSE(rec(s[2]) == rec(s[0]));
    EXPECT_TRUE(rec(s[3]) == rec(s[0]));
    // Channel up while the recording's message is up closes it and stays on channel 1.
    std::vector<std::uint32_t> keys(24, 0);
    keys[22] = RKEY_CH_UP;
    const std::vector<Snapshot> closed = after(keys, {24});
    const std::vector<Snapshot> plain = after(std::vector<std::uint32_t>(172, 0), {24});
    EXPECT_TRUE(rec(closed[0]) == rec(s[0]));
    EXPECT_TRUE(part(closed[0], BANNER_X, BANNER_Y, BANNER_W, BANNER_H) == part(plain[0], BANNER_X, BANNER_Y, BANNER_W, BANNER_H));
    // The description: OK opens it, OK closes it.
    const auto info = [](const Snapshot& d) { return part(d, BANNER_INFO_X, BANNER_INFO_Y, BANNER_INFO_W, BANNER_INFO_H); };
    const std::vector<Snapshot> d = after({0, RKEY_OK, RKEY_OK}, {2, 3, 4});
    EXPECT_FALSE(info(d[1]) == info(d[0]));
    EXPECT_TRUE(info(d[2]) == info(d[0]));
}

TEST_F(BannerTest, TheScheduleIsADayOfProgrammesWithTextsInTheFontsCharacters) {
    const std::string charset = std::string(APP_CHARSET) + " " + static_cast<char>(TXB_LINE_BREAK);
    for (std::int32_t n : {0, 1, 7, 250, BANNER_CHANNELS - 1}) {
        BannerProgramme p = bannerProgrammeAt(n, 0);
        EXPECT_EQ(p.index, 0);
        EXPECT_EQ(p.start, 0);
        while (p.start < 24 * 60) {
            ASSERT_GT(p.end, p.start);
            EXPECT_EQ(bannerProgrammeAt(n, p.start * 60).index, p.index);
            EXPECT_EQ(bannerProgrammeAt(n, p.end * 60 - 1).index, p.index);
            char title[BANNER_TITLE_SIZE];
            char text[BANNER_DESC_SIZE];
            bannerTitle(n, p.index, title, sizeof title);
            bannerDescription(n, p.index, text, sizeof text);
            EXPECT_GT(std::strlen(title), 2u);
            EXPECT_GT(std::strlen(text), 20u);
            EXPECT_EQ(std::string(title).find_first_not_of(charset), std::string::npos) << title;
            EXPECT_EQ(std::string(text).find_first_not_of(charset), std::string::npos) << text;
            const BannerProgramme next = bannerNext(n, p);
            EXPECT_EQ(next.start, p.end);
            EXPECT_EQ(next.index, p.index + 1);
            p = next;
        }
    }
    char small[5];
    bannerChannelName(1, small, sizeof small);
    EXPECT_EQ(std::strlen(small), 4u);
    char name[32];
    bannerChannelName(1, name, sizeof name);
    EXPECT_STREQ(name, "TELKINO HD");
}

TEST_F(BannerTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_DOWN, RKEY_OK, RKEY_DOWN, RKEY_OK, RKEY_CH_UP}, &requests));
    EXPECT_GT(requests, 150u);  // the font's glyphs, the pictures, the panel, the boxes, a message
}

}  // namespace
