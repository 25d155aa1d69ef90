// The on-screen keyboard: exactly the font's characters on its pages, the
// layout of the groups, a table of key sequences against the text typed
// and the step's result, what a step draws, refused arguments and memory.
#include "letprim.h"
#include "edtprim.h"
#include "entrykit.h"
#include "oskprim.h"
#include "remote_keys.h"
#include "testkit.h"

#include "charset.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr EditColours kFieldColours = {0x8000, 0xFFFF, 0xFFE0};
constexpr KeyboardColours kColours = {0x8000 | 0x0421, 0x8000 | 0x0842, 0x8000 | 0x7E00};
constexpr std::int32_t kX = 40, kY = 200, kCellW = 20, kCellH = 16;

class KeyboardTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        useFont(APP_CHARSET);
    }
    void TearDown() override {
        if (kb != nullptr) oskFree(kb);
        if (field != nullptr) edtFree(field);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    void useFont(const std::string& charset) {
        if (font != nullptr) fntFreeFontMemory(font);
        font = entrykit::fontOf(charset, 12);
        ASSERT_NE(font, nullptr);
    }
    void make(std::int32_t columns = 10, std::int32_t rows = 4) {
        if (kb != nullptr) oskFree(kb);
        if (field != nullptr) edtFree(field);
        kb = oskCreate(kX, kY, columns, rows, kCellW, kCellH, font, &kColours);
        field = edtCreate(40, 40, 400, 24, font, 16, &kFieldColours);
        ASSERT_NE(kb, nullptr);
        ASSERT_NE(field, nullptr);
    }
    // Hands the keys of script to the keyboard; yields the last step's result.
    std::int32_t press(const std::string& script) {
        std::int32_t result = -1;
        for (const std::string& w : entrykit::wordsOf(script)) {
            const std::int32_t key = entrykit::keyOf(w);
            EXPECT_NE(key, -1) << w;
            result = oskDoKey(kb, field, key);
        }
        return result;
    }
    // The codes the keyboard types, over every cell in both cases, and the space.
    std::set<int> offered() const {
        std::set<int> codes = {' '};
        for (std::int32_t n = 0; n < kb->cells; ++n)
            for (std::int32_t upper = 0; upper < 2; ++upper) codes.insert(oskCellCode(kb, n, upper));
        return codes;
    }
    // The codes the font holds that are characters, and the space.
    std::set<int> fontCharacters() const {
        std::set<int> codes;
        for (int c = 1; c < 256; ++c)
            if (letFontHas(font, static_cast<std::uint8_t>(c)) && letKind(letOfCode(static_cast<std::uint8_t>(c))) != LET_NONE)
                codes.insert(c);
        return codes;
    }

    Font* font = nullptr;
    Keyboard* kb = nullptr;
    EditField* field = nullptr;
};

TEST_F(KeyboardTest, OffersExactlyTheFontsCharacters) {
    std::string latin1, controlsToo = "ab\x01\x02\x7F\x85" "AB";
    for (int c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || c >= 0xA1) latin1 += static_cast<char>(c);
    const std::string charsets[] = {APP_CHARSET, latin1, "ABCDEFGHIJ0123", "abc", controlsToo, std::string(APP_CHARSET) + "\xE9\xC9\xDF"};
    for (const std::string& charset : charsets) {
        SCOPED_TRACE(charset);
        useFont(charset);
        make();
        EXPECT_EQ(offered(), fontCharacters());
    }
}

// The letters, the digits and the symbols each from a row of their own, the
// accented letters from a page of their own; pages of four rows.
TEST_F(KeyboardTest, GroupsStartTheirRowsAndTheAccentsTheirPage) {
    useFont(std::string(APP_CHARSET) + "\xE9\xC9\xDF");
    make();
    EXPECT_EQ(kb->pages, 3);
    const std::vector<int> rowCells(kb->rowCells, kb->rowCells + 12);
    EXPECT_EQ(rowCells, (std::vector<int>{10, 10, 6, 10, 10, 7, 0, 0, 2, 0, 0, 0}));
    const auto row = [&](int r) {
        std::string s;
        for (int k = 0; k < kb->rowCells[r]; ++k) s += static_cast<char>(oskCellCode(kb, kb->rowFirst[r] + k, 0));
        return s;
    };
    EXPECT_EQ(row(0), "abcdefghij");
    EXPECT_EQ(row(2), "uvwxyz");
    EXPECT_EQ(row(3), "0123456789");
    EXPECT_EQ(row(4), "!$()*+-./:");
    EXPECT_EQ(row(5), "<=>?@^\xB0");
    EXPECT_EQ(row(8), "\xDF\xE9");  // sharp s and e acute; E acute is e acute's capital
    EXPECT_EQ(oskCellCode(kb, kb->rowFirst[8] + 1, 1), 0xC9);
}

struct KeysCase {
    const char* name;
    const char* keys;
    const char* text;  // entrykit::shown
    std::int32_t result;  // of the last key
};

const KeysCase kKeysCases[] = {
    {"OkTypesAWordCapitalAtTheStart", "ok", "A|", OSK_TAKEN},
    {"ThenASmallLetter", "ok ok", "Aa|", OSK_TAKEN},
    {"RightThenOk", "right ok", "B|", OSK_TAKEN},
    {"LeftGoesRoundTheRow", "left ok", "J|", OSK_TAKEN},
    {"DownToTheDigits", "down down down ok", "0|", OSK_TAKEN},
    {"UpFromTheTopToTheNamedRow", "up ok", " |", OSK_TAKEN},
    {"RoundAShortRow", "down down right right right right right right ok", "U|", OSK_TAKEN},
    {"DownIntoAShortRowKeepsToItsEnd", "left down down ok", "Z|", OSK_TAKEN},
    {"DeleteCell", "ok ok up right ok", "A|", OSK_TAKEN},
    {"CaseCellToCapitals", "up right right ok down ok ok", "EE|", OSK_TAKEN},
    {"GreenToCapitals", "green ok ok", "AA|", OSK_TAKEN},
    {"GreenTwiceToSmallLetters", "green green ok", "a|", OSK_TAKEN},
    {"GreenRoundToWordCapitals", "green green green ok ok", "Aa|", OSK_TAKEN},
    {"YellowTypesASpaceAndAWordBegins", "ok ok yellow ok", "Aa A|", OSK_TAKEN},
    {"RedDeletes", "ok ok red", "A|", OSK_TAKEN},
    {"RedAtTheStartDoesNothing", "red", "|", OSK_TAKEN},
    {"BlueIsDone", "ok blue", "A|", OSK_DONE},
    {"DoneCell", "left up ok", "|", OSK_DONE},
    {"ChannelUpGoesRoundToTheLastPage", "ch+ ok", "!|", OSK_TAKEN},
    {"ChannelDownToTheSymbols", "ch- down right ok", "=|", OSK_TAKEN},
    {"PastTheSymbolsToTheNamedRow", "ch- down down ok", " |", OSK_TAKEN},
    {"PageCellAndBack", "up right right right ok ok left left left down ok", "A|", OSK_TAKEN},
    {"OtherKeysAreNotItsOwn", "ok exit", "A|", OSK_NOT_MINE},
};

TEST_F(KeyboardTest, KeySequencesTypeTheirText) {
    for (const KeysCase& c : kKeysCases) {
        SCOPED_TRACE(c.name);
        make();
        EXPECT_EQ(press(c.keys), c.result);
        EXPECT_EQ(entrykit::shown(field), c.text);
    }
    make();
    EXPECT_EQ(oskDoKey(kb, field, 0), OSK_NOT_MINE);
}

// The pixels a step changed, as a rectangle list of the cells they are in.
std::set<std::pair<int, int>> changedCells(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after) {
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x)
            if (before[std::size_t(y) * 720 + x] != after[std::size_t(y) * 720 + x])
                cells.insert({(x - kX) / kCellW, (y - kY) / kCellH});
    return cells;
}

TEST_F(KeyboardTest, AMoveDrawsTheTwoCellsThatChanged) {
    make();
    oskDraw(kb);
    edtDraw(field);
    std::vector<std::uint16_t> before = sim::displaySnapshot();
    press("right");
    EXPECT_EQ(changedCells(before, sim::displaySnapshot()), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}}));
    before = sim::displaySnapshot();
    press("up");  // onto the named row's first cell, the space (columns 0 and 1)
    EXPECT_EQ(changedCells(before, sim::displaySnapshot()), (std::set<std::pair<int, int>>{{1, 0}, {0, 4}, {1, 4}}));
    before = sim::displaySnapshot();
    press("right");
    EXPECT_EQ(changedCells(before, sim::displaySnapshot()), (std::set<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
    // The same picture as drawing it whole.
    before = sim::displaySnapshot();
    grClearScreen(0);
    oskDraw(kb);
    edtDrawAll(field);
    EXPECT_EQ(before, sim::displaySnapshot());
}

// A page, and a case change that shows capitals, are drawn over the passes
// without a key that follow, at most OSK_PLACES_PER_PASS places each, and
// end as the keyboard drawn whole.
TEST_F(KeyboardTest, APageOrACaseIsDrawnAFewPlacesAPass) {
    make();
    oskDraw(kb);
    edtDraw(field);
    for (const char* key : {"ch-", "ch+", "green"}) {
        SCOPED_TRACE(key);
        std::vector<std::uint16_t> before = sim::displaySnapshot();
        press(key);
        const std::size_t first = changedCells(before, sim::displaySnapshot()).size();
        EXPECT_LE(first, std::size_t(10));  // the named row (two cells a named one) and the current place
        int passes = 0;
        while (kb->pending != -1) {
            before = sim::displaySnapshot();
            EXPECT_EQ(oskDoKey(kb, field, 0), OSK_NOT_MINE);
            EXPECT_LE(changedCells(before, sim::displaySnapshot()).size(), std::size_t(OSK_PLACES_PER_PASS));
            ASSERT_LT(++passes, 20);
        }
        EXPECT_GT(passes, 1);
        before = sim::displaySnapshot();
        oskDraw(kb);
        EXPECT_EQ(before, sim::displaySnapshot());
    }
}

TEST_F(KeyboardTest, RefusesBadArgumentsAndEndsCleanWhenMemoryRunsOut) {
    EXPECT_EQ(oskCreate(0, 0, 4, 4, 10, 10, font, &kColours), nullptr);
    EXPECT_EQ(oskCreate(0, 0, 33, 4, 10, 10, font, &kColours), nullptr);
    EXPECT_EQ(oskCreate(0, 0, 10, 0, 10, 10, font, &kColours), nullptr);
    EXPECT_EQ(oskCreate(0, 0, 10, 4, 0, 10, font, &kColours), nullptr);
    EXPECT_EQ(oskCreate(0, 0, 10, 4, 10, 10, nullptr, &kColours), nullptr);
    EXPECT_EQ(oskCreate(0, 0, 10, 4, 10, 10, font, nullptr), nullptr);
    // Latin-1's accented letters start a second page of 100 rows: more rows
    // than the record holds. In pages of one row they fit.
    std::string latin1;
    for (int c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || c >= 0xA1) latin1 += static_cast<char>(c);
    useFont(latin1);
    EXPECT_EQ(oskCreate(0, 0, 5, 100, 10, 10, font, &kColours), nullptr);
    kb = oskCreate(0, 0, 5, 1, 10, 10, font, &kColours);
    ASSERT_NE(kb, nullptr);
    EXPECT_EQ(kb->pages, 6 + 2 + 13 + 7);  // rows of five: 26 letters, 10 digits, 65 symbols, 32 accented letters
    oskFree(kb);
    kb = nullptr;
    oskFree(nullptr);
    const std::uint64_t n = testkit::sweepAllocations("oskCreate", [&](std::uint64_t, std::uint64_t) {
        Keyboard* k = oskCreate(0, 0, 10, 4, 10, 10, font, &kColours);
        if (k != nullptr) oskFree(k);
    });
    EXPECT_EQ(n, 3u);  // the record, the surface of two blocks
}

}  // namespace
