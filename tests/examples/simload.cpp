// simload.h's usage example, in a folder of the test's own: in the MIPS build
// the application's image is loaded and runs; elsewhere no file can run and
// why says so in one line.
#include "simload.h"
#include "simrun.h"
#include "testkit.h"

#include <filesystem>
#include <string>

namespace {

using SimloadExample = testkit::SimTest;

TEST_F(SimloadExample, LoadsAndRunsTheImageOrSaysWhyNot) {
    const sim::TempFolder folder("trovask-simload-example");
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
    // No image of the receiver's CPU in this build: the shortest wrong file.
    ASSERT_TRUE(folder.write("quilmaro.tap", std::vector<std::uint8_t>(100, 0)));
#endif
#include "examples/simload.inc"
#ifdef TROVASK_TAP_FILE
    EXPECT_EQ(why, "");
    EXPECT_TRUE(report.ran);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(report.passes, 2u);
#else
    EXPECT_NE(why, "");
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_FALSE(report.ran);
#endif
    std::filesystem::current_path(before);
}

}  // namespace
