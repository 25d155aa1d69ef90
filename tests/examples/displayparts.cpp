// displayparts.h's usage example: the part of a 40 x 40 square at the
// display's bottom right corner that is on it, a pixel put inside it seen
// by the part's compare and, until the shadow takes the part, by the
// whole-display one; a pixel put outside every part seen by the latter only.
#include "displayparts.h"
#include "grprim.h"
#include "testkit.h"

namespace {

using DisplaypartsExample = testkit::SimTest;

TEST_F(DisplaypartsExample, APixelInsideIsSeenByThePartAndOneOutsideByTheShadow) {
    grOpen(720, 576);
#include "examples/displayparts.inc"
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(part.x0, 700);
    EXPECT_EQ(part.y0, 570);
    EXPECT_EQ(part.x1, 720);
    EXPECT_EQ(part.y1, 576);
    EXPECT_EQ(before.size(), 20u * 6u);
    EXPECT_TRUE(changed);
    EXPECT_TRUE(outside);
    EXPECT_TRUE(clean);

    // Outside the part: the part's compare and the shadow's in the part miss it; the whole display's does not.
    std::vector<std::uint16_t> now;
    displayparts::save(parts, now);
    grSetPixel(699, 575, 0x801F);
    EXPECT_TRUE(displayparts::holds(parts, now));
    EXPECT_TRUE(displayparts::shadowHolds(parts));
    EXPECT_FALSE(displayparts::shadowIsDisplay());

    // Put back, the part compares equal again.
    grSetPixel(710, 572, 0);
    EXPECT_FALSE(displayparts::shadowHolds(parts));
    displayparts::restore(parts, now);
    EXPECT_TRUE(displayparts::holds(parts, now));
    EXPECT_TRUE(displayparts::shadowHolds(parts));
}

TEST(DisplaypartsOnDisplay, ClipsAnyPositionAndSize) {
    struct Case {
        std::int64_t x, y, w, h;
        bool on;
        displayparts::Rect part;
    } cases[] = {
        {-5, -3, 10, 10, true, {0, 0, 5, 7}},
        {0, 0, 720, 576, true, {0, 0, 720, 576}},
        {-10, 0, 10, 5, false, {}},
        {720, 0, 1, 1, false, {}},
        {0, 576, 1, 1, false, {}},
        {5, 5, 0, 3, false, {}},
        {2147483647, 0, 2147483647, 1, false, {}},
        {-2147483648LL, 10, 4294967295LL, 1, true, {0, 10, 720, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << " x " << c.h);
        displayparts::Rect part{-1, -1, -1, -1};
        ASSERT_EQ(displayparts::onDisplay(c.x, c.y, c.w, c.h, &part), c.on);
        if (!c.on) continue;
        EXPECT_EQ(part.x0, c.part.x0);
        EXPECT_EQ(part.y0, c.part.y0);
        EXPECT_EQ(part.x1, c.part.x1);
        EXPECT_EQ(part.y1, c.part.y1);
    }
}

}  // namespace
