// lstprim.h's usage example: a list of three texts in eight rows, one step
// down and OK.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "lstprim.h"
#include "remote_keys.h"
#include "testkit.h"

namespace {

using LstprimExample = testkit::SimTest;

constexpr std::int32_t kRowCold = 0x8000 | 0x0210, kRowHot = 0x8000 | 0x7E00;

TEST_F(LstprimExample, OkChoosesTheSecondEntryShownHot) {
    grOpen(720, 576);
    Image* cold = grCreateImage(120, 24, kRowCold);
    Image* hot = grCreateImage(120, 24, kRowHot);
    Image* picture = fontkit::picture("#.#.#.#.#.#.#.#.#.#.#");
    Font* font = fntConvertImage2Font(picture, "OneTwohr");
    ASSERT_NE(cold, nullptr);
    ASSERT_NE(hot, nullptr);
    ASSERT_NE(font, nullptr);
#include "examples/lstprim.inc"
    EXPECT_EQ(chosen, 1);
    // Row 0 cold, row 1 ("Two") hot, the rows past the list's end their bars alone.
    EXPECT_EQ(sim::displayPixel(101, 61), kRowCold & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(101, 85), kRowHot & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(101, 60 + 7 * 24 + 1), kRowCold & 0xFFFF);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
    grDeleteImage(hot);
    grDeleteImage(cold);
}

}  // namespace
