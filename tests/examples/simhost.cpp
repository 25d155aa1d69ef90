// simhost.h's usage example: the test application on a disk of its own that
// holds only the font, the third allocation refused, a key in the first pass.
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

}  // namespace
