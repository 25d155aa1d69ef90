// menprim.h's usage example: two entries, "play" with a label in both looks
// and "quit", and key 2 leading from the one to the other.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "menprim.h"
#include "testkit.h"

#include "tap.h"

namespace {

using MenprimExample = testkit::SimTest;

constexpr std::int32_t kCold = 0x8000 | 0x0210, kHot = 0x8000 | 0x7E00;

TEST_F(MenprimExample, KeyTwoSelectsQuitAndDrawsItHot) {
    grOpen(720, 576);
    Image* cold = grCreateImage(60, 30, kCold);
    Image* hot = grCreateImage(60, 30, kHot);
    Image* picture = fontkit::picture("#.#.#.#");
    Font* font = fntConvertImage2Font(picture, "Play");
    ASSERT_NE(cold, nullptr);
    ASSERT_NE(hot, nullptr);
    ASSERT_NE(font, nullptr);
    const std::int32_t key = 2;
#include "examples/menprim.inc"
    // "play" lost the selection it started with: its cold look, away from
    // the label; "quit" holds it and shows its hot look.
    EXPECT_EQ(sim::displayPixel(41, 41), kCold & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(41, 101), kHot & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(99, 129), kHot & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(100, 130), 0);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
    grDeleteImage(hot);
    grDeleteImage(cold);
}

}  // namespace
