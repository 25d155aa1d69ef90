// Screen and image primitives: clipping on every edge (puts, parts, fills), colour-key puts,
// image creation and its failures, clearing.
#include "grprim.h"
#include "testkit.h"

#include <limits>

namespace {

class GrTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
    }
    // An image whose pixel (x, y) is 0x8000 | (y * 64 + x), so a drawn pixel
    // tells which image pixel it came from.
    static Image* numbered(int w, int h) {
        Image* img = grCreateImage(w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) grSetPixelOnImage(img, x, y, 0x8000 | (y * 64 + x));
        return img;
    }
    // Number of display pixels that are not 0.
    static int drawnPixels() {
        int n = 0;
        for (std::uint16_t p : sim::displaySnapshot()) n += p != 0;
        return n;
    }
};

TEST_F(GrTest, ScreenSizeIsWhatWasOpened) {
    EXPECT_EQ(grGetScreenX(), 720);
    EXPECT_EQ(grGetScreenY(), 576);
}

TEST_F(GrTest, PutClipsOnEveryEdge) {
    struct Case {
        int x, y;
        int firstCol, firstRow;  // image pixel drawn at the top-left of the visible part
        int cols, rows;          // size of the visible part
    };
    const Case cases[] = {
        {10, 20, 0, 0, 8, 5},      // wholly inside
        {-3, 20, 3, 0, 5, 5},      // left edge: columns from the fourth on at screen column 0
        {10, -3, 0, 3, 8, 2},      // top edge
        {712, 20, 0, 0, 8, 5},     // right edge reached exactly: whole
        {713, 20, 0, 0, 7, 5},     // one further: loses its last column
        {10, 571, 0, 0, 8, 5},     // bottom edge reached exactly
        {10, 572, 0, 0, 8, 4},     // one further: loses its last row
        {-7, -4, 7, 4, 1, 1},      // top-left corner, one pixel left
        {719, 575, 0, 0, 1, 1},    // bottom-right corner
    };
    for (const Case& c : cases) {
        sim::displayFill(0);
        Image* img = numbered(8, 5);
        grPutImage(c.x, c.y, img);
        const int sx = c.x < 0 ? 0 : c.x, sy = c.y < 0 ? 0 : c.y;
        EXPECT_EQ(drawnPixels(), c.cols * c.rows) << "at " << c.x << "," << c.y;
        EXPECT_EQ(sim::displayPixel(sx, sy), 0x8000 | (c.firstRow * 64 + c.firstCol)) << "at " << c.x << "," << c.y;
        EXPECT_EQ(sim::displayPixel(sx + c.cols - 1, sy + c.rows - 1),
                  0x8000 | ((c.firstRow + c.rows - 1) * 64 + c.firstCol + c.cols - 1))
            << "at " << c.x << "," << c.y;
        grDeleteImage(img);
    }
}

// A part of an image and a fill, clipped to the image and to the screen,
// in both back ends: the part put of the numbered 8 x 5 image, or the fill,
// shows cols x rows pixels from (sx, sy) of the screen, whose first is image
// pixel (firstCol, firstRow).
TEST_F(GrTest, PartAndFillClipOnEveryEdge) {
    const int lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    struct Case {
        int x, y, partX, partY, w, h;
        int screenX, screenY, firstCol, firstRow, cols, rows;  // cols 0: nothing
    };
    const Case cases[] = {
        {10, 20, 2, 1, 3, 2, 10, 20, 2, 1, 3, 2},        // within image and screen
        {10, 20, 0, 0, 8, 5, 10, 20, 0, 0, 8, 5},        // the whole image
        {10, 20, -2, 0, 4, 5, 12, 20, 0, 0, 2, 5},       // left of the image: what exists lands two columns on
        {10, 20, 0, -3, 8, 4, 10, 23, 0, 0, 8, 1},       // above the image
        {10, 20, 6, 3, 10, 10, 10, 20, 6, 3, 2, 2},      // past its right and bottom edges
        {-2, 20, 1, 0, 4, 5, 0, 20, 3, 0, 2, 5},         // the screen's left edge
        {10, -1, 0, 1, 8, 3, 10, 0, 0, 2, 8, 2},         // its top edge
        {716, 573, 0, 0, 8, 5, 716, 573, 0, 0, 4, 3},    // its right and bottom edges
        {719, 575, 7, 4, 1, 1, 719, 575, 7, 4, 1, 1},    // the last pixel
        {10, 20, 8, 0, 3, 3, 0, 0, 0, 0, 0, 0},          // wholly right of the image
        {10, 20, 0, 5, 3, 3, 0, 0, 0, 0, 0, 0},          // wholly below it
        {10, 20, 2, 2, 0, 3, 0, 0, 0, 0, 0, 0},          // empty
        {10, 20, 2, 2, 3, -1, 0, 0, 0, 0, 0, 0},         // negative
        {720, 20, 0, 0, 8, 5, 0, 0, 0, 0, 0, 0},         // right of the screen
        {lo + 20, lo + 20, lo + 10, lo + 10, hi, hi, 10, 10, 0, 0, 8, 5},  // from far off: the whole image at (10, 10)
        {lo, lo, lo, lo, hi, hi, 0, 0, 0, 0, 0, 0},      // a part that ends left of and above the image
        {hi, hi, -5, -5, 8, 8, 0, 0, 0, 0, 0, 0},        // beyond 32-bit coordinates
    };
    void (*const puts[])(std::int32_t, std::int32_t, const Image*, std::int32_t, std::int32_t, std::int32_t, std::int32_t) = {
        grPutImagePartRows, grPutImagePartLegacy, grPutImagePart};
    void (*const fills[])(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) = {
        grFillRectRows, grFillRectLegacy, grFillRect};
    Image* img = numbered(8, 5);
    for (const Case& c : cases) {
        for (auto* put : puts) {
            sim::displayFill(0);
            put(c.x, c.y, img, c.partX, c.partY, c.w, c.h);
            EXPECT_EQ(drawnPixels(), c.cols * c.rows) << "part at " << c.x << "," << c.y;
            if (c.cols == 0) continue;
            for (int j = 0; j < c.rows; ++j)
                for (int i = 0; i < c.cols; ++i)
                    ASSERT_EQ(sim::displayPixel(c.screenX + i, c.screenY + j), 0x8000 | ((c.firstRow + j) * 64 + c.firstCol + i))
                        << "part at " << c.x << "," << c.y;
        }
    }
    // A fill is clipped to the screen alone.
    const Case fillCases[] = {
        {10, 20, 0, 0, 3, 2, 10, 20, 0, 0, 3, 2},    {-2, -3, 0, 0, 5, 5, 0, 0, 0, 0, 3, 2},
        {717, 574, 0, 0, 5, 5, 717, 574, 0, 0, 3, 2}, {lo, lo, 0, 0, hi, hi, 0, 0, 0, 0, 0, 0},
        {lo, 7, 0, 0, hi, 1, 0, 0, 0, 0, 0, 0},     {-1, 7, 0, 0, hi, 1, 0, 7, 0, 0, 720, 1},
        {5, 5, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0},       {5, 5, 0, 0, 4, -4, 0, 0, 0, 0, 0, 0},
        {720, 5, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0},     {0, 0, 0, 0, 720, 576, 0, 0, 0, 0, 720, 576},
    };
    for (const Case& c : fillCases) {
        for (auto* fill : fills) {
            sim::displayFill(0);
            fill(c.x, c.y, c.w, c.h, 0x18421);
            EXPECT_EQ(drawnPixels(), c.cols * c.rows) << "fill at " << c.x << "," << c.y;
            if (c.cols > 0) {
                EXPECT_EQ(sim::displayPixel(c.screenX, c.screenY), 0x8421);
                EXPECT_EQ(sim::displayPixel(c.screenX + c.cols - 1, c.screenY + c.rows - 1), 0x8421);
            }
        }
    }
    // A keyed part leaves the key's pixels as they were.
    grSetImageTransparency(img, 1, 0x8000 | (1 * 64 + 2));
    sim::displayFill(0);
    grPutImagePart(10, 20, img, 1, 1, 3, 2);
    EXPECT_EQ(drawnPixels(), 5);
    EXPECT_EQ(sim::displayPixel(11, 20), 0);
    grDeleteImage(img);
}

// A move of pixels, both back ends: the rows whose source and destination
// both lie on the screen, clipped to its columns, as if all were read first.
TEST_F(GrTest, MoveClipsToTheScreenAndReadsBeforeItWrites) {
    const int lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    struct Case {
        int x, y, w, h, toY;
        int firstX, firstY, cols, rows, toFirstY;  // the source part moved and where its first row goes; cols 0: none
    };
    const Case cases[] = {
        {10, 20, 30, 5, 22, 10, 20, 30, 5, 22},       // down, overlapping
        {10, 20, 30, 5, 17, 10, 20, 30, 5, 17},       // up, overlapping
        {-5, 20, 30, 5, 100, 0, 20, 25, 5, 100},      // the left edge
        {700, 20, 30, 5, 100, 700, 20, 20, 5, 100},   // the right edge
        {10, -3, 30, 6, 100, 10, 0, 30, 3, 103},      // source above the top
        {10, 100, 30, 6, 573, 10, 100, 30, 3, 573},   // destination past the bottom
        {10, 570, 30, 10, 0, 10, 570, 30, 6, 0},      // source past the bottom
        {10, 20, 0, 5, 30, 0, 0, 0, 0, 0},            // empty
        {10, 20, 30, -1, 30, 0, 0, 0, 0, 0},          // negative
        {10, 20, 30, 5, 20, 0, 0, 0, 0, 0},           // onto itself: nothing
        {lo, lo, hi, hi, lo + 10, 0, 0, 0, 0, 0},     // rows lo ... -2 to lo + 10 ...: none on the screen
        {10, 600, 30, 5, 10, 0, 0, 0, 0, 0},          // source below the screen
    };
    void (*const moves[])(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) = {
        grMoveRectRows, grMoveRectLegacy, grMoveRect};
    const auto pattern = [](int x, int y) { return 0x8000 | ((x * 7 + y * 131) & 0x7FFF); };
    for (const Case& c : cases) {
        for (auto* move : moves) {
            for (int y = 0; y < 576; ++y)
                for (int x = 0; x < 720; ++x) grSetPixel(x, y, pattern(x, y));
            move(c.x, c.y, c.w, c.h, c.toY);
            int wrong = 0;
            for (int y = 0; y < 576; ++y)
                for (int x = 0; x < 720; ++x) {
                    const bool moved = c.cols > 0 && x >= c.firstX && x < c.firstX + c.cols && y >= c.toFirstY &&
                                       y < c.toFirstY + c.rows;
                    const int want = moved ? pattern(x, y - c.toFirstY + c.firstY) : pattern(x, y);
                    wrong += sim::displayPixel(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << "move of (" << c.x << ", " << c.y << ", " << c.w << " x " << c.h << ") to row " << c.toY;
        }
    }
}

TEST_F(GrTest, PutWhollyOffScreenDrawsNothing) {
    const int big = std::numeric_limits<std::int32_t>::max();
    const int small = std::numeric_limits<std::int32_t>::min();
    const std::pair<int, int> positions[] = {{720, 0}, {0, 576}, {-8, 0}, {0, -5}, {big, big}, {small, small}, {small, 0}, {0, big}};
    Image* img = numbered(8, 5);
    for (auto [x, y] : positions) grPutImage(x, y, img);
    EXPECT_EQ(drawnPixels(), 0);
    grDeleteImage(img);
}

TEST_F(GrTest, TransparentPutComparesAllThirtyTwoBits) {
    Image* img = grCreateImage(3, 1, 0x12345);
    grSetPixelOnImage(img, 1, 0, 0x2345);   // same low 16 bits as the key, other upper bits
    grSetPixelOnImage(img, 2, 0, 0x8421);
    sim::displayFill(0x7777);
    grSetImageTransparency(img, 1, 0x12345);
    grPutImage(0, 0, img);
    EXPECT_EQ(sim::displayPixel(0, 0), 0x7777);  // the key: skipped
    EXPECT_EQ(sim::displayPixel(1, 0), 0x2345);
    EXPECT_EQ(sim::displayPixel(2, 0), 0x8421);

    grSetImageTransparency(img, 0, 0x12345);     // flag off: every pixel, whatever the key
    grPutImage(0, 0, img);
    EXPECT_EQ(sim::displayPixel(0, 0), 0x2345);
    grDeleteImage(img);
}

TEST_F(GrTest, NewImageHoldsItsFillInAllThirtyTwoBits) {
    Image* img = grCreateImage(4, 3, -0x12345678);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 4);
    EXPECT_EQ(img->height, 3);
    EXPECT_EQ(img->transparent, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(grGetPixelOnImage(img, x, y), -0x12345678) << "(" << x << ", " << y << ")";
    grSetPixelOnImage(img, 3, 2, 0x7FFFFFFF);
    EXPECT_EQ(img->pixels[2 * 4 + 3], 0x7FFFFFFF);
    grDeleteImage(img);
}

TEST_F(GrTest, ZeroSizedImagesAreCreatedPutAndDeleted) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{7, 0}}) {
        Image* img = grCreateImage(w, h, 0xFFFF);
        ASSERT_NE(img, nullptr);
        grPutImage(10, 10, img);
        grDeleteImage(img);
    }
    EXPECT_EQ(drawnPixels(), 0);
}

TEST_F(GrTest, CreateYieldsNullAndKeepsNothingWhenItCannot) {
    EXPECT_EQ(grCreateImage(-1, 5, 0), nullptr);
    EXPECT_EQ(grCreateImage(5, -1, 0), nullptr);
    EXPECT_EQ(grCreateImage(65536, 65536, 0), nullptr);  // 2^34 bytes: does not fit a request
    EXPECT_EQ(grCreateImage(0x7FFFFFFF, 2, 0), nullptr);
    // The record and the pixels.
    EXPECT_EQ(testkit::sweepAllocations("a 10 x 10 image", [](std::uint64_t k, std::uint64_t) {
                  Image* img = grCreateImage(10, 10, 0);
                  EXPECT_EQ(img == nullptr, k != 0);
                  if (img != nullptr) grDeleteImage(img);
              }),
              2u);
    sim::heapSetLimit(1000);
    EXPECT_EQ(grCreateImage(20, 20, 0), nullptr);  // the record fits, the array does not
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
}

TEST_F(GrTest, SetPixelKeepsOnlyTheLowSixteenBits) {
    grSetPixel(3, 4, 0x1ABCD);
    EXPECT_EQ(grGetPixel(3, 4), 0xABCD);
    grSetPixel(3, 5, -2);
    EXPECT_EQ(grGetPixel(3, 5), 0xFFFE);
}

TEST_F(GrTest, ClearScreenFillsTheOpenedSizeOnly) {
    grClearScreen(0x1FFFF);
    EXPECT_EQ(sim::displayPixel(0, 0), 0xFFFF);
    EXPECT_EQ(sim::displayPixel(719, 575), 0xFFFF);
    EXPECT_EQ(drawnPixels(), 720 * 576);
    sim::displayFill(0);
    grOpen(100, 50);
    grClearScreen(0x8001);
    EXPECT_EQ(drawnPixels(), 100 * 50);
    EXPECT_EQ(sim::displayPixel(99, 49), 0x8001);
    EXPECT_EQ(sim::displayPixel(100, 49), 0);
    grOpen(720, 576);
}

TEST_F(GrTest, PutAndClearBeforeOpenDrawNothing) {
    grOpen(0, 0);  // the size as it stands before the first open
    Image* img = numbered(4, 4);
    grPutImage(0, 0, img);
    grClearScreen(0xFFFF);
    EXPECT_EQ(drawnPixels(), 0);
    grDeleteImage(img);
    grOpen(720, 576);
}

TEST_F(GrTest, ImagesOverlapAsReference) {
    Image* back = grCreateImage(24, 16, 0x801F);
    Image* front = grCreateImage(12, 12, 0xFC00);
    for (int i = 0; i < 12; ++i) grSetPixelOnImage(front, i, i, 0x83E0);
    for (int i = 0; i < 12; ++i) grSetPixelOnImage(front, 11 - i, i, 0);
    grSetImageTransparency(front, 1, 0);
    grPutImage(-4, -2, back);
    grPutImage(10, 2, front);
    EXPECT_TRUE(testkit::matchesReference("grprim_overlap", 0, 0, 32, 16));
    grDeleteImage(back);
    grDeleteImage(front);
}

}  // namespace
