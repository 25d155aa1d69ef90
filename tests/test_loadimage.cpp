// Image file loading: the colour conversion with its near-black rule, the size
// header, short and empty files under every result the host's read may yield,
// running out of memory, the exact host calls of a load, and font strips.
#include "fntprim.h"
#include "loadimage.h"
#include "testkit.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

using testkit::imageFile;

class LoadImageTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(disk.path());
    }
    // Loads bytes written as "p.img" and keeps the image for the pixel checks.
    Image* load(const Bytes& bytes, std::uint8_t transparency) {
        disk.write("p.img", bytes);
        return LoadImage("p.img", transparency);
    }
    sim::TempFolder disk;
};

TEST_F(LoadImageTest, ConvertsEveryPixelWithTheNearBlackRule) {
    struct Case {
        std::uint8_t r, g, b;
        std::int32_t opaque;       // flag clear
        std::int32_t transparent;  // flag set
    };
    const Case cases[] = {
        {0xFF, 0x00, 0x00, 0xFC00, 0xFC00},
        {0x07, 0x07, 0x07, 0x8000, 0x0000},  // near-black: every byte below 8
        {0x00, 0x00, 0x00, 0x8000, 0x0000},
        {0x00, 0x07, 0x00, 0x8000, 0x0000},
        {0x08, 0x00, 0x00, 0x8400, 0x8400},  // a byte of 8 is not below 8
        {0x07, 0x08, 0x07, 0x8020, 0x8020},
        {0x00, 0x00, 0x08, 0x8001, 0x8001},
        {0xF8, 0xF8, 0xF8, 0xFFFF, 0xFFFF},  // low 3 bits dropped
        {0xFF, 0xFF, 0xFF, 0xFFFF, 0xFFFF},
        {0x12, 0x34, 0x56, 0x88CA, 0x88CA},
    };
    const int n = int(std::size(cases));
    Bytes pixels;
    for (const Case& c : cases) pixels.insert(pixels.end(), {c.r, c.g, c.b});
    for (std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "flag " << int(flag));
        Image* img = load(imageFile(n, 1, pixels), flag);
        ASSERT_NE(img, nullptr);
        ASSERT_EQ(img->width, n);
        ASSERT_EQ(img->height, 1);
        for (int x = 0; x < n; ++x) {
            const Case& c = cases[x];
            char what[64];
            std::snprintf(what, sizeof what, "bytes %02X %02X %02X, flag %d", c.r, c.g, c.b, flag);
            EXPECT_EQ(grGetPixelOnImage(img, x, 0), flag ? c.transparent : c.opaque) << what;
        }
        grDeleteImage(img);
    }
}

TEST_F(LoadImageTest, ReadsSizesHighByteFirstAndRowsFromTheTop) {
    Bytes wide;
    for (int x = 0; x < 256; ++x) wide.insert(wide.end(), {std::uint8_t(x), 0, 0});
    Image* img = load(imageFile(256, 1, wide), 0);  // header 01 00 00 01
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 256);
    EXPECT_EQ(img->height, 1);
    EXPECT_EQ(grGetPixelOnImage(img, 255, 0), 0x8000 | (31 << 10));
    grDeleteImage(img);

    // Pixel (x, y) carries blue 8 * (y * 3 + x + 1).
    Bytes grid;
    for (int k = 1; k <= 6; ++k) grid.insert(grid.end(), {0, 0, std::uint8_t(8 * k)});
    img = load(imageFile(3, 2, grid), 0);
    ASSERT_NE(img, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(grGetPixelOnImage(img, x, y), 0x8000 + y * 3 + x + 1) << x << "," << y;
    grDeleteImage(img);
}

TEST_F(LoadImageTest, ClearPixelsAreWrittenWhenPut) {
    // The image's own colour key stays off: colour 0 reaches the display.
    grOpen(720, 576);
    sim::displayFill(0x801F);
    Image* img = load(imageFile(2, 1, {0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03}), 1);
    ASSERT_NE(img, nullptr);
    grPutImage(10, 10, img);
    EXPECT_EQ(sim::displayPixel(10, 10), 0xFFFF);
    EXPECT_EQ(sim::displayPixel(11, 10), 0);
    grDeleteImage(img);
}

TEST_F(LoadImageTest, ZeroSizesGiveEmptyImages) {
    for (auto [w, h] : {std::pair{0, 5}, std::pair{4, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Image* img = load(imageFile(w, h, {}), 0);
        ASSERT_NE(img, nullptr) << w << "x" << h;
        EXPECT_EQ(img->width, w);
        EXPECT_EQ(img->height, h);
        grDeleteImage(img);
    }
}

TEST_F(LoadImageTest, MissingFileGivesNullAndTakesNothing) {
    EXPECT_EQ(LoadImage("absent.img", 0), nullptr);
    EXPECT_EQ(sim::heapStats().allocations, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

// ---- whatever the host's read yields -------------------------------------------

// A loaded picture as its size and pixels, for comparing loads; "none" when
// nothing loaded.
std::string describe(Image* img) {
    if (img == nullptr) return "none";
    std::string out = std::to_string(img->width) + " x " + std::to_string(img->height) + ":";
    char hex[8];
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            std::snprintf(hex, sizeof hex, " %04X", unsigned(grGetPixelOnImage(img, x, y)));
            out += hex;
        }
    return out;
}

struct ShortCase {
    const char* what;
    Bytes file;
    std::string opaque;       // flag clear, on a host that leaves what it lacks alone
    std::string transparent;  // flag set, likewise
};

// Row 0 of the 2 x 2 picture is red, green; row 1 blue, white.
const Bytes kRgbw = {0, 2, 0, 2, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};

const ShortCase kShortCases[] = {
    {"a whole 2 x 2 picture", kRgbw, "2 x 2: FC00 83E0 801F FFFF", "2 x 2: FC00 83E0 801F FFFF"},
    {"cut inside the second row", Bytes(kRgbw.begin(), kRgbw.begin() + 13), "2 x 2: FC00 83E0 801F 8000",
     "2 x 2: FC00 83E0 801F 0000"},
    {"cut inside a pixel", Bytes(kRgbw.begin(), kRgbw.begin() + 8), "2 x 2: FC00 8000 8000 8000",
     "2 x 2: FC00 0000 0000 0000"},
    {"the size bytes only", Bytes(kRgbw.begin(), kRgbw.begin() + 4), "2 x 2: 8000 8000 8000 8000",
     "2 x 2: 0000 0000 0000 0000"},
    {"three bytes", {0x00, 0x25, 0x00}, "37 x 0:", "37 x 0:"},
    {"two bytes", {0x00, 0x25}, "37 x 0:", "37 x 0:"},
    {"one byte", {0x01}, "256 x 0:", "256 x 0:"},
    {"no byte", {}, "0 x 0:", "0 x 0:"},
};

TEST_F(LoadImageTest, EveryReadResultGivesTheSameImage) {
    // Where the host leaves what a short file lacks alone, it reads as 0.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    for (const ShortCase& c : kShortCases) {
        disk.write("p.img", c.file);
        for (sim::ReadResult result : sim::kReadResults) {
            SCOPED_TRACE(std::string(c.what) + ", read result " + sim::readResultName(result));
            sim::diskSetReadResult(result);
            for (std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}}) {
                Image* img = LoadImage("p.img", flag);
                EXPECT_EQ(describe(img), flag ? c.transparent : c.opaque);
                if (img != nullptr) grDeleteImage(img);
            }
            EXPECT_EQ(sim::diskOpenFiles(), 0);
        }
    }
}

TEST_F(LoadImageTest, BytesPastTheEndAreWhateverTheHostLeavesButOnlyThere) {
    // By default the host leaves junk past a file's end: the pixels the file
    // has still convert exactly, and every read result gives the same image.
    // The junk may make any size of a file shorter than 4 bytes: a heap as
    // small as the receiver's keeps those cheap.
    sim::heapSetLimit(1 << 20);
    for (const ShortCase& c : kShortCases) {
        disk.write("p.img", c.file);
        std::string first;
        for (sim::ReadResult result : sim::kReadResults) {
            SCOPED_TRACE(std::string(c.what) + ", read result " + sim::readResultName(result));
            sim::diskSetReadResult(result);
            Image* img = LoadImage("p.img", 0);
            const std::string got = describe(img);
            if (result == sim::kReadResults[0]) first = got;
            EXPECT_EQ(got, first);
            if (c.file.size() >= 4) {
                ASSERT_NE(img, nullptr);
                EXPECT_EQ(got.substr(0, 6), "2 x 2:");
                const std::size_t whole = (c.file.size() - 4) / 3;
                EXPECT_EQ(got.substr(0, 6 + 5 * whole), c.opaque.substr(0, 6 + 5 * whole));
            }
            if (img != nullptr) grDeleteImage(img);
            EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
        }
    }
}

TEST_F(LoadImageTest, BytesAShortFileLacksCountAsZero) {
    // Row 0 is white and whole; row 1 has one byte. Nothing of row 0 may show
    // through in row 1, nor the heap's fresh-block pattern.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    const Bytes pixels = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
    for (std::uint8_t flag : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "flag " << int(flag));
        Image* img = load(imageFile(2, 2, pixels), flag);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(grGetPixelOnImage(img, 1, 0), 0xFFFF);
        EXPECT_EQ(grGetPixelOnImage(img, 0, 1), 0x8000 | (16 << 10));
        EXPECT_EQ(grGetPixelOnImage(img, 1, 1), flag ? 0 : 0x8000);
        grDeleteImage(img);
    }
    // A header alone: the promised size, every pixel black.
    Image* img = load(imageFile(3, 2, {}), 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width * img->height, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(grGetPixelOnImage(img, k % 3, k / 3), 0x8000);
    grDeleteImage(img);
}

TEST_F(LoadImageTest, NoMemoryLeavesNothingBehind) {
    const Bytes file = imageFile(4, 3, Bytes(36, 0x40));
    disk.write("p.img", file);
    // Requests: the row buffer, the image record, its pixels.
    EXPECT_EQ(testkit::sweepAllocations("loading a 4 x 3 image", [](std::uint64_t k, std::uint64_t) {
                  Image* img = LoadImage("p.img", 0);
                  EXPECT_EQ(img == nullptr, k != 0);
                  if (img != nullptr) grDeleteImage(img);
                  EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
                  EXPECT_EQ(sim::diskOpenFiles(), 0);
              }),
              3u);
    // A header of 65535 x 65535: the pixels cannot be had on any heap.
    EXPECT_EQ(load({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 0), nullptr);
    sim::heapSetLimit(1 << 20);
    EXPECT_EQ(load({0x04, 0x00, 0x04, 0x00}, 0), nullptr);  // 1024 x 1024 in a 1 MiB heap
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

// ---- the host calls of one load ----------------------------------------------

std::vector<std::string> hostCalls;
void* rowBuffer;
void* (*realAlloc)(std::uint32_t);
void (*realFree)(void*);
std::uint32_t (*realRead)(void*, std::uint32_t, std::uint32_t, TapFile*);
void (*realClose)(TapFile*);

void* recordAlloc(std::uint32_t size) {
    void* block = realAlloc(size);
    if (rowBuffer == nullptr) {
        rowBuffer = block;
        hostCalls.push_back("alloc row buffer " + std::to_string(size));
    } else if (hostCalls.back() != "alloc image") {
        hostCalls.push_back("alloc image");  // record and pixels as one step
    }
    return block;
}
void recordFree(void* block) {
    hostCalls.push_back(block == rowBuffer ? "free row buffer" : "free");
    realFree(block);
}
std::uint32_t recordRead(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file) {
    const char* into = buf == rowBuffer ? " into row buffer" : "";
    hostCalls.push_back("read " + std::to_string(size) + "x" + std::to_string(count) + into);
    return realRead(buf, size, count, file);
}
void recordClose(TapFile* file) {
    hostCalls.push_back("close");
    realClose(file);
}

TEST_F(LoadImageTest, MakesExactlyTheHostCallsOfItsAlgorithm) {
    // A 3 x 2 picture with bytes to spare after the last pixel; the reads
    // yield 0, so a loader that looked at them would stop early.
    disk.write("p.img", imageFile(3, 2, Bytes(18 + 7, 0x90)));
    sim::diskSetReadResult(sim::ReadResult::Zero);
    realAlloc = TAP_MemAlloc, realFree = TAP_MemFree, realRead = TAP_Hdd_Fread, realClose = TAP_Hdd_Fclose;
    TAP_MemAlloc = recordAlloc, TAP_MemFree = recordFree, TAP_Hdd_Fread = recordRead, TAP_Hdd_Fclose = recordClose;
    hostCalls.clear();
    rowBuffer = nullptr;
    Image* img = LoadImage("p.img", 0);
    TAP_MemAlloc = realAlloc, TAP_MemFree = realFree, TAP_Hdd_Fread = realRead, TAP_Hdd_Fclose = realClose;

    ASSERT_NE(img, nullptr);
    const std::vector<std::string> expected = {
        "read 1x1", "read 1x1", "read 1x1", "read 1x1",  // width and height, a byte at a time
        "alloc row buffer 29",                           // 3 * 3 + 20 bytes
        "alloc image",
        "read 9x1 into row buffer", "read 9x1 into row buffer",
        "close", "free row buffer",
    };
    EXPECT_EQ(hostCalls, expected);
    EXPECT_EQ(grGetPixelOnImage(img, 2, 1), 0x8000 | (18 << 10) | (18 << 5) | 18);
    grDeleteImage(img);
}

// ---- font strips ----------------------------------------------------------------

// A strip of "AB" on a blue-grey background: A in columns 1-2, B in 4-6.
Bytes stripFile() {
    return testkit::imageFileOf(8, 3, [](int x, int) { return (x >= 1 && x <= 2) || (x >= 4 && x <= 6) ? 0xF0F0F0u : 0x4080C0u; });
}
constexpr int kA = 'A', kB = 'B';  // the strip's codes, as indices
constexpr std::int32_t kStripBackground = 0x8000 | (0x40 >> 3) << 10 | (0x80 >> 3) << 5 | (0xC0 >> 3);

TEST_F(LoadImageTest, AFontStripIsCutWithItsBackgroundClearAndItsLettersApart) {
    disk.write("ab.fnt", stripFile());
    Font* font = LoadFontStrip("ab.fnt", "AB");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->height, 3);
    EXPECT_EQ(font->widths[kA], 2);
    EXPECT_EQ(font->widths[kB], 3);
    EXPECT_EQ(font->transparent, 1);
    ASSERT_NE(font->glyphs[kA], nullptr);
    EXPECT_EQ(font->glyphs[kA]->transparent, 1);
    EXPECT_EQ(font->glyphs[kA]->transparentColor, kStripBackground);
    EXPECT_GE(font->spacing, 1) << "the strip has no gap of its own: letters would touch";
    // Drawn, the background stays what the display held.
    grOpen(720, 576);
    sim::displayFill(0x1234);
    fntDrawString(font, 10, 10, "AB");
    EXPECT_EQ(sim::displayPixel(10, 10), 0x8000 | 0x7BDE);
    EXPECT_EQ(sim::displayPixel(12, 10), 0x1234);
    fntFreeFontMemory(font);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

TEST_F(LoadImageTest, AFontStripThatCannotBeHadGivesNullAndKeepsNothing) {
    EXPECT_EQ(LoadFontStrip("absent.fnt", "AB"), nullptr);
    for (auto [w, h] : {std::pair{0, 3}, std::pair{8, 0}}) {
        disk.write("empty.fnt", imageFile(w, h, {}));
        EXPECT_EQ(LoadFontStrip("empty.fnt", "AB"), nullptr) << w << " x " << h;
    }
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
    disk.write("ab.fnt", stripFile());
    EXPECT_GT(testkit::sweepAllocations("loading a font strip", [](std::uint64_t k, std::uint64_t) {
                  // A refused request of no bytes (the strip's spacing image is 0
                  // columns wide) may still give the whole font.
                  Font* font = LoadFontStrip("ab.fnt", "AB");
                  if (k == 0) {
                      EXPECT_NE(font, nullptr);
                  }
                  if (font != nullptr) {
                      EXPECT_EQ(font->widths[kB], 3);
                      EXPECT_GE(font->spacing, 1);
                      fntFreeFontMemory(font);
                  }
                  EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
                  EXPECT_EQ(sim::diskOpenFiles(), 0);
              }),
              3u);
}

}  // namespace
