// The font header block: its exact bytes, the magic, a round trip through a
// rebuilt font, hand-made blocks cut as they say, and blocks that are refused.
#include "fntprim.h"
#include "fontkit.h"
#include "testkit.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fontkit::kBg;

// A header block written by hand, independently of fntGetHeader.
struct Block {
    // The size is a 22-byte head plus two tables of 256 four-byte fields: 22 + 1024 + 1024 = 2070.
    // The zeros matter too: a block nobody has touched has spacing 0, transparency byte 0 and
    // width 0 for every code, so it names no glyph.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(2070, 0);
    Block() { std::memcpy(bytes.data(), "fnt0", 4); }
    // Stores v most significant byte first. The cast to unsigned makes a negative value's bits
    // plain to shift: -2 becomes FF FF FF FE.
    void put(int offset, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int k = 0; k < 4; ++k) bytes[offset + k] = std::uint8_t(u >> (24 - 8 * k));
    }
    // Start columns begin at byte 22 and widths at 1046, which is 22 + 4 * 256. Code 7 thus has
    // its start at byte 50 and its width at byte 1074.
    void glyph(int code, std::int32_t start, std::int32_t width) {
        put(22 + 4 * code, start);
        put(1046 + 4 * code, width);
    }
    const std::uint8_t* data() const { return bytes.data(); }
};

// The block of a font, laid out field by field as the format says.
Block blockOf(const Font* f) {
    Block b;
    b.put(4, f->height);
    b.put(8, f->maxWidth);
    b.put(12, f->spacing);
    b.put(16, f->reservedValue);
    b.bytes[20] = f->transparent;
    b.bytes[21] = f->reservedByte;
    // All 256 codes are written, also those without a glyph, since the block has a field for each
    // whether it is used or not.
    for (int c = 0; c < 256; ++c) b.glyph(c, f->startColumns[c], f->widths[c]);
    return b;
}

// Owns the fonts and pictures a test makes: what goes through picture() or keep() is freed in
// TearDown, so a test may stop at a failed ASSERT without leaving blocks live. A font handed to
// keep() must not be freed by the test as well.
class FntHeaderTest : public testkit::SimTest {
protected:
    void TearDown() override {
        for (Font* f : fonts) fntFreeFontMemory(f);
        for (Image* p : pictures) grDeleteImage(p);
        SimTest::TearDown();
    }
    Image* picture(const std::string& columns) { return pictures.emplace_back(fontkit::picture(columns)); }
    // Null passes through unrecorded, so a call that may be refused can be wrapped directly and
    // its result checked afterwards.
    Font* keep(Font* f) {
        if (f != nullptr) fonts.push_back(f);
        return f;
    }
    // The block of font as fntGetHeader writes it, copied; the block is freed.
    static std::vector<std::uint8_t> headerOf(Font* font) {
        // Starting from -1 shows that the call itself stored the length. The check below is an
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        std::int32_t length = -1;
        std::uint8_t* block = fntGetHeader(font, &length);
        EXPECT_EQ(length, 2070);
        std::vector<std::uint8_t> bytes(block, block + 2070);
        TAP_MemFree(block);
        return bytes;
    }

    std::vector<Image*> pictures;
    std::vector<Font*> fonts;
};

TEST_F(FntHeaderTest, BlockIsExactly2070BytesOfBigEndianFields) {
    Image* pic = picture(fontkit::columnsOf({12, 20, 16}));
    // The literal is split because a hex escape takes every hex digit that follows, and the c
    // would otherwise become part of it.
    Font* f = keep(fntConvertImage2Font(pic, "a\xB0" "c"));
    ASSERT_NE(f, nullptr);
    fntSetSpacing(f, -2);
    fntSetFontTransparency(f, 1, kBg);
    // Negative on purpose, to show the sign carried through the bytes: it is stored as ED CB A9
    // 88, as in head below.
    f->reservedValue = -0x12345678;
    f->reservedByte = 0xA7;
    // Code 7 is not in the character set, so this value reaches the block only if the start
    // columns of unused codes are written too. Its four different bytes show the byte order.
    f->startColumns[7] = 0x0A0B0C0D;

    const std::uint64_t bytesBefore = sim::heapStats().liveBytes;
    std::int32_t length = 0;
    std::uint8_t* block = fntGetHeader(f, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(length, 2070);
    // The heap grows by exactly the length reported, so the block is allocated without slack.
    EXPECT_EQ(sim::heapStats().liveBytes - bytesBefore, 2070u);
    const std::vector<std::uint8_t> bytes(block, block + 2070);
    TAP_MemFree(block);

    EXPECT_EQ(bytes, blockOf(f).bytes);
    // A few fields spelled out, so the layout itself is pinned down.
    const std::uint8_t head[] = {'f', 'n', 't', '0', 0, 0, 0, 6, 0, 0, 0, 20, 0xFF, 0xFF, 0xFF, 0xFE,
                                 0xED, 0xCB, 0xA9, 0x88, 1, 0xA7};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), bytes.begin()));
    // 28 is 4 * 7, the offset of code 7 within the start columns.
    const std::vector<std::uint8_t> start7(bytes.begin() + 22 + 28, bytes.begin() + 22 + 32);
    EXPECT_EQ(start7, (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D}));
    const std::vector<std::uint8_t> widthB0(bytes.begin() + 1046 + 4 * 0xB0, bytes.begin() + 1046 + 4 * 0xB0 + 4);
    EXPECT_EQ(widthB0, (std::vector<std::uint8_t>{0, 0, 0, 20}));
    const std::vector<std::uint8_t> width32(bytes.begin() + 1046 + 128, bytes.begin() + 1046 + 132);
    EXPECT_EQ(width32, (std::vector<std::uint8_t>{0, 0, 0, 8}));  // the space glyph's width
}

TEST_F(FntHeaderTest, BlockWithoutTheMagicYieldsNullAndTakesNothing) {
    Image* pic = picture("###.###");
    const char* magics[] = {"fnt1", "FNT0", "Fnt0", "fnT0", "fNt0", "\0nt0", "fnt\0", "gnt0", "fnt "};
    for (const char* magic : magics) {
        Block b;
        // Copied by count, not as a string, because two of the magics contain a zero byte.
        std::memcpy(b.bytes.data(), magic, 4);
        // The rest of the block is valid for this picture, so only the magic can be the reason for
        // the refusal.
        b.glyph('A', 0, 3);
        sim::heapResetCounters();
        EXPECT_EQ(fntConvertImageWithHeader(pic, b.data()), nullptr) << magic;
        EXPECT_EQ(sim::heapRequests(), 0u) << magic;
    }
}

TEST_F(FntHeaderTest, RoundTripKeepsGlyphsWidthsColumnsAndFlags) {
    for (int transparent : {0, 1}) {
        SCOPED_TRACE(transparent);
        Image* pic = picture("..###.#####..##.#.####.#");
        Font* built = keep(fntConvertImage2Font(pic, "0A!\x01\xB0~"));
        ASSERT_NE(built, nullptr);
        fntSetSpacing(built, 3);
        // The block holds the transparency flag but no key colour. The font built here gets a key
        // other than the background so that the check on transparentColor below can tell a key
        // taken from the picture from one carried over.
        if (transparent == 1) fntSetFontTransparency(built, 1, 0x1234);  // the rebuilt key is the background
        built->reservedValue = 77;
        built->reservedByte = 9;
        const std::vector<std::uint8_t> header = headerOf(built);
        Font* rebuilt = keep(fntConvertImageWithHeader(pic, header.data()));
        ASSERT_NE(rebuilt, nullptr);

        EXPECT_EQ(rebuilt->height, built->height);
        EXPECT_EQ(rebuilt->maxWidth, built->maxWidth);
        EXPECT_EQ(rebuilt->spacing, 3);
        EXPECT_EQ(rebuilt->transparent, transparent);
        EXPECT_EQ(rebuilt->reservedValue, 77);
        EXPECT_EQ(rebuilt->reservedByte, 9);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(rebuilt->startColumns[c], built->startColumns[c]) << c;
            // The space's width is worked out again on rebuilding and may differ from the first,
            // so it is checked against its own glyph after the loop. Its start column, compared
            // above, does survive.
            if (c == ' ') continue;
            EXPECT_EQ(rebuilt->widths[c], built->widths[c]) << c;
            ASSERT_EQ(rebuilt->glyphs[c] == nullptr, built->glyphs[c] == nullptr) << c;
            if (built->glyphs[c] == nullptr) continue;
            EXPECT_TRUE(fontkit::isCutFrom(rebuilt->glyphs[c], pic, built->startColumns[c], built->widths[c])) << c;
        }
        EXPECT_TRUE(fontkit::isFilled(rebuilt->glyphs[fontkit::kSpace], rebuilt->widths[fontkit::kSpace], 6, kBg));
        std::vector<Image*> images{rebuilt->spacingImage};
        for (Image* g : rebuilt->glyphs)
            if (g != nullptr) images.push_back(g);
        // Six glyphs cut from the picture, the space glyph and the spacing image.
        ASSERT_EQ(images.size(), 8u);
        for (std::size_t k = 0; k < images.size(); ++k) {
            EXPECT_EQ(images[k]->transparent, transparent) << "image " << k << " (0: the spacing image)";
            if (transparent == 1) {
                EXPECT_EQ(images[k]->transparentColor, kBg) << "image " << k << " (0: the spacing image)";
            }
        }
    }
}

// The space's width depends on the order in which the glyphs are met. The numbers fit a running
// value r that starts at the first width and becomes (r + width) / 2, rounded down, at each next
// one; the space is half the last r, rounded up. Widths 6, 10, 2 give 6, 8, 5 and a space of 3. A
// block keeps no picture order, so codes '!', '0', 'A' give 2, 4, 7 and a space of 4.
TEST_F(FntHeaderTest, SpaceWidthIsTakenInCodeOrderWhenRebuilt) {
    Image* pic = picture(fontkit::columnsOf({6, 10, 2}));
    Font* built = keep(fntConvertImage2Font(pic, "0A!"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->widths[fontkit::kSpace], 3);  // picture order: r = 6, 8, 5
    Font* rebuilt = keep(fntConvertImageWithHeader(pic, headerOf(built).data()));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->widths[fontkit::kSpace], 4);  // codes 33, 48, 65: r = 2, 4, 7
    EXPECT_TRUE(fontkit::isFilled(rebuilt->glyphs[fontkit::kSpace], 4, 6, kBg));
}

TEST_F(FntHeaderTest, SpacingImageIsAsWideAsTheSpacingWritten) {
    Image* pic = picture(fontkit::columnsOf({12, 20, 16}));
    Font* built = keep(fntConvertImage2Font(pic, "abc"));
    ASSERT_NE(built, nullptr);
    // A font built from a picture starts with a spacing image one column wide, so the 5 found
    // after the rebuild must come from the block.
    ASSERT_EQ(built->spacingImage->width, 1);
    fntSetSpacing(built, 5);
    Font* rebuilt = keep(fntConvertImageWithHeader(pic, headerOf(built).data()));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->spacing, 5);
    EXPECT_TRUE(fontkit::isFilled(rebuilt->spacingImage, 5, 6, kBg));
}

TEST_F(FntHeaderTest, HandMadeBlockIsCutAsItSays) {
    Image* pic = picture("#####.####");
    Block b;
    b.put(4, 99);     // height: the picture's wins
    b.put(8, 77);     // maxWidth: kept, not recomputed
    b.put(12, 2);
    b.glyph(0, 0, 4);
    b.glyph(7, 2, 4);     // overlaps code 0
    b.glyph(200, 6, 1);   // touches code 7, starts on a blank column
    b.glyph(255, 9, 1);   // ends at the picture's right edge
    b.glyph('x', 5, 0);   // no glyph
    b.glyph('y', 1000, -3);  // no glyph; its width still counts when measured
    b.glyph(' ', 500, 40);   // not cut: the space glyph is made anew
    Font* f = keep(fntConvertImageWithHeader(pic, b.data()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->height, 6);
    EXPECT_EQ(f->maxWidth, 77);
    EXPECT_EQ(f->transparent, 0);
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[0], pic, 0, 4));
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[7], pic, 2, 4));
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[200], pic, 6, 1));
    EXPECT_TRUE(fontkit::isCutFrom(f->glyphs[255], pic, 9, 1));
    int present = 0;
    for (Image* g : f->glyphs) present += g != nullptr;
    // The four cut glyphs and the space; x and y, with widths of zero and below, get none.
    EXPECT_EQ(present, 5);
    EXPECT_EQ(f->widths[fontkit::code('x')], 0);
    EXPECT_EQ(f->widths[fontkit::code('y')], -3);
    EXPECT_EQ(f->startColumns[fontkit::code('y')], 1000);
    // Measuring adds width and spacing without asking whether there is a glyph, so y measures -1.
    EXPECT_EQ(fntGetFontWidth(f, "y"), -3 + 2);
    // Codes 0, 7, 200, 255: r = 4, 4, 2, 1; the space is 1 wide whatever the block said.
    EXPECT_TRUE(fontkit::isFilled(f->glyphs[fontkit::kSpace], 1, 6, kBg));
    EXPECT_EQ(f->widths[fontkit::kSpace], 1);
    EXPECT_EQ(f->startColumns[fontkit::kSpace], 500);
    EXPECT_TRUE(fontkit::isFilled(f->spacingImage, 2, 6, kBg));
}

TEST_F(FntHeaderTest, TransparencyByteOneMakesATransparentFont) {
    grOpen(720, 576);
    Image* pic = picture("###.###");
    // Only the value 1 means transparent. A 2 is kept in the font as it stands, yet its images are
    // opaque.
    for (int flag : {0, 1, 2}) {
        SCOPED_TRACE(flag);
        Block b;
        b.put(12, 1);
        b.glyph('a', 0, 3);
        b.bytes[20] = std::uint8_t(flag);
        Font* f = keep(fntConvertImageWithHeader(pic, b.data()));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->transparent, flag);
        EXPECT_EQ(f->glyphs[fontkit::code('a')]->transparent, flag == 1 ? 1 : 0);
        EXPECT_EQ(f->spacingImage->transparent, flag == 1 ? 1 : 0);
        sim::displayFill(0x4210);
        fntDrawString(f, 10, 10, "a");
        // Only an opaque font puts its spacing image, and shows the glyph's background.
        EXPECT_EQ(sim::displayPixel(13, 10), flag == 1 ? 0x4210 : std::uint16_t(kBg));
        EXPECT_EQ(sim::displayPixel(10, 10), flag == 1 ? 0x4210 : std::uint16_t(kBg));
    }
}

// A width above zero needs start >= 0 and start + width <= 10: start 9 with width 1 just fits,
// with width 2 it does not. Codes with a width of zero or less, and the space, are not cut, so
// their start columns may be anything. The INT_MAX cases would overflow a plain 32-bit sum of
// start and width.
TEST_F(FntHeaderTest, BlockNamingColumnsOutsideThePictureIsRefused) {
    Image* pic = picture("####.#####");  // 10 columns
    const struct {
        int code;
        std::int32_t start, width;
        bool accepted;
    } cases[] = {
        {'A', -1, 2, false},       {'A', 9, 2, false},        {'A', 10, 1, false},
        {'A', 0, 11, false},       {0, INT_MAX, 1, false},    {255, 5, INT_MAX, false},
        {'A', INT_MIN, 5, false},  {'A', INT_MAX, INT_MAX, false},
        {'A', 9, 1, true},         {'A', 0, 10, true},        {' ', -5, 40, true},
        {'A', -5, 0, true},        {'A', 100, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << ", start " << c.start << ", width " << c.width);
        Block b;
        // A valid glyph beside the faulty one. Code 255 comes after B, so refusing it without a
        // single heap request means the whole table is checked before anything is allocated.
        b.glyph('B', 2, 2);
        b.glyph(c.code, c.start, c.width);
        sim::heapResetCounters();
        Font* f = keep(fntConvertImageWithHeader(pic, b.data()));
        EXPECT_EQ(f != nullptr, c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(sim::heapRequests(), 0u);
        }
    }
    for (auto [w, h] : {std::pair{0, 6}, std::pair{6, 0}, std::pair{0, 0}}) {
        Image* empty = pictures.emplace_back(grCreateImage(w, h, kBg));
        Block b;
        // Reset after the picture is made, so that only requests of the conversion are counted.
        // The block names no glyph, so the picture's size alone causes the refusal.
        sim::heapResetCounters();
        EXPECT_EQ(fntConvertImageWithHeader(empty, b.data()), nullptr) << w << "x" << h;
        EXPECT_EQ(sim::heapRequests(), 0u);
    }
}

TEST_F(FntHeaderTest, NegativeSpacingKeepsItsSpacingWithAnEmptyImage) {
    grOpen(720, 576);
    Image* pic = picture("#####.####");
    Block b;
    b.put(12, -3);
    b.glyph('a', 0, 5);
    Font* f = keep(fntConvertImageWithHeader(pic, b.data()));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->spacing, -3);
    EXPECT_TRUE(fontkit::isFilled(f->spacingImage, 0, 6, kBg));
    // Each glyph advances by 5 - 3 = 2 columns, the last one included, so the measured width is 4
    // although the drawing below covers 7.
    EXPECT_EQ(fntGetFontWidth(f, "aa"), 2 * (5 - 3));
    sim::displayFill(0x4210);
    fntDrawString(f, 10, 10, "aa");
    // The second glyph steps back over the first: 5 + 2 columns painted.
    int painted = 0;
    // The glyphs cover x = 10 to 14 and 12 to 16. Counting from 0 also catches anything painted
    // left of the start.
    for (int x = 0; x < 40; ++x) painted += sim::displayPixel(x, 10) != 0x4210;
    EXPECT_EQ(painted, 7);
}

TEST_F(FntHeaderTest, RunningOutOfMemoryAnywhereLeavesNothing) {
    Image* pic = picture("###.####.##.#####");
    Block b;
    b.put(12, 2);
    b.bytes[20] = 1;
    b.glyph(0, 0, 3);
    b.glyph('A', 4, 4);
    b.glyph(0xB0, 9, 2);
    b.glyph(0xFF, 12, 5);
    const std::uint64_t before = sim::heapStats().liveBlocks;
    Font* f = nullptr;
    // The run with k = 0 has nothing refused, and its font stays live as f. It has to come first,
    // because the later runs expect the live blocks to be those from before plus the blocks of f.
    const std::uint64_t requests = testkit::sweepAllocations("rebuilding from the header", [&](std::uint64_t k, std::uint64_t) {
        Font* built = fntConvertImageWithHeader(pic, b.data());
        if (k == 0) {
            f = built;
            return;
        }
        EXPECT_EQ(built, nullptr);
        // Frees a font that should not have been made, so that the count below reports only blocks
        // the conversion itself left behind.
        if (built != nullptr) fntFreeFontMemory(built);
        EXPECT_EQ(sim::heapStats().liveBlocks, before + fontkit::blocksOf(f));
    });
    ASSERT_NE(f, nullptr);
    // One block for the record and two for each of the six images, 13 in all.
    EXPECT_EQ(requests, 1 + 6 * 2u);  // the record, four glyphs, the space glyph, the spacing image
    sim::heapFailAt(1);
    // Set to -1 so that the 0 expected below must have been stored by the failing call.
    std::int32_t length = -1;
    EXPECT_EQ(fntGetHeader(f, &length), nullptr);
    EXPECT_EQ(length, 0);
    sim::heapFailAt(0);
    // This font was not given to keep(), so the test frees it itself.
    fntFreeFontMemory(f);
}

}  // namespace
