// The name editor end to end on the default disk: a name typed with
// multi-tap, one typed on the keyboard, each shown as done, and a clean end
// whichever allocation fails.
#include "nameedit.h"

#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <vector>

namespace {

class NameEditTest : public testkit::AppTest {
protected:
    NameEditTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
    // The field, the keyboard and the result box as call `at` begins.
    ::testing::AssertionResult shows(const testkit::KeyScript& keys, std::uint64_t at, const char* reference) {
        ::testing::AssertionResult shown = ::testing::AssertionFailure() << "call " << at << " never began";
        const std::int32_t result = run(keys, 0, [&](std::uint64_t call) {
            if (call == at)
                shown = testkit::matchesReference(reference, NAMEEDIT_FIELD_X, NAMEEDIT_FIELD_Y - 56, 620,
                                                  NAMEEDIT_RESULT_Y + NAMEEDIT_RESULT_H - NAMEEDIT_FIELD_Y + 56);
        });
        if (result != 0) return ::testing::AssertionFailure() << "TAP_Main returned " << result;
        return shown;
    }
};

// "Rai 1": R is 7 pressed three times, a word capital; a and i small; 0 a
// space; yellow turns digits on; OK shows the name in the pass without a
// key that follows.
TEST_F(NameEditTest, TypesANameWithMultiTapAndShowsItDone) {
    std::vector<std::uint32_t> keys = {RKEY_7, RKEY_7, RKEY_7, RKEY_2, RKEY_4, RKEY_4, RKEY_4, RKEY_0, RKEY_YELLOW,
                                       RKEY_1, RKEY_OK, 0};
    EXPECT_TRUE(shows(keys, keys.size() + 1, "nameedit_multitap"));
}

// "ZDF" on the keyboard: blue opens it, green to capitals, z is the last
// letter of the third row, d and f in the first; blue is done. The passes
// without a key after it show the name, the mode and the rest of the
// letters in capitals.
TEST_F(NameEditTest, TypesANameOnTheKeyboardAndShowsItDone) {
    std::vector<std::uint32_t> keys = {RKEY_BLUE, RKEY_GREEN, RKEY_DOWN, RKEY_DOWN, RKEY_LEFT, RKEY_OK, RKEY_UP,
                                       RKEY_UP,   RKEY_LEFT,  RKEY_LEFT, RKEY_OK,   RKEY_RIGHT, RKEY_RIGHT,
                                       RKEY_OK,   RKEY_BLUE};
    keys.insert(keys.end(), 8, 0);
    EXPECT_TRUE(shows(keys, keys.size() + 1, "nameedit_keyboard"));
}

// Until done, the result box shows nothing but its fill, also when a key
// came with the pass that draws the screen.
TEST_F(NameEditTest, TheResultBoxStaysEmptyUntilDone) {
    bool empty = false;
    EXPECT_EQ(run({RKEY_2, RKEY_2, RKEY_3, 0}, 0, [&](std::uint64_t call) {
                  if (call != 5) return;
                  const std::uint16_t fill = sim::displayPixel(NAMEEDIT_RESULT_X, NAMEEDIT_RESULT_Y);
                  empty = true;
                  for (int y = NAMEEDIT_RESULT_Y; y < NAMEEDIT_RESULT_Y + NAMEEDIT_RESULT_H; ++y)
                      for (int x = NAMEEDIT_RESULT_X; x < NAMEEDIT_RESULT_X + NAMEEDIT_RESULT_W; ++x)
                          empty = empty && sim::displayPixel(x, y) == fill;
              }),
              0);
    EXPECT_TRUE(empty);
}

TEST_F(NameEditTest, EndsCleanWhicheverAllocationFails) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_2, RKEY_2, RKEY_BLUE, RKEY_OK, RKEY_BLUE, RKEY_OK}, &requests));
    EXPECT_GT(requests, 20u);  // the font and its glyphs, the field, the tap, the keyboard's looks, the result box
}

}  // namespace
