// simvideo.h's usage example: a folder of two frames, the display seen over
// the one of call 12, in a folder of the test's own.
#include "simvideo.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

TEST(SimvideoExample, ShowsTheFrameOfTheCallWhereTheDisplayIsClear) {
    const sim::TempFolder folder("trovask-simvideo-example");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::filesystem::create_directory("tv");
    std::string written;
    ASSERT_TRUE(sim::pngWrite("tv/1.png", sim::Picture{1, 1, {0x11, 0x44, 0x77, 0xFF}}, written)) << written;
    ASSERT_TRUE(sim::pngWrite("tv/2.png", sim::Picture{1, 1, {0x77, 0x22, 0x11, 0xFF}}, written)) << written;
    sim::reset();
    sim::displaySetPixel(5, 5, 0xFC00);
#include "examples/simvideo.inc"
    ASSERT_EQ(video.frames.size(), 2u);
    sim::Picture seen;
    ASSERT_TRUE(sim::pictureRead("seen.png", sim::PictureLimits{}, &seen, nullptr, error)) << error;
    ASSERT_EQ(seen.width, 720);
    const auto at = [&](int x, int y) { return &seen.rgba[(std::size_t(y) * 720 + x) * 4]; };
    // Call 12 shows the second frame where clear; the opaque pixel is red.
    EXPECT_EQ(at(0, 0)[0], 0x77);
    EXPECT_EQ(at(0, 0)[1], 0x22);
    EXPECT_EQ(at(5, 5)[0], 0xFF);
    EXPECT_EQ(at(5, 5)[1], 0x00);
    std::filesystem::current_path(before);
}

}  // namespace
