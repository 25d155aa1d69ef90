// The message: what it draws, how it ends (a key, its passes, msgHide),
// that msgFree draws nothing, a long text scrolled inside it, and the display it gives back,
// identical to the one it covered; refused arguments and memory.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "msgprim.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "testkit.h"

#include "tap.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kFrame = 0x8000 | 0x7FFF, kFill = 0x8000 | 0x0010;

class MsgTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        Image* picture = fontkit::picture(fontkit::columnsOf(std::vector<int>(8, 4)), 10);
        font = fntConvertImage2Font(picture, "abcdefgh");
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        fntSetFontTransparency(font, 1, fontkit::kBg);
        // A display of every value, so that a pixel put back wrong shows.
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 720; ++x) sim::displaySetPixel(x, y, static_cast<std::uint16_t>(x * 7 + y * 131));
        covered = sim::displaySnapshot();
    }
    void TearDown() override {
        msgFree(msg);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    Font* font = nullptr;
    Message* msg = nullptr;
    std::vector<std::uint16_t> covered;
};

TEST_F(MsgTest, DrawsAFramedBoxWithTheTextInTheMiddle) {
    msg = msgCreate(100, 100, 200, 60, font, "abc", 0);
    ASSERT_NE(msg, nullptr);
    msgSetColours(msg, kFrame, kFill);
    msgShow(msg);
    EXPECT_EQ(msg->result, MSG_UP);
    EXPECT_EQ(sim::displayPixel(100, 100), kFrame & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(299, 159), kFrame & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(101, 130), kFrame & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(102, 102), kFill & 0xFFFF);
    EXPECT_EQ(sim::displayPixel(297, 157), kFill & 0xFFFF);
    // Outside: untouched.
    EXPECT_EQ(sim::displayPixel(99, 100), covered[100 * 720 + 99]);
    EXPECT_EQ(sim::displayPixel(300, 159), covered[159 * 720 + 300]);
    // "abc" is 15 pixels wide (glyphs 4, spacing 1), one line of 10 rows: in
    // the middle of the inside, 180 x 40 from (110, 110).
    const TextBox* box = msg->box;
    EXPECT_EQ(box->x, 110);
    EXPECT_EQ(box->y, 110 + (40 - 10) / 2);
    EXPECT_EQ(box->height, 10);
    EXPECT_EQ(box->align, TXB_ALIGN_CENTRE);
    bool ink = false;
    for (int x = 110 + (180 - 15) / 2; x < 110 + (180 - 15) / 2 + 15; ++x)
        ink = ink || sim::displayPixel(x, box->y + 1) != (kFill & 0xFFFF);
    EXPECT_TRUE(ink);
}

// However the message ends, the display is the one it covered, byte for byte.
TEST_F(MsgTest, EveryEndGivesBackTheDisplayItCovered) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> keys;  // one a pass, 0 for none
        std::int32_t passes;
        std::int32_t result;
        std::size_t endsAfter;  // steps before it is gone
    } cases[] = {
        {"OK ends it", {0, 0, RKEY_OK}, 0, RKEY_OK, 3},
        {"exit ends it", {RKEY_EXIT}, 10, RKEY_EXIT, 1},
        {"a scroll key of a short text ends it", {0, RKEY_DOWN}, 0, RKEY_DOWN, 2},
        {"its passes run out", {0, 0, 0, 0, 0}, 3, MSG_TIMED_OUT, 3},
        {"no passes: it waits for a key", std::vector<std::int32_t>(200, 0), 0, MSG_UP, 201},
    };
    for (const Case& c : cases) {
        msg = msgCreate(-20, 500, 300, 100, font, "ab cd ef", c.passes);  // partly off the screen
        ASSERT_NE(msg, nullptr) << c.name;
        msgShow(msg);
        EXPECT_NE(sim::displaySnapshot(), covered) << c.name;
        std::int32_t result = MSG_UP;
        std::size_t steps = 0;
        for (std::int32_t key : c.keys) {
            result = msgStep(msg, key);
            ++steps;
            if (result != MSG_UP) break;
        }
        EXPECT_EQ(result, c.result) << c.name;
        if (c.result != MSG_UP) {
            EXPECT_EQ(steps, c.endsAfter) << c.name;
            EXPECT_TRUE(sim::displaySnapshot() == covered) << c.name;
            // Ended: further steps change nothing and say how it ended.
            EXPECT_EQ(msgStep(msg, RKEY_OK), c.result) << c.name;
            EXPECT_EQ(msgStep(msg, 0), c.result) << c.name;
        }
        // Still shown: msgHide gives back, msgFree leaves the display as it is.
        const std::vector<std::uint16_t> before = sim::displaySnapshot();
        msgFree(msg);
        msg = nullptr;
        EXPECT_TRUE(sim::displaySnapshot() == before) << c.name;
        sim::displayFill(0);
        for (std::size_t k = 0; k < covered.size(); ++k) sim::displaySetPixel(int(k % 720), int(k / 720), covered[k]);
    }
}

TEST_F(MsgTest, HideGivesItBackAndShowBringsItAgain) {
    msg = msgCreate(200, 200, 200, 60, font, "abc", 5);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msgStep(msg, RKEY_OK), MSG_HIDDEN);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
    msgShow(msg);
    const std::vector<std::uint16_t> shown = sim::displaySnapshot();
    msgHide(msg);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
    EXPECT_EQ(msgStep(msg, 0), MSG_HIDDEN);
    msgHide(msg);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
    msgShow(msg);
    EXPECT_TRUE(sim::displaySnapshot() == shown);
    // Shown again while shown: drawn again, what it covers still the first.
    msgShow(msg);
    msgHide(msg);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
}

// A text longer than the box scrolls with the arrows, which restart its
// passes; another key ends it.
TEST_F(MsgTest, ALongTextScrollsInsideIt) {
    // Lines of 8 characters (44 pixels) in an inside 44 wide and 30 high: three rows.
    msg = msgCreate(100, 100, 64, 50, font, "aaaaaaaa bbbbbbbb cccccccc dddddddd eeeeeeee", 3);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(txbGetLines(msg->box), 5);
    EXPECT_EQ(txbGetRows(msg->box), 3);
    msgShow(msg);
    EXPECT_EQ(msgStep(msg, 0), MSG_UP);
    EXPECT_EQ(msgStep(msg, 0), MSG_UP);
    EXPECT_EQ(msgStep(msg, RKEY_DOWN), MSG_UP);
    EXPECT_EQ(txbGetTop(msg->box), 1);
    EXPECT_EQ(msgStep(msg, 0), MSG_UP);
    EXPECT_EQ(msgStep(msg, RKEY_CH_DOWN), MSG_UP);
    EXPECT_EQ(txbGetTop(msg->box), 2);
    EXPECT_EQ(msgStep(msg, 0), MSG_UP);
    EXPECT_EQ(msgStep(msg, 0), MSG_UP);
    EXPECT_EQ(msgStep(msg, 0), MSG_TIMED_OUT);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
}

TEST_F(MsgTest, RefusedArgumentsAndMemoryKeepNothing) {
    EXPECT_EQ(msgCreate(0, 0, 200, 60, nullptr, "abc", 0), nullptr);
    EXPECT_EQ(msgCreate(INT32_MAX - 100, 0, 200, 60, font, "abc", 0), nullptr);  // past the 32-bit coordinates
    // The inside must hold one line: 2 x (frame + padding) + the font's height.
    EXPECT_EQ(msgCreate(0, 0, 2 * (MSG_BORDER + MSG_PADDING), 60, font, "abc", 0), nullptr);
    EXPECT_EQ(msgCreate(0, 0, 200, 2 * (MSG_BORDER + MSG_PADDING) + 9, font, "abc", 0), nullptr);
    msg = msgCreate(0, 0, 200, 2 * (MSG_BORDER + MSG_PADDING) + 10, font, "abc", 0);
    EXPECT_NE(msg, nullptr);
    msgFree(msg);
    msg = nullptr;
    const std::uint64_t n = testkit::sweepAllocations("message", [&](std::uint64_t k, std::uint64_t) {
        Message* m = msgCreate(10, 10, 200, 60, font, "abc", 0);
        EXPECT_TRUE(k == 0 || m == nullptr);
        if (m != nullptr) {
            msgShow(m);
            msgHide(m);
            msgFree(m);
        }
        EXPECT_TRUE(sim::displaySnapshot() == covered);
    });
    EXPECT_GE(n, 4u);  // the record, the text box, its text, what it keeps
    msgFree(nullptr);
}

}  // namespace

namespace {

// Shown, scrolled and hidden, each a pass: no pixel flickers.
TEST_F(MsgTest, ShowingScrollingAndHidingHaveNoFlickeringPixel) {
    msg = msgCreate(100, 100, 64, 50, font, "aaaaaaaa bbbbbbbb cccccccc dddddddd eeeeeeee", 0);
    ASSERT_NE(msg, nullptr);
    sim::Flicker flicker;
    flicker.attach();
    msgShow(msg);
    flicker.endOfPass();
    for (std::int32_t key : {RKEY_DOWN, RKEY_CH_DOWN, RKEY_UP, RKEY_OK}) {
        msgStep(msg, key);
        flicker.endOfPass();
    }
    flicker.detach();
    EXPECT_EQ(flicker.figures().flickering, 0u) << flicker.summary();
    EXPECT_EQ(flicker.figures().unseen, 0u);
    EXPECT_TRUE(sim::displaySnapshot() == covered);
}

}  // namespace
