// edtprim.h's usage example: two codes typed, one deleted, the field drawn.
#include "edtprim.h"
#include "entrykit.h"
#include "testkit.h"

#include <cstring>

namespace {

using EdtprimExample = testkit::SimTest;

TEST_F(EdtprimExample, LeavesTheSecondCodeDrawnInTheBox) {
    grOpen(720, 576);
    Font* font = entrykit::fontOf("Hi", 10);
    ASSERT_NE(font, nullptr);
#include "examples/edtprim.inc"
    EXPECT_TRUE(one);
    EXPECT_EQ(sim::displayPixel(100, 80), 0xFFFF);       // the border
    EXPECT_EQ(sim::displayPixel(110, 119 - 3), 0x8000);  // the background inside it
    fntFreeFontMemory(font);
}

}  // namespace
