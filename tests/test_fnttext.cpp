// Text measuring and drawing: width against pen advance, opaque and
// transparent strings, the spacing image after a change of spacing, fixed
// pitch and clipping at the screen's edges.
#include "fntprim.h"
#include "fontkit.h"
#include "testkit.h"

#include <string>
#include <vector>

namespace {

using fontkit::kBg;

// What the screen shows before a string is drawn: grey, neither ink nor background.
constexpr std::uint16_t kScreen = 0x8000 | 0x4210;
// Put into column 0 of the 'z' glyph, the only pixel of that colour in the font.
constexpr std::int32_t kMarker = 0x8000 | 0x03E0;

class FntTextTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        sim::displayFill(kScreen);
        // Widths 10, 14, 12, 9, 11: r = 10, 12, 12, 10, 10, so the space is
        // 5 wide, the spacing 1 and maxWidth 14.
        pic = fontkit::picture(fontkit::columnsOf({10, 14, 12, 9, 11}, 2), 8);
        grSetPixelOnImage(pic, 42, 0, kMarker);
        font = fntConvertImage2Font(pic, "abcz\xB0");
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->spacing, 1);
        ASSERT_EQ(font->widths[fontkit::kSpace], 5);
        ASSERT_EQ(font->maxWidth, 14);
    }
    void TearDown() override {
        if (font != nullptr) fntFreeFontMemory(font);
        grDeleteImage(pic);
        SimTest::TearDown();
    }
    void makeTransparent() { fntSetFontTransparency(font, 1, kBg); }

    // Checks that the glyph of code c shows with its top-left corner at (x, y),
    // parts off the screen aside: every pixel of an opaque glyph, and only the
    // ink of a transparent one over the untouched screen.
    ::testing::AssertionResult shows(std::uint8_t c, int x, int y) const {
        Image* g = font->glyphs[c];
        for (int gy = 0; gy < g->height; ++gy) {
            for (int gx = 0; gx < g->width; ++gx) {
                const int sx = x + gx, sy = y + gy;
                if (sx < 0 || sx >= 720 || sy < 0 || sy >= 576) continue;
                const std::int32_t v = grGetPixelOnImage(g, gx, gy);
                const std::uint16_t want = font->transparent == 1 && v == kBg ? kScreen : std::uint16_t(v);
                if (sim::displayPixel(sx, sy) != want)
                    return ::testing::AssertionFailure() << "code " << int(c) << ": pixel (" << gx << ", " << gy
                                                         << ") at (" << sx << ", " << sy << ") is "
                                                         << sim::displayPixel(sx, sy) << ", not " << want;
            }
        }
        return ::testing::AssertionSuccess();
    }
    // Display pixels of the rectangle that differ from kScreen.
    static int changedIn(int x, int y, int w, int h) {
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += sim::displayPixel(i, j) != kScreen;
        return n;
    }
    static int changed() { return changedIn(0, 0, 720, 576); }
    // True when column x holds the background over rows y ... y + 7.
    static bool isBackgroundColumn(int x, int y) {
        for (int j = y; j < y + 8; ++j)
            if (sim::displayPixel(x, j) != std::uint16_t(kBg)) return false;
        return true;
    }
    // Ink pixels of the glyph of code c.
    int inkOf(std::uint8_t c) const {
        int n = 0;
        Image* g = font->glyphs[c];
        for (int k = 0; k < g->width * g->height; ++k) n += grGetPixelOnImage(g, k % g->width, k / g->width) != kBg;
        return n;
    }

    Image* pic = nullptr;
    Font* font = nullptr;
};

TEST_F(FntTextTest, WidthIsThePenAdvanceAlsoAfterSetSpacing) {
    const std::string texts[] = {"", "a", "abc", " ", "a b", "\x01\x02\x7F", "\xB0" "a", "cc  c"};
    for (int transparent = 0; transparent <= 1; ++transparent) {
        if (transparent == 1) makeTransparent();
        for (std::int32_t spacing : {1, 0, 4, -2}) {
            fntSetSpacing(font, spacing);
            for (const std::string& text : texts) {
                sim::displayFill(kScreen);
                fntDrawString(font, 100, 50, (text + "z").c_str());
                int markerAt = -1;
                for (int x = 0; x < 720 && markerAt < 0; ++x)
                    if (sim::displayPixel(x, 50) == kMarker) markerAt = x;
                EXPECT_EQ(markerAt, 100 + fntGetFontWidth(font, text.c_str()))
                    << "\"" << text << "\", spacing " << spacing << ", transparent " << transparent;
            }
        }
    }
    fntSetSpacing(font, 3);
    EXPECT_EQ(fntGetFontWidth(font, "\x01\x02\x03"), 3 * 3);  // codes without a glyph: spacing only
    EXPECT_EQ(fntGetFontWidth(font, "\xB0"), 11 + 3);
    EXPECT_EQ(fntGetFontWidth(font, ""), 0);
}

TEST_F(FntTextTest, OpaqueStringStandsOnASolidBand) {
    // a (10), space (5), b (14), a code without a glyph, each followed by one spacing column.
    fntDrawString(font, 100, 50, "a b\x01");
    EXPECT_TRUE(shows('a', 100, 50));
    EXPECT_TRUE(shows(' ', 111, 50));
    EXPECT_TRUE(shows('b', 117, 50));
    for (int x : {110, 116, 131, 132}) EXPECT_TRUE(isBackgroundColumn(x, 50)) << x;
    EXPECT_EQ(fntGetFontWidth(font, "a b\x01"), 33);
    EXPECT_EQ(changedIn(100, 50, 33, 8), 33 * 8);
    EXPECT_EQ(changed(), 33 * 8);
}

TEST_F(FntTextTest, TransparentStringPaintsOnlyInk) {
    makeTransparent();
    fntDrawString(font, 100, 50, "a b\x01");
    EXPECT_TRUE(shows('a', 100, 50));
    EXPECT_TRUE(shows('b', 117, 50));
    EXPECT_EQ(changedIn(110, 50, 7, 8), 0);  // spacing, space, spacing: the pen only moved
    EXPECT_EQ(changed(), inkOf('a') + inkOf('b'));

    // With another key the glyph boxes show whole, but the spacing image is still left out.
    sim::displayFill(kScreen);
    fntSetFontTransparency(font, 1, 0x1234);
    fntDrawString(font, 100, 50, "ab");
    EXPECT_EQ(changed(), (10 + 14) * 8);
    EXPECT_EQ(changedIn(110, 50, 1, 8), 0);
}

TEST_F(FntTextTest, SpacingImageKeepsItsBuiltWidth) {
    fntSetSpacing(font, 3);
    fntDrawString(font, 100, 50, "ab");
    EXPECT_TRUE(isBackgroundColumn(110, 50));   // the one-column spacing image
    EXPECT_EQ(changedIn(111, 50, 2, 8), 0);    // the two further columns are left as they were
    EXPECT_TRUE(shows('b', 113, 50));

    sim::displayFill(kScreen);
    fntSetSpacing(font, 0);
    fntDrawString(font, 100, 60, "ab");
    EXPECT_TRUE(shows('b', 110, 60));           // drawn over the spacing image after a
    EXPECT_TRUE(isBackgroundColumn(124, 60));   // the last spacing image reaches past the pen
    EXPECT_EQ(fntGetFontWidth(font, "ab"), 24);
    EXPECT_EQ(changed(), 25 * 8);
}

TEST_F(FntTextTest, FixedPitchPutsGlyphsAtTheLeftOfMaxWidthCells) {
    EXPECT_EQ(fntGetFontWidthFixed(font, " "), 14 + 1);
    EXPECT_EQ(fntGetFontWidthFixed(font, "abc"), 3 * 15);
    EXPECT_EQ(fntGetFontWidthFixed(font, "\x01\x02\x03"), 3 * 15);
    EXPECT_EQ(fntGetFontWidthFixed(font, ""), 0);
    fntSetSpacing(font, -3);
    EXPECT_EQ(fntGetFontWidthFixed(font, "ab"), 2 * 11);
    fntSetSpacing(font, 1);

    for (int transparent = 0; transparent <= 1; ++transparent) {
        SCOPED_TRACE(transparent == 1 ? "transparent" : "opaque");
        sim::displayFill(kScreen);
        if (transparent == 1) makeTransparent();
        fntDrawStringFixed(font, 100, 50, "a\x01" "c\xB0");
        EXPECT_TRUE(shows('a', 100, 50));
        EXPECT_TRUE(shows('c', 128, 50));
        EXPECT_TRUE(shows(0xB0, 142, 50));
        // Nothing but the glyphs: no spacing image, the rest of each cell untouched.
        const int painted = transparent == 1 ? inkOf('a') + inkOf('c') + inkOf(0xB0) : (10 + 12 + 11) * 8;
        EXPECT_EQ(changed(), painted);
    }
}

TEST_F(FntTextTest, StringsAreClippedNotShifted) {
    const struct {
        int x, y;
    } places[] = {{-5, 50}, {-23, 50}, {700, 50}, {100, 572}, {100, -3}, {-7, -5}, {705, 570}};
    for (auto [x, y] : places) {
        sim::displayFill(kScreen);
        fntDrawString(font, x, y, "ab");
        EXPECT_TRUE(shows('a', x, y)) << x << ", " << y;
        EXPECT_TRUE(shows('b', x + 11, y)) << x << ", " << y;
    }
    sim::displayFill(kScreen);
    fntDrawString(font, -1000, 50, "ab");
    fntDrawString(font, 720, 50, "ab");
    fntDrawString(font, 100, 576, "ab");
    fntDrawString(font, 100, -8, "ab");
    EXPECT_EQ(changed(), 0);
}

TEST_F(FntTextTest, PitchesAsReference) {
    const std::string text = "ab c\xB0" "z";
    fntDrawString(font, 2, 2, text.c_str());
    fntDrawStringFixed(font, 2, 12, text.c_str());
    makeTransparent();
    fntDrawString(font, 2, 22, text.c_str());
    fntSetSpacing(font, 3);
    fntDrawString(font, 2, 32, text.c_str());
    fntSetFontTransparency(font, 0, kBg);
    fntDrawString(font, 2, 42, text.c_str());
    EXPECT_TRUE(testkit::matchesReference("fnttext_pitches", 0, 0, 96, 52));
}

}  // namespace
