// The font tool, run as a person runs it: a character set that does not fit
// the picture refused, the strip maker's fonts built by the library, and the
// header and dump it records.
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

#ifdef TROVASK_FONT_TOOL
// A character set names the picture's glyphs one to one: one that is longer
// or shorter than the picture's row of glyphs, or text with a character the
// font lacks, is refused with the counts, and nothing is written.
TEST_F(ToolTest, ACharacterSetThatDoesNotFitThePictureIsRefused) {
    // Three white glyphs of one column each on black.
    dir.write("abc.fnt", {0, 7, 0, 1, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0});
    struct Case {
        std::vector<std::string> args;
        std::string says;  // "" for a success
    };
    const std::string in = path("abc.fnt");
    const Case cases[] = {
        {{"preview", in, path("x.png"), "--text", "ABC", "--charset", "ABCDEFG"},
         "has no glyph for 'D', character 4 of 7 of the set: it holds 3 glyphs"},
        {{"preview", in, path("x.png"), "--text", "AB", "--charset", "AB"},
         "holds 3 glyphs, more than the 2 characters of the set"},
        {{"preview", in, path("x.png"), "--text", "0"}, "has no glyph for '3', character 4 of 79 of the set"},
        {{"preview", in, path("x.png"), "--text", "ABX", "--charset", "ABC"}, "--text holds 'X', which has no glyph"},
        {{"header", in, path("x.hdr"), "--charset", "ABCD"}, "has no glyph for 'D', character 4 of 4 of the set"},
        {{"header", in, path("x.hdr"), "--charset", "A"}, "holds 3 glyphs, more than the 1 character of the set"},
        {{"preview", in, path("ok.png"), "--text", "C A", "--charset", "ABC"}, ""},
        {{"header", in, path("ok.hdr"), "--charset", "ABC"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const Outcome o = run(TROVASK_FONT_TOOL, c.args);
        if (c.says.empty()) {
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_TRUE(fs::exists(c.args[2]));
            continue;
        }
        EXPECT_TRUE(failsWithOneLine(o, "trovask-font"));
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(c.args[2]));
    }
}

#endif
#ifdef TROVASK_FONT_TOOL

TEST_F(ToolTest, StripOfTheDefaultSetGivesEveryCharacterItsGlyph) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    for (const char* mode : {"", "--tight"}) {
        std::vector<std::string> args = {"strip", kDejaVu.string(), path("s.fnt"), "--size", "20", "--force"};
        if (*mode) args.push_back(mode);
        const Outcome o = run(TROVASK_FONT_TOOL, args);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find("79 glyphs"), std::string::npos) << o.out;
        for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
            Image* picture = LoadImage("s.fnt", transparency);
            ASSERT_NE(picture, nullptr);
            Font* font = fntConvertImage2Font(picture, kCharset.c_str());
            ASSERT_NE(font, nullptr);
            expectEveryCharacterHasAGlyph(font, kCharset);
            // '.' is narrower than 'W' in either mode, and a box spans at
            // least the ink, so no glyph is a sliver of one.
            EXPECT_LT(font->widths[fontkit::code('.')], font->widths[fontkit::code('W')]) << mode;
            EXPECT_GE(font->widths[fontkit::code('l')], 2) << mode;
            fntFreeFontMemory(font);
            grDeleteImage(picture);
        }
    }
}

// The strip maker counts the bridge pixels it placed and says which mode a
// font drawn transparent needs; --tight places none but where a character's
// own ink has a gap ('"').
TEST_F(ToolTest, StripCountsItsBridgePixelsWithAHint) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    struct Case {
        std::vector<std::string> options;
        bool bridges;
        const char* hint;  // "" for none
    };
    const Case cases[] = {
        {{}, true, "drawn\n  transparent they show as dots under the text: make such a font with --tight\n"},
        {{"--tight"}, false, ""},
        {{"--tight", "--charset", "A\"B"}, true, "hint: the ink of '\"' has gaps; drawn transparent, their bridges show as dots\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"strip", kDejaVu.string(), path("b.fnt"), "--size", "28", "--force"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(args.back());
        const Outcome o = run(TROVASK_FONT_TOOL, args);
        ASSERT_EQ(o.status, 0) << o.err;
        // The count is the number of bridge pixels in the picture: the
        // background's blue one step off, in the bottom row.
        const std::string file = slurp(path("b.fnt"));
        const int w = std::uint8_t(file[0]) << 8 | std::uint8_t(file[1]), h = std::uint8_t(file[2]) << 8 | std::uint8_t(file[3]);
        int counted = 0;
        for (int x = 0; x < w; ++x) {
            const std::size_t at = 4 + 3 * (std::size_t(h - 1) * std::size_t(w) + std::size_t(x));
            counted += std::uint8_t(file[at]) == 0 && std::uint8_t(file[at + 1]) == 0 && std::uint8_t(file[at + 2]) == 8;
        }
        EXPECT_EQ(counted > 0, c.bridges);
        EXPECT_NE(o.out.find(", " + std::to_string(counted) + " bridge pixel" + (counted == 1 ? "\n" : "s\n")),
                  std::string::npos) << o.out;
        if (*c.hint) {
            EXPECT_NE(o.out.find(c.hint), std::string::npos) << o.out;
        } else {
            EXPECT_EQ(o.out.find("hint:"), std::string::npos) << o.out;
        }
    }
}

TEST_F(ToolTest, HeaderAndDumpRecordTheFont) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    ASSERT_EQ(run(TROVASK_FONT_TOOL, {"strip", kDejaVu.string(), path("s.fnt"), "--charset", "0A!"}).status, 0);
    const Outcome h = run(TROVASK_FONT_TOOL, {"header", path("s.fnt"), path("s.hdr"), "--charset", "0A!",
                                              "--spacing", "5", "--transparent"});
    ASSERT_EQ(h.status, 0) << h.err;
    const std::string block = slurp(path("s.hdr"));
    ASSERT_EQ(block.size(), std::size_t(FNT_HEADER_SIZE));
    EXPECT_EQ(block.substr(0, 4), "fnt0");
    EXPECT_EQ(block.substr(12, 4), std::string("\0\0\0\5", 4));  // spacing
    EXPECT_EQ(block[20], 1);                                      // transparent

    // Rebuilt from the block, the font has the strip's glyphs where the
    // strip maker's own build put them.
    Image* picture = LoadImage("s.fnt", 0);
    ASSERT_NE(picture, nullptr);
    Font* built = fntConvertImage2Font(picture, "0A!");
    Font* rebuilt = fntConvertImageWithHeader(picture, reinterpret_cast<const std::uint8_t*>(block.data()));
    ASSERT_NE(built, nullptr);
    ASSERT_NE(rebuilt, nullptr);
    for (unsigned char code : std::string("0A!")) {
        EXPECT_EQ(rebuilt->startColumns[code], built->startColumns[code]) << code;
        EXPECT_EQ(rebuilt->widths[code], built->widths[code]) << code;
    }
    EXPECT_EQ(rebuilt->spacing, 5);
    EXPECT_EQ(rebuilt->transparent, 1);

    const Outcome d = run(TROVASK_FONT_TOOL, {"dump", path("s.hdr"), "--picture", path("s.fnt")});
    ASSERT_EQ(d.status, 0) << d.err;
    char row[64];
    std::snprintf(row, sizeof row, "    65  'A'    %5d  %5d", built->startColumns[fontkit::code('A')], built->widths[fontkit::code('A')]);
    EXPECT_NE(d.out.find(row), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("spacing        5"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("3 codes cut from the picture"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("the library builds the font from this block"), std::string::npos) << d.out;
    fntFreeFontMemory(built);
    fntFreeFontMemory(rebuilt);
    grDeleteImage(picture);

    // The preview is as wide as the text measures.
    const Outcome p = run(TROVASK_FONT_TOOL, {"preview", path("s.fnt"), path("s.png"), "--charset", "0A!",
                                              "--text", "A0!A"});
    ASSERT_EQ(p.status, 0) << p.err;
    sim::Picture shown;
    std::string why;
    ASSERT_TRUE(toolkit::readPng(path("s.png"), shown, why)) << why;
    picture = LoadImage("s.fnt", 0);
    built = fntConvertImage2Font(picture, "0A!");
    EXPECT_EQ(shown.width, fntGetFontWidth(built, "A0!A"));
    EXPECT_EQ(shown.height, built->height);
    fntFreeFontMemory(built);
    grDeleteImage(picture);
}

#endif

}  // namespace
