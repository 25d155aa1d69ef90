// simstack.h's usage example, in a folder of the test's own: in the MIPS
// build the image runs on its own stack and the peak is measured; elsewhere
// no image can run, why says so and nothing was measured.
#include "simload.h"
#include "simrun.h"
#include "simstack.h"
#include "image_folder.h"
#include "testkit.h"

#include <filesystem>
#include <string>

namespace {

using SimstackExample = ImageFolderExample;

TEST_F(SimstackExample, RunsTheImageOnItsOwnStackOrSaysWhyNot) {
#include "examples/simstack.inc"
#ifdef TROVASK_TAP_FILE
    EXPECT_EQ(why, "");
    EXPECT_GT(deepest, 0u);
    EXPECT_LT(deepest, sim::kImageStackBytes);
#else
    EXPECT_NE(why, "");
    EXPECT_EQ(deepest, 0u);
#endif
}

}  // namespace
