// Off-screen surfaces: what creation refuses, showing and grabbing exactly
// their rectangle on every edge, moving, the pixels beyond them left out, and
// the library's drawing into a surface against the same drawing on the
// display read back over the surface's rectangle.
#include "backendkit.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "hw.h"
#include "lstprim.h"
#include "menprim.h"
#include "remote_keys.h"
#include "simflicker.h"
#include "srfprim.h"
#include "testkit.h"
#include "ttyprim.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace backendkit;

// A size to hand to grOpen, so that showing can be tested both on a screen as large as the display
// and on a smaller one.
struct Screen {
    std::int32_t w, h;
};

// Each test starts with drawing going to the display through a screen of 720 x 576. srfEnd runs at
// both ends because a failed ASSERT leaves a test before its own srfEnd, and the next drawing
// would otherwise still go into that test's surface.
class SrfTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        srfEnd();
        grOpen(720, 576);
    }
    void TearDown() override {
        srfEnd();
        SimTest::TearDown();
    }
};

// A value of its own for every pixel of the surface.
void number(Surface* s) {
    // The top bit is set in every value and the rest runs from 0 to 0x7FFE, so 0xFFFF does not
    // occur. Row 2, column 3 gives 2 * 131 + 3 * 7 = 283, stored as 0x811B. Neighbours differ by 7
    // across and 131 down, so a copy that is one pixel or one row off shows up.
    for (std::int32_t j = 0; j < s->height; ++j)
        for (std::int32_t i = 0; i < s->width; ++i)
            s->rows[j][i] = static_cast<std::uint16_t>(0x8000 | (j * 131 + i * 7) % 0x7FFF);
}

// The painted display, row after row, as sim::displaySnapshot has it.
const std::vector<std::uint16_t>& paintedDisplay() {
    // Made on the first call by a drawing that draws nothing, then kept for the rest of the run.
    static const std::vector<std::uint16_t> display = displayAfter([] {});
    return display;
}

// Takes display coordinates, not the surface's own: with the surface at (100, 50), pixel (103, 52)
// is rows[2][3]. Nothing is checked, so the caller must stay within the surface's rectangle.
std::uint16_t surfacePixel(const Surface* s, std::int32_t x, std::int32_t y) { return s->rows[y - s->y][x - s->x]; }

// Right and bottom edges are exclusive, so a zero or negative size contains nothing. The sums are
// made in 64 bits because some rectangles here reach the ends of the 32-bit range, where x + width
// could overflow.
bool inside(const GrRect& r, std::int64_t x, std::int64_t y) {
    return x >= r.x && x < std::int64_t{r.x} + r.width && y >= r.y && y < std::int64_t{r.y} + r.height;
}

std::string rectName(const GrRect& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return out.str();
}

TEST_F(SrfTest, CreationRefusesWhatItCannotHoldAndKeepsNothing) {
    // The right and bottom edges must themselves fit 32 bits. A surface at big - 10 with width 10
    // ends exactly at big and is made below, while one at big with width 1 would end one further
    // and is refused. 70000 x 70000 is 4.9 thousand million pixels, and a width of big is refused
    // even with no rows.
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const GrRect refused[] = {{0, 0, -1, 10}, {0, 0, 10, -1}, {0, 0, 70000, 70000}, {0, 0, big, 2}, {0, 0, big, 0},
                              {big - 5, 0, 10, 10}, {0, big - 5, 10, 10}, {big, 0, 1, 1}};
    // The count is taken before the refusals and must not move, so a bad rectangle has to be
    // turned down before any memory is asked for.
    const std::uint64_t requests = sim::heapRequests();
    for (const GrRect& r : refused) EXPECT_EQ(srfCreate(r.x, r.y, r.width, r.height), nullptr) << rectName(r);
    EXPECT_EQ(sim::heapRequests(), requests);
    srfFree(nullptr);
    // Any size, the display's and larger, odd widths; rows aligned and stride apart.
    const GrRect made[] = {{0, 0, 0, 0}, {3, 4, 0, 5}, {3, 4, 5, 0}, {0, 0, 1, 1}, {-9, 7, 3, 2},
                           {0, 0, 720, 576}, {-1, -1, 723, 579}, {big - 10, big - 3, 10, 3}};
    // Empty surfaces are real ones too: 0 x 0 gives a surface, not null, so null from srfCreate
    // means refusal or lack of memory and not emptiness.
    for (const GrRect& r : made) {
        Surface* s = srfCreate(r.x, r.y, r.width, r.height);
        ASSERT_NE(s, nullptr) << rectName(r);
        EXPECT_EQ(s->x, r.x);
        EXPECT_EQ(s->y, r.y);
        EXPECT_EQ(s->width, r.width);
        EXPECT_EQ(s->height, r.height);
        // The stride is the width rounded up to an even count of pixels: 3 becomes 4, 723 becomes
        // 724 and 720 stays. At two bytes a pixel each row is then a multiple of four bytes, which
        // keeps every row aligned once the first one is.
        EXPECT_EQ(s->stride, (r.width + 1) & ~1) << rectName(r);
        for (std::int32_t k = 0; k < r.height; ++k) {
            EXPECT_EQ(s->rows[k], s->pixels + k * s->stride);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s->rows[k]) % 4, 0u);
        }
        srfFree(s);
    }
    // Whichever request is refused, a surface is whole or null, nothing live.
    std::uint64_t built = 0;
    // The body runs with requests refused, so it must accept null as a proper outcome. It counts
    // the surfaces that came out whole and frees them at once, leaving nothing allocated behind
    // either way.
    const std::uint64_t n = testkit::sweepAllocations("surface", [&](std::uint64_t, std::uint64_t) {
        Surface* s = srfCreate(10, 20, 33, 7);
        if (s == nullptr) return;
        ++built;
        srfFree(s);
    });
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(built, 1u);
    // In the caller's memory: what srfBytes asks for, refused as srfCreate refuses.
    EXPECT_EQ(srfBytes(-1, 1), 0u);
    // Zero is the answer for a refused size, which is why an empty surface asks for one byte: a
    // caller can then tell the two apart.
    EXPECT_EQ(srfBytes(70000, 70000), 0u);
    EXPECT_EQ(srfBytes(0, 0), 1u);
    // Three row pointers, then three rows of stride 6 at two bytes a pixel. With 8-byte pointers
    // that is 24 + 36 = 60 bytes.
    EXPECT_EQ(srfBytes(5, 3), 3 * sizeof(std::uint16_t*) + 3 * 6 * 2);
    // A vector of pointers rather than of bytes, so that the block is aligned for the row pointers
    // placed at its start. The memory stays the vector's and the Surface is a local, so there is
    // no srfFree for them.
    std::vector<std::uint16_t*> block(64);
    Surface s{};
    // Columns from big - 2, five wide, would end beyond 32 bits. The refusal leaves rows null, as
    // it was.
    EXPECT_FALSE(srfInit(&s, big - 2, 0, 5, 3, block.data()));
    EXPECT_EQ(s.rows, nullptr);
    ASSERT_TRUE(srfInit(&s, 7, 8, 5, 3, block.data()));
    EXPECT_EQ(s.stride, 6);
    EXPECT_EQ(reinterpret_cast<void*>(s.rows), reinterpret_cast<void*>(block.data()));
    // Row 2 starts two strides of 6 into the pixels, not two widths of 5.
    EXPECT_EQ(s.rows[2], s.pixels + 12);
    // The surface covers columns 7 to 11 and rows 8 to 10. So (11, 10) is its last pixel and takes
    // the cleared colour, and (12, 10) is the first one beyond it and keeps the display's.
    sim::displayFill(0x1111);
    srfBegin(&s);
    grClearScreen(0x2222);
    srfEnd();
    srfShow(&s);
    EXPECT_EQ(sim::displayPixel(11, 10), 0x2222);
    EXPECT_EQ(sim::displayPixel(12, 10), 0x1111);
}

// Places across every edge and corner of the screen, beyond it, around it,
// and a screen opened smaller than the display.
const GrRect kPlaces[] = {{100, 50, 37, 21}, {-13, -7, 40, 30}, {700, 560, 40, 30}, {-5, 300, 20, 9},
                          {300, -4, 9, 20},  {710, 10, 30, 5},   {10, 570, 5, 30},  {-20, 200, 800, 16},
                          {-30, -30, 790, 640}, {720, 0, 10, 10}, {0, 576, 10, 10}, {-10, -10, 10, 10},
                          {0, 0, 720, 576},  {719, 575, 1, 1},   {6, 6, 0, 4}};

// Goes through every combination of screen, surface and part, and compares the whole display each
// time, so a pixel written outside the rectangle is caught as surely as one left out inside it.
TEST_F(SrfTest, ShowWritesItsRectangleOnTheScreenAndNothingElse) {
    for (const Screen& screen : {Screen{720, 576}, Screen{301, 200}}) {
        grOpen(screen.w, screen.h);
        const GrRect onScreen{0, 0, screen.w, screen.h};
        for (const GrRect& r : kPlaces) {
            Surface* s = srfCreate(r.x, r.y, r.width, r.height);
            ASSERT_NE(s, nullptr);
            number(s);
            // The whole surface, then parts of it: across its edges, one
            // pixel, empty and negative sizes.
            const GrRect parts[] = {r,
                                    {r.x - 3, r.y + 2, 9, 5},
                                    {r.x + r.width - 4, r.y + r.height - 2, 10, 10},
                                    {r.x + 1, r.y + 1, 1, 1},
                                    {r.x, r.y, 0, 5},
                                    {r.x, r.y, 5, -2},
                                    {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}};
            for (const GrRect& part : parts) {
                // Painted afresh for each part, or pixels shown by the part before would pass for
                // this one's.
                paintDisplay();
                // Told apart by address, not by value: only the first element stands for the whole
                // surface and goes through srfShow.
                if (&part == parts)
                    srfShow(s);
                else
                    srfShowRect(s, part.x, part.y, part.width, part.height);
                const auto after = sim::displaySnapshot();
                // The first wrong pixel ends both loops, so a failure reports one place and not
                // hundreds of thousands.
                std::string wrong;
                for (std::int32_t y = 0; y < TAP_SCREEN_HEIGHT && wrong.empty(); ++y)
                    for (std::int32_t x = 0; x < TAP_SCREEN_WIDTH && wrong.empty(); ++x) {
                        // A pixel changes only where surface, part and opened screen overlap. The
                        // part starting at the lowest 32-bit value with the greatest size ends at
                        // column -2 and row -2, so it must show nothing, though its sums come from
                        // the ends of the range.
                        const bool shown = inside(r, x, y) && inside(part, x, y) && inside(onScreen, x, y);
                        const std::uint16_t want = shown ? surfacePixel(s, x, y) : paintedRow(y)[x];
                        if (after[std::size_t(y) * TAP_SCREEN_WIDTH + std::size_t(x)] != want)
                            wrong = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    }
                EXPECT_EQ(wrong, "") << "surface " << rectName(r) << ", part " << rectName(part) << ", screen "
                                     << screen.w << " x " << screen.h;
            }
            srfFree(s);
        }
    }
}

// Showing writes every pixel of its rectangle once, with its last value.
TEST_F(SrfTest, ShowWritesEachPixelOnce) {
    // The display is painted while no Flicker is attached, here and at the end of each round, so
    // the painting does not enter the figures.
    paintDisplay();
    for (const GrRect& r : kPlaces) {
        Surface* s = srfCreate(r.x, r.y, r.width, r.height);
        ASSERT_NE(s, nullptr);
        number(s);
        sim::Flicker flicker;
        flicker.attach();
        srfShow(s);
        srfShowRect(s, r.x + 1, r.y + 2, 3, 4);  // again, with the same values
        flicker.endOfPass();
        flicker.detach();
        // The overlap of the surface with the display. For the place at (-13, -7), 40 x 30, it is
        // 27 columns by 23 rows, or 621 pixels.
        const std::int64_t w = std::min<std::int64_t>(std::int64_t{r.x} + r.width, 720) - std::max(r.x, 0);
        const std::int64_t h = std::min<std::int64_t>(std::int64_t{r.y} + r.height, 576) - std::max(r.y, 0);
        const std::int64_t shown = w > 0 && h > 0 ? w * h : 0;
        // The second showing covers three columns from r.x + 1 and four rows from r.y + 2, hence
        // the ends at + 4 and + 6, cut to the surface and the display.
        const std::int64_t wx = std::min<std::int64_t>({std::int64_t{r.x} + 4, std::int64_t{r.x} + r.width, 720}) -
                                std::max(r.x + 1, 0);
        const std::int64_t wy = std::min<std::int64_t>({std::int64_t{r.y} + 6, std::int64_t{r.y} + r.height, 576}) -
                                std::max(r.y + 2, 0);
        // Both factors must be positive, since two negative ones multiply to a positive count. At
        // (-13, -7) they are -9 and -1, which would add 9 pixels where none is shown.
        const std::int64_t again = wx > 0 && wy > 0 ? wx * wy : 0;
        // Rewriting counts as writing: the surface at (100, 50), 37 x 21, gives 777 + 12 = 789. As
        // the 12 repeated pixels get the value they already had, the other two figures must stay
        // at zero.
        EXPECT_EQ(flicker.figures().written, std::uint64_t(shown + again)) << rectName(r);
        EXPECT_EQ(flicker.figures().flickering, 0u) << rectName(r);
        EXPECT_EQ(flicker.figures().unseen, 0u) << rectName(r);
        srfFree(s);
        paintDisplay();
    }
}

TEST_F(SrfTest, GrabTakesWhatTheDisplayShowsAndKeepsTheRest) {
    paintDisplay();
    const GrRect onScreen{0, 0, 720, 576};
    for (const GrRect& r : kPlaces) {
        Surface* s = srfCreate(r.x, r.y, r.width, r.height);
        ASSERT_NE(s, nullptr);
        // The numbering is renewed for each round because the whole grab has replaced it. The
        // second surface gets the same numbers and is never grabbed into, so it holds what the
        // pixels outside the grab must still be.
        for (const bool whole : {true, false}) {
            number(s);
            Surface* reference = srfCreate(r.x, r.y, r.width, r.height);
            ASSERT_NE(reference, nullptr);
            number(reference);
            // The part starts one row above the surface, so at most three of its four rows can
            // land in it.
            const GrRect part = whole ? r : GrRect{r.x + 2, r.y - 1, 7, 4};
            if (whole)
                srfGrab(s);
            else
                srfGrabRect(s, part.x, part.y, part.width, part.height);
            for (std::int32_t j = 0; j < r.height; ++j)
                for (std::int32_t i = 0; i < r.width; ++i) {
                    const std::int32_t x = r.x + i, y = r.y + j;
                    const bool grabbed = inside(part, x, y) && inside(onScreen, x, y);
                    ASSERT_EQ(s->rows[j][i], grabbed ? paintedRow(y)[x] : reference->rows[j][i])
                        << rectName(r) << " at (" << x << ", " << y << ")" << (whole ? "" : ", a part");
                }
            srfFree(reference);
        }
        srfFree(s);
    }
    // Grabbing only reads: after all the places the display still holds the pattern painted once
    // at the start.
    EXPECT_EQ(firstDifference(sim::displaySnapshot(), paintedDisplay()), "");
}

TEST_F(SrfTest, AMovedSurfaceKeepsItsPixelsAndTakesTheDrawing) {
    Surface* s = srfCreate(10, 10, 20, 10);
    ASSERT_NE(s, nullptr);
    // Done before srfBegin, so it reaches the display: a pixel that reads 0 later is one the
    // surface did not cover.
    grFillRect(0, 0, 720, 576, 0);
    srfBegin(s);
    grClearScreen(0x8001);
    // Moved while it is the target. The clip must follow without another srfBegin, otherwise
    // drawing would still be cut to the old place.
    srfMove(s, 400, 300);
    EXPECT_EQ(grGetClip()->x, 400);
    // Column 405 is column 5 of the moved surface, and the ten rows fill its full height, so (405,
    // 309) holds this colour and its neighbour the cleared one.
    grFillRect(405, 300, 1, 10, 0x8002);  // drawn where the surface now is
    grFillRect(15, 10, 1, 10, 0x8003);    // where it was: left out
    srfEnd();
    srfShow(s);
    EXPECT_EQ(sim::displayPixel(400, 300), 0x8001);
    EXPECT_EQ(sim::displayPixel(405, 309), 0x8002);
    EXPECT_EQ(sim::displayPixel(406, 309), 0x8001);
    EXPECT_EQ(sim::displayPixel(15, 10), 0);
    EXPECT_EQ(sim::displayPixel(419, 309), 0x8001);
    EXPECT_EQ(sim::displayPixel(420, 309), 0);
    // Cut to the 32-bit coordinates.
    srfMove(s, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    // The position is pulled back by the size so that the right and bottom edges end exactly at
    // the largest value, the same limit creation keeps.
    EXPECT_EQ(s->x, std::numeric_limits<std::int32_t>::max() - 20);
    EXPECT_EQ(s->y, std::numeric_limits<std::int32_t>::max() - 10);
    srfFree(s);
}

// Drawing clipped to a part of the surface: what lies beyond it is left as it was.
TEST_F(SrfTest, DrawingIntoARectOfTheSurfaceLeavesTheRestAlone) {
    Surface* s = srfCreate(100, 100, 40, 20);
    ASSERT_NE(s, nullptr);
    srfBegin(s);
    grClearScreen(0x8001);
    // The rect asks for rows 95 to 104 but the surface starts at row 100, so the clip is the
    // overlap and is five rows high.
    srfBeginRect(s, 110, 95, 10, 10);  // columns 110 ... 119, rows 100 ... 104
    EXPECT_EQ(grGetClip()->x, 110);
    EXPECT_EQ(grGetClip()->y, 100);
    EXPECT_EQ(grGetClip()->width, 10);
    EXPECT_EQ(grGetClip()->height, 5);
    // Clearing fills the clip and not the whole surface. The fill after it covers the same pixels,
    // so this colour would remain only if the clearing had gone beyond the rect, where 0x8001 is
    // expected.
    grClearScreen(0x8002);
    grFillRect(0, 0, 720, 576, 0x8003);  // the rect alone again
    grSetPixel(105, 101, 0x8004);        // outside: left out
    // A rect that misses the surface must give an empty clip that drops all drawing, and not fall
    // back to the whole surface or the display.
    srfBeginRect(s, 500, 500, 10, 10);   // nothing of the surface
    EXPECT_EQ(grGetClip()->width, 0);
    grClearScreen(0x8005);
    grSetPixel(500, 500, 0x8005);
    srfEnd();
    for (std::int32_t y = 100; y < 120; ++y)
        for (std::int32_t x = 100; x < 140; ++x)
            ASSERT_EQ(surfacePixel(s, x, y), x >= 110 && x < 120 && y < 105 ? 0x8003 : 0x8001) << x << ", " << y;
    srfFree(s);
}

// Pixels, the screen's size and the clip while a surface is the target; a
// freed target gives the drawing back to the display.
TEST_F(SrfTest, PixelsBeyondTheSurfaceAreLeftOutAndTheScreenKeepsItsSize) {
    // Small enough that each pixel can be checked: columns 50 to 53 and rows 60 to 62.
    Surface* s = srfCreate(50, 60, 4, 3);
    ASSERT_NE(s, nullptr);
    sim::displayFill(0x1111);
    srfBegin(s);
    EXPECT_EQ(srfTarget(), s);
    grClearScreen(0x2222);
    EXPECT_EQ(grGetScreenX(), 720);
    EXPECT_EQ(grGetScreenY(), 576);
    EXPECT_EQ(grGetClip()->x, 50);
    EXPECT_EQ(grGetClip()->y, 60);
    EXPECT_EQ(grGetClip()->width, 4);
    EXPECT_EQ(grGetClip()->height, 3);
    // The last pixel of the surface, with a colour wider than 16 bits: only the low 16 are kept,
    // so it reads back as 0x3333.
    grSetPixel(53, 62, 0x13333);
    // One step beyond each of the four edges, then far off, then the lowest 32-bit column, from
    // which subtracting the surface's x would overflow.
    for (const auto& [x, y] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {49, 60}, {54, 60}, {50, 59}, {50, 63}, {0, 0}, {-1, -1}, {std::numeric_limits<std::int32_t>::min(), 60}})
        grSetPixel(x, y, 0x4444);
    EXPECT_EQ(grGetPixel(53, 62), 0x3333);
    EXPECT_EQ(grGetPixel(50, 60), 0x2222);
    // Reading beyond the surface gives 0 and not the 0x1111 that the display holds there.
    EXPECT_EQ(grGetPixel(49, 60), 0);
    EXPECT_EQ(grGetPixel(54, 62), 0);
    for (std::int32_t j = 0; j < 3; ++j)
        for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(s->rows[j][i], i == 3 && j == 2 ? 0x3333 : 0x2222);
    EXPECT_EQ(sim::displaySnapshot(), std::vector<std::uint16_t>(720 * 576, 0x1111));
    // Freed while still the target, without srfEnd: the target must become null and the clip the
    // full screen again, or the next pixel would be written into freed memory.
    srfFree(s);
    EXPECT_EQ(srfTarget(), nullptr);
    EXPECT_EQ(grGetClip()->width, 720);
    grSetPixel(0, 0, 0x5555);
    EXPECT_EQ(sim::displayPixel(0, 0), 0x5555);
}

// Drawing into a surface that holds what the display shows under it leaves
// in it what the same drawing leaves on the display there, and leaves the
// display as it was: every operation of the library, through both back ends
// (the build's), on surfaces across every edge, around the screen, wholly off it.
class SrfDrawing : public SrfTest {
protected:
    // Both fonts come from one picture with twelve cells for the twelve characters, and it is
    // deleted once they are converted. They differ in that one lets its background colour through.
    // The wide image is five pixels larger than the display each way, so put at (-3, -2) it still
    // covers all of it.
    void SetUp() override {
        SrfTest::SetUp();
        Image* picture = fontkit::picture(fontkit::columnsOf({3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 2}), 9);
        ASSERT_NE(picture, nullptr);
        opaque = fntConvertImage2Font(picture, "E0123456789 ");
        clear = fntConvertImage2Font(picture, "E0123456789 ");
        grDeleteImage(picture);
        ASSERT_TRUE(opaque != nullptr && clear != nullptr);
        fntSetFontTransparency(clear, 1, fontkit::kBg);
        solid = randomImage(31, 17, false, 0, 3);
        keyed = randomImage(40, 23, true, 0x8010, 4);
        wide = randomImage(725, 581, true, 0x7C00, 5);
        ASSERT_TRUE(solid != nullptr && keyed != nullptr && wide != nullptr);
    }
    void TearDown() override {
        fntFreeFontMemory(opaque);
        fntFreeFontMemory(clear);
        solid.reset();
        keyed.reset();
        wide.reset();
        SrfTest::TearDown();
    }
    // Owned by the fixture through plain pointers, so TearDown has to free them itself, before the
    // base class's own teardown.
    Font* opaque = nullptr;
    Font* clear = nullptr;
    ImagePtr solid, keyed, wide;
};

// Supplies the list's cells. Column 1 is an image for even entries and nothing for odd ones, taken
// from the context pointer. The other column is text written into the caller's buffer: entry 3
// gives "E21". The loop runs up to and including size() so that the closing zero is copied as
// well.
Image* listEntry(void* context, std::int32_t n, std::int32_t column, char* text) {
    if (column == 1) return n % 2 == 0 ? static_cast<Image*>(context) : nullptr;
    const std::string s = "E" + std::to_string(n * 7);
    for (std::size_t k = 0; k <= s.size(); ++k) text[k] = s[k];
    return nullptr;
}

// Each drawing runs once on the freshly painted display for reference, then once into a surface at
// each place. It therefore has to be repeatable: whatever it creates or sets up, it does so within
// itself, and it leaves nothing behind that would change the next run.
TEST_F(SrfDrawing, LeavesInTheSurfaceWhatTheDisplayShowsAfterTheSameDrawing) {
    // Constants, which the drawings use without capturing them (clang warns of a capture not needed).
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    // Plain pointers for the lambdas to copy; the fixture keeps ownership and outlives every
    // drawing.
    Image* s1 = solid.get();
    Image* k1 = keyed.get();
    Image* w1 = wide.get();
    const std::vector<std::pair<std::string, std::function<void()>>> drawings = {
        {"clear", [] { grClearScreen(0x12345); }},
        {"fills",
         [] {
             grFillRect(-5, -5, 30, 20, 0x801F);
             grFillRect(690, 100, 100, 50, 0x83E0);
             // The fill at (101, 49) overshoots the first place by one row above and below but
             // stays within its columns.
             grFillRect(101, 49, 35, 23, 0xFC00);
             // Lowest start plus greatest width ends left of column 0, so an overflow in the
             // clipping would show as a stripe at row 300.
             grFillRect(lo, 300, hi, 3, 0x8421);
             grFillRect(200, 200, -5, 10, 0x8888);
         }},
        {"puts",
         [s1, k1, w1] {
             grPutImage(-3, -2, w1);
             // Two diagonals of images, one going right and one left, cross each other and leave
             // the display at its edges, so both the order of puts and the cutting matter.
             for (std::int32_t k = 0; k < 12; ++k) {
                 grPutImage(-20 + 67 * k, -9 + 53 * k, s1);
                 grPutImage(700 - 61 * k, -11 + 55 * k, k1);
             }
             grPutImage(99, 48, k1);
             grPutImage(705, 565, s1);
         }},
        {"parts",
         [s1, k1, w1] {
             // The parts begin before their image, run past its end, or both, so the source has to
             // be cut together with the destination.
             grPutImagePart(95, 45, w1, 300, 200, 50, 30);
             grPutImagePart(-10, 560, k1, 5, -3, 30, 40);
             grPutImagePart(698, -5, s1, -4, 2, 100, 100);
             grPutImagePart(lo, lo, w1, lo, lo, hi, hi);
             grPutImagePart(100, 50, k1, 0, 0, 7, 7);
         }},
        {"lists",
         [s1, k1] {
             // Offsets from the left of the display for one row of images. The image at 0 is 40
             // wide and the next starts at 25, so their order shows, and the one at 700 is cut by
             // the right edge. The same row is put at three heights, two of them across the top
             // and bottom edges.
             const ImagePlace places[] = {{-30, s1}, {0, k1}, {25, s1}, {90, k1}, {101, s1}, {130, k1}, {700, s1}};
             grPutImages(48, places, 7);
             grPutImages(-10, places, 7);
             grPutImages(566, places, 7);
         }},
        {"pixels",
         [] {
             for (std::int32_t k = 0; k < 64; ++k) grSetPixel((k * 97) % 720, (k * 61) % 576, 0x8000 | k * 5);
             // The first pixel of the first place, and then the display's last pixel, which is a
             // place of its own of 1 x 1.
             grSetPixel(100, 50, 0x7FFF);
             grSetPixel(719, 575, 0x7FFE);
         }},
        {"text",
         [this] {
             fntDrawString(opaque, -7, -3, "E0123 456789");
             fntDrawString(clear, 95, 52, "E9876543210");
             fntDrawString(opaque, 650, 570, "E12345");
             fntDrawStringFixed(clear, 690, 205, "E0 0E");
             fntDrawStringFixed(opaque, 98, 60, "123");
         }},
        {"console",
         [this] {
             // Set up and positioned inside the drawing, so that each run starts printing from the
             // same cell.
             ttyInit(opaque);
             ttyLocate(10, 3);
             for (int k = 0; k < 30; ++k) ttyPrint("E0123456789 E9876543210\n 0123 4567 89 E");
         }},
        {"menu",
         [this, s1, k1] {
             // Built, drawn and released in every run. The items are removed before the menu's own
             // memory is freed.
             Menu* m = menuCreateMenu("m");
             menuAddItem(m, "a", 96, 46, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, s1, nullptr, 0);
             menuAddItem(m, "a", 96, 46, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, k1, nullptr, 0);
             menuAddItem(m, "a", 100, 52, 1, MENU_TRIGGER_NONE, MENU_CONTENT_TEXT, clear, "E01", 0);
             menuAddItem(m, "b", 690, 560, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, k1, nullptr, 0);
             menuAddItem(m, "b", -5, -5, 2, MENU_TRIGGER_COLD, MENU_CONTENT_TEXT, opaque, "E23", 0);
             menuSetKeyPath(m, 0, -1, 1, -1, -1);
             menuDoMenu(m, -1, -1, 2);
             menuRemoveAll(m);
             TAP_MemFree(m);
         }},
        {"list",
         [this, s1, k1] {
             const ListColumn columns[] = {{MENU_CONTENT_TEXT, 3, 1, opaque}, {MENU_CONTENT_IMAGE, 20, 2, nullptr}};
             // A new list each time, so the keys move through the same states in every run and the
             // redraws after them can be compared.
             ListView* v = lstCreateList(90, 40, 5, 14, s1, k1, columns, 2, listEntry, k1, 40);
             lstDoList(v, 0);
             lstDoList(v, RKEY_DOWN);
             lstDoList(v, RKEY_CH_DOWN);
             lstDoList(v, RKEY_UP);
             lstFreeList(v);
         }},
    };
    for (const auto& [name, draw] : drawings) {
        paintDisplay();
        draw();
        const std::vector<std::uint16_t> onDisplay = sim::displaySnapshot();
        for (const GrRect& r : kPlaces) {
            // The grab has to see the same painted pattern the reference drawing started from,
            // since transparent images and fonts leave some of it visible.
            paintDisplay();
            Surface* s = srfCreate(r.x, r.y, r.width, r.height);
            ASSERT_NE(s, nullptr);
            srfGrab(s);
            srfBegin(s);
            draw();
            srfEnd();
            // Checked after srfEnd, against the untouched pattern: a drawing that reached the
            // display as well as the surface fails here even if the surface is right.
            ASSERT_EQ(firstDifference(sim::displaySnapshot(), paintedDisplay()), "")
                << name << " into " << rectName(r) << " reached the display";
            std::string wrong;
            for (std::int32_t y = r.y; y < r.y + r.height && wrong.empty(); ++y)
                for (std::int32_t x = r.x; x < r.x + r.width && wrong.empty(); ++x) {
                    // Pixels off the display have no reference to compare with. For the places
                    // wholly outside it, what remains is the check that the display was not
                    // touched.
                    if (x < 0 || y < 0 || x >= TAP_SCREEN_WIDTH || y >= TAP_SCREEN_HEIGHT) continue;
                    const std::uint16_t want = onDisplay[std::size_t(y) * TAP_SCREEN_WIDTH + std::size_t(x)];
                    if (surfacePixel(s, x, y) != want) {
                        std::ostringstream out;
                        out << "(" << x << ", " << y << "): " << std::hex << surfacePixel(s, x, y) << " against "
                            << want;
                        wrong = out.str();
                    }
                }
            EXPECT_EQ(wrong, "") << name << " into " << rectName(r);
            srfFree(s);
        }
    }
}

// Beyond the display a surface holds what is drawn there too: a fill and a
// put across the display's edges, in a surface around it.
TEST_F(SrfDrawing, DrawsBeyondTheDisplayWithinTheSurface) {
    Surface* s = srfCreate(-40, -30, 800, 640);
    ASSERT_NE(s, nullptr);
    srfBegin(s);
    grClearScreen(0x8001);
    // The surface begins at (-40, -30), so what is left of this fill is columns -40 to -31 and
    // rows -30 to -21, ten by ten pixels.
    grFillRect(-50, -50, 20, 30, 0x8002);   // columns -50 ... -31, rows -50 ... -21: a corner
    // The image is 31 x 17, of which 20 columns and 10 rows fit before the surface ends.
    grPutImage(740, 600, solid.get());      // from (740, 600), cut at (760, 610)
    srfEnd();
    for (std::int32_t y = -30; y < 610; ++y)
        for (std::int32_t x = -40; x < 760; ++x) {
            std::uint16_t want = 0x8001;
            if (x < -30 && y < -20) want = 0x8002;
            // The image's own pixel is expected as it is, counted from its corner at (740, 600).
            if (x >= 740 && y >= 600) want = static_cast<std::uint16_t>(grGetPixelOnImage(solid.get(), x - 740, y - 600));
            ASSERT_EQ(surfacePixel(s, x, y), want) << "(" << x << ", " << y << ")";
        }
    srfFree(s);
}

}  // namespace
