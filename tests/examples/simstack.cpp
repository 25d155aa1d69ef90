// simstack.h's usage example, in a folder of the test's own: in the MIPS
// build the image runs on its own stack and the peak is measured; elsewhere
// no image can run, why says so and nothing was measured.
#include "simload.h"
#include "simrun.h"
#include "simstack.h"
#include "testkit.h"

#include <filesystem>
#include <string>

namespace {

using SimstackExample = testkit::SimTest;

TEST_F(SimstackExample, RunsTheImageOnItsOwnStackOrSaysWhyNot) {
    const sim::TempFolder folder("trovask-simstack-example");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    sim::RunOptions opts;
    opts.frames = 2;
    opts.disk = testkit::sourceDir() / "data";
    std::string error;
    ASSERT_TRUE(sim::scriptKeys(opts, error)) << error;
#ifdef TROVASK_TAP_FILE
    std::filesystem::copy_file(TROVASK_TAP_FILE, "quilmaro.tap");
#else
    ASSERT_TRUE(folder.write("quilmaro.tap", std::vector<std::uint8_t>(100, 0)));
#endif
#include "examples/simstack.inc"
#ifdef TROVASK_TAP_FILE
    EXPECT_EQ(why, "");
    EXPECT_GT(deepest, 0u);
    EXPECT_LT(deepest, sim::kImageStackBytes);
#else
    EXPECT_NE(why, "");
    EXPECT_EQ(deepest, 0u);
#endif
    std::filesystem::current_path(before);
}

}  // namespace
