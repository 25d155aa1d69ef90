// Hostile files and inputs, case by case from tables: image files that lie
// about their size or end early, font pictures without ink or with nothing
// but ink, font header blocks with a damaged magic or columns, widths and
// spacings no picture can hold, and disk names that try to leave the disk;
// damaged picture files (the tools' input) are test_hostilepictures's.
// Every case must end without a crash, a live block or an open file, and
// with the sound result the case names.
#include "charset.h"
#include "fntprim.h"
#include "fontkit.h"
#include "hostiletest.h"
#include "loadimage.h"
#include "quilmaro.h"
#include "simpng.h"
#include "simrun.h"
#include "stbcodec.h"
#include "testkit.h"

#include "tap.h"

#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace hostiletest;

using fontkit::code;

// ---- image files ---------------------------------------------------------------

struct ImageCase {
    const char* what;
    Bytes file;
    std::uint64_t heapLimit;  // 0: none
    bool loads;
    // With the file loaded: (x, y) -> the colour expected there, transparency off.
    std::int32_t (*pixel)(int x, int y);
};

std::int32_t blackPixel(int, int) { return 0x8000; }
std::int32_t grey(int, int) { return 0x8000 | 8 << 10 | 8 << 5 | 8; }
// 1.5 rows of grey, then what a short file lacks: black.
std::int32_t greyThenBlack(int x, int y) { return y * 4 + x < 6 ? grey(x, y) : 0x8000; }
// The same, and the seventh pixel has its red and green byte but no blue.
std::int32_t greyThenHalfThenBlack(int x, int y) { return y * 4 + x == 6 ? 0x8000 | 8 << 10 | 8 << 5 : greyThenBlack(x, y); }

// Byte k of a file, 0 where it has none.
std::uint8_t byteAt(const Bytes& file, std::size_t k) { return k < file.size() ? file[k] : 0; }

TEST_F(HostileTest, ImageFilesLoadSoundlyOrNotAtAll) {
    const ImageCase cases[] = {
        {"no byte at all", {}, 0, true, nullptr},
        {"one header byte", {0x00}, 0, true, nullptr},
        {"two header bytes", {0x00, 0x04}, 0, true, nullptr},
        {"three header bytes", {0x00, 0x04, 0x00}, 0, true, nullptr},
        {"0 x 7", header(0, 7), 0, true, nullptr},
        {"7 x 0 with bytes after", header(7, 0) + pixels(7, 0x40, 0x40, 0x40), 0, true, nullptr},
        {"0 x 0", header(0, 0), 0, true, nullptr},
        {"65535 x 65535 on a small heap", header(65535, 65535) + pixels(16, 1, 2, 3), 64 * 1024, false, nullptr},
        {"65535 x 65535 on an unlimited heap", header(65535, 65535), 0, false, nullptr},
        // 4 bytes short of 4 GiB of pixels: the largest array an image may ask for.
        {"32767 x 32769 on an unlimited heap", header(32767, 32769), 0, false, nullptr},
        {"65535 x 1, its row beyond a small heap", header(65535, 1), 64 * 1024, false, nullptr},
        {"1 x 65535 on a small heap", header(1, 65535), 64 * 1024, false, nullptr},
        {"header only, 4 x 3", header(4, 3), 0, true, blackPixel},
        {"rows cut in the second row", header(4, 3) + pixels(6, 0x40, 0x40, 0x40), 0, true, greyThenBlack},
        {"last pixel cut inside its bytes", header(4, 3) + pixels(6, 0x40, 0x40, 0x40) + Bytes{0x40, 0x40}, 0, true,
         greyThenHalfThenBlack},
        {"trailing bytes", header(2, 2) + pixels(4, 0x40, 0x40, 0x40) + pixels(9, 0xFF, 0xFF, 0xFF), 0, true, grey},
    };
    // What lands past a file's end is the host's: where it leaves the buffer
    // alone, missing bytes are 0; where it writes junk there, the sizes and
    // pixels the file has still hold. Whatever the reads yield.
    for (sim::PastEnd pastEnd : {sim::PastEnd::Untouched, sim::PastEnd::Junk}) {
        sim::diskSetPastEnd(pastEnd);
        const bool exact = pastEnd == sim::PastEnd::Untouched;
        for (const ImageCase& c : cases) {
            for (sim::ReadResult result : sim::kReadResults) {
                SCOPED_TRACE(std::string(c.what) + (exact ? "" : ", junk past the end") + ", read result " +
                             sim::readResultName(result));
                sim::diskSetReadResult(result);
                disk.write("hostile.img", c.file);
                const bool whole = exact || c.file.size() >= 4;
                // Junk sizes stay within a receiver's heap.
                sim::heapSetLimit(c.heapLimit != 0 || whole ? c.heapLimit : 1 << 20);
                for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
                    Image* image = LoadImage("hostile.img", transparency);
                    if (whole) {
                        ASSERT_EQ(image != nullptr, c.loads);
                    }
                    if (image != nullptr && whole) {
                        EXPECT_EQ(image->width, byteAt(c.file, 0) * 256 + byteAt(c.file, 1));
                        EXPECT_EQ(image->height, byteAt(c.file, 2) * 256 + byteAt(c.file, 3));
                        for (int y = 0; c.pixel != nullptr && y < image->height; ++y)
                            for (int x = 0; x < image->width; ++x) {
                                if (!exact && 4 + 3 * std::size_t(y * image->width + x) + 3 > c.file.size()) continue;
                                const std::int32_t want = c.pixel(x, y);
                                EXPECT_EQ(grGetPixelOnImage(image, x, y), transparency != 0 && want == 0x8000 ? 0 : want)
                                    << "(" << x << ", " << y << ")";
                            }
                    }
                    if (image != nullptr) grDeleteImage(image);
                    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
                    EXPECT_EQ(sim::diskOpenFiles(), 0);
                }
                sim::heapSetLimit(0);
            }
        }
    }
}

TEST_F(HostileTest, TheLargestPictureEndsCleanlyEverywhere) {
    // 32767 x 32769 is the largest size grCreateImage takes: its pixels would
    // take 4 GiB - 4 bytes, which no heap serves, on an unlimited heap too.
    const Bytes largest = {0x7F, 0xFF, 0x80, 0x01};
    for (const char* name : {"font.fnt", "rockhouse.img", "conan.img"}) disk.write(name, largest);
    EXPECT_EQ(LoadImage("conan.img", 1), nullptr);
    EXPECT_EQ(LoadFont("font.fnt", 0), nullptr);
    EXPECT_GE(sim::heapStats().refused, 2u);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);

    // A whole run of the application on a disk of nothing else.
    sim::RunOptions opts;
    opts.disk = disk.path();
    opts.events.push_back({5, TAP_EVENT_KEY, RKEY_EXIT});
    _exitFlag = 0;
    const sim::RunReport report = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(report.passes, 5u);
    EXPECT_GE(report.heap.refused, 3u);
    EXPECT_EQ(report.heap.liveBlocks, 0u);
    EXPECT_TRUE(report.displayClear);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

// ---- font pictures -------------------------------------------------------------

// A font picture file of 5 rows from a map of its columns on black: '#' is
// white on rows 1 ... 3, '*' white on every row, anything else black.
Bytes fontPicture(const std::string& columns) {
    Bytes file = header(int(columns.size()), 5);
    for (int y = 0; y < 5; ++y)
        for (char c : columns) {
            const bool ink = c == '*' || (c == '#' && y >= 1 && y <= 3);
            file = file + (ink ? pixels(1, 0xFF, 0xFF, 0xFF) : pixels(1, 0, 0, 0));
        }
    return file;
}

struct FontPictureCase {
    const char* what;
    Bytes file;
    bool loads;
    std::int32_t firstWidth;  // the glyph of the set's first character, '0'
    std::int32_t glyphs;      // codes with a glyph, the space glyph included
    std::int32_t maxWidth;
};

TEST_F(HostileTest, FontPicturesWithoutInkOrAllInkGiveSoundFonts) {
    const FontPictureCase cases[] = {
        {"no inked column", fontPicture(std::string(40, '.')), true, 0, 1, 0},
        {"one blank column", fontPicture("."), true, 0, 1, 0},
        {"one inked column", fontPicture("#"), true, 1, 2, 1},
        {"every column inked", fontPicture(std::string(300, '#')), true, 300, 2, 300},
        // The top-left pixel is the background: a picture of one colour has no ink.
        {"every pixel the same white", fontPicture(std::string(40, '*')), true, 0, 1, 0},
        {"ink up to the right edge", fontPicture("..##.###"), true, 2, 3, 3},
        {"no columns", header(0, 5), false, 0, 0, 0},
        {"no rows", header(40, 0), false, 0, 0, 0},
        {"a header and nothing else", header(40, 5), true, 0, 1, 0},
    };
    // A host that leaves the buffer alone past a file's end: the picture of
    // the last case is black then, without ink.
    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    for (const FontPictureCase& c : cases) {
        SCOPED_TRACE(c.what);
        disk.write("font.fnt", c.file);
        Font* font = LoadFont("font.fnt", 0);
        ASSERT_EQ(font != nullptr, c.loads);
        if (font != nullptr) {
            EXPECT_EQ(font->widths[code('0')], c.firstWidth);
            std::int32_t glyphs = 0;
            for (Image* g : font->glyphs) glyphs += g != nullptr;
            EXPECT_EQ(glyphs, c.glyphs);
            EXPECT_EQ(font->maxWidth, c.maxWidth);
            ASSERT_NE(font->glyphs[code(' ')], nullptr);
            ASSERT_NE(font->spacingImage, nullptr);
            grOpen(720, 576);
            fntDrawString(font, -5, 570, APP_CHARSET);
            fntDrawStringFixed(font, 700, -3, APP_CHARSET);
            fntFreeFontMemory(font);
        }
        EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
        EXPECT_EQ(sim::diskOpenFiles(), 0);
    }
}

// ---- font header blocks --------------------------------------------------------

// A valid block for a 12-column picture: code 'A' at columns 0 ... 3, 'B' at 5 ... 11.
struct Block {
    std::uint8_t bytes[FNT_HEADER_SIZE] = {'f', 'n', 't', '0'};
    Block() {
        glyph('A', 0, 4);
        glyph('B', 5, 7);
        set(12, 1);
    }
    void set(int offset, std::int32_t v) {
        for (int k = 0; k < 4; ++k) bytes[offset + k] = std::uint8_t(std::uint32_t(v) >> (24 - 8 * k));
    }
    void glyph(int code, std::int32_t start, std::int32_t width) {
        set(22 + 4 * code, start);
        set(1046 + 4 * code, width);
    }
};

struct BlockCase {
    const char* what;
    void (*damage)(Block&);
    bool rebuilds;
};

TEST_F(HostileTest, FontHeaderBlocksAreRefusedOrRebuiltWhole) {
    const BlockCase cases[] = {
        {"intact", [](Block&) {}, true},
        {"magic 'Fnt0'", [](Block& b) { b.bytes[0] = 'F'; }, false},
        {"magic 'fNt0'", [](Block& b) { b.bytes[1] = 'N'; }, false},
        {"magic 'fnT0'", [](Block& b) { b.bytes[2] = 'T'; }, false},
        {"magic 'fnt1'", [](Block& b) { b.bytes[3] = '1'; }, false},
        {"magic 'FNT0'", [](Block& b) { std::memcpy(b.bytes, "FNT0", 4); }, false},
        {"magic 'fnt' and a zero byte", [](Block& b) { b.bytes[3] = 0; }, false},
        {"magic of zero bytes", [](Block& b) { std::memset(b.bytes, 0, 4); }, false},
        {"magic reversed", [](Block& b) { std::memcpy(b.bytes, "0tnf", 4); }, false},
        {"start column -1", [](Block& b) { b.glyph('C', -1, 2); }, false},
        {"start column far below 0", [](Block& b) { b.glyph('C', INT32_MIN, 2); }, false},
        {"glyph one column past the right edge", [](Block& b) { b.glyph('C', 10, 3); }, false},
        {"start column past the right edge", [](Block& b) { b.glyph('C', 12, 1); }, false},
        {"start and width whose sum wraps", [](Block& b) { b.glyph('C', INT32_MAX, INT32_MAX); }, false},
        {"width as wide as can be", [](Block& b) { b.glyph(0xFF, 0, INT32_MAX); }, false},
        {"code 0 outside the picture", [](Block& b) { b.glyph(0, 50, 5); }, false},
        {"glyph exactly to the right edge", [](Block& b) { b.glyph('C', 11, 1); }, true},
        {"negative width outside the picture", [](Block& b) { b.glyph('C', 500, -3); }, true},
        {"code 32 outside the picture, made anew", [](Block& b) { b.glyph(' ', 5000, 5000); }, true},
        {"spacing -7", [](Block& b) { b.set(12, -7); }, true},
        {"spacing as low as can be", [](Block& b) { b.set(12, INT32_MIN); }, true},
        {"spacing too wide for any heap", [](Block& b) { b.set(12, INT32_MAX); }, false},
        {"spacing too wide for the heap", [](Block& b) { b.set(12, 1 << 20); }, false},
        {"widest glyph as wide as can be", [](Block& b) { b.set(8, INT32_MAX); }, true},
        {"height field far from the picture's", [](Block& b) { b.set(4, -123456); }, true},
        {"transparency byte 0xFF", [](Block& b) { b.bytes[20] = 0xFF; }, true},
    };
    grOpen(720, 576);
    Image* picture = grCreateImage(12, 6, 0x8000);
    for (int x : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11}) grSetPixelOnImage(picture, x, 2, 0xFFFF);
    sim::heapSetLimit(256 * 1024);
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        Block block;
        c.damage(block);
        const std::uint64_t held = sim::heapStats().liveBlocks;
        sim::heapFailAt(0);
        Font* font = fntConvertImageWithHeader(picture, block.bytes);
        ASSERT_EQ(font != nullptr, c.rebuilds);
        if (font == nullptr) {
            EXPECT_EQ(sim::heapStats().liveBlocks, held);
            continue;
        }
        EXPECT_EQ(font->height, 6);
        EXPECT_EQ(font->widths[code('A')], 4);
        EXPECT_EQ(font->widths[code('B')], 7);
        ASSERT_NE(font->spacingImage, nullptr);
        EXPECT_EQ(font->spacingImage->width, font->spacing < 0 ? 0 : font->spacing);
        // Measured and drawn anywhere, whatever the block's numbers.
        const char text[] = "AB C\xFF\x01";
        // Pen positions wrap round rather than overflow.
        EXPECT_EQ(fntGetFontWidth(font, "AB"), std::int32_t(11u + 2u * std::uint32_t(font->spacing)));
        fntGetFontWidthFixed(font, text);
        fntDrawString(font, 715, 570, text);
        fntDrawString(font, INT32_MAX - 3, 0, text);
        fntDrawStringFixed(font, -20, 300, text);
        fntDrawStringFixed(font, INT32_MIN, 300, text);
        fntFreeFontMemory(font);
        EXPECT_EQ(sim::heapStats().liveBlocks, held);
    }
    sim::heapSetLimit(0);
    grDeleteImage(picture);
}

// ---- disk names ----------------------------------------------------------------

TEST_F(HostileTest, NamesThatLeaveTheDiskOpenNothing) {
    // A picture inside the disk and one beside it, which only a way out could reach.
    disk.write("inside.img", header(1, 1) + pixels(1, 0xFF, 0, 0));
    sim::TempFolder beside;
    beside.write("outside.img", header(1, 1) + pixels(1, 0, 0xFF, 0));
    const std::string besideName = beside.path().filename().string();
    const std::string cases[] = {
        "",
        "/",
        "\\",
        "..",
        ".",
        "../" + besideName + "/outside.img",
        "..\\" + besideName + "\\outside.img",
        beside.path().string() + "/outside.img",
        "./inside.img",
        "inside.img/",
        "sub/inside.img",
        "sub\\inside.img",
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE("name '" + name + "'");
        EXPECT_EQ(LoadImage(name.c_str(), 0), nullptr);
        EXPECT_EQ(LoadFont(name.c_str(), 0), nullptr);
        EXPECT_EQ(sim::heapStats().allocations, 0u);
        EXPECT_EQ(sim::diskOpenFiles(), 0);
    }
    Image* image = LoadImage("inside.img", 0);
    ASSERT_NE(image, nullptr) << "a bare name of the disk still loads";
    EXPECT_EQ(grGetPixelOnImage(image, 0, 0), 0xFC00);
    grDeleteImage(image);
}

}  // namespace
