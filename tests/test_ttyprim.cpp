// The text console: cursor and newline, the wrap after 45 cells of 16 pixels
// on a 720-pixel screen, bytes that are not printed, and cells off the screen.
#include "ttyprim.h"
#include "fontkit.h"
#include "testkit.h"

#include <string>

namespace {

using fontkit::kBg;

constexpr std::uint16_t kScreen = 0x8000 | 0x4210;

class TtyTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        sim::displayFill(kScreen);
        // Four glyphs 15 wide: r = 15, so the spacing is 1 and a cell 16 x 8.
        pic = fontkit::picture(fontkit::columnsOf({15, 15, 15, 15}, 2), 8);
        font = fntConvertImage2Font(pic, "ABC\xB0");
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(fntGetFontWidthFixed(font, " "), 16);
        ttyInit(font);
    }
    void TearDown() override {
        if (font != nullptr) fntFreeFontMemory(font);
        grDeleteImage(pic);
        SimTest::TearDown();
    }

    // True when code c was drawn with its top-left corner at (x, y): its glyph
    // and then the font's one-column spacing image.
    ::testing::AssertionResult drawnAt(std::uint8_t c, int x, int y) const {
        Image* g = font->glyphs[c];
        for (int gy = 0; gy < 8; ++gy) {
            for (int gx = 0; gx < 16; ++gx) {
                const std::int32_t want = gx < g->width ? grGetPixelOnImage(g, gx, gy) : kBg;
                if (sim::displayPixel(x + gx, y + gy) != std::uint16_t(want))
                    return ::testing::AssertionFailure() << "'" << c << "' not at (" << x << ", " << y << "): pixel ("
                                                         << gx << ", " << gy << ") differs";
            }
        }
        return ::testing::AssertionSuccess();
    }
    static int changedPixels() {
        int n = 0;
        for (std::uint16_t p : sim::displaySnapshot()) n += p != kScreen;
        return n;
    }

    Image* pic = nullptr;
    Font* font = nullptr;
};

constexpr int kCell = 16 * 8;

TEST_F(TtyTest, PrintsAtTheCursorAndStartsNewLines) {
    ttyPrint("AB\nC");
    EXPECT_TRUE(drawnAt('A', 0, 0));
    EXPECT_TRUE(drawnAt('B', 16, 0));
    EXPECT_TRUE(drawnAt('C', 0, 8));
    ttyPrint("A");  // the cursor was left at (16, 8)
    EXPECT_TRUE(drawnAt('A', 16, 8));
    EXPECT_EQ(changedPixels(), 4 * kCell);
}

// The wrap follows the width the screen was opened with, not the display's.
TEST_F(TtyTest, ALineHoldsTheWholeCellsOfTheScreenWidth) {
    struct Case {
        std::int32_t screenWidth;
        int cells;
    };
    const Case cases[] = {{720, 45}, {100, 6}, {96, 6}, {16, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenWidth);
        grOpen(c.screenWidth, 576);
        sim::displayFill(kScreen);
        ttyInit(font);
        ttyPrint((std::string(std::size_t(c.cells), 'A') + "B").c_str());
        for (int i = 0; i < c.cells; ++i) EXPECT_TRUE(drawnAt('A', i * 16, 0)) << i;
        EXPECT_TRUE(drawnAt('B', 0, 8));  // the last cell wrapped the cursor, the next byte is drawn there
        EXPECT_EQ(changedPixels(), (c.cells + 1) * kCell);
    }
}

TEST_F(TtyTest, OtherBytesNeitherDrawNorMove) {
    std::string skipped;
    for (int b = 1; b < 32; ++b)
        if (b != '\n') skipped += char(b);
    for (int b = 128; b < 256; ++b) skipped += char(b);  // 0xB0 too, though the font has a glyph for it
    ttyLocate(3, 2);
    ttyPrint(skipped.c_str());
    EXPECT_EQ(changedPixels(), 0);
    ttyPrint("A");
    EXPECT_TRUE(drawnAt('A', 48, 16));
}

// The printable bytes at both ends of the range without a letter of the
// font: each is drawn as the font draws it and takes one cell.
TEST_F(TtyTest, PrintableBytesWithoutALetterStillTakeTheirCell) {
    struct Case {
        const char* what;
        const char* text;
        int pixels;  // changed besides the A's cell
    };
    const Case cases[] = {
        {"127: the spacing image alone", "\x7F" "A", 8},
        {"32: the space glyph of 8 columns and the spacing image", " A", 9 * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::displayFill(kScreen);
        ttyInit(font);
        ttyPrint(c.text);
        EXPECT_TRUE(drawnAt('A', 16, 0));
        EXPECT_EQ(changedPixels(), kCell + c.pixels);
    }
}

TEST_F(TtyTest, WrapTestFollowsEveryByte) {
    ttyLocate(44, 0);  // the last whole cell: a carriage return does not wrap there
    ttyPrint("\rA");
    EXPECT_TRUE(drawnAt('A', 704, 0));

    sim::displayFill(kScreen);
    ttyLocate(45, 0);  // beyond the edge: a tab draws nothing but wraps
    ttyPrint("\tA");
    EXPECT_TRUE(drawnAt('A', 0, 8));

    sim::displayFill(kScreen);
    ttyLocate(45, 2);  // a character there is drawn off the screen first, then the cursor wraps
    ttyPrint("BC");
    EXPECT_TRUE(drawnAt('C', 0, 24));
    EXPECT_EQ(changedPixels(), kCell);
}

TEST_F(TtyTest, CellsBeyondWhat32BitsHoldStillWrap) {
    // Column x 16 pixels does not fit 32 bits for the first two, and the third
    // lies one cell short of the largest position: the character is drawn
    // there, off the screen, and the next one starts the next line.
    for (std::int32_t column : {INT32_MAX, std::int32_t{0x10000000}, INT32_MAX / 16}) {
        SCOPED_TRACE(column);
        sim::displayFill(kScreen);
        ttyLocate(column, 0);
        ttyPrint("AB");
        EXPECT_TRUE(drawnAt('B', 0, 8));
        EXPECT_EQ(changedPixels(), kCell);
    }
    // Rows far below the bottom stay there, however many lines follow.
    for (std::int32_t row : {INT32_MAX, std::int32_t{0x20000000}}) {
        SCOPED_TRACE(row);
        sim::displayFill(kScreen);
        ttyLocate(0, row);
        ttyPrint("A\nB\n\nC");
        EXPECT_EQ(changedPixels(), 0);
    }
}

TEST_F(TtyTest, NewlinesAndEmptyText) {
    ttyPrint("\n\nA");
    EXPECT_TRUE(drawnAt('A', 0, 16));
    ttyPrint("");
    ttyPrint("B");
    EXPECT_TRUE(drawnAt('B', 16, 16));
    EXPECT_EQ(changedPixels(), 2 * kCell);
}

TEST_F(TtyTest, LocateCountsInCellsAndOffScreenCellsAreHarmless) {
    ttyLocate(2, 3);
    ttyPrint("A");
    EXPECT_TRUE(drawnAt('A', 32, 24));

    ttyLocate(-1, 5);  // clipped away at the left; the next cell is column 0
    ttyPrint("AB");
    EXPECT_TRUE(drawnAt('B', 0, 40));

    ttyLocate(0, 71);  // the last line that fits the 576 rows
    ttyPrint("C\nA\n\nB");
    EXPECT_TRUE(drawnAt('C', 0, 568));
    EXPECT_EQ(changedPixels(), 3 * kCell);
    ttyLocate(0, -3);  // above the top: invisible as well
    ttyPrint("ABC");
    EXPECT_EQ(changedPixels(), 3 * kCell);
}

TEST_F(TtyTest, CellSizeIsTakenAtInit) {
    fntSetSpacing(font, 4);
    ttyPrint("A\nAB");
    EXPECT_TRUE(drawnAt('B', 16, 8));  // still 16: the console keeps what init took
    sim::displayFill(kScreen);
    ttyInit(font);  // afresh at (0, 0), the row too, with cells of 15 + 4
    ttyPrint("CB");
    EXPECT_TRUE(drawnAt('C', 0, 0));
    EXPECT_TRUE(drawnAt('B', 19, 0));
}

}  // namespace
