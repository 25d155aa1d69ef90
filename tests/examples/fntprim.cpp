// fntprim.h's usage example: a font of the ten digits cut from a picture,
// its background as the key, "42" drawn at (200, 100).
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "testkit.h"

#include <string>

namespace {

using FntprimExample = testkit::SimTest;

// Digit d is d % 3 + 1 inked columns wide; glyphs stand two blank columns apart.
std::string digitColumns() {
    std::string columns = "..";
    for (int d = 0; d < 10; ++d) columns += std::string(d % 3 + 1, '#') + "..";
    return columns;
}

// The ink pixels (those that are not the background) of digit d's glyph.
int inkOf(Image* picture, int d) {
    int x = 2;
    for (int k = 0; k < d; ++k) x += k % 3 + 1 + 2;
    int ink = 0;
    for (int column = x; column < x + d % 3 + 1; ++column)
        for (int y = 0; y < picture->height; ++y) ink += grGetPixelOnImage(picture, column, y) != fontkit::kBg;
    return ink;
}

TEST_F(FntprimExample, DrawsTheInkOfFourAndTwoAndNothingElse) {
    grOpen(720, 576);
    Image* picture = fontkit::picture(digitColumns());
    ASSERT_NE(picture, nullptr);
#include "examples/fntprim.inc"
    int inside = 0, outside = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            if (sim::displayPixel(x, y) == 0) continue;
            // Both glyphs are at most 2 + 3 columns wide, with the spacing between.
            const bool near = x >= 200 && x < 220 && y >= 100 && y < 100 + picture->height;
            ++(near ? inside : outside);
        }
    EXPECT_EQ(inside, inkOf(picture, 4) + inkOf(picture, 2));
    EXPECT_EQ(outside, 0);
    grDeleteImage(picture);
}

}  // namespace
