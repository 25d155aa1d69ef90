// The channel list end to end on the default disk: scripted keys through the
// real TAP_Main and TAP_EventHandler, the picture of the list and of a
// chosen channel's details, the pages and the way round the list's ends,
// and a clean end whichever allocation fails.
#include "chanlist.h"

#include "chrprim.h"
#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <cstring>
#include <map>
#include <vector>

namespace {

using Snapshot = std::vector<std::uint16_t>;

class ChanlistTest : public testkit::AppTest {
protected:
    ChanlistTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
    // The display as call `at` begins, after the keys of the calls before.
    Snapshot after(const std::vector<std::uint32_t>& keys, std::uint64_t at) {
        Snapshot shown;
        EXPECT_EQ(run(keys, 0, [&](std::uint64_t call) {
                      if (call == at) shown = sim::displaySnapshot();
                  }),
                  0);
        return shown;
    }
};

constexpr int kX = CHANLIST_LIST_X, kY = CHANLIST_LIST_Y;
constexpr int kW = CHANLIST_DETAILS_X + CHANLIST_DETAILS_W - CHANLIST_LIST_X;
constexpr int kH = CHANLIST_ROWS * CHANLIST_ROW_H;

// One channel down and OK: the first page, whose names come in the tables
// of several countries, with channel 2 hot and its details beside the list.
TEST_F(ChanlistTest, ShowsTheCurrentChannelHighlightedAndOkItsDetails) {
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "call 3 never began";
    const std::int32_t result = run({RKEY_DOWN, RKEY_OK}, 0, [&](std::uint64_t call) {
        if (call == 3) shown = testkit::matchesReference("chanlist_details", kX, kY, kW, kH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(sim::displayIsClear());
}

// Up from the first channel shows the last page, down from the last the
// first; a page up and down come back to the same picture; OK changes only
// the details box.
TEST_F(ChanlistTest, PagesAndTheWayRoundTheEnds) {
    const Snapshot start = after({}, 1);
    const Snapshot last = after({RKEY_UP}, 2);
    EXPECT_NE(last, start);
    EXPECT_EQ(after({RKEY_UP, RKEY_DOWN}, 3), start);
    EXPECT_EQ(after({RKEY_CH_DOWN, RKEY_CH_UP}, 3), start);
    // 3,000 channels in pages of 14: 215 pages down reach the last one, the
    // same as up from the first.
    std::vector<std::uint32_t> pages(215, RKEY_CH_DOWN);
    EXPECT_EQ(after(pages, 216), last);
    const Snapshot chosen = after({RKEY_OK}, 2);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            const bool inBox = x >= CHANLIST_DETAILS_X && x < CHANLIST_DETAILS_X + CHANLIST_DETAILS_W &&
                               y >= CHANLIST_DETAILS_Y && y < CHANLIST_DETAILS_Y + CHANLIST_DETAILS_H;
            const std::size_t k = std::size_t(y) * 720 + x;
            if (!inBox) {
                ASSERT_EQ(chosen[k], start[k]) << "(" << x << ", " << y << ")";
            }
        }
    EXPECT_NE(chosen, start);
}

TEST_F(ChanlistTest, NamesAreGeneratedAndCutToTheirBuffer) {
    char name[32];
    chanlistName(15, name, sizeof name);
    EXPECT_STREQ(name, "ZEDRIO HD");
    chanlistName(CHANLIST_CHANNELS - 1, name, sizeof name);
    EXPECT_STREQ(name, "KINONOR 3");
    chanlistName(18, name, sizeof name);
    EXPECT_STREQ(name, "VIAKINO");
    char small[5];
    chanlistName(18, small, sizeof small);
    EXPECT_STREQ(small, "VIAK");
    chanlistName(1, small, sizeof small);
    EXPECT_STREQ(small, "TVP ");
}

// The first names come in the tables of several countries, each decoded to
// the codes of the project's page without a fallback.
TEST_F(ChanlistTest, NamesSentInTheirTablesShowAsSent) {
    const char* const sent[CHANLIST_SENT_NAMES] = {
        "ČT1 HD",    "TVP Łódź",          "ORF Österreich", "France Télé",    "TRT Türk",
        "Şov TV",    "TVR Știri",         "LTV Ziņas",      "Polsat Wiadomości", "RÚV Íþróttir",
        "SVT Växjö", "TVM Aħbarijiet",    "Markíza Šport",  "La 1 España",    "Duna Műsor"};
    const ChrPage* europe = chrFindPage("europe");
    for (std::int32_t n = 0; n < CHANLIST_SENT_NAMES; ++n) {
        char name[32];
        chanlistName(n, name, sizeof name);
        std::int32_t chars[32];
        const std::int32_t count = chrDecodeUtf8(reinterpret_cast<const std::uint8_t*>(sent[n]),
                                                 static_cast<std::int32_t>(std::strlen(sent[n])), chars, 32, nullptr);
        char want[32];
        ChrReport report;
        chrToFont(chars, count, europe, nullptr, '?', want, sizeof want, &report);
        EXPECT_EQ(report.fallbacks, 0) << sent[n];
        EXPECT_STREQ(name, want) << "channel " << n + 1 << ": " << sent[n];
    }
}

// Red on channel 2 opens its name; five deletes leave "TEL", multi-tap
// types "V C" in capitals, OK keeps it: the row and the details show it.
TEST_F(ChanlistTest, RenamesAChannelWithMultiTap) {
    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "the call never began";
    const std::vector<std::uint32_t> keys = {RKEY_DOWN, RKEY_RED, RKEY_RED, RKEY_RED, RKEY_RED, RKEY_RED, RKEY_RED,
                                             RKEY_8,    RKEY_8,   RKEY_8,   RKEY_0,   RKEY_2,   RKEY_2,   RKEY_2,
                                             RKEY_OK,   RKEY_OK};
    const std::int32_t result = run(keys, 0, [&](std::uint64_t call) {
        if (call == keys.size() + 1) shown = testkit::matchesReference("chanlist_renamed", kX, kY, kW, kH);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(shown);
    // Exit in the field leaves the name as it was, and the list goes on.
    EXPECT_EQ(after({RKEY_RED, RKEY_RED, RKEY_EXIT, RKEY_OK}, 5), after({RKEY_OK}, 2));
}

TEST_F(ChanlistTest, EndsCleanWhicheverAllocationFailsWhileRenaming) {
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_RED, RKEY_RED, RKEY_2, RKEY_OK, RKEY_OK}));
}

TEST_F(ChanlistTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_CH_DOWN, RKEY_DOWN, RKEY_OK}, &requests));
    EXPECT_GT(requests, 14u * 6u);  // at least the rows' items and copies
}

}  // namespace
