// trovask-font with code pages, run as a person runs it: every code of a
// page drawn as its own character (each glyph against FreeType's rendering
// of that character), characters a font cannot draw refused by name, the
// coverage of a page and of a text, and the character set's UTF-8 read
// right: a character beyond U+00FF never loses its high byte.
#include "chrprim.h"
#include "fntprim.h"
#include "loadimage.h"
#include "tooltest.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

using namespace tooltest;

#ifdef TROVASK_FONT_TOOL

// Ink as a set of (x, y) within its bounding box: equal for two bitmaps of
// the same shape wherever they stand.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> at;
    bool operator==(const Ink& o) const { return width == o.width && height == o.height && at == o.at; }
};

template <typename Inked>
Ink inkOf(int w, int h, Inked inked) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inked(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Ink ink;
    if (x1 < 0) return ink;
    ink.width = x1 - x0 + 1, ink.height = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ink.at.push_back(inked(x, y));
    return ink;
}

// FreeType's rendering of the character at the strip's size and hinting,
// ink where the coverage reaches the hard edges' threshold.
Ink rendered(FT_Face face, std::int32_t c) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return {};
    const FT_Bitmap& bm = face->glyph->bitmap;
    return inkOf(int(bm.width), int(bm.rows), [&](int x, int y) { return bm.buffer[y * bm.pitch + x] >= 128; });
}

TEST_F(ToolTest, EveryCodeOfACodePageIsDrawnAsItsCharacter) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    ASSERT_EQ(FT_New_Face(lib, kDejaVu.c_str(), 0, &face), 0);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 20), 0);
    for (const char* name : {"europe", "8859-5", "8859-7"}) {
        SCOPED_TRACE(name);
        const ChrPage* page = chrFindPage(name);
        char charset[256];
        const std::int32_t codes = chrPageCharset(page, charset, sizeof charset);
        const Outcome o = run(TROVASK_FONT_TOOL, {"strip", kDejaVu.string(), path("page.fnt"), "--codepage", name,
                                                  "--size", "20", "--hard", "--force"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find(std::to_string(codes) + " glyphs"), std::string::npos) << o.out;
        Image* picture = LoadImage("page.fnt", 0);
        ASSERT_NE(picture, nullptr);
        Font* font = fntConvertImage2Font(picture, charset);
        ASSERT_NE(font, nullptr);
        const std::int32_t bg = grGetPixelOnImage(picture, 0, 0);
        for (std::int32_t k = 0; k < codes; ++k) {
            const auto code = static_cast<std::uint8_t>(charset[k]);
            const std::int32_t c = chrPageCharacter(page, code);
            Image* glyph = font->glyphs[code];
            ASSERT_NE(glyph, nullptr) << "code " << int(code);
            // Hard edges: ink is the --fg white, a bridge the background a step bluer.
            const Ink drawn = inkOf(glyph->width, glyph->height, [&](int x, int y) {
                return grGetPixelOnImage(glyph, x, y) != bg && (grGetPixelOnImage(glyph, x, y) & 0x7C00) != 0;
            });
            EXPECT_TRUE(drawn == rendered(face, c)) << "code " << int(code) << " is not U+" << std::hex << c;
        }
        fntFreeFontMemory(font);
        grDeleteImage(picture);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

// A set given in a page's characters: each character at its code, drawn as itself.
TEST_F(ToolTest, ACharacterSetInACodePageTakesThePagesCodes) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    const Outcome o = run(TROVASK_FONT_TOOL, {"strip", kDejaVu.string(), path("pl.fnt"), "--codepage", "8859-2",
                                              "--charset", "ŁódźAB", "--size", "20"});
    ASSERT_EQ(o.status, 0) << o.err;
    Image* picture = LoadImage("pl.fnt", 0);
    ASSERT_NE(picture, nullptr);
    Font* font = fntConvertImage2Font(picture, "\xA3\xF3" "d\xBC" "AB");
    ASSERT_NE(font, nullptr);
    for (int code : {0xA3, 0xF3, int('d'), 0xBC, int('A'), int('B')}) EXPECT_NE(font->glyphs[code], nullptr) << int(code);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
    const Outcome preview = run(TROVASK_FONT_TOOL, {"preview", path("pl.fnt"), path("pl.png"), "--codepage", "8859-2",
                                                    "--charset", "ŁódźAB", "--text", "Łódź"});
    EXPECT_EQ(preview.status, 0) << preview.err;
}

// What the set, a page or the font cannot give is refused with its name, and nothing is written.
TEST_F(ToolTest, CharactersThatCannotBeDrawnAsThemselvesAreRefusedByName) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    struct Case {
        std::vector<std::string> options;
        std::string says;
    };
    const Case cases[] = {
        // Characters U+0100 ... U+07FF once kept only their low byte: Ŕ became a T, Ł an A, Č code 0x0C.
        {{"--charset", "XYŔ"}, "--charset holds 'Ŕ' (U+0154), beyond U+00FF"},
        {{"--charset", "ABŁ"}, "--charset holds 'Ł' (U+0141), beyond U+00FF"},
        {{"--charset", "ABČ"}, "--charset holds 'Č' (U+010C), beyond U+00FF"},
        {{"--charset", "AB\xE9"}, "--charset is not valid UTF-8"},
        {{"--charset", "A\xC3"}, "--charset is not valid UTF-8"},
        {{"--charset", "A\xC0\x81"}, "--charset is not valid UTF-8"},
        {{"--codepage", "8859-2", "--charset", "AŒ"}, "--charset holds 'Œ' (U+0152), which code page 8859-2 has no code for"},
        {{"--codepage", "latin-2"}, "--codepage must be one of latin-1, 8859-2,"},
        {{"--charset", "A\x01\xC2\x85" "B"},
         "cannot draw 2 characters as itself, having no glyph for 0x01 (U+0001), 0x85 (U+0085)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"strip", kDejaVu.string(), path("x.fnt")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.says);
        const Outcome o = run(TROVASK_FONT_TOOL, args);
        EXPECT_TRUE(failsWithOneLine(o, "trovask-font"));
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(path("x.fnt")));
    }
}

// Coverage of a page and of a text, by a font picture and by a TrueType font.
TEST_F(ToolTest, CoverageTellsWhatAFontDrawsOfAPageAndAText) {
    if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    ASSERT_EQ(run(TROVASK_FONT_TOOL, {"strip", kDejaVu.string(), path("few.fnt"), "--codepage", "europe", "--charset",
                                      "ŁódzSrtaeß", "--size", "16"})
                  .status,
              0);
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {{"coverage", path("few.fnt"), "--codepage", "europe", "--charset", "ŁódzSrtaeß", "--text", "Łódź Straße Ж"},
         {"10 of the 253 characters of code page europe have a glyph", "without: 'Ā' (U+0100) 'ā' (U+0101)",
          "'ź' (U+017A): drawn as \"z\"", "'Ж' (U+0416): nothing the font has",
          "--text: 13 characters: 11 drawn as themselves, 1 as a fallback, 1 with none"}},
        {{"coverage", kDejaVu.string(), "--codepage", "europe", "--text", "Ж"},
         {"253 of the 253 characters of code page europe have a glyph in this TrueType/OpenType font",
          "'Ж' (U+0416): not in the code page"}},
        {{"coverage", kDejaVu.string(), "--codepage", "8859-5"}, {"188 of the 188 characters of code page 8859-5"}},
        {{"coverage", path("few.fnt"), "--codepage", "europe", "--charset", "ŁódzSrtaeß", "--text", "ß"},
         {"--text: 1 character: 1 drawn as themselves"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const Outcome o = run(TROVASK_FONT_TOOL, c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        std::size_t at = 0;
        for (const std::string& s : c.says) {
            const std::size_t found = o.out.find(s, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << s << "\" in:\n" << o.out;
            if (found != std::string::npos) at = found + s.size();
        }
    }
    const Outcome bad = run(TROVASK_FONT_TOOL, {"coverage", kDejaVu.string(), "--charset", "A"});
    EXPECT_TRUE(failsWithOneLine(bad, "trovask-font"));
    EXPECT_NE(bad.err.find("--header and --charset are for font pictures"), std::string::npos) << bad.err;
}

#endif

}  // namespace
