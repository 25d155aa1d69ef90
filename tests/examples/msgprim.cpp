// msgprim.h's usage example: a message shown, one pass without a key, then
// hidden, which gives the display back, and released.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "msgprim.h"
#include "testkit.h"

#include <vector>

namespace {

using MsgprimExample = testkit::SimTest;

TEST_F(MsgprimExample, OnePassUpThenTheDisplayItCovered) {
    grOpen(720, 576);
    Image* picture = fontkit::picture(fontkit::columnsOf(std::vector<int>(13, 6)), 20);
    Font* font = fntConvertImage2Font(picture, "Rcdegiinorstt");
    grDeleteImage(picture);
    ASSERT_NE(font, nullptr);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) sim::displaySetPixel(x, y, static_cast<std::uint16_t>(x + 3 * y));
    const std::vector<std::uint16_t> covered = sim::displaySnapshot();
    const std::int32_t key = 0;
#include "examples/msgprim.inc"
    EXPECT_EQ(result, MSG_UP);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
    fntFreeFontMemory(font);
}

}  // namespace
