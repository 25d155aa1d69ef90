// The progress bar: the columns a position fills for every total, what a
// bar draws from colours and images with its marks, and that a step draws
// only the columns whose fill changed.
#include "grprim.h"
#include "prgprim.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "testkit.h"

#include "tap.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::int32_t kDone = 0x8000 | 0x7FE0, kRest = 0x8000 | 0x0842, kMark = 0x8000 | 0x001F;

// Records every display pixel written between begin() and the test's look.
class PrgTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
    }
    void TearDown() override {
        prgFree(bar);
        SimTest::TearDown();
    }
    // The columns of row y from x0 to x1 - 1 that differ from before.
    std::vector<int> changedColumns(const std::vector<std::uint16_t>& before, int y, int x0, int x1) {
        std::vector<int> columns;
        for (int x = x0; x < x1; ++x)
            if (sim::displayPixel(x, y) != before[std::size_t(y) * 720 + x]) columns.push_back(x);
        return columns;
    }
    ProgressBar* bar = nullptr;
};

struct ColumnCase {
    std::int32_t position, total, width, columns;
};

TEST_F(PrgTest, ColumnsAreThePositionsShareOfTheWidthForAnyTotal) {
    const ColumnCase cases[] = {
        {0, 100, 300, 0},           {1, 100, 300, 3},           {50, 100, 300, 150},
        {99, 100, 300, 297},        {100, 100, 300, 300},       {150, 100, 300, 300},
        {-5, 100, 300, 0},          {5, 0, 300, 0},             {5, -10, 300, 0},
        {1, 3, 10, 3},              {2, 3, 10, 6},              {0x7FFFFFFE, 0x7FFFFFFF, 720, 719},
        {0x40000000, 0x7FFFFFFF, 720, 360},  {1, 0x7FFFFFFF, 0x7FFFFFFF, 1},
        {0x7FFFFFFE, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFE},   {3, 7, 0, 0},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(prgColumns(c.position, c.total, c.width), c.columns) << c.position << " of " << c.total << " in " << c.width;
}

// A bar 100 x 6 at (50, 40), 30 of 100 with marks at 25 and 60: its rows
// hold done up to column 29 but the mark at 25, the mark at 60, rest elsewhere.
TEST_F(PrgTest, DrawsDoneRestAndMarks) {
    sim::displayFill(0x1234);
    bar = prgCreate(50, 40, 100, 6, 100);
    ASSERT_NE(bar, nullptr);
    prgSetColours(bar, kDone, kRest);
    const std::int32_t marks[] = {60, 25};
    prgSetMarks(bar, marks, 2, kMark);
    prgSetPosition(bar, 30);
    EXPECT_EQ(sim::displayPixel(50, 40), 0x1234);  // nothing before prgDraw
    prgDraw(bar);
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            std::uint16_t want = 0x1234;
            if (x >= 50 && x < 150 && y >= 40 && y < 46) {
                const int c = x - 50;
                want = (c == 25 || c == 60) ? kMark & 0xFFFF : c < 30 ? kDone & 0xFFFF : kRest & 0xFFFF;
            }
            ASSERT_EQ(sim::displayPixel(x, y), want) << "(" << x << ", " << y << ")";
        }
}

// Each step writes the columns whose fill changed, and only those, forward
// and back, a mark among them drawn as a mark.
TEST_F(PrgTest, AStepWritesOnlyTheColumnsThatChanged) {
    bar = prgCreate(50, 40, 100, 6, 1000);
    ASSERT_NE(bar, nullptr);
    prgSetColours(bar, kDone, kRest);
    const std::int32_t marks[] = {500};
    prgSetMarks(bar, marks, 1, kMark);
    prgDraw(bar);
    struct Step {
        std::int32_t position;
        std::vector<int> written;  // columns of the bar
    } steps[] = {{9, {}}, {10, {0}}, {19, {}}, {20, {1}}, {400, {}}, {520, {}}, {200, {}}, {1000, {}}, {0, {}}};
    // The steps without a list are checked against the columns the fill moved over.
    std::int32_t filled = 0;
    for (const Step& s : steps) {
        // Mark the bar's pixels so that a write of the value they hold shows.
        for (int y = 40; y < 46; ++y)
            for (int x = 50; x < 150; ++x) sim::displaySetPixel(x, y, 0x0101);
        const std::vector<std::uint16_t> before = sim::displaySnapshot();
        prgSetPosition(bar, s.position);
        const std::int32_t now = prgColumns(s.position, 1000, 100);
        std::vector<int> want = s.written;
        if (want.empty())
            for (int c = std::min(filled, now); c < std::max(filled, now); ++c) want.push_back(c);
        for (int& c : want) c += 50;
        for (int y = 40; y < 46; ++y) EXPECT_EQ(changedColumns(before, y, 0, 720), want) << s.position << " row " << y;
        for (int c : want) {
            const int col = c - 50;
            const std::uint16_t expect = col == 50 ? kMark & 0xFFFF : col < now ? kDone & 0xFFFF : kRest & 0xFFFF;
            EXPECT_EQ(sim::displayPixel(c, 43), expect) << s.position << " column " << col;
        }
        filled = now;
    }
}

// Images: column c of the done image under a filled column, of the rest
// image elsewhere; what an image does not reach is left alone.
TEST_F(PrgTest, DrawsFromImages) {
    sim::displayFill(0x1234);
    Image* done = grCreateImage(20, 4, 0);
    Image* rest = grCreateImage(15, 4, 0);
    ASSERT_TRUE(done != nullptr && rest != nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) {
            grSetPixelOnImage(done, x, y, 0x8000 | (x << 5) | y);
            if (x < 15) grSetPixelOnImage(rest, x, y, 0x8000 | (x << 10) | y);
        }
    bar = prgCreate(10, 10, 20, 4, 4);
    ASSERT_NE(bar, nullptr);
    prgSetImages(bar, done, rest);
    prgSetPosition(bar, 1);
    prgDraw(bar);
    for (int y = 10; y < 14; ++y)
        for (int x = 10; x < 30; ++x) {
            const int c = x - 10, r = y - 10;
            const auto want = static_cast<std::uint16_t>(c < 5 ? 0x8000 | (c << 5) | r : c < 15 ? 0x8000 | (c << 10) | r : 0x1234);
            ASSERT_EQ(sim::displayPixel(x, y), want) << "(" << x << ", " << y << ")";
        }
    prgFree(bar);
    bar = nullptr;
    grDeleteImage(done);
    grDeleteImage(rest);
}

TEST_F(PrgTest, ANewTotalCutsThePositionAndTheBarIsClippedToTheScreen) {
    bar = prgCreate(700, 570, 40, 10, 100);
    ASSERT_NE(bar, nullptr);
    prgSetColours(bar, kDone, kRest);
    prgSetPosition(bar, 80);
    prgSetTotal(bar, 50);
    EXPECT_EQ(bar->position, 50);
    prgDraw(bar);  // 20 of its columns and 6 of its rows are on the screen
    EXPECT_EQ(sim::displayPixel(719, 575), kDone & 0xFFFF);
    prgSetTotal(bar, 0);
    EXPECT_EQ(bar->position, 0);
    prgDraw(bar);
    EXPECT_EQ(sim::displayPixel(719, 575), kRest & 0xFFFF);
}

TEST_F(PrgTest, RefusedArgumentsAndMemory) {
    EXPECT_EQ(prgCreate(0, 0, 0, 5, 10), nullptr);
    EXPECT_EQ(prgCreate(0, 0, 5, 0, 10), nullptr);
    EXPECT_EQ(prgCreate(INT32_MAX - 2, 0, 5, 5, 10), nullptr);  // past the 32-bit coordinates
    EXPECT_EQ(prgCreate(0, INT32_MAX - 2, 5, 5, 10), nullptr);
    sim::heapFailAt(1);
    EXPECT_EQ(prgCreate(0, 0, 5, 5, 10), nullptr);
    prgFree(nullptr);
    // More marks than a bar shows: the first PRG_MAX_MARKS.
    bar = prgCreate(0, 0, 100, 5, 100);
    ASSERT_NE(bar, nullptr);
    std::vector<std::int32_t> many(PRG_MAX_MARKS + 4);
    for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<std::int32_t>(99 - k);
    prgSetMarks(bar, many.data(), static_cast<std::int32_t>(many.size()), kMark);
    EXPECT_EQ(bar->markCount, PRG_MAX_MARKS);
    EXPECT_EQ(bar->marks[0], 99 - PRG_MAX_MARKS + 1);
    EXPECT_EQ(bar->marks[PRG_MAX_MARKS - 1], 99);
}

}  // namespace

namespace {

// Steps forward and back, over marks, from colours and from images: no
// pixel of a step shows anything but what it showed before or after.
TEST_F(PrgTest, AStepHasNoFlickeringPixel) {
    Image* done = grCreateImage(100, 6, 0x8000 | 0x03E0);
    Image* rest = grCreateImage(100, 6, 0x8000 | 0x0010);
    ASSERT_TRUE(done != nullptr && rest != nullptr);
    for (int images = 0; images < 2; ++images) {
        bar = prgCreate(50, 40, 100, 6, 1000);
        ASSERT_NE(bar, nullptr);
        if (images == 1) prgSetImages(bar, done, rest);
        const std::int32_t marks[] = {250, 500, 505};
        prgSetMarks(bar, marks, 3, kMark);
        sim::Flicker flicker;
        flicker.attach();
        prgDraw(bar);
        flicker.endOfPass();
        for (std::int32_t position : {10, 20, 240, 260, 510, 490, 1000, 0, 999})
        {
            prgSetPosition(bar, position);
            flicker.endOfPass();
        }
        flicker.detach();
        EXPECT_EQ(flicker.figures().flickering, 0u) << images << ": " << flicker.summary();
        EXPECT_GT(flicker.figures().changed, 0u);
        prgFree(bar);
        bar = nullptr;
    }
    grDeleteImage(done);
    grDeleteImage(rest);
}

}  // namespace
