// The picture tool, run as a person runs it: round trips through PNG, pictures
// of every kind made into image files, sizes, dithering and the info it gives;
// its answers to bad input are test_toolerrors's, the font tool's cases
// test_fonttool's.
#include "charset.h"
#include "fntprim.h"
#include "fontkit.h"
#include "imgconvert.h"
#include "loadimage.h"
#include "stbcodec.h"
#include "testkit.h"
#include "toolkit.h"
#include "tooltest.h"

#include <stb_image_write.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tooltest;
using Bytes = std::vector<std::uint8_t>;

// The first half compares the image file with bytes put together by hand, the second turns that
// file back into PNG with and without --transparent. The file keeps all eight bits of a colour;
// the loss to five bits shows only on the way back.
TEST_F(ToolTest, PngToImageFileAndBackGivesTheReceiversColours) {
    struct Px {
        std::uint8_t r, g, b, a;
    };
    // Alpha 128 and 127 lie on the two sides of the limit. The last pixel has a single channel at
    // 8, which is just enough to keep it opaque under --transparent.
    const std::vector<Px> pixels = {
        {0x12, 0x34, 0x56, 255}, {0xFF, 0x00, 0x80, 255}, {0xF8, 0xF8, 0xF8, 200},
        {0x07, 0x07, 0x07, 255},  // opaque near-black: clear with transparency
        {0x08, 0x00, 0x00, 128},  // alpha of 50 % keeps its colour
        {0xC0, 0xA0, 0x60, 127},  // alpha below 50 % becomes black
        {0x40, 0x80, 0xC0, 0},
        {0x00, 0x00, 0x08, 255},
    };
    sim::Picture png;
    // The size must match the list above: 4 x 2 is eight pixels.
    png.width = 4, png.height = 2;
    for (const Px& p : pixels) png.rgba.insert(png.rgba.end(), {p.r, p.g, p.b, p.a});
    std::string why;
    ASSERT_TRUE(sim::pngWrite(path("in.png"), png, why)) << why;

    const Outcome to = run(TROVASK_IMG_TOOL, {"frompng", path("in.png"), path("p.img")});
    ASSERT_EQ(to.status, 0) << to.err;
    // The header is the width and then the height, two bytes each with the high byte first. Three
    // colour bytes per pixel follow, and alpha is not stored.
    Bytes expected = {0, 4, 0, 2};
    for (const Px& p : pixels) {
        if (p.a < 128) expected.insert(expected.end(), {0, 0, 0});
        else expected.insert(expected.end(), {p.r, p.g, p.b});
    }
    const std::string held = slurp(path("p.img"));
    EXPECT_EQ(Bytes(held.begin(), held.end()), expected);

    // Both passes read the same p.img but write to different names, since the tool refuses an
    // output that already exists.
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "topng --transparent" : "topng");
        std::vector<std::string> args = {"topng", path("p.img"), path(transparent ? "t.png" : "o.png")};
        if (transparent) args.push_back("--transparent");
        const Outcome back = run(TROVASK_IMG_TOOL, args);
        ASSERT_EQ(back.status, 0) << back.err;
        sim::Picture out;
        ASSERT_TRUE(toolkit::readPng(args[2], out, why)) << why;
        ASSERT_EQ(out.width, 4);
        ASSERT_EQ(out.height, 2);
        for (std::size_t k = 0; k < pixels.size(); ++k) {
            // The offsets differ because the image file has a header of 4 bytes and 3 bytes per
            // pixel, while the decoded PNG has 4 bytes per pixel. Pixel 2 is at 10 in one and at 8
            // in the other.
            const std::uint8_t* e = &expected[4 + 3 * k];
            const std::uint8_t* got = &out.rgba[4 * k];
            // A pixel is clear when all three channels are 0 in five bits, that is below 8. This
            // takes in the pixels that became black through their alpha as well as the opaque
            // near-black one.
            const bool clear = transparent && e[0] < 8 && e[1] < 8 && e[2] < 8;
            EXPECT_EQ(got[3], clear ? 0 : 255) << "pixel " << k << (transparent ? " transparent" : "");
            if (clear) continue;
            // Only the top five bits count on the way back: 0x12 >> 3 is 2, so 0x10 to 0x17 all
            // return as the same value.
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(got[ch], widened(e[ch] >> 3)) << "pixel " << k << " channel " << ch;
        }
    }
}

// ---- pictures of every kind ----------------------------------------------------

// What `from` writes without options: the colour, or black where alpha is below 128.
Bytes plainImageFile(int w, int h, const std::vector<std::uint8_t>& rgba) {
    // The pixels must come as whole groups of four bytes. The header is left to the toolkit's own
    // function; its exact bytes are written out by hand in the round trip above.
    Bytes rgb;
    for (std::size_t k = 0; k < rgba.size(); k += 4) {
        if (rgba[k + 3] < 128) rgb.insert(rgb.end(), {0, 0, 0});
        else rgb.insert(rgb.end(), {rgba[k], rgba[k + 1], rgba[k + 2]});
    }
    return toolkit::imageFileBytes(w, h, rgb);
}

Bytes fileBytes(const std::string& file) {
    const std::string held = slurp(file);
    return Bytes(held.begin(), held.end());
}

// Every byte within tolerance of the expected one (JPEG is lossy).
::testing::AssertionResult nearly(const Bytes& got, const Bytes& want, int tolerance) {
    // The sizes are compared first, so that the loop can index both with one counter. A tolerance
    // of 0 makes the comparison exact.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " bytes instead of " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::abs(int(got[i]) - int(want[i])) > tolerance)
            return ::testing::AssertionFailure() << "byte " << i << " is " << int(got[i]) << ", not " << int(want[i]);
    return ::testing::AssertionSuccess();
}

// Each encoded picture is converted with from and described with info. Both commands must print
// the same description, and the converted file must match pixels known beforehand.
TEST_F(ToolTest, FromReadsEveryKindTheCodecsOwnWriterMakes) {
    const std::vector<std::uint8_t> rgba = samplePixels(false);
    // JPEG has no alpha and keeps flat 8 x 8 blocks nearly exactly.
    std::vector<std::uint8_t> blocks;
    // The colour changes at x = 8, right on the border between two JPEG blocks. An edge inside a
    // block would spread errors over it and break the small tolerance below.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            blocks.insert(blocks.end(), {std::uint8_t(x < 8 ? 200 : 20), std::uint8_t(x < 8 ? 40 : 180), 90, 255});
    Bytes png, bmp, tga, jpg;
    // The writer passes its output in pieces to the callback, which gathers them in the vector
    // given as context. PNG alone also takes the row length, here 8 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &png, 8, 4, 4, rgba.data(), 8 * 4));
    ASSERT_TRUE(stbi_write_bmp_to_func(sim::stbcodecAppendBytes, &bmp, 8, 4, 4, rgba.data()));
    ASSERT_TRUE(stbi_write_tga_to_func(sim::stbcodecAppendBytes, &tga, 8, 4, 4, rgba.data()));
    ASSERT_TRUE(stbi_write_jpg_to_func(sim::stbcodecAppendBytes, &jpg, 16, 8, 4, blocks.data(), 100));
    struct Case {
        std::string name;
        const Bytes* file;
        Bytes expected;
        int tolerance;
        std::string says;
    };
    // The three lossless kinds share one expected file, so alpha has to survive in BMP and TGA
    // too: a pixel below 128 must become black whichever kind it came from.
    const Case cases[] = {
        {"p.png", &png, plainImageFile(8, 4, rgba), 0, "PNG picture, 8 x 4 pixels, colour with alpha"},
        {"p.bmp", &bmp, plainImageFile(8, 4, rgba), 0, "BMP picture, 8 x 4 pixels"},
        {"p.tga", &tga, plainImageFile(8, 4, rgba), 0, "TGA picture, 8 x 4 pixels"},
        {"p.jpg", &jpg, plainImageFile(16, 8, blocks), 3, "JPEG picture, 16 x 8 pixels, colour, 8 bits"},
    };
    for (const Case& c : cases) {
        dir.write(c.name, *c.file);
        const Outcome o = run(TROVASK_IMG_TOOL, {"from", path(c.name), path(c.name + ".img"), "--force"});
        ASSERT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
        EXPECT_TRUE(nearly(fileBytes(path(c.name + ".img")), c.expected, c.tolerance)) << c.name;
        const Outcome i = run(TROVASK_IMG_TOOL, {"info", path(c.name)});
        EXPECT_EQ(i.status, 0) << i.err;
        EXPECT_NE(i.out.find(c.says), std::string::npos) << i.out;
    }
}

// A palette PNG with alpha, a 16-bit PNG and a two-frame GIF made by
// ImageMagick, a packaged tool independent of the codec.
TEST_F(ToolTest, FromReadsPalettesSixteenBitPngsAndTheFirstFrameOfGifs) {
    if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // GIF pixels are either clear or opaque, so the palette and GIF cases use samplePixels(true),
    // and the 16-bit case uses samplePixels(false).
    const std::vector<std::uint8_t> binary = samplePixels(true), rgba = samplePixels(false);
    Bytes png, binaryPng;
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &png, 8, 4, 4, rgba.data(), 8 * 4));
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &binaryPng, 8, 4, 4, binary.data(), 8 * 4));
    dir.write("rgba.png", png);
    dir.write("binary.png", binaryPng);
    // The second frame is opaque white throughout, so a converter that read it instead of the
    // first, or laid it over the first, would give different pixels.
    std::vector<std::uint8_t> white(8 * 4 * 4, 255);
    Bytes whitePng;
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &whitePng, 8, 4, 4, white.data(), 8 * 4));
    dir.write("white.png", whitePng);
    // The command runs inside the test's folder, so the arguments can be bare file names. Its
    // output is discarded, and a result of 0 means success.
    auto convert = [&](const std::string& args) {
        return std::system(("cd " + quoted(dir.path().string()) + " && convert " + args + " >/dev/null 2>&1").c_str());
    };
    // The PNG8: and PNG64: prefixes force the form that is written. Without them ImageMagick is
    // free to choose another one for the same pixels.
    ASSERT_EQ(convert("binary.png PNG8:palette.png"), 0);
    ASSERT_EQ(convert("rgba.png -depth 16 PNG64:deep.png"), 0);
    ASSERT_EQ(convert("-dispose none binary.png white.png frames.gif"), 0);
    // The files are what they are meant to be: palette (colour type 3), 16 bits, two frames.
    const std::string made = runProgram("identify", {"-format", "%[png:IHDR.color-type-orig]/%[png:IHDR.bit-depth-orig] ",
                                              path("palette.png"), path("deep.png")}).out;
    // Without this check a change in what convert writes would leave the cases below passing
    // without covering palettes or 16 bits. Colour type 6 is colour with alpha.
    EXPECT_EQ(made, "3/8 6/16 ");
    // Frames are counted from 0, so [1] proves that there is a second one.
    EXPECT_NE(runProgram("identify", {path("frames.gif")}).out.find("frames.gif[1]"), std::string::npos);

    struct Case {
        std::string name;
        const std::vector<std::uint8_t>* pixels;
        std::string says;
    };
    // The palette file must be described as colour with alpha, as its entries are expanded to full
    // pixels when read.
    const Case cases[] = {
        {"palette.png", &binary, "PNG picture, 8 x 4 pixels, colour with alpha, 8 bits"},
        {"deep.png", &rgba, "PNG picture, 8 x 4 pixels, colour with alpha, 16 bits"},
        {"frames.gif", &binary, "GIF picture, 8 x 4 pixels"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(TROVASK_IMG_TOOL, {"from", path(c.name), path(c.name + ".img")});
        ASSERT_EQ(o.status, 0) << c.name << ": " << o.err;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
        // The 16-bit picture is compared exactly with the 8-bit original. Widening repeats the
        // byte, 0x34 becoming 0x3434, and the upper byte gives 0x34 back.
        EXPECT_EQ(fileBytes(path(c.name + ".img")), plainImageFile(8, 4, *c.pixels)) << c.name;
    }
}

TEST(ConvertedSize, ResizeKeepsTheAspectUnlessBothSidesAreGivenAndFitOnlyShrinks) {
    struct Case {
        int w, h;
        // A side of 0 is one not given, to be worked out from the aspect. With both sides 0 the
        // option is not in use.
        toolkit::PictureSize resize, fit, expected;
    };
    // Derived sides are rounded to the nearest: 720 x 577 fitted to a height of 576 is 718.75 wide
    // and becomes 719, and 3 x 1000 at width 1 is 333.3 high and becomes 333. In a fit the tighter
    // side decides: 4000 x 3000 needs 0.18 for the width and 0.192 for the height, so 0.18 gives
    // 720 x 540.
    const Case cases[] = {
        {640, 480, {320, 0}, {}, {320, 240}},
        {640, 480, {0, 120}, {}, {160, 120}},
        {640, 480, {100, 100}, {}, {100, 100}},
        {3, 1000, {1, 0}, {}, {1, 333}},
        {1000, 3, {10, 0}, {}, {10, 1}},  // never 0 rows
        {1440, 576, {}, {720, 576}, {720, 288}},
        {1000, 2000, {}, {720, 576}, {288, 576}},
        {4000, 3000, {}, {720, 576}, {720, 540}},
        {720, 577, {}, {720, 576}, {719, 576}},
        {100, 50, {}, {720, 576}, {100, 50}},  // already inside: left as it is
        {640, 480, {}, {}, {640, 480}},
    };
    for (const Case& c : cases) {
        toolkit::ConvertOptions options;
        options.resize = c.resize;
        options.fit = c.fit;
        const toolkit::PictureSize got = toolkit::convertedSize(c.w, c.h, options);
        EXPECT_EQ(got.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(got.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(PictureSize, SidesFromOneTo65535AndOneMayBeLeftOutUnlessBothAreNeeded) {
    struct Case {
        std::string text;
        bool bothNeeded;
        bool taken;
        toolkit::PictureSize expected;
    };
    // With bothNeeded false one side may be missing but not both, so "x" is refused. A missing
    // side comes back as 0, which is why a 0 that was typed in has to be refused as well.
    const Case cases[] = {
        {"720x576", true, true, {720, 576}}, {"x17", false, true, {0, 17}}, {"8x", false, true, {8, 0}},
        {"65535x1", true, true, {65535, 1}}, {"720x", true, false, {}},    {"x576", true, false, {}},
        {"", false, false, {}},              {"x", false, false, {}},      {"0x5", false, false, {}},
        {"5x0", false, false, {}},           {"65536x2", false, false, {}}, {"-3x4", false, false, {}},
        {"3x4x5", false, false, {}},         {"ax4", false, false, {}},    {"4", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"" + (c.bothNeeded ? ", both sides needed" : ""));
        // The start value of -1 shows that the parser writes both sides: "x17" must set the width
        // to 0, not just leave it alone.
        toolkit::PictureSize size{-1, -1};
        std::string error;
        ASSERT_EQ(toolkit::parsePictureSize("fit", c.text, c.bothNeeded, size, error), c.taken) << error;
        if (c.taken) {
            EXPECT_EQ(size.width, c.expected.width);
            EXPECT_EQ(size.height, c.expected.height);
        } else {
            // The option's name is passed without dashes and has to come back with them at the
            // start of the message, which must fit on one line.
            EXPECT_EQ(error.compare(0, 10, "--fit take"), 0) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        }
    }
}

TEST_F(ToolTest, FromClearsBelowTheAlphaGivenAndDithersToFiveBits) {
    // 32 x 32: a flat 100, 150, 200 (between the receiver's levels) with a
    // clear column at x = 0, a semi-clear column at x = 1 and a dark pixel.
    constexpr int n = 32;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Alpha 10 and 60 lie on the two sides of the limit of 50 used first, and both lie
            // below the default of 128 used later. Column 1 therefore changes between the two runs
            // while column 0 is black in both.
            if (x == 0) rgba.insert(rgba.end(), {255, 255, 255, 10});
            else if (x == 1) rgba.insert(rgba.end(), {100, 150, 200, 60});
            else if (x == 2 && y == 0) rgba.insert(rgba.end(), {3, 3, 3, 255});
            else rgba.insert(rgba.end(), {100, 150, 200, 255});
        }
    Bytes png;
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &png, n, n, 4, rgba.data(), n * 4));
    dir.write("flat.png", png);
    // The result points into the vector passed in, so that must outlive it. The width is read from
    // the file's own header: in a file 32 wide, pixel (1, 5) has index 161 and starts at byte 487.
    auto pixel = [](const Bytes& file, int x, int y) {
        const int width = file[0] * 256 + file[1];
        return &file[4 + 3 * std::size_t(y * width + x)];
    };

    const Outcome o = run(TROVASK_IMG_TOOL, {"from", path("flat.png"), path("d.img"), "--clear-below", "50", "--dither"});
    ASSERT_EQ(o.status, 0) << o.err;
    // Column 0 has one pixel in each of the n rows, and nothing else is below alpha 50. The pixel
    // at (2, 0) is the one that is lifted.
    EXPECT_NE(o.out.find(std::to_string(n) + " pixels made black from alpha below 50, 1 opaque near-black lifted"),
              std::string::npos)
        << o.out;
    const Bytes d = fileBytes(path("d.img"));
    ASSERT_EQ(d.size(), 4u + n * n * 3);
    long sum[3] = {0, 0, 0};
    // 30 columns of 32 rows less the dark pixel make 959 pixels in the average.
    int counted = 0;
    for (int y = 0; y < n; ++y) {
        // The cleared column must stay exactly black, so no error diffused from its neighbours may
        // reach it.
        EXPECT_EQ(Bytes(pixel(d, 0, y), pixel(d, 0, y) + 3), (Bytes{0, 0, 0})) << "row " << y;
        for (int x = 1; x < n; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int v = pixel(d, x, y)[c];
                EXPECT_EQ(v, widened(v >> 3)) << "not a level the receiver shows: " << v;
                // Column 1 and the dark pixel must also hold levels the receiver shows, but they
                // are left out of the average, which is for the flat area.
                if (x >= 2 && !(x == 2 && y == 0)) sum[c] += v;
            }
            counted += x >= 2 && !(x == 2 && y == 0);
        }
    }
    // 3 >> 3 is 0, which would count as clear with transparency. 8 is the smallest value that is
    // not 0 in five bits, so the pixel stays opaque and nearly black.
    EXPECT_EQ(Bytes(pixel(d, 2, 0), pixel(d, 2, 0) + 3), (Bytes{8, 8, 8}));
    // Diffused, the flat area averages its colour, where dropping the low
    // bits would darken it (100 -> 99, 150 -> 148, 200 -> 198).
    const int want[3] = {100, 150, 200};
    // The limit of 0.6 tells the two apart, since dropping the low bits would be off by 1, 2 and
    // 2.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(double(sum[c]) / counted, want[c], 0.6) << "channel " << c;

    // Without options: alpha below 128 is black, the rest keeps its bytes.
    ASSERT_EQ(run(TROVASK_IMG_TOOL, {"from", path("flat.png"), path("p.img")}).status, 0);
    const Bytes p = fileBytes(path("p.img"));
    // The same column kept its colour above, where the limit was 50; at the default limit its
    // alpha of 60 makes it black.
    EXPECT_EQ(Bytes(pixel(p, 1, 5), pixel(p, 1, 5) + 3), (Bytes{0, 0, 0}));
    // Without --dither the near-black pixel is not lifted and keeps its 3.
    EXPECT_EQ(Bytes(pixel(p, 2, 0), pixel(p, 2, 0) + 3), (Bytes{3, 3, 3}));
    EXPECT_EQ(Bytes(pixel(p, 9, 9), pixel(p, 9, 9) + 3), (Bytes{100, 150, 200}));

    // Scaled into a box: the size, and the flat colour is kept.
    ASSERT_EQ(run(TROVASK_IMG_TOOL, {"from", path("flat.png"), path("f.img"), "--resize", "8x"}).status, 0);
    const Bytes f = fileBytes(path("f.img"));
    ASSERT_EQ(f.size(), 4u + 8 * 8 * 3);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{0, 8, 0, 8}));
    // One pixel now covers 4 x 4 of the source, so (5, 5) comes from columns 20 to 23, well away
    // from the special ones at the left. The tolerance of 1 leaves room for rounding in the
    // scaling.
    EXPECT_TRUE(nearly(Bytes(pixel(f, 5, 5), pixel(f, 5, 5) + 3), Bytes{100, 150, 200}, 1));
}

TEST_F(ToolTest, InfoTellsWhatTheFileHoldsAgainstItsHeader) {
    struct Case {
        Bytes bytes;
        std::string says;
    };
    // The header promises 4 + 3 x width x height bytes. For 2 x 2 that is 16, so 11 bytes are 5
    // short; the 7 colour bytes fill two pixels and part of the third, which is (0, 1). For 1 x 1
    // it is 7, so 9 bytes are 2 too many. The last case reads 1, 0 as a width of 256.
    const std::vector<Case> cases = {
        {{0, 2, 0, 1, 1, 2, 3, 4, 5, 6}, "10 bytes, as the header promises"},
        {{0, 2, 0, 2, 1, 2, 3, 4, 5, 6, 7}, "11 bytes, 5 fewer than the header promises: from pixel (0, 1) on"},
        {{0, 1, 0, 1, 1, 2, 3, 9, 9}, "9 bytes, 2 more than the header promises"},
        {{1, 0, 0, 1}, "256 x 1 pixels"},
    };
    for (const Case& c : cases) {
        dir.write("i.img", c.bytes);
        const Outcome o = run(TROVASK_IMG_TOOL, {"info", path("i.img")});
        // A length that disagrees with the header is reported and is not an error, so even the
        // file without any pixels gives status 0.
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find(c.says), std::string::npos) << o.out;
    }
}

}  // namespace
