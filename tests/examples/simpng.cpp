// simpng.h's usage example: a JPEG read and written back as PNG, in a folder
// of the test's own.
#include "simpng.h"
#include "simhost.h"
#include "stbcodec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

TEST(SimpngExample, ReadsTheJpegAndWritesItsCopy) {
    const sim::TempFolder folder("trovask-simpng-example");
    const std::filesystem::path before = std::filesystem::current_path();
    // The relative name copy.png below resolves against the current folder, so the test moves into
    // its own and keeps the old path to return to.
    std::filesystem::current_path(folder.path());
    std::vector<std::uint8_t> rgb(24 * 16 * 3, 0x80);
    std::vector<std::uint8_t> jpeg;
    // The encoder hands its output to the callback, which gathers it in jpeg; a result of 0 means
    // failure.
    ASSERT_NE(stbi_write_jpg_to_func(sim::stbcodecAppendBytes, &jpeg, 24, 16, 3, rgb.data(), 90), 0);
    ASSERT_TRUE(folder.write("photo.jpg", jpeg));
#include "examples/simpng.inc"
    EXPECT_EQ(info.format, sim::PictureFormat::Jpeg);
    EXPECT_EQ(pic.width, 24);
    EXPECT_EQ(pic.height, 16);
    sim::Picture copy;
    sim::PictureInfo copyInfo;
    EXPECT_TRUE(sim::pictureRead("copy.png", sim::PictureLimits{}, &copy, &copyInfo, error)) << error;
    // PNG is lossless, so the copy must match the decoded JPEG exactly; rgb would not do, being
    // three-channel input to a lossy encoder.
    EXPECT_EQ(copy.rgba, pic.rgba);
    std::filesystem::current_path(before);
}

}  // namespace
