// glyphfx.h's usage example: a one-pixel dot of white ink with a 1-pixel
// outline, black lifted so the loader's transparency flag keeps it.
#include "glyphfx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(GlyphfxExample, PaintsTheDotInARingOfLiftedBlack) {
#include "examples/glyphfx.inc"
    EXPECT_EQ(error, "");
    EXPECT_NE(note.find("the outline 000000 is painted 080808"), std::string::npos) << note;
    ASSERT_EQ(pixels.size(), 9u);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const glyphfx::Rgb expected = k == 4 ? glyphfx::Rgb{255, 255, 255} : glyphfx::Rgb{8, 8, 8};
        EXPECT_TRUE(pixels[k] == expected) << k;
    }
}

}  // namespace
