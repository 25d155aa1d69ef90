// simload.h's usage example, in a folder of the test's own: in the MIPS build
// the application's image is loaded and runs; elsewhere no file can run and
// why says so in one line.
#include "simload.h"
#include "simrun.h"
#include "image_folder.h"
#include "testkit.h"

#include <filesystem>
#include <string>

namespace {

using SimloadExample = ImageFolderExample;

TEST_F(SimloadExample, LoadsAndRunsTheImageOrSaysWhyNot) {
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
}

}  // namespace
