// srfprim.h's usage example: a bar with text over it composed off-screen
// over what the display showed, then shown in one go.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "srfprim.h"
#include "testkit.h"

#include <cstdint>
#include <vector>

namespace {

using SrfprimExample = testkit::SimTest;

TEST_F(SrfprimExample, ShowsWhatDrawingOnTheDisplayWouldHaveShown) {
    grOpen(720, 576);
    Image* picture = fontkit::picture("#.##.#.###.#.##.#.###.");
    ASSERT_NE(picture, nullptr);
    Font* font = fntConvertImage2Font(picture, "0123456789");
    ASSERT_NE(font, nullptr);
    sim::displayFill(0x8421);
#include "examples/srfprim.inc"
    const std::vector<std::uint16_t> shown = sim::displaySnapshot();
    // The same calls on the display.
    sim::displayFill(0x8421);
    grFillRect(100, 80, 120, 40, 0x801F);
    fntDrawString(font, 104, 84, "42");
    EXPECT_EQ(shown, sim::displaySnapshot());
    EXPECT_EQ(sim::displayPixel(219, 119), 0x801F);
    EXPECT_EQ(sim::displayPixel(220, 80), 0x8421);
    EXPECT_NE(sim::displayPixel(104, 84), 0x801F);  // the text's first pixel
    EXPECT_EQ(srfTarget(), nullptr);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

}  // namespace
