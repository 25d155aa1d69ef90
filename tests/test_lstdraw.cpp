// The list view's drawing: after every step the display is what a whole
// drawing of the view's menu over the display before the step leaves, on
// layouts where rows overlap, bars are keyed or of two sizes, cells reach
// beyond their bars and rows beyond the screen; and the step draws only what
// changed.
#include "backendkit.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "lstprim.h"
#include "menprim.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "srfprim.h"
#include "testkit.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace backendkit;

// Puts a snapshot (rows in order) back on the display.
void restore(const std::vector<std::uint16_t>& display) {
    for (std::int32_t y = 0; y < TAP_SCREEN_HEIGHT; ++y)
        std::memcpy(displayRow(y), display.data() + std::size_t(y) * TAP_SCREEN_WIDTH, TAP_SCREEN_WIDTH * 2);
}

// Entry n: "E<n * 7>" (or, after a change of the list, "<n * 13>") in text
// columns, one of the images (or none) in image columns.
struct Entries {
    std::vector<Image*> images;
    bool changed = false;
};

Image* entryOf(void* context, std::int32_t n, std::int32_t column, char* text) {
    auto* e = static_cast<Entries*>(context);
    if (column % 2 == 1) return n % 4 == 3 ? nullptr : e->images[std::size_t(n) % e->images.size()];
    const std::string s = e->changed ? std::to_string(n * 13) : "E" + std::to_string(n * 7);
    std::strcpy(text, s.c_str());
    return nullptr;
}

// A layout of the view: where its rows are, its bars and columns.
struct Layout {
    const char* name;
    std::int32_t x, y, rows, rowHeight;
    std::int32_t coldW, coldH, hotW, hotH;  // 0: no such bar
    bool keyedBars;
    bool clearFont;
    std::int32_t columns;                   // text, image, text, image in turn
    std::int32_t dx[4], dy[4];
};

const Layout kLayouts[] = {
    // The counted list's: bars narrower than the cells, texts taller than a row.
    {"narrow bars, tall texts", 40, 64, 14, 30, 48, 24, 48, 24, false, false, 3, {12, 92, 146, 0}, {2, 4, 2, 0}},
    // The channel list's: bars holding every cell, a transparent font.
    {"bars holding the cells", 40, 64, 14, 30, 404, 30, 404, 30, false, true, 3, {12, 92, 146, 0}, {4, 4, 4, 0}},
    {"keyed bars of two sizes", 100, 20, 6, 20, 90, 18, 120, 26, true, true, 4, {-6, 40, 70, 100}, {-3, 2, 12, 5}},
    {"no hot bar", 10, 10, 5, 16, 200, 16, 0, 0, false, false, 2, {4, 150, 0, 0}, {1, 1, 0, 0}},
    {"no cold bar", 10, 10, 5, 16, 0, 0, 200, 16, false, true, 2, {4, 150, 0, 0}, {1, 1, 0, 0}},
    {"rows overlapping", 300, 100, 9, 7, 60, 20, 70, 12, false, false, 2, {3, 30, 0, 0}, {5, -4, 0, 0}},
    {"rows going up", 300, 400, 6, -25, 80, 20, 80, 20, false, false, 2, {3, 50, 0, 0}, {2, 1, 0, 0}},
    {"rows beyond the screen", 650, 500, 8, 24, 120, 22, 120, 22, true, false, 2, {5, 60, 0, 0}, {1, 2, 0, 0}},
    {"tall rows", -30, -40, 4, 90, 100, 80, 100, 80, false, true, 2, {40, 5, 0, 0}, {30, 60, 0, 0}},
    {"no columns", 0, 0, 7, 12, 30, 12, 30, 12, false, false, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

class ListDraw : public testkit::SimTest, public ::testing::WithParamInterface<Layout> {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        const Layout& l = GetParam();
        Image* picture = fontkit::picture(fontkit::columnsOf({3, 4, 3, 5, 3, 4, 3, 4, 6, 4, 3}), 11);
        ASSERT_NE(picture, nullptr);
        font = fntConvertImage2Font(picture, "E0123456789");
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        if (l.clearFont) fntSetFontTransparency(font, 1, fontkit::kBg);
        if (l.coldW > 0) cold = randomImage(l.coldW, l.coldH, l.keyedBars, 0x8421, 1);
        if (l.hotW > 0) hot = randomImage(l.hotW, l.hotH, l.keyedBars, 0x8421, 2);
        entries.images = {randomImage(9, 7, false, 0, 3).release(), randomImage(14, 5, true, 0x8010, 4).release()};
        ListColumn columns[4];
        for (std::int32_t c = 0; c < l.columns; ++c)
            columns[c] = {c % 2 == 0 ? MENU_CONTENT_TEXT : MENU_CONTENT_IMAGE, l.dx[c], l.dy[c], c % 2 == 0 ? font : nullptr};
        view = lstCreateList(l.x, l.y, l.rows, l.rowHeight, cold.get(), hot.get(), columns, l.columns, entryOf, &entries, 40);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        srfEnd();
        lstFreeList(view);
        for (Image* i : entries.images) grDeleteImage(i);
        cold.reset();
        hot.reset();
        fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    // The step, and the same state drawn whole by the menu over the display
    // the step began on: the two displays must be the same.
    void expectStepAsWholeDrawing(const std::function<void()>& step, const std::string& what) {
        const std::vector<std::uint16_t> before = sim::displaySnapshot();
        step();
        const std::vector<std::uint16_t> after = sim::displaySnapshot();
        restore(before);
        menuDrawMenu(view->menu);  // the step left the states as the whole drawing has them
        EXPECT_EQ(firstDifference(after, sim::displaySnapshot()), "")
            << GetParam().name << ": " << what << ", current " << view->current << ", top " << view->top;
        restore(after);
    }

    Font* font = nullptr;
    ImagePtr cold, hot;
    Entries entries;
    ListView* view = nullptr;
};

TEST_P(ListDraw, EveryStepLeavesWhatAWholeDrawingLeaves) {
    paintDisplay();
    std::mt19937 random(17);
    const std::int32_t keys[] = {RKEY_DOWN, RKEY_DOWN, RKEY_UP, RKEY_CH_DOWN, RKEY_CH_UP, RKEY_OK, 0, RKEY_LEFT};
    expectStepAsWholeDrawing([&] { lstDoList(view, 0); }, "the first drawing");
    for (int step = 0; step < 120; ++step) {
        const auto r = static_cast<std::uint32_t>(random());
        if (step == 60) {
            expectStepAsWholeDrawing([&] {
                entries.changed = true;
                lstSetCount(view, 33);
                lstDoList(view, 0);
            }, "a changed list");
        } else if (r % 9 == 0) {
            const std::int32_t n = static_cast<std::int32_t>(random() % 45);
            expectStepAsWholeDrawing([&] {
                lstSetCurrent(view, n);
                lstDoList(view, RKEY_LEFT);
            }, "a jump to " + std::to_string(n));
        } else if (r % 23 == 0) {
            expectStepAsWholeDrawing([&] { lstDrawList(view); }, "a whole drawing");
        } else {
            const std::int32_t key = keys[r % 8];
            expectStepAsWholeDrawing([&] { lstDoList(view, key); }, "key " + std::to_string(key));
        }
    }
}

// No pixel of the display ever shows what it held neither before a step
// nor after it, whatever the step: each is composed off-screen and shown.
TEST_P(ListDraw, NoStepFlickers) {
    paintDisplay();
    sim::Flicker flicker;
    flicker.attach();
    const std::int32_t keys[] = {0, RKEY_DOWN, RKEY_DOWN, RKEY_UP, RKEY_CH_DOWN, RKEY_CH_DOWN, RKEY_UP, RKEY_CH_UP, RKEY_OK};
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t key : keys) {
            lstDoList(view, key);
            flicker.endOfPass();
        }
        lstSetCurrent(view, 17 + round * 9);
        lstDoList(view, 0);
        flicker.endOfPass();
        lstDrawList(view);
        flicker.endOfPass();
    }
    flicker.detach();
    EXPECT_EQ(flicker.figures().flickering, 0u) << GetParam().name << ": " << flicker.summary();
    EXPECT_EQ(flicker.figures().unseen, 0u);
    EXPECT_GT(flicker.figures().changed, 0u);
}

// A cursor move that does not scroll leaves every row but the two it swaps
// as they were: a row's pixels changed behind the view's back stay so
// (the view's drawing is of what changed), unless the corner the view checks
// is one of them, when every row is drawn again.
// On the layouts whose opaque bars stand apart.
class ListDrawRows : public ListDraw {};

TEST_P(ListDrawRows, ACursorMoveDrawsTheTwoRowsAlone) {
    const Layout& l = GetParam();
    sim::displayFill(0x1234);
    lstDoList(view, 0);
    lstDoList(view, RKEY_DOWN);  // entry 1 current, in row 1
    // A pixel of row 3, not its corner, changed on the display.
    const std::int32_t x = l.x + 1 + (l.coldW > 1 ? 1 : 0), y = l.y + 3 * l.rowHeight + 1;
    if (x < 0 || y < 0 || x >= 720 || y >= 576) GTEST_SKIP() << "row 3 is off the screen";
    grSetPixel(x, y, 0x7777);
    lstDoList(view, RKEY_DOWN);
    EXPECT_EQ(sim::displayPixel(x, y), 0x7777) << "a row the step did not change was drawn";
    // Its corner changed: every row is drawn.
    grSetPixel(l.x, l.y + 3 * l.rowHeight, 0x7777);
    lstDoList(view, RKEY_DOWN);
    EXPECT_NE(sim::displayPixel(x, y), 0x7777);
}

std::string layoutName(const ::testing::TestParamInfo<Layout>& p) {
    std::string name;
    for (const char* c = p.param.name; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ListDraw, ::testing::ValuesIn(kLayouts), layoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, ListDrawRows, ::testing::Values(kLayouts[0], kLayouts[1]), layoutName);

}  // namespace
