// imgconvert.h's usage example: a picture twice as wide as the screen fitted
// into it and written as an image file, in a folder of the test's own.
#include "imgconvert.h"
#include "simhost.h"
#include "stbcodec.h"
#include "toolkit.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ImgconvertExample, FitsThePictureIntoTheScreenAndWritesTheFile) {
    const sim::TempFolder folder("trovask-imgconvert-example");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const std::vector<std::uint8_t> rgb(1440 * 576 * 3, 0xC0);
    std::vector<std::uint8_t> bytes;
    ASSERT_NE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &bytes, 1440, 576, 3, rgb.data(), 1440 * 3), 0);
#include "examples/imgconvert.inc"
    EXPECT_EQ(c.width, 720);
    EXPECT_EQ(c.height, 288);
    EXPECT_EQ(error, "");
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(toolkit::readBytes("photo.img", written, error)) << error;
    ASSERT_EQ(written.size(), 4u + 720u * 288u * 3u);
    EXPECT_EQ(written, c.file);
    EXPECT_EQ((std::vector<std::uint8_t>(written.begin(), written.begin() + 4)),
              (std::vector<std::uint8_t>{0x02, 0xD0, 0x01, 0x20}));
    std::filesystem::current_path(before);
}

}  // namespace
