// txbprim.h's usage example: a description in a box of four rows, one line
// down, and a text measured without drawing.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "remote_keys.h"
#include "testkit.h"
#include "txbprim.h"

namespace {

using TxbprimExample = testkit::SimTest;

TEST_F(TxbprimExample, TheBoxShowsItsTextFromTheSecondLine) {
    grOpen(720, 576);
    // Glyphs of 5 columns, 24 rows: the box shows four lines.
    Image* picture = fontkit::picture(fontkit::columnsOf(std::vector<int>(20, 5)), 24);
    Font* font = fntConvertImage2Font(picture, "ALNTWaefghilmnorstwe");
    grDeleteImage(picture);
    ASSERT_NE(font, nullptr);
    fntSetFontTransparency(font, 1, fontkit::kBg);
#include "examples/txbprim.inc"
    EXPECT_EQ(lines, 1);
    // The box is erased in its fill (the glyphs' top rows and the box's
    // right end show it) and holds "News" ... "Late news".
    EXPECT_EQ(sim::displayPixel(60, 300), 0x8008);
    EXPECT_EQ(sim::displayPixel(459, 395), 0x8008);
    EXPECT_NE(sim::displayPixel(61, 373), 0x8008);  // the 'L' of "Late news" on the fourth row
    fntFreeFontMemory(font);
}

}  // namespace
