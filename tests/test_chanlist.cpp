// The channel list end to end on the default disk: scripted keys through the
// real TAP_Main and TAP_EventHandler, the picture of the list and of a
// chosen channel's details, the pages and the way round the list's ends,
// and a clean end whichever allocation fails.
#include "chanlist.h"

#include "chrprim.h"
#include "loaddata.h"
#include "remote_keys.h"
#include "rename.h"
#include "testkit.h"

#include "tap.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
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

// channels.dat, packed as trovask-data packs it, on a disk of its own with the list's font.
class ChanlistNamesTest : public ChanlistTest {
protected:
    void SetUp() override {
        ChanlistTest::SetUp();
        std::ifstream font(testkit::sourceDir() / "data" / "europe.fnt", std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(font), {}};
        ASSERT_TRUE(names.write("europe.fnt", bytes));
        disk = names.path();
    }
    // The text packed: its length and CRC-32 around it, the pair again inverted after it.
    static std::vector<std::uint8_t> packed(const std::string& text) {
        const auto n = static_cast<std::uint32_t>(text.size());
        const std::uint32_t crc = datCrc32(0, reinterpret_cast<const std::uint8_t*>(text.data()), n);
        std::vector<std::uint8_t> file = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
        for (std::uint32_t v : {n, crc})
            for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(v >> shift));
        file.insert(file.end(), text.begin(), text.end());
        for (std::uint32_t v : {~n, ~crc})
            for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<std::uint8_t>(v >> shift));
        return file;
    }
    // The name channel n (from 0) has during the first pass, "" when none was given.
    std::string givenName(std::int32_t n) {
        std::string given;
        EXPECT_EQ(run({}, 0, [&](std::uint64_t call) {
                      char name[RENAME_LENGTH + 1];
                      if (call == 1 && renameLookup(n, name, sizeof name)) given = name;
                  }),
                  0);
        return given;
    }
    sim::TempFolder names;
};

TEST_F(ChanlistNamesTest, NamesOfThePackedFileStandInForTheirChannels) {
    const std::string text =
        "2 Mein Sender\n"
        "100 Zwei Welten \xC3\x9C\n"                // U+00DC, in the page
        "3001 Beyond the last\n0 Before the first\n"
        "7\n8 \nnine Words\n"
        "3 A name longer than twenty codes\n"
        "4 Last line, no break";
    ASSERT_TRUE(names.write("channels.dat", packed(text)));
    const std::string u = {static_cast<char>(chrPageCode(chrFindPage("europe"), 0x00DC))};
    const struct {
        std::int32_t channel;
        std::string name;
    } cases[] = {{1, "Mein Sender"}, {99, "Zwei Welten " + u}, {2, "A name longer than t"}, {3, "Last line, no break"},
                 {0, ""}, {6, ""}, {7, ""}, {2999, ""}, {3000, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(givenName(c.channel), c.name) << "channel " << c.channel + 1;
    // The row shows it: the first page differs from the one without the file.
    const Snapshot renamed = after({}, 1);
    ASSERT_TRUE(names.write("channels.dat", {}));
    EXPECT_NE(renamed, after({}, 1));
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_DOWN, RKEY_OK}));
}

TEST_F(ChanlistNamesTest, ARefusedFileGivesNoName) {
    std::vector<std::uint8_t> file = packed("2 Mein Sender\n");
    file[20] ^= 0x01;  // a byte of the name
    ASSERT_TRUE(names.write("channels.dat", file));
    EXPECT_EQ(givenName(1), "");
    ASSERT_TRUE(names.write("channels.dat", std::vector<std::uint8_t>(file.begin(), file.end() - 3)));
    EXPECT_EQ(givenName(1), "");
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
