// simhost.h's usage examples: the test application on a disk of its own that
// holds only the font, the third allocation refused, a key in the first pass;
// and a picture loaded from a disk held in memory.
#include "grprim.h"
#include "loadimage.h"
#include "quilmaro.h"
#include "simhost.h"
#include "testkit.h"

#include "tap.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using SimhostExample = testkit::SimTest;

TEST_F(SimhostExample, TheApplicationEndsCleanAfterOnePassWithoutItsPictures) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
    std::ifstream in(testkit::sourceDir() / "data" / "font.fnt", std::ios::binary);
    const std::vector<std::uint8_t> fontFile{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(fontFile.empty());
#include "examples/simhost.inc"
    EXPECT_EQ(result, 0);
    EXPECT_EQ(live, 0u);
    EXPECT_EQ(sim::heapStats().refused, 1u);
    EXPECT_EQ(sim::systemProcCalls(), 1u);
    EXPECT_EQ(sim::diskFolder(), disk.path());
    // Everything but the font is missing from that disk.
    EXPECT_EQ(sim::diskNotFound(), (std::vector<std::string>{"rockhouse.img", "conan.img"}));
}

TEST_F(SimhostExample, APictureLoadsFromTheDiskInMemory) {
    // A 2 x 1 image file: red, then green.
    const std::vector<std::uint8_t> bytes = {0, 2, 0, 1, 0xFF, 0, 0, 0, 0xFF, 0};
#include "examples/simhost.2.inc"
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(sim::diskInMemory());
    EXPECT_EQ(sim::diskOpenFiles(), 0);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 1);
    EXPECT_EQ(grGetPixelOnImage(image, 0, 0), 0xFC00);
    EXPECT_EQ(grGetPixelOnImage(image, 1, 0), 0x83E0);
    grDeleteImage(image);
}

}  // namespace
