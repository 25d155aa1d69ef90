// The guide grid's drawing: cells that tile the rows, titles whole, cut with
// an ellipsis or left out, flags, the present time's line, steps that leave
// the display a whole redraw would and change only what they must, and
// nothing drawn outside the grid whatever the entry function answers.
#include "epgtest.h"

#include "simflicker.h"
#include "simhost.h"

#include <random>

namespace {

using epgtest::GridTest;
using epgtest::Programme;
using Snapshot = std::vector<std::uint16_t>;

constexpr int kAreaX = 80, kAreaW = 240, kHeaderY = 30, kRowsY = 42, kRowH = 14;

std::uint16_t px(int x, int y) { return sim::displayPixel(x, y); }

// Pixels of a that differ from b, as the rectangle around them (empty: x1 < x0).
struct Box {
    int x0 = 720, y0 = 576, x1 = -1, y1 = -1;
};
Box changed(const Snapshot& a, const Snapshot& b) {
    Box box;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x)
            if (a[y * 720 + x] != b[y * 720 + x]) {
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
            }
    return box;
}

class GridDraw : public GridTest {
protected:
    // The display of a whole redraw of the grid as it stands, the display
    // as it was put back.
    Snapshot wholeRedraw() {
        const Snapshot before = sim::displaySnapshot();
        sim::displayFill(0);
        epgDrawGrid(grid);
        const Snapshot whole = sim::displaySnapshot();
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 720; ++x) sim::displaySetPixel(x, y, before[y * 720 + x]);
        return whole;
    }
    // Fills a rectangle the plain way, through an image.
    static void plainFill(int x, int y, int w, int h, std::int32_t colour) {
        if (w <= 0 || h <= 0) return;
        Image* image = grCreateImage(w, h, colour);
        grPutImage(x, y, image);
        grDeleteImage(image);
    }
};

// Two programmes a minute apart from 120 to 240 on channel 0, then one of 60;
// channel 1 free; a window 120 to 240 at two columns a minute.
TEST_F(GridDraw, CellsTileTheRowsInTheirColoursWithTheLineOfThePresentTime) {
    schedule.channels = {{{100, 150, ""}, {150, 151, ""}, {151, 180, ""}, {180, 400, ""}}, {}};
    ASSERT_NE(make(120, 160), nullptr);
    epgDrawGrid(grid);
    // Row 0: [100, 150) from column 80 (it starts before the window) to 139,
    // [150, 151) columns 140 and 141, [151, 180) current (the present
    // time's), 142 to 199, [180, 400) to the area's end.
    const int top = kRowsY;
    struct Expect {
        int x;
        std::int32_t colour;
    };
    const Expect row0[] = {{80, kProgramme}, {138, kProgramme}, {139, kBackground}, {140, kProgramme},
                           {141, kBackground}, {142, kCurrent}, {159, kCurrent}, {160, kNow}, {161, kNow},
                           {162, kCurrent}, {198, kCurrent}, {199, kBackground}, {200, kProgramme},
                           {318, kProgramme}, {319, kBackground}};
    for (const Expect& e : row0) EXPECT_EQ(px(e.x, top), e.colour & 0xFFFF) << "column " << e.x;
    EXPECT_EQ(px(150, top + kRowH - 1), kBackground) << "the line under the row";
    EXPECT_EQ(px(160, top + kRowH - 1), kNow) << "the line crosses it";
    // Row 1: a free day; rows 2 and 3: no channel, background only.
    EXPECT_EQ(px(81, top + kRowH), kFree);
    EXPECT_EQ(px(318, top + kRowH), kFree);
    EXPECT_EQ(px(160, top + kRowH), kNow);
    for (int x : {20, 81, 160, 319}) EXPECT_EQ(px(x, top + 2 * kRowH + 3), kBackground) << x;
    // The names' column and the header.
    EXPECT_EQ(px(20, top), kNames);
    EXPECT_EQ(px(78, top), kNames);
    EXPECT_EQ(px(79, top), kBackground);
    EXPECT_EQ(px(21, kHeaderY), kHeader);
    EXPECT_EQ(px(160, kHeaderY), kNow);
    EXPECT_EQ(px(319, kHeaderY + 11), kHeader);
    EXPECT_EQ(px(320, kHeaderY), 0) << "nothing right of the grid";
}

// A window of 120 minutes over 120 columns: a programme L minutes long is
// a cell L columns wide, its title in the L - 1 - 2 * EPG_PAD between.
TEST_F(GridDraw, TitlesAreWholeCutWithAnEllipsisOrLeftOut) {
    const std::string title = "ABCDEFGHIJ";
    const std::int32_t whole = fntGetFontWidth(font, title.c_str());
    const std::int32_t cut = fntGetFontWidth(font, "ABCDE...");
    const std::int32_t ellipsis = fntGetFontWidth(font, "...");
    struct Case {
        const char* what;
        std::int32_t room;
        const char* drawn;  // null: no text
    } cases[] = {
        {"room for the whole title", whole, "ABCDEFGHIJ"},
        {"room for five letters and the ellipsis", cut, "ABCDE..."},
        {"a column less: four", cut - 1, "ABCD..."},
        {"room for the ellipsis alone", ellipsis, "..."},
        {"a cell narrower than the ellipsis", ellipsis - 1, nullptr},
        {"a cell of one column", 1 - 1 - 2 * EPG_PAD, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int32_t length = std::max(c.room + 1 + 2 * EPG_PAD, 1);
        schedule.channels = {{{0, 10, ""}, {10, 10 + length, title}, {10 + length, 1440, ""}}};
        EpgConfig conf = config(0, 0);
        conf.width = conf.nameWidth + 120;
        grid = epgCreateGrid(&conf);
        ASSERT_NE(grid, nullptr);
        sim::displayFill(0);
        epgDrawGrid(grid);
        const int x0 = kAreaX + 10, y = kRowsY;
        const Snapshot drawn = sim::displaySnapshot();
        sim::displayFill(0);
        plainFill(x0, y, length - 1, kRowH - 1, kProgramme);
        if (c.drawn != nullptr) fntDrawString(font, x0 + EPG_PAD, y + (kRowH - 1 - 8) / 2, c.drawn);
        for (int yy = y; yy < y + kRowH - 1; ++yy)
            for (int x = x0; x < x0 + length - 1; ++x)
                ASSERT_EQ(drawn[yy * 720 + x], px(x, yy)) << "(" << x << ", " << yy << ")";
        epgFreeGrid(grid);
        grid = nullptr;
    }
}

TEST_F(GridDraw, AFlagStandsAtTheCellsRightEndWhenItFits) {
    schedule.channels = {{{120, 150, "!AB"}, {150, 153, "!AB"}, {153, 1440, ""}}};
    ASSERT_NE(make(120, 0), nullptr);
    epgDrawGrid(grid);
    // [120, 150): columns 80 to 139; the flag 6 x 6 ends 4 columns before
    // the column between the cells, centred in the 13 rows: rows 3 to 8.
    const int right = 139 - EPG_PAD;
    EXPECT_EQ(px(right - 1, kRowsY + 3), 0x03E0 | 0x8000);
    EXPECT_EQ(px(right - 6, kRowsY + 8), 0x03E0 | 0x8000);
    EXPECT_EQ(px(right, kRowsY + 3), kCurrent);
    EXPECT_EQ(px(right - 7, kRowsY + 3), kCurrent);
    // [150, 153): six columns, too narrow for it.
    for (int x = 140; x < 145; ++x) EXPECT_EQ(px(x, kRowsY + 5), kProgramme) << x;
}

// After every step the display is what a whole redraw gives; a move within
// the window changes only the two cells, a scroll in time not the names.
TEST_F(GridDraw, StepsChangeWhatTheyMustAndLeaveTheWholeRedrawsDisplay) {
    schedule.channels.assign(9, {{0, 130, "AB"}, {130, 170, "CDE"}, {170, 200, "F"}, {200, 260, "GHIJ"}, {260, 1440, "J"}});
    schedule.channels[4] = {{0, 125, "A"}, {125, 175, "B"}, {175, 1440, "C"}};
    ASSERT_NE(make(120, 135), nullptr);
    epgDrawGrid(grid);
    Snapshot before = sim::displaySnapshot();
    // Right: [130, 170) to [170, 200), columns 100 to 239 of row 0.
    epgDoGrid(grid, RKEY_RIGHT);
    Snapshot after = sim::displaySnapshot();
    Box box = changed(before, after);
    EXPECT_TRUE(box.x0 >= 100 && box.x1 <= 239 && box.y0 >= kRowsY && box.y1 < kRowsY + kRowH)
        << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1;
    EXPECT_EQ(after, wholeRedraw());
    // Down onto row 1, the same span: only rows 0 and 1 of those columns.
    before = after;
    epgDoGrid(grid, RKEY_DOWN);
    after = sim::displaySnapshot();
    box = changed(before, after);
    EXPECT_TRUE(box.x0 >= 180 && box.x1 <= 239 && box.y0 >= kRowsY && box.y1 < kRowsY + 2 * kRowH)
        << box.x0 << "," << box.y0 << " " << box.x1 << "," << box.y1;
    EXPECT_EQ(after, wholeRedraw());
    // Right twice: the second scrolls to 240; the names stay.
    epgDoGrid(grid, RKEY_RIGHT);
    before = sim::displaySnapshot();
    epgDoGrid(grid, RKEY_RIGHT);
    EXPECT_EQ(epgGetWindowStart(grid), 240);
    after = sim::displaySnapshot();
    box = changed(before, after);
    EXPECT_GE(box.x0, kAreaX);
    EXPECT_EQ(after, wholeRedraw());
    // A walk of random keys over channels whose programmes do not line up.
    std::mt19937 random(3);
    const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW};
    for (int n = 0; n < 150; ++n) {
        epgDoGrid(grid, keys[random() % 7]);
        ASSERT_EQ(sim::displaySnapshot(), wholeRedraw()) << "step " << n;
    }
}

// Seen by the flicker check, step by step: no pixel ever shows a value
// between its old and its new one, and a move within the window writes the
// two cells' pixels once each and nothing else.
TEST_F(GridDraw, EveryStepWritesEachPixelOnceWithItsLastValue) {
    schedule.channels.assign(6, {{0, 130, "AB"}, {130, 170, "CDE"}, {170, 200, "F"}, {200, 260, "GHIJ"}, {260, 1440, "J"}});
    schedule.channels[2] = {{0, 125, "A"}, {125, 175, "B"}, {175, 1440, "C"}};
    ASSERT_NE(make(120, 135), nullptr);
    sim::Flicker flicker;
    flicker.attach();
    epgDrawGrid(grid);
    flicker.endOfPass();
    // Right from [130, 170) to [170, 200): columns 100 to 179 and 180 to
    // 239 of row 0, all 14 rows of each.
    std::uint64_t written = flicker.figures().written;
    epgDoGrid(grid, RKEY_RIGHT);
    flicker.endOfPass();
    EXPECT_EQ(flicker.figures().written - written, std::uint64_t{(80 + 60) * kRowH});
    std::mt19937 random(5);
    const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW};
    for (int n = 0; n < 200; ++n) {
        epgDoGrid(grid, keys[random() % 7]);
        flicker.endOfPass();
        if (n % 40 == 0) {
            epgSetNow(grid, 100 + n);
            flicker.endOfPass();
        }
    }
    flicker.detach();
    EXPECT_EQ(flicker.figures().flickering, 0u) << flicker.summary();
    EXPECT_EQ(flicker.figures().unseen, 0u);
}

TEST_F(GridDraw, TheLineOfThePresentTimeMovesWithTheCellsUnderIt) {
    schedule.channels.assign(3, {{0, 130, "AB"}, {130, 170, "CDE"}, {170, 1440, "F"}});
    ASSERT_NE(make(120, 125), nullptr);
    epgDrawGrid(grid);
    const Snapshot before = sim::displaySnapshot();
    EXPECT_EQ(px(kAreaX + 10, kRowsY + kRowH), kNow);
    epgSetNow(grid, 150);
    const Snapshot after = sim::displaySnapshot();
    EXPECT_EQ(px(kAreaX + 10, kRowsY + kRowH), kProgramme);
    EXPECT_EQ(px(kAreaX + 60, kRowsY + kRowH), kNow);
    EXPECT_EQ(after, wholeRedraw());
    const Box box = changed(before, after);
    EXPECT_TRUE(box.x0 >= kAreaX && box.x1 < kAreaX + 100) << box.x0 << " " << box.x1;
    // Out of the window and back: no line, then the line again.
    epgSetNow(grid, 1000);
    EXPECT_EQ(px(kAreaX + 60, kRowsY + kRowH), kProgramme);
    EXPECT_EQ(sim::displaySnapshot(), wholeRedraw());
    epgSetNow(grid, 125);
    EXPECT_EQ(sim::displaySnapshot(), before);
}

// Entry functions that answer nonsense, flags larger than a row, titles
// longer than any cell, a grid partly off the screen: nothing is drawn
// outside the grid's rectangle.
struct Nonsense {
    std::mt19937 random;
    Image* flags[2];
};

bool nonsense(void* context, std::int32_t channel, std::int32_t time, EpgProgramme* p) {
    auto* n = static_cast<Nonsense*>(context);
    const std::int32_t kind = static_cast<std::int32_t>(n->random() % 4);
    p->start = kind == 0 ? time + 100 : time - static_cast<std::int32_t>(n->random() % 300);
    p->end = kind == 1 ? p->start : time + static_cast<std::int32_t>(n->random() % 200) - 20;
    for (int k = 0; k < EPG_TITLE_SIZE; ++k) p->title[k] = "ABCDEFGHIJ"[k % 10];
    p->flag = channel % 3 == 0 ? nullptr : n->flags[channel % 3 - 1];
    return kind != 3;
}

TEST_F(GridDraw, NothingIsDrawnOutsideTheGrid) {
    constexpr std::uint16_t kOutside = 0x1234;
    Image* big = grCreateImage(30, 30, 0x8000 | 0x001F);
    Image* small = grCreateImage(3, 3, 0x8000 | 0x001F);
    for (const auto& [x, y] : {std::pair{20, 30}, std::pair{-100, 500}, std::pair{600, -20}}) {
        Nonsense context{std::mt19937(static_cast<unsigned>(x + 1000)), {big, small}};
        EpgConfig c = config(300, 330);
        c.x = x, c.y = y, c.channels = 7, c.entry = nonsense, c.context = &context;
        c.name = [](void*, std::int32_t, char* name) {
            for (int k = 0; k < EPG_NAME_SIZE; ++k) name[k] = 'A';
        };
        grid = epgCreateGrid(&c);
        ASSERT_NE(grid, nullptr);
        sim::displayFill(kOutside);
        epgDrawGrid(grid);
        const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW};
        for (int n = 0; n < 300; ++n) {
            epgDoGrid(grid, keys[context.random() % 7]);
            if (n % 50 == 0) epgSetNow(grid, 250 + n);
        }
        for (int yy = 0; yy < 576; ++yy)
            for (int xx = 0; xx < 720; ++xx) {
                const bool inside = xx >= x && xx < x + c.width && yy >= y && yy < y + c.headerHeight + 4 * kRowH;
                if (!inside) {
                    ASSERT_EQ(px(xx, yy), kOutside) << "(" << xx << ", " << yy << ")";
                }
            }
        epgFreeGrid(grid);
        grid = nullptr;
    }
    grDeleteImage(big);
    grDeleteImage(small);
}

}  // namespace
