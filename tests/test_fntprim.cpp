// Font building: the column scan, the running width figure, the space glyph
// and spacing, replaced glyphs, transparency, freeing, and running out of memory.
#include "fntprim.h"
#include "fontkit.h"
#include "testkit.h"

#include <string>
#include <vector>

namespace {

using fontkit::kBg;

// The tests turn a picture whose glyph widths and gaps are known into a font and compare the
// result with figures worked out by hand. The scan hands out runs of inked columns, left to right,
// to the characters of the set in order, and the space and spacing are derived from the widths it
// meets. Picture and font are separate owners, so each test frees both, in either order. Several
// tests also read the simulated heap's counters, which makes leaks and double bookkeeping visible
// as block counts.
class FntBuildTest : public testkit::SimTest {};

TEST_F(FntBuildTest, WorkedExampleTwelveTwentySixteen) {
    // The second argument is the gap in blank columns, so the glyphs start at 0, 0 + 12 + 2 = 14
    // and 14 + 20 + 2 = 36. Without it the gap is one column.
    Image* pic = fontkit::picture(fontkit::columnsOf({12, 20, 16}, 2), 7);
    Font* f = fntConvertImage2Font(pic, "abc");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->height, 7);
    EXPECT_EQ(f->maxWidth, 20);
    EXPECT_EQ(f->spacing, 1);
    EXPECT_EQ(f->transparent, 0);
    EXPECT_EQ(f->reservedByte, 0);
    EXPECT_EQ(f->reservedValue, 0);
    // The running figure averages each new width into the last result, rounding down: 12, (12 +
    // 20) / 2 = 16, (16 + 16) / 2 = 16. The space is half of that, 8, and is not the mean of all
    // the widths halved.
    EXPECT_TRUE(fontkit::isFilled(f->glyphs[fontkit::kSpace], 8, 7, kBg));
    EXPECT_EQ(f->widths[fontkit::kSpace], 8);
    EXPECT_TRUE(fontkit::isFilled(f->spacingImage, 1, 7, kBg));
    const int starts[] = {0, 14, 36}, widths[] = {12, 20, 16};
    for (int k = 0; k < 3; ++k) {
        const int c = 'a' + k;
        SCOPED_TRACE(testing::Message() << "glyph " << char(c));
        EXPECT_EQ(f->startColumns[c], starts[k]);
        EXPECT_EQ(f->widths[c], widths[k]);
        EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[c], pic, starts[k], widths[k])) << char(c);
        EXPECT_EQ(f->glyphs[c]->transparent, 0);
    }
    int present = 0;
    for (Image* g : f->glyphs) present += g != nullptr;
    // Three letters and the space glyph; the spacing image is held outside the glyph table.
    EXPECT_EQ(present, 4);
    // The font shares nothing with the picture.
    grDeleteImage(pic);
    // Column 1 of 'b' was column 14 + 1 = 15 of the picture, which has already been deleted, so
    // the pixel must come from the font's own copy.
    EXPECT_EQ(grGetPixelOnImage(f->glyphs[fontkit::code('b')], 1, 1), fontkit::inkAt(15, 1));
    fntFreeFontMemory(f);
}

TEST_F(FntBuildTest, SingleGlyphOfNine) {
    Image* pic = fontkit::picture(".." + std::string(9, '#') + "...");
    Font* f = fntConvertImage2Font(pic, "x");
    ASSERT_NE(f, nullptr);
    // A single glyph leaves the running figure at 9, and its half, 4.5, is rounded up.
    EXPECT_EQ(f->widths[fontkit::kSpace], 5);
    EXPECT_TRUE(fontkit::isFilled(f->glyphs[fontkit::kSpace], 5, 6, kBg));
    EXPECT_EQ(f->spacing, 0);
    // A spacing of 0 still produces an image, with no columns but the full height, so the pointer
    // has to be valid here too.
    EXPECT_TRUE(fontkit::isFilled(f->spacingImage, 0, 6, kBg));
    EXPECT_EQ(f->maxWidth, 9);
    EXPECT_EQ(f->startColumns[fontkit::code('x')], 2);
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, ScanConsequences) {
    struct Glyph {
        char code;
        int start, width;
    };
    struct Case {
        const char* what;
        std::string columns;
        const char* charset;
        std::vector<Glyph> glyphs;  // every code with a glyph, the space aside
        int space, maxWidth;
    };
    // Ignored glyphs must not affect the figures either. In the third row the run of 10 columns
    // has no character, so maxWidth stays 3 and the space stays at 1, from r = 3, (3 + 1) / 2 = 2.
    const Case cases[] = {
        {"column 0 inked, last glyph runs to the right edge", "##.###", "ab", {{'a', 0, 2}, {'b', 3, 3}}, 1, 3},
        {"blank runs of any length are skipped", "....###...#.....", "ab", {{'a', 4, 3}, {'b', 10, 1}}, 1, 3},
        {"glyphs right of the last character are ignored", "###.#.##########", "ab", {{'a', 0, 3}, {'b', 4, 1}}, 1, 3},
        {"characters left over get nothing", "..####..", "abc", {{'a', 2, 4}}, 2, 4},
        {"strokes split by a blank column are two glyphs", "#.#..###", "ab", {{'a', 0, 1}, {'b', 2, 1}}, 1, 1},
        {"glyphs without a blank column between them are one", "######.#", "ab", {{'a', 0, 6}, {'b', 7, 1}}, 2, 6},
        {"no inked column", "........", "ab", {}, 0, 0},
        {"empty character set", "###.###", "", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* pic = fontkit::picture(c.columns);
        Font* f = fntConvertImage2Font(pic, c.charset);
        ASSERT_NE(f, nullptr);
        int withGlyph = 0;
        for (int code = 0; code < 256; ++code) {
            // The space has a glyph even when nothing was scanned, so it is left out of the count
            // and checked on its own below.
            if (code == ' ') continue;
            withGlyph += f->glyphs[code] != nullptr;
            // A code without a glyph must read as zero in both tables, not as whatever the fresh
            // memory held.
            if (f->glyphs[code] == nullptr) {
                EXPECT_EQ(f->widths[code], 0) << code;
                EXPECT_EQ(f->startColumns[code], 0) << code;
            }
        }
        EXPECT_EQ(withGlyph, static_cast<int>(c.glyphs.size()));
        for (const Glyph& g : c.glyphs) {
            EXPECT_EQ(f->startColumns[int(g.code)], g.start) << g.code;
            EXPECT_EQ(f->widths[int(g.code)], g.width) << g.code;
            EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[int(g.code)], pic, g.start, g.width)) << g.code;
        }
        EXPECT_TRUE(fontkit::isFilled(f->glyphs[fontkit::kSpace], c.space, 6, kBg));
        EXPECT_EQ(f->maxWidth, c.maxWidth);
        fntFreeFontMemory(f);
        grDeleteImage(pic);
    }
}

TEST_F(FntBuildTest, RepeatedCodeKeepsItsLaterGlyphAndDropsTheEarlier) {
    Image* pic = fontkit::picture(fontkit::columnsOf({2, 3, 4}));
    Font* f = fntConvertImage2Font(pic, "aba");
    ASSERT_NE(f, nullptr);
    // The glyphs start at 0, 3 and 7; the second 'a' takes the third one, and its start, width and
    // image replace those of the first.
    EXPECT_EQ(f->startColumns[fontkit::code('a')], 7);
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[fontkit::code('a')], pic, 7, 4));
    // Both glyphs of 'a' count: r = 2, 2, 3.
    EXPECT_EQ(f->widths[fontkit::kSpace], 2);
    EXPECT_EQ(f->maxWidth, 4);
    // Picture (2 blocks) plus exactly what the font holds: the first 'a' is gone.
    EXPECT_EQ(sim::heapStats().liveBlocks, 2 + fontkit::blocksOf(f));
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, SpaceInCharsetTakesAGlyphThenGivesWayToTheSpaceGlyph) {
    Image* pic = fontkit::picture(fontkit::columnsOf({2, 5, 4}));
    Font* f = fntConvertImage2Font(pic, "a b");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[fontkit::code('b')], pic, 9, 4));  // moved one glyph on
    // Only the image and width of the space are overwritten; the start column still points at the
    // 5-column glyph that was dropped.
    EXPECT_EQ(f->startColumns[fontkit::kSpace], 3);                           // as the scan left it
    EXPECT_TRUE(fontkit::isFilled(f->glyphs[fontkit::kSpace], 2, 6, kBg));    // r = 2, 3, 3
    EXPECT_EQ(f->widths[fontkit::kSpace], 2);
    // The dropped glyph still counts: 5 is its width, while the widest glyph left in the font is
    // 4.
    EXPECT_EQ(f->maxWidth, 5);
    EXPECT_EQ(sim::heapStats().liveBlocks, 2 + fontkit::blocksOf(f));
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, CodesFromTheUpperHalfAreOrdinary) {
    Image* pic = fontkit::picture(fontkit::columnsOf({3, 4, 5}));
    // Where char is signed, these codes are negative until converted, so the build must index its
    // 256-entry tables by the unsigned value.
    Font* f = fntConvertImage2Font(pic, "1\xB0\xFF");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[0xB0], pic, 4, 4));
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[0xFF], pic, 9, 5));
    EXPECT_EQ(f->startColumns[0xB0], 4);
    EXPECT_EQ(f->widths[0xFF], 5);
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, PictureWithoutPixelsYieldsNullAndTakesNothing) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 6}, std::pair{6, 0}}) {
        Image* pic = grCreateImage(w, h, kBg);
        // Resetting after the picture is made keeps the picture's own requests out of the count,
        // so zero means the build gave up before asking for memory.
        sim::heapResetCounters();
        EXPECT_EQ(fntConvertImage2Font(pic, "ab"), nullptr) << w << "x" << h;
        EXPECT_EQ(sim::heapRequests(), 0u);
        grDeleteImage(pic);
    }
}

TEST_F(FntBuildTest, TransparencyReachesEveryImageAndGoesOffAgain) {
    Image* pic = fontkit::picture(fontkit::columnsOf({12, 20, 16}));
    // The literal is split because 'c' is a hexadecimal digit and would otherwise be read as part
    // of the escape.
    Font* f = fntConvertImage2Font(pic, "a\xB0" "c");
    ASSERT_NE(f, nullptr);
    std::vector<Image*> images{f->spacingImage};
    for (Image* g : f->glyphs)
        if (g != nullptr) images.push_back(g);
    // The spacing image, three letters and the space. Stopping here on a wrong count keeps the
    // loops below from passing over a missing image.
    ASSERT_EQ(images.size(), 5u);

    fntSetFontTransparency(f, 1, 0x1234);
    EXPECT_EQ(f->transparent, 1);
    for (std::size_t k = 0; k < images.size(); ++k) {
        EXPECT_EQ(images[k]->transparent, 1) << "image " << k;
        EXPECT_EQ(images[k]->transparentColor, 0x1234) << "image " << k;
    }
    fntSetFontTransparency(f, 0, 0x1234);
    EXPECT_EQ(f->transparent, 0);
    // Only the flag is checked once transparency is off; nothing is required of the colour left in
    // the images.
    for (std::size_t k = 0; k < images.size(); ++k) EXPECT_EQ(images[k]->transparent, 0) << "image " << k;
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, SetSpacingChangesOnlyTheSpacing) {
    Image* pic = fontkit::picture(fontkit::columnsOf({12, 20, 16}));
    Font* f = fntConvertImage2Font(pic, "abc");
    ASSERT_NE(f, nullptr);
    fntSetSpacing(f, -4);
    EXPECT_EQ(f->spacing, -4);
    // The spacing image is not rebuilt, so its width stays at the 1 column it was built with while
    // the pen advance follows the new, here negative, spacing.
    EXPECT_EQ(f->spacingImage->width, 1);
    EXPECT_EQ(f->widths[fontkit::kSpace], 8);
    fntFreeFontMemory(f);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, FreeReturnsExactlyWhatTheFontHolds) {
    // A font of few glyphs: two glyphs, the space glyph and a 0-column spacing image.
    Image* pic = fontkit::picture("###.####");
    const std::uint64_t before = sim::heapStats().liveBlocks;
    Font* f = fntConvertImage2Font(pic, "ab");
    ASSERT_NE(f, nullptr);
    // One block for the font and two for each of four images; the spacing image takes two even
    // with no columns.
    EXPECT_EQ(sim::heapStats().liveBlocks - before, 1 + 4 * 2u);
    // The reset makes frees count the font's release alone, while liveBlocks can still be compared
    // with the earlier figure.
    sim::heapResetCounters();
    fntFreeFontMemory(f);
    EXPECT_EQ(sim::heapStats().frees, 1 + 4 * 2u);
    EXPECT_EQ(sim::heapStats().liveBlocks, before);
    grDeleteImage(pic);
}

TEST_F(FntBuildTest, RunningOutOfMemoryAnywhereLeavesNothing) {
    // With a repeated code and a space in the set, so replaced images are
    // among the blocks live when a request fails.
    Image* pic = fontkit::picture(fontkit::columnsOf({12, 20, 16, 11, 13}));
    const char* charset = "ab a\xB0";
    const std::uint64_t before = sim::heapStats().liveBlocks;
    const std::uint64_t requests = testkit::sweepAllocations("building a font", [&](std::uint64_t k, std::uint64_t) {
        Font* f = fntConvertImage2Font(pic, charset);
        // In round k = 0 no request fails and a font must result; in every other round one fails,
        // and the build must return null instead of a partly filled font.
        EXPECT_EQ(f == nullptr, k != 0);
        if (f != nullptr) fntFreeFontMemory(f);
        EXPECT_EQ(sim::heapStats().liveBlocks, before);
    });
    // Guards against a sweep that hardly ran: the finished font alone holds 1 + 5 * 2 = 11 blocks,
    // before counting the two replaced glyphs.
    EXPECT_GT(requests, 10u);
    grDeleteImage(pic);
}

}  // namespace
