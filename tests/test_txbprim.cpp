// The text box: a table of wrap cases against hand-written lines, the
// ellipsis, scrolling by keys, what a box draws (the lines as fntDrawString
// draws them, nothing outside its rectangle), long texts, narrow boxes, and
// refused arguments and memory.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "testkit.h"
#include "txbprim.h"

#include "tap.h"

#include <string>
#include <vector>

namespace {

// Every glyph 3 columns wide and 'W' 9, spacing set to 1: a letter, '-' and
// '.' advance 4, 'W' 10, a space 3 (the generated space glyph is 2 wide).
constexpr char kCharset[] = "Wabcdefghijklmnopqrstuvwxyz-.";
constexpr std::int32_t kFill = 0x8000 | 0x0010;

class TxbTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        std::vector<int> widths(sizeof kCharset - 1, 3);
        widths[0] = 9;
        Image* picture = fontkit::picture(fontkit::columnsOf(widths), 8);
        font = fntConvertImage2Font(picture, kCharset);
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        fntSetFontTransparency(font, 1, fontkit::kBg);
        fntSetSpacing(font, 1);
        ASSERT_EQ(fntGetFontWidth(font, "a"), 4);
        ASSERT_EQ(fntGetFontWidth(font, " "), 3);
        ASSERT_EQ(fntGetFontWidth(font, "W"), 10);
    }
    void TearDown() override {
        txbFree(box);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    // The drawn part of every line of text at width, as txbWrapLine has them.
    std::vector<std::string> wrap(const std::string& text, std::int32_t width) {
        std::vector<std::string> lines;
        const auto n = static_cast<std::int32_t>(text.size());
        for (std::int32_t start = 0; start < n;) {
            std::int32_t end = -1;
            const std::int32_t next = txbWrapLine(font, width, text.data(), n, start, &end);
            EXPECT_GT(next, start) << "no progress at byte " << start;
            EXPECT_TRUE(start <= end && end <= next) << start << " " << end << " " << next;
            if (next <= start) break;
            lines.push_back(text.substr(start, end - start));
            start = next;
        }
        return lines;
    }
    // The display with lines drawn by fntDrawString from (x, y), lineHeight apart.
    std::vector<std::uint16_t> expected(const std::vector<std::string>& lines, std::int32_t x, std::int32_t y,
                                        std::int32_t lineHeight) {
        const std::vector<std::uint16_t> before = sim::displaySnapshot();
        sim::displayFill(0);
        for (std::size_t r = 0; r < lines.size(); ++r)
            fntDrawString(font, x, y + static_cast<std::int32_t>(r) * lineHeight, lines[r].c_str());
        std::vector<std::uint16_t> shown = sim::displaySnapshot();
        for (std::size_t k = 0; k < before.size(); ++k) sim::displaySetPixel(int(k % 720), int(k / 720), before[k]);
        return shown;
    }
    Font* font = nullptr;
    TextBox* box = nullptr;
};

struct WrapCase {
    const char* name;
    std::string text;
    std::int32_t width;
    std::vector<std::string> lines;
};

TEST_F(TxbTest, WrapsAsTheTableSays) {
    const WrapCase cases[] = {
        {"plain words", "ab cd ef", 20, {"ab cd", "ef"}},
        {"a line that fits exactly", "abcde", 20, {"abcde"}},
        {"one pixel more does not", "abcdef", 23, {"abcde", "f"}},
        {"a word wider than the box", "abcdefghijkl", 20, {"abcde", "fghij", "kl"}},
        {"a long word after a short one starts a line", "ab cdefghijkl", 20, {"ab", "cdefg", "hijkl"}},
        {"a wide glyph", "aWWa", 20, {"aW", "Wa"}},
        {"after a hyphen", "ab-cd-ef", 20, {"ab-", "cd-ef"}},
        {"a hyphen after a space is a sign, not a place to wrap", "ab -cd", 12, {"ab", "-cd"}},
        {"a hyphen opening the line", "-abcdef", 12, {"-ab", "cde", "f"}},
        {"a line break", "ab\ncd", 100, {"ab", "cd"}},
        {"0x8A is a code, no break (a letter in some pages)", "ab\x8A" "cd", 100, {"ab\x8A" "cd"}},
        {"two breaks: an empty line", "ab\n\ncd", 100, {"ab", "", "cd"}},
        {"a break at the end starts no line", "ab\n", 100, {"ab"}},
        {"a break alone", "\n", 100, {""}},
        {"a break that also wraps", "abcdef\ngh", 20, {"abcde", "f", "gh"}},
        {"trailing spaces", "ab   ", 100, {"ab"}},
        {"trailing spaces before a break", "ab   \ncd", 100, {"ab", "cd"}},
        {"spaces at a wrap are on neither line", "ab     cd", 12, {"ab", "cd"}},
        {"a run of spaces inside a line is kept", "ab  cd", 100, {"ab  cd"}},
        {"an indent is kept", "  ab", 100, {"  ab"}},
        {"an indent after a break is kept", "ab\n  cd", 100, {"ab", "  cd"}},
        {"an empty text", "", 100, {}},
        {"spaces alone", "   ", 100, {"   "}},
        {"a one-pixel box: one glyph a line", "abc", 1, {"a", "b", "c"}},
        {"a one-pixel box drops the spaces", "a b", 1, {"a", "b"}},
        {"a zero-width box", "ab", 0, {"a", "b"}},
        {"a negative width", "ab", -5, {"a", "b"}},
    };
    for (const WrapCase& c : cases) {
        EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.name;
        EXPECT_EQ(txbMeasure(font, c.width, c.text.c_str(), -1), static_cast<std::int32_t>(c.lines.size())) << c.name;
    }
}

TEST_F(TxbTest, ATextEndsAtItsLengthOrItsZeroByte) {
    EXPECT_EQ(txbMeasure(font, 20, "abcdefghij", 5), 1);
    EXPECT_EQ(txbMeasure(font, 20, "abcdefghij", 6), 2);
    EXPECT_EQ(txbMeasure(font, 20, "abc\0defghij", 11), 1);
    EXPECT_EQ(txbMeasure(font, 20, "abcdefghij", 0), 0);
    // A zero byte right after a break, after spaces, and one that wraps.
    EXPECT_EQ(txbMeasure(font, 20, "ab\n\0cd", 6), 1);
    EXPECT_EQ(txbMeasure(font, 20, "ab   \0cd", 8), 1);
    EXPECT_EQ(txbMeasure(font, 20, "abcdefg\0cd", 10), 2);
    EXPECT_EQ(txbMeasure(font, 20, "\0abc", 4), 0);
    // Past the end, txbWrapLine gives the length for both.
    std::int32_t end = -1;
    EXPECT_EQ(txbWrapLine(font, 20, "ab", 2, 2, &end), 2);
    EXPECT_EQ(end, 2);
}

// Text, width, rows: the lines the box shows, an ellipsis "..." (12 pixels)
// ending the last one when lines follow it.
struct EllipsisCase {
    const char* name;
    std::string text;
    std::int32_t width;
    std::int32_t rows;
    std::vector<std::string> shown;
};

TEST_F(TxbTest, TheLastLineOfACutTextEndsInTheEllipsis) {
    const EllipsisCase cases[] = {
        {"a text that fits has none", "ab cd", 24, 1, {"ab cd"}},
        {"a word is dropped to make room", "ab cd ef", 24, 1, {"ab..."}},
        {"two words are dropped", "a b c d e f", 24, 1, {"a b..."}},
        {"the room is left inside one word", "abcdefgh", 20, 1, {"ab..."}},
        {"on the last of two rows", "ab cd ef gh ij", 24, 2, {"ab cd", "ef..."}},
        {"a line that fits with the ellipsis keeps its words", "ab cd\nef", 40, 1, {"ab cd..."}},
        {"a last line that ends the text has none", "ab cd\nef", 40, 2, {"ab cd", "ef"}},
        {"no room at all: the ellipsis alone", "abcdef", 8, 1, {"..."}},
    };
    for (const EllipsisCase& c : cases) {
        sim::displayFill(0);
        box = txbCreate(100, 50, c.width, c.rows * 8, font);
        ASSERT_NE(box, nullptr);
        txbSetEllipsis(box, "...");
        txbSetText(box, c.text.c_str(), -1);
        txbDraw(box);
        // The ellipsis alone in a box too narrow for it is clipped at its edge.
        std::vector<std::uint16_t> want = expected(c.shown, 100, 50, 8);
        for (int y = 50; y < 50 + c.rows * 8; ++y)
            for (int x = 100 + c.width; x < 720; ++x) want[std::size_t(y) * 720 + x] = 0;
        EXPECT_EQ(sim::displaySnapshot(), want) << c.name;
        txbFree(box);
        box = nullptr;
    }
}

TEST_F(TxbTest, DrawCutShowsOneLineAndSaysHowMuchOfIt) {
    sim::displayFill(0);
    EXPECT_EQ(txbDrawCut(font, 10, 10, 24, "ab cd ef", -1, "..."), 2);
    EXPECT_EQ(sim::displaySnapshot(), expected({"ab..."}, 10, 10, 8));
    sim::displayFill(0);
    EXPECT_EQ(txbDrawCut(font, 10, 10, 24, "ab cd", -1, "..."), 5);
    EXPECT_EQ(sim::displaySnapshot(), expected({"ab cd"}, 10, 10, 8));
    sim::displayFill(0);
    // Without an ellipsis, the first line as it wraps.
    EXPECT_EQ(txbDrawCut(font, 10, 10, 24, "ab cd ef", -1, nullptr), 5);
    EXPECT_EQ(sim::displaySnapshot(), expected({"ab cd"}, 10, 10, 8));
    EXPECT_EQ(txbDrawCut(font, 10, 10, 24, "", -1, "..."), 0);
}

TEST_F(TxbTest, KeysScrollByALineAndByAPageWithinTheText) {
    // Ten lines "la" ... "lj" in a box of four rows.
    const std::string text = "la lb lc ld le lf lg lh li lj";
    box = txbCreate(200, 100, 12, 32, font);
    ASSERT_NE(box, nullptr);
    txbSetFill(box, kFill);
    ASSERT_EQ(txbSetText(box, text.c_str(), -1), 10);
    EXPECT_EQ(txbGetLines(box), 10);
    EXPECT_EQ(txbGetRows(box), 4);
    struct Step {
        std::uint32_t key;
        bool taken;
        std::int32_t top;
    };
    const Step steps[] = {{RKEY_UP, true, 0},       {RKEY_DOWN, true, 1},   {RKEY_CH_DOWN, true, 5},
                          {RKEY_CH_DOWN, true, 6},  {RKEY_DOWN, true, 6},   {RKEY_UP, true, 5},
                          {RKEY_CH_UP, true, 1},    {RKEY_CH_UP, true, 0},  {RKEY_OK, false, 0},
                          {RKEY_LEFT, false, 0},    {RKEY_CH_DOWN, true, 4}};
    const char* names[] = {"la", "lb", "lc", "ld", "le", "lf", "lg", "lh", "li", "lj"};
    for (const Step& s : steps) {
        EXPECT_EQ(txbDoKey(box, s.key), s.taken) << s.key;
        ASSERT_EQ(txbGetTop(box), s.top) << s.key;
    }
    // What the last step drew: the fill, then lines 4 ... 7.
    sim::displayFill(0);
    for (int y = 100; y < 132; ++y)
        for (int x = 200; x < 212; ++x) sim::displaySetPixel(x, y, kFill & 0xFFFF);
    for (int r = 0; r < 4; ++r) fntDrawString(font, 200, 100 + 8 * r, names[4 + r]);
    const std::vector<std::uint16_t> want = sim::displaySnapshot();
    sim::displayFill(0);
    txbDraw(box);
    EXPECT_EQ(sim::displaySnapshot(), want);
    // Up to a line above the first shown is wrapped again from the start.
    txbSetTop(box, 2);
    EXPECT_EQ(txbGetTop(box), 2);
    EXPECT_EQ(box->topStart, 6);
    txbSetTop(box, 100);
    EXPECT_EQ(txbGetTop(box), 6);
    txbSetTop(box, -3);
    EXPECT_EQ(txbGetTop(box), 0);
}

TEST_F(TxbTest, AShortTextDoesNotScroll) {
    box = txbCreate(0, 0, 100, 80, font);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(txbSetText(box, "ab cd", -1), 1);
    EXPECT_TRUE(txbDoKey(box, RKEY_DOWN));
    EXPECT_TRUE(txbDoKey(box, RKEY_CH_DOWN));
    EXPECT_EQ(txbGetTop(box), 0);
    EXPECT_EQ(txbSetText(box, "", 0), 0);
    EXPECT_TRUE(txbDoKey(box, RKEY_DOWN));
    EXPECT_EQ(txbGetTop(box), 0);
}

TEST_F(TxbTest, ALineHeightSetsTheRowsAndKeepsTheFirstLine) {
    box = txbCreate(0, 0, 12, 40, font);
    ASSERT_NE(box, nullptr);
    txbSetText(box, "la lb lc ld le lf lg lh li lj", -1);
    EXPECT_EQ(txbGetRows(box), 5);
    txbSetTop(box, 5);
    txbSetLineHeight(box, 10);
    EXPECT_EQ(txbGetRows(box), 4);
    EXPECT_EQ(txbGetTop(box), 5);
    // Taller than the box: one row, the glyphs clipped at its bottom.
    txbSetLineHeight(box, 100);
    EXPECT_EQ(txbGetRows(box), 1);
    EXPECT_EQ(txbGetTop(box), 5);
    txbSetLineHeight(box, 0);
    EXPECT_EQ(box->lineHeight, 1);
    EXPECT_EQ(txbGetRows(box), 40);
    EXPECT_EQ(txbGetTop(box), 0);
}

TEST_F(TxbTest, LinesArePlacedByTheirAlignment) {
    struct Case {
        std::int32_t align;
        std::int32_t x;
    } cases[] = {{TXB_ALIGN_LEFT, 100}, {TXB_ALIGN_CENTRE, 100 + (40 - 8) / 2}, {TXB_ALIGN_RIGHT, 100 + 40 - 8}};
    for (const Case& c : cases) {
        sim::displayFill(0);
        box = txbCreate(100, 50, 40, 8, font);
        ASSERT_NE(box, nullptr);
        txbSetAlign(box, c.align);
        txbSetText(box, "ab", -1);
        txbDraw(box);
        EXPECT_EQ(sim::displaySnapshot(), expected({"ab"}, c.x, 50, 8)) << c.align;
        txbFree(box);
        box = nullptr;
    }
}

// Whatever the box, the font (opaque, so that every glyph box and spacing
// image paints), the text and the scroll, nothing is drawn outside it.
TEST_F(TxbTest, NothingIsDrawnOutsideTheBox) {
    fntSetFontTransparency(font, 0, 0);
    struct Case {
        std::int32_t x, y, w, h, lineHeight;
        const char* text;
    } cases[] = {{300, 200, 1, 1, 8, "abc def"},        {300, 200, 2, 20, 8, "WWWW W"},
                 {300, 200, 25, 13, 8, "abcdef ghij"},  {300, 200, 30, 30, 5, "ab cd ef gh ij kl"},
                 {-5, -3, 20, 20, 8, "abcdefgh ij"},    {710, 570, 30, 30, 8, "abcdefgh ij"},
                 {300, 200, 9, 16, 8, "W W"}};
    for (const Case& c : cases) {
        sim::displayFill(0x1234);
        box = txbCreate(c.x, c.y, c.w, c.h, font);
        ASSERT_NE(box, nullptr);
        txbSetLineHeight(box, c.lineHeight);
        txbSetEllipsis(box, "..");
        txbSetText(box, c.text, -1);
        for (int step = 0; step < 4; ++step) {
            txbDraw(box);
            txbDoKey(box, RKEY_DOWN);
        }
        bool inked = false;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 720; ++x) {
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                if (!inside) {
                    ASSERT_EQ(sim::displayPixel(x, y), 0x1234) << c.text << " at (" << x << ", " << y << ")";
                }
                inked = inked || (inside && sim::displayPixel(x, y) != 0x1234);
            }
        EXPECT_TRUE(inked) << c.text;
        txbFree(box);
        box = nullptr;
    }
}

TEST_F(TxbTest, ABoxNarrowerThanAGlyphShowsOneGlyphALine) {
    box = txbCreate(100, 100, 2, 8 * 4, font);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(txbSetText(box, "ab cd", -1), 4);
    sim::displayFill(0);
    txbDraw(box);
    // Each line's glyph, its first two columns.
    std::vector<std::uint16_t> want = expected({"a", "b", "c", "d"}, 100, 100, 8);
    for (int y = 0; y < 576; ++y)
        for (int x = 102; x < 720; ++x) want[std::size_t(y) * 720 + x] = 0;
    EXPECT_EQ(sim::displaySnapshot(), want);
}

// A text of 4,095 bytes (every line but the last full) scrolls to its last
// page and back, line by line and page by page.
TEST_F(TxbTest, ALongTextScrollsToItsEndAndBack) {
    std::string text;
    while (text.size() < 4095) text += "abcde fghij-klm ";
    text.resize(4095);
    box = txbCreate(0, 0, 40, 8 * 6, font);
    ASSERT_NE(box, nullptr);
    const std::int32_t lines = txbSetText(box, text.c_str(), 4095);
    ASSERT_EQ(lines, static_cast<std::int32_t>(wrap(text, 40).size()));
    ASSERT_GT(lines, 300);
    txbSetFill(box, kFill);
    std::int32_t presses = 0;
    while (txbGetTop(box) < lines - 6 && presses < 10000) {
        txbDoKey(box, presses % 2 == 0 ? RKEY_DOWN : RKEY_CH_DOWN);
        ++presses;
    }
    EXPECT_EQ(txbGetTop(box), lines - 6);
    // The last page's first line starts where wrapping from the start puts it.
    std::int32_t start = 0, end = 0;
    for (std::int32_t k = 0; k < lines - 6; ++k) start = txbWrapLine(font, 40, text.c_str(), 4095, start, &end);
    EXPECT_EQ(box->topStart, start);
    while (txbGetTop(box) > 0 && presses < 20000) {
        txbDoKey(box, RKEY_UP);
        ++presses;
    }
    EXPECT_EQ(txbGetTop(box), 0);
    EXPECT_EQ(box->topStart, 0);
}

TEST_F(TxbTest, ANewTextReusesTheCopyWhileItFitsAndStartsAtItsFirstLine) {
    box = txbCreate(0, 0, 12, 16, font);
    ASSERT_NE(box, nullptr);
    txbSetText(box, "la lb lc ld", -1);
    txbSetTop(box, 2);
    const char* copy = box->text;
    sim::heapFailAt(1);  // a request would fail: none is made
    EXPECT_EQ(txbSetText(box, "lx ly lz", -1), 3);
    EXPECT_EQ(box->text, copy);
    EXPECT_EQ(txbGetTop(box), 0);
    sim::heapFailAt(0);
    // A text from the box's own copy.
    EXPECT_EQ(txbSetText(box, box->text + 3, -1), 2);
    EXPECT_STREQ(box->text, "ly lz");
}

TEST_F(TxbTest, RefusedArgumentsAndMemoryKeepNothing) {
    EXPECT_EQ(txbCreate(0, 0, 10, 10, nullptr), nullptr);
    EXPECT_EQ(txbCreate(0, 0, 0, 10, font), nullptr);
    EXPECT_EQ(txbCreate(0, 0, 10, 0, font), nullptr);
    EXPECT_EQ(txbCreate(INT32_MAX - 5, 0, 10, 10, font), nullptr);  // past the 32-bit coordinates
    EXPECT_EQ(txbCreate(0, INT32_MAX - 5, 10, 10, font), nullptr);
    sim::heapFailAt(1);
    EXPECT_EQ(txbCreate(0, 0, 10, 10, font), nullptr);
    box = txbCreate(0, 0, 12, 16, font);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(txbSetText(box, "la lb", -1), 2);
    // A longer text needs a new block; refused, the box keeps its text.
    sim::heapFailAt(1);
    EXPECT_EQ(txbSetText(box, "la lb lc ld le", -1), -1);
    EXPECT_STREQ(box->text, "la lb");
    EXPECT_EQ(txbGetLines(box), 2);
    txbFree(nullptr);
}

TEST_F(TxbTest, TheEllipsisIsCutToItsSize) {
    box = txbCreate(0, 0, 12, 16, font);
    ASSERT_NE(box, nullptr);
    txbSetEllipsis(box, "abcdefghijkl");
    EXPECT_STREQ(box->ellipsis, "abcdefg");
    txbSetEllipsis(box, nullptr);
    EXPECT_STREQ(box->ellipsis, "");
}

}  // namespace

namespace {

// Every step of a box drawn on the display (erased with a fill, with a
// backdrop, over what the display shows), each judged as one pass: none
// shows a pixel that is neither what it showed before nor after.
TEST_F(TxbTest, AScrollStepHasNoFlickeringPixel) {
    Image* backdrop = grCreateImage(40, 40, 0x8000 | 0x0421);
    ASSERT_NE(backdrop, nullptr);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) grSetPixelOnImage(backdrop, x, y, 0x8000 | (x << 5) | y);
    for (int back = 0; back < 3; ++back) {
        sim::displayFill(0x1234);
        box = txbCreate(100, 50, 24, 32, font);
        ASSERT_NE(box, nullptr);
        if (back == 1) txbSetFill(box, kFill);
        if (back == 2) txbSetBackdrop(box, backdrop, 3, 2);
        txbSetEllipsis(box, "..");
        txbSetText(box, "la lb-lc ld le lf lg lh li lj lk ll", -1);
        sim::Flicker flicker;
        flicker.attach();
        txbDraw(box);
        flicker.endOfPass();
        for (std::uint32_t key : {RKEY_DOWN, RKEY_DOWN, RKEY_CH_DOWN, RKEY_UP, RKEY_CH_UP, RKEY_CH_DOWN}) {
            txbDoKey(box, key);
            flicker.endOfPass();
        }
        flicker.detach();
        EXPECT_EQ(flicker.figures().flickering, 0u) << back << ": " << flicker.summary();
        EXPECT_EQ(flicker.figures().unseen, 0u) << back;
        EXPECT_GT(flicker.figures().changed, 0u) << back;
        txbFree(box);
        box = nullptr;
    }
    grDeleteImage(backdrop);
}

}  // namespace
