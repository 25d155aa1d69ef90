// stbcodec.h's usage example: the block limit refuses a picture that
// unpacks to more than it allows, and lets a small one through.
#include "stbcodec.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <vector>

namespace {

std::vector<std::uint8_t> pngOf(int side) {
    const std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4, 0x55);
    std::vector<std::uint8_t> bytes;
    stbi_write_png_to_func(sim::stbcodecAppendBytes, &bytes, side, side, 4, rgba.data(), side * 4);
    return bytes;
}

TEST(StbcodecExample, RefusesAPictureLargerThanTheLimitAndDecodesASmallOne) {
    for (const int side : {16, 64}) {
        SCOPED_TRACE(testing::Message() << side << " x " << side << " pixels");
        const std::vector<std::uint8_t> png = pngOf(side);
        ASSERT_FALSE(png.empty());
        const stbi_uc* file = png.data();
        const int size = static_cast<int>(png.size());
#include "examples/stbcodec.inc"
        // 16 x 16 x 4 bytes fit in 4 KiB; 64 x 64 x 4 do not.
        if (side == 16) {
            ASSERT_NE(px, nullptr);
            EXPECT_EQ(w, side);
            EXPECT_EQ(h, side);
            EXPECT_EQ(channels, 4);
            stbi_image_free(px);
        } else {
            EXPECT_EQ(px, nullptr);
        }
    }
    // The limit is off again: the large picture decodes.
    const std::vector<std::uint8_t> png = pngOf(64);
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    EXPECT_NE(px, nullptr);
    stbi_image_free(px);
}

}  // namespace
