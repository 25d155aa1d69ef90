// Hostile files and inputs, case by case from tables: image files that lie
// about their size or end early, font pictures without ink or with nothing
// but ink, font header blocks with a damaged magic or columns, widths and
// spacings no picture can hold, disk names that try to leave the disk, and
// picture files (the tools' input) that are cut short, lie about their size
// or unpack to far more than they promise.
// Every case must end without a crash, a live block or an open file, and
// with the sound result the case names.
#include "charset.h"
#include "fntprim.h"
#include "fontkit.h"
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

using Bytes = std::vector<std::uint8_t>;

using fontkit::code;

// The 4 header bytes of an image file of w x h pixels.
Bytes header(int w, int h) { return testkit::imageFile(w, h); }

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n pixels of one colour, three bytes each.
Bytes pixels(int n, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes out;
    for (int k = 0; k < n; ++k) out.insert(out.end(), {r, g, b});
    return out;
}

class HostileTest : public testkit::SimTest {
protected:
    sim::TempFolder disk;
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(disk.path());
    }
};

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

// ---- picture files --------------------------------------------------------------

// A w x h picture of a few colours in the kind write makes.
Bytes pictureFile(int w, int h, int (*write)(Bytes*, int, int, const std::uint8_t*)) {
    Bytes rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {std::uint8_t(i * 7), std::uint8_t(i * 3), 0x55, 0xFF});
    Bytes file;
    EXPECT_TRUE(write(&file, w, h, rgba.data()));
    return file;
}
int writePng(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_png_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px, w * 4); }
int writeJpg(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_jpg_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px, 90); }
int writeBmp(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_bmp_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px); }
int writeTga(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_tga_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px); }

Bytes cut(const Bytes& file, std::size_t n) { return Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)); }

Bytes patched(Bytes file, std::size_t at, const Bytes& with) {
    std::copy(with.begin(), with.end(), file.begin() + std::ptrdiff_t(at));
    return file;
}

// The JPEG with the code counts of its first Huffman table raised to 16 x 32.
Bytes jpegWithLargeTable(Bytes jpg) {
    for (std::size_t at = 2; at + 21 < jpg.size(); ++at)
        if (jpg[at] == 0xFF && jpg[at + 1] == 0xC4) {
            std::fill(jpg.begin() + std::ptrdiff_t(at + 5), jpg.begin() + std::ptrdiff_t(at + 21), 32);
            return jpg;
        }
    ADD_FAILURE() << "no Huffman table in the JPEG";
    return jpg;
}

enum class Outcome { Refused, Decoded, Either };

struct PictureCase {
    std::string name;
    Bytes file;
    bool tga;
    Outcome outcome;
    std::string reason;  // part of the reason when refused
};

TEST_F(HostileTest, DamagedPicturesAreRefusedWithAReasonOrDecodeWhole) {
    const Bytes png = pictureFile(9, 5, writePng), jpg = pictureFile(9, 5, writeJpg);
    const Bytes bmp = pictureFile(9, 5, writeBmp), tga = pictureFile(9, 5, writeTga);
    // A large black picture packs into a few kilobytes; with its header made
    // to say 8 x 8 its data unpacks to a thousand times what the header promises.
    const Bytes bomb = patched(pictureFile(1024, 1024, [](Bytes* o, int w, int h, const std::uint8_t*) {
                                   const Bytes black(std::size_t(w) * h * 4, 0);
                                   return writePng(o, w, h, black.data());
                               }),
                               16, {0, 0, 0, 8, 0, 0, 0, 8});
    std::vector<PictureCase> cases = {
        {"empty", {}, false, Outcome::Refused, "not a PNG, JPEG, BMP or GIF"},
        {"empty named .tga", {}, true, Outcome::Refused, "TGA"},
        {"signature only", cut(png, 8), false, Outcome::Refused, "not a readable PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false, Outcome::Refused, "not a PNG"},
        {"an image file", header(2, 1) + pixels(2, 1, 2, 3), false, Outcome::Refused, "not a PNG"},
        {"PNG of 10000 x 10000", patched(png, 16, {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10}), false, Outcome::Refused,
         "10000 x 10000 pixels, more than"},
        {"PNG of 60000 x 60000", patched(png, 16, {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60}), false, Outcome::Refused,
         "too large"},
        {"PNG of 0 x 5", patched(png, 16, {0, 0, 0, 0}), false, Outcome::Refused, "not a readable PNG"},
        {"PNG that unpacks past its header", bomb, false, Outcome::Refused, "not a readable PNG"},
        {"PNG of bit depth 7", patched(png, 24, {7}), false, Outcome::Refused, "not a readable PNG"},
        {"PNG with a bad filter byte", patched(png, 41, {0xFF}), false, Outcome::Either, ""},
        {"JPEG cut in half", cut(jpg, jpg.size() / 2), false, Outcome::Either, ""},
        {"JPEG without its frame", cut(jpg, 20), false, Outcome::Refused, "not a readable JPEG"},
        {"JPEG with a Huffman table of 512 codes", jpegWithLargeTable(jpg), false, Outcome::Refused, "Huffman"},
        {"BMP of 60000 x 60000", patched(bmp, 18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0}), false, Outcome::Refused,
         "more than"},
        {"BMP cut short", cut(bmp, bmp.size() - 30), false, Outcome::Either, ""},
        {"BMP of 0 bits per pixel", patched(bmp, 28, {0, 0}), false, Outcome::Refused, "not a readable BMP"},
        {"GIF screen of 65535 x 65535", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, false,
         Outcome::Refused, "more than"},
        {"GIF header only", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0}, false, Outcome::Refused, "GIF"},
        {"TGA of 65535 x 65535", patched(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF}), true, Outcome::Refused, "more than"},
        {"TGA cut short", cut(tga, tga.size() / 2), true, Outcome::Either, ""},
        {"TGA not named .tga", tga, false, Outcome::Refused, ".tga"},
        {"whole PNG", png, false, Outcome::Decoded, ""},
    };
    // A PNG cut anywhere before its last 4 bytes (the end chunk's check value,
    // which nothing reads) is refused.
    for (std::size_t n = 9; n + 4 < png.size(); n += 3)
        cases.push_back({"PNG cut to " + std::to_string(n) + " bytes", cut(png, n), false, Outcome::Refused, "PNG"});
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Picture picture{3, 1, Bytes(12, 0xAB)};
        sim::PictureInfo info;
        std::string why;
        const bool decoded = sim::pictureDecode(c.file.data(), c.file.size(), c.tga, sim::PictureLimits{}, &picture,
                                                &info, why);
        if (c.outcome != Outcome::Either) {
            EXPECT_EQ(decoded, c.outcome == Outcome::Decoded) << why;
        }
        if (decoded) {
            EXPECT_EQ(picture.width, 9);
            EXPECT_EQ(picture.height, 5);
            EXPECT_EQ(picture.rgba.size(), 9u * 5 * 4);
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
            EXPECT_EQ(picture.width, 3) << "a refused picture leaves the old one alone";
            EXPECT_EQ(picture.rgba, Bytes(12, 0xAB));
        }
    }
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
