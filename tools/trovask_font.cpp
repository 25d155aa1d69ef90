// trovask-font - makes font pictures for the receiver from TrueType/OpenType
// fonts, writes and reads font header blocks, and previews text.
//
// A font picture is an image file with one row of glyphs on a uniform
// background; the library cuts it into glyphs at its blank columns. The strip
// maker therefore gives every glyph one unbroken run of inked columns and puts
// blank columns between glyphs, then builds the font with the library itself
// and writes nothing unless every character got its own glyph.
//
// Call tree of strip:
//   stripCommand -> stripOptions, makeStrip, imageFileOf, checkLibraryCuts
//   makeStrip    -> FreeType::open, render, measureRows, measureBoxes -> inkedColumns,
//                   layOutBoxes, paintGlyphs, placeBridges
//   checkLibraryCuts -> toolkit::loadImageFile, buildFont, checkCharsetFits -> countGlyphs
#include "toolkit.h"

#include "charset.h"
#include "simhost.h"
#include "tap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using toolkit::Args;
using toolkit::kFailed;
using toolkit::kUsage;

const char kHelp[] =
    "usage: trovask-font COMMAND [options] FILES\n"
    "\n"
    "commands:\n"
    "  strip FONT.ttf OUT.fnt [--size PX] [--charset TEXT] [--fg RRGGBB] [--bg RRGGBB] [--tight]\n"
    "      renders the character set with FreeType at PX pixels (default 24) into\n"
    "      a font picture (an image file): one row of glyphs, ink --fg (default\n"
    "      FFFFFF) on background --bg (default 000000). Each glyph box spans the\n"
    "      character's advance, so text keeps the font's own letter spacing; with\n"
    "      --tight it spans the ink alone. Box columns without ink carry one pixel\n"
    "      a step off the background in the bottom row (a bridge), so the library\n"
    "      never splits a glyph; glyphs stand two blank columns apart. The picture\n"
    "      is then built into a font with the library, and nothing is written\n"
    "      unless every character got its own glyph.\n"
    "      Which to use: the default for a font drawn opaque (it paints the\n"
    "      background under the text, bridges included); --tight for a font drawn\n"
    "      transparent (fntSetFontTransparency), where every bridge would show as a\n"
    "      dot under the text: --tight needs none but for a character whose ink\n"
    "      itself has a gap, and the tool says how many it placed.\n"
    "  header PICTURE.fnt OUT.hdr [--charset TEXT] [--spacing N] [--transparent]\n"
    "      builds the font from the picture and writes its 2070-byte header block;\n"
    "      --spacing and --transparent set those fields as fntSetSpacing and\n"
    "      fntSetFontTransparency would before the block is made.\n"
    "  dump FILE.hdr [--picture PICTURE.fnt]\n"
    "      prints the block's fields and the start column and width of every code\n"
    "      with a glyph; with --picture, also whether the library accepts the block\n"
    "      for that picture.\n"
    "  preview PICTURE.fnt OUT.png --text TEXT [--charset TEXT] [--header FILE.hdr] [--fixed]\n"
    "      draws the text with the font on the simulated receiver's screen and\n"
    "      writes that band of the screen; --header builds the font from the block\n"
    "      instead of the character set, --fixed draws in fixed pitch.\n"
    "\n"
    "The character set (TEXT, UTF-8) names the glyphs from left to right, one\n"
    "character each, without a space (the font makes its own); header and preview\n"
    "refuse a set with more or fewer characters than the picture has glyphs, and\n"
    "preview text with a character that has no glyph. Every character must be\n"
    "U+0001 ... U+00FF and becomes the byte of that value, so \"\xC2\xB0\" is the\n"
    "byte 0xB0. The default is the test application's 79 characters:\n"
    "  0-9 A-Z a-z !?.:-+*/<>$()=^ \xC2\xB0 @\n"
    "\n"
    "options:\n"
    "  --force   overwrite an existing output file\n"
    "  --help    show this text\n";

const std::string kDefaultCharset = APP_CHARSET;

// Blank columns before the first glyph, between glyphs and after the last.
constexpr int kMargin = 2;
constexpr int kGap = 2;

struct Rgb {
    std::uint8_t r, g, b;
};

// The receiver's colour of 8-bit channels, as the loader makes it opaque.
std::int32_t receiverColour(Rgb c) { return 0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3); }

// The colour a / 255 of the way from one colour to another.
Rgb blend(Rgb from, Rgb to, std::uint8_t a) {
    auto channel = [a](std::uint8_t f, std::uint8_t t) {
        return static_cast<std::uint8_t>((f * (255 - a) + t * a + 127) / 255);
    };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

std::string hexByte(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
}

// A character of the set as a person reads it: the character itself in UTF-8
// where it prints, its code otherwise.
std::string shown(std::uint8_t code) {
    if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
    if (code >= 0xA0) return std::string("'") + char(0xC0 | code >> 6) + char(0x80 | (code & 0x3F)) + "'";
    return "0x" + hexByte(code);
}

// UTF-8 text as bytes: each code point U+0001 ... U+00FF becomes one byte.
bool latin1Bytes(const std::string& text, const std::string& what, std::string& bytes, std::string& error) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        unsigned cp = 0;
        std::size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
            cp = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
            if (cp < 0x80) return fail(error, what + " is not valid UTF-8");
        } else if (b0 >= 0xE0 && b0 < 0xF5) {
            return fail(error, what + " holds a character beyond U+00FF; a font has codes 1 ... 255 only");
        } else {
            return fail(error, what + " is not valid UTF-8");
        }
        if (cp == 0) return fail(error, what + " holds a zero byte");
        bytes.push_back(static_cast<char>(cp));
        i += len;
    }
    return true;
}

// The charset's characters each once, and no space: the font makes its own
// space glyph, which would replace the glyph the space took from the picture.
bool checkCharsetForOwnGlyphs(const std::string& charset, std::string& error) {
    bool seen[256] = {};
    for (char ch : charset) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code == ' ') return fail(error, "the character set holds a space; the font makes its own space glyph");
        if (seen[code]) return fail(error, "the character set holds " + shown(code) + " twice");
        seen[code] = true;
    }
    return true;
}

// --charset, or the default set; false unless every character can have a glyph of its own.
bool charsetOf(const Args& args, std::string& charset, std::string& error) {
    const auto text = args.value("charset");
    if (!text) {
        charset = kDefaultCharset;
        return true;
    }
    if (!latin1Bytes(*text, "--charset", charset, error)) return false;
    if (charset.empty()) return fail(error, "--charset is empty");
    return checkCharsetForOwnGlyphs(charset, error);
}

bool colourOption(const Args& args, const std::string& name, Rgb fallback, Rgb& colour, std::string& error) {
    const auto text = args.value(name);
    if (!text) {
        colour = fallback;
        return true;
    }
    std::string hex = *text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    const bool ok = hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!ok) return fail(error, "--" + name + " must be a colour RRGGBB in hex, not \"" + *text + "\"");
    const unsigned long v = std::stoul(hex, nullptr, 16);
    colour = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    return true;
}

bool buildFont(Image* picture, const std::string& charset, toolkit::FontPtr& font, std::string& error) {
    font.reset(fntConvertImage2Font(picture, charset.c_str()));
    return font != nullptr || fail(error, "the library could not build the font (no pixels, or no memory)");
}

// How many glyphs the library cuts from the picture: it is given the set and
// then every other code, and names a glyph with each until the picture's
// glyphs run out. atLeast: the codes ran out first.
bool countGlyphs(Image* picture, const std::string& charset, int& glyphs, bool& atLeast, std::string& error) {
    std::string codes = charset;
    for (int c = 1; c < 256; ++c)
        if (c != ' ' && charset.find(static_cast<char>(c)) == std::string::npos) codes.push_back(static_cast<char>(c));
    toolkit::FontPtr probe;
    if (!buildFont(picture, codes, probe, error)) return false;
    glyphs = 0;
    for (char ch : codes) glyphs += probe->glyphs[static_cast<std::uint8_t>(ch)] != nullptr;
    atLeast = glyphs == static_cast<int>(codes.size());
    return true;
}

// Fails unless the character set fits the font built from picture (named
// name): every character has a glyph, and the picture holds no glyph beyond
// the last character.
bool checkCharsetFits(Image* picture, Font* font, const std::string& charset, const std::string& name,
                      std::string& error) {
    int glyphs = 0;
    bool atLeast = false;
    if (!countGlyphs(picture, charset, glyphs, atLeast, error)) return false;
    const std::string held = std::string(atLeast ? "at least " : "") + std::to_string(glyphs) +
                             (glyphs == 1 ? " glyph" : " glyphs");
    for (std::size_t j = 0; j < charset.size(); ++j) {
        const auto code = static_cast<std::uint8_t>(charset[j]);
        if (font->glyphs[code] == nullptr)
            return fail(error, name + " has no glyph for " + shown(code) + ", character " + std::to_string(j + 1) +
                                   " of " + std::to_string(charset.size()) + " of the set: it holds " + held);
    }
    if (glyphs > static_cast<int>(charset.size()))
        return fail(error, name + " holds " + held + ", more than the " + std::to_string(charset.size()) +
                               (charset.size() == 1 ? " character" : " characters") + " of the set");
    return true;
}

// ---- strip ------------------------------------------------------------------

class FreeType {
public:
    FreeType() = default;
    ~FreeType() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (lib_ != nullptr) FT_Done_FreeType(lib_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    bool open(const std::string& file, int pixels, std::string& error) {
        if (FT_Init_FreeType(&lib_) != 0) {
            lib_ = nullptr;
            return fail(error, "FreeType could not be started");
        }
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return fail(error, "cannot read " + file + ": no such file");
        if (FT_New_Face(lib_, file.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return fail(error, file + " is not a font FreeType can read");
        }
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0)
            return fail(error, file + " cannot be rendered at " + std::to_string(pixels) + " pixels");
        return true;
    }
    FT_Face face() const { return face_; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// One rendered character: coverage 0 ... 255 per pixel, placed relative to the
// pen position on the baseline.
struct Glyph {
    int left = 0;     // first bitmap column, from the pen position
    int top = 0;      // rows of the bitmap above the baseline
    int width = 0;
    int rows = 0;
    int advance = 0;  // pen advance in whole pixels
    std::vector<std::uint8_t> coverage;
    std::uint8_t at(int x, int y) const { return coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

bool render(FT_Face face, std::uint8_t code, Glyph& g, std::string& error) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) return fail(error, "the font has no character " + shown(code) + " (U+00" + hexByte(code) + ")");
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return fail(error, "FreeType could not render " + shown(code));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.width != 0 && bm.rows != 0)
        return fail(error, "FreeType gave a colour bitmap for " + shown(code) + "; only grey fonts are supported");
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* line = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            const int v = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? line[x] * 255 / std::max(1, bm.num_grays - 1)
                                                                : ((line[x / 8] >> (7 - x % 8)) & 1) * 255;
            g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = static_cast<std::uint8_t>(v);
        }
    }
    return true;
}

// What strip is asked for.
struct StripOptions {
    int size = 24;  // pixels
    std::string charset;
    Rgb fg{255, 255, 255}, bg{0, 0, 0};
    bool tight = false;
};

bool stripOptions(const Args& args, StripOptions& o, std::string& error) {
    if (!args.integer("size", 24, 4, 512, o.size, error) || !charsetOf(args, o.charset, error) ||
        !colourOption(args, "fg", {255, 255, 255}, o.fg, error) || !colourOption(args, "bg", {0, 0, 0}, o.bg, error))
        return false;
    if (receiverColour(o.fg) == receiverColour(o.bg))
        return fail(error, "--fg and --bg are the same colour at the receiver's 5 bits per channel");
    o.tight = args.has("tight");
    return true;
}

// A span of columns: from first up to, not including, end.
struct Span {
    int first = 0;
    int end = 0;
};

// The strip being laid out: 8-bit RGB, row after row. Glyph j's box starts at
// boxes[j].first in the strip and covers the columns spans[j] of the glyph
// relative to its pen position; the baseline lies `above` rows down.
struct Strip {
    int width = 0;
    int height = 0;
    int above = 0;
    std::vector<Span> spans;
    std::vector<Span> boxes;
    std::vector<Rgb> pixels;
    Rgb& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Rows: the face's ascent and descent, stretched to any ink beyond them, and
// at least one for the bridges even without ink.
void measureRows(FT_Face face, const std::vector<Glyph>& glyphs, Strip& strip) {
    int above = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int below = static_cast<int>((63 - face->size->metrics.descender) >> 6);
    for (const Glyph& g : glyphs) {
        above = std::max(above, g.top);
        below = std::max(below, g.rows - g.top);
    }
    strip.above = above;
    strip.height = std::max(1, above + below);
}

// The columns of the glyph holding ink, relative to its pen position; false
// for none. Ink too faint to differ from the background at 5 bits per channel
// counts as none: a box that ended in such a column would need a bridge there.
bool inkedColumns(const Glyph& g, const StripOptions& o, Span& ink) {
    const std::int32_t bgColour = receiverColour(o.bg);
    bool inked = false;
    for (int x = 0; x < g.width; ++x) {
        bool any = false;
        for (int y = 0; y < g.rows && !any; ++y) any = receiverColour(blend(o.bg, o.fg, g.at(x, y))) != bgColour;
        if (!any) continue;
        if (!inked) ink.first = g.left + x;
        ink.end = g.left + x + 1;
        inked = true;
    }
    return inked;
}

// Each glyph's box relative to its pen position: the ink alone when tight,
// else the advance widened to any ink beyond it.
bool measureBoxes(const std::vector<Glyph>& glyphs, const StripOptions& o, Strip& strip, std::string& error) {
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        Span ink{g.left, g.left};
        const bool inked = inkedColumns(g, o, ink);
        if (o.tight && !inked)
            return fail(error, shown(static_cast<std::uint8_t>(o.charset[j])) + " has no ink at " +
                                   std::to_string(o.size) + " pixels");
        if (o.tight)
            strip.spans.push_back(ink);
        else
            strip.spans.push_back({std::min({0, g.left, inked ? ink.first : 0}),
                                   std::max({g.advance, inked ? ink.end : 0, 1})});
    }
    return true;
}

// The boxes side by side, kGap blank columns apart within kMargin at either
// end, on the background; false when the strip is too wide for an image file.
bool layOutBoxes(const StripOptions& o, Strip& strip, std::string& error) {
    int x = kMargin;
    for (const Span& span : strip.spans) {
        strip.boxes.push_back({x, x + span.end - span.first});
        x = strip.boxes.back().end + kGap;
    }
    strip.width = x - kGap + kMargin;
    if (strip.width > toolkit::kMaxImageSide)
        return fail(error, "the strip would be " + std::to_string(strip.width) +
                               " pixels wide; an image file holds at most " + std::to_string(toolkit::kMaxImageSide) +
                               " (try a smaller --size)");
    strip.pixels.assign(std::size_t(strip.width) * std::size_t(strip.height), o.bg);
    return true;
}

// Each glyph's ink within its box, blended over the background.
void paintGlyphs(const std::vector<Glyph>& glyphs, Rgb fg, Strip& strip) {
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        const Span box = strip.boxes[j];
        const int penX = box.first - strip.spans[j].first;
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const std::uint8_t a = g.at(gx, gy);
                const int sx = penX + g.left + gx, sy = strip.above - g.top + gy;
                if (a == 0 || sx < box.first || sx >= box.end) continue;
                strip.at(sx, sy) = blend(strip.at(sx, sy), fg, a);
            }
    }
}

// The bridge pixels placed, and the characters that got any.
struct Bridges {
    int pixels = 0;
    std::string characters;  // shown, space-separated
};

// A box's bearings hold no ink, nor does a gap inside a character: any such
// column of a box gets one pixel a step off the background at the bottom.
Bridges placeBridges(const StripOptions& o, Strip& strip) {
    const std::int32_t bgColour = receiverColour(o.bg);
    const int bgBlue = o.bg.b >> 3;
    const int bridgeBlue = bgBlue < 31 ? bgBlue + 1 : bgBlue - 1;
    const Rgb bridge = {std::uint8_t((o.bg.r >> 3) << 3), std::uint8_t((o.bg.g >> 3) << 3),
                        std::uint8_t(bridgeBlue << 3)};
    Bridges placed;
    for (std::size_t j = 0; j < strip.boxes.size(); ++j) {
        bool any = false;
        for (int cx = strip.boxes[j].first; cx < strip.boxes[j].end; ++cx) {
            bool blank = true;
            for (int cy = 0; cy < strip.height && blank; ++cy) blank = receiverColour(strip.at(cx, cy)) == bgColour;
            if (!blank) continue;
            strip.at(cx, strip.height - 1) = bridge;
            ++placed.pixels;
            any = true;
        }
        if (any)
            placed.characters +=
                (placed.characters.empty() ? "" : " ") + shown(static_cast<std::uint8_t>(o.charset[j]));
    }
    return placed;
}

std::vector<std::uint8_t> imageFileOf(const Strip& strip) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(strip.pixels.size() * 3);
    for (const Rgb& p : strip.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    return toolkit::imageFileBytes(strip.width, strip.height, rgb);
}

// Builds the strip's file as the receiver builds it, loaded by the
// application's loader (both transparency settings) and cut by the library,
// and fails unless every character's glyph is exactly its box.
bool checkLibraryCuts(const std::vector<std::uint8_t>& bytes, const std::string& charset, const Strip& strip,
                      std::string& error) {
    sim::TempFolder scratch;
    const fs::path trial = scratch.path() / "strip.fnt";
    if (!toolkit::writeBytes(trial, bytes, false, error)) return false;
    for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
        toolkit::ImagePtr picture;
        toolkit::FontPtr font;
        if (!toolkit::loadImageFile(trial, transparency, picture, error) ||
            !buildFont(picture.get(), charset, font, error) ||
            !checkCharsetFits(picture.get(), font.get(), charset, "the strip", error))
            return false;
        for (std::size_t j = 0; j < charset.size(); ++j) {
            const auto code = static_cast<std::uint8_t>(charset[j]);
            const Span box = strip.boxes[j];
            if (font->startColumns[code] != box.first || font->widths[code] != box.end - box.first)
                return fail(error, "the library cut " + shown(code) + " at columns " +
                                       std::to_string(font->startColumns[code]) + " + " +
                                       std::to_string(font->widths[code]) + ", not " + std::to_string(box.first) +
                                       " + " + std::to_string(box.end - box.first));
        }
    }
    return true;
}

// Renders, lays out, paints and bridges the strip of o.charset.
bool makeStrip(const std::string& fontFile, const StripOptions& o, Strip& strip, Bridges& bridges,
               std::string& error) {
    FreeType ft;
    if (!ft.open(fontFile, o.size, error)) return false;
    std::vector<Glyph> glyphs(o.charset.size());
    for (std::size_t j = 0; j < o.charset.size(); ++j)
        if (!render(ft.face(), static_cast<std::uint8_t>(o.charset[j]), glyphs[j], error)) return false;
    measureRows(ft.face(), glyphs, strip);
    if (!measureBoxes(glyphs, o, strip, error) || !layOutBoxes(o, strip, error)) return false;
    paintGlyphs(glyphs, o.fg, strip);
    bridges = placeBridges(o, strip);
    return true;
}

int stripCommand(const Args& args, std::string& error) {
    const std::string fontFile = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    StripOptions o;
    if (!stripOptions(args, o, error)) return kUsage;
    Strip strip;
    Bridges bridges;
    if (!toolkit::checkOutput(out, force, error) || !makeStrip(fontFile, o, strip, bridges, error)) return kFailed;
    const std::vector<std::uint8_t> bytes = imageFileOf(strip);
    if (!checkLibraryCuts(bytes, o.charset, strip, error) || !toolkit::writeBytes(out, bytes, force, error))
        return kFailed;
    std::printf("wrote %s: %zu glyphs, %d x %d pixels, %d bridge pixel%s\n", out.c_str(), o.charset.size(),
                strip.width, strip.height, bridges.pixels, bridges.pixels == 1 ? "" : "s");
    if (bridges.pixels != 0 && !o.tight)
        std::printf("hint: the bridges keep the glyphs whole, and a font drawn opaque hides them; drawn\n"
                    "  transparent they show as dots under the text: make such a font with --tight\n");
    else if (bridges.pixels != 0)
        std::printf("hint: the ink of %s has gaps; drawn transparent, their bridges show as dots\n",
                    bridges.characters.c_str());
    return 0;
}

// ---- header -------------------------------------------------------------------

int headerCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    std::string charset;
    int spacing = 0;
    if (!charsetOf(args, charset, error) || !args.integer("spacing", 0, -1000, 1000, spacing, error)) return kUsage;
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
    if (!toolkit::checkOutput(out, force, error) || !toolkit::loadImageFile(in, 0, picture, error) ||
        !buildFont(picture.get(), charset, font, error) ||
        !checkCharsetFits(picture.get(), font.get(), charset, in, error))
        return kFailed;
    if (args.has("spacing")) fntSetSpacing(font.get(), spacing);
    if (args.has("transparent")) fntSetFontTransparency(font.get(), 1, grGetPixelOnImage(picture.get(), 0, 0));
    std::int32_t length = 0;
    std::uint8_t* block = fntGetHeader(font.get(), &length);
    if (block == nullptr) {
        error = "the library could not make the header block (no memory)";
        return kFailed;
    }
    const std::vector<std::uint8_t> bytes(block, block + length);
    TAP_MemFree(block);
    if (!toolkit::writeBytes(out, bytes, force, error)) return kFailed;
    std::printf("wrote %s: %d bytes, height %d, maxWidth %d, spacing %d, transparent %d\n", out.c_str(), length,
                font->height, font->maxWidth, font->spacing, font->transparent);
    return 0;
}

// ---- dump ---------------------------------------------------------------------

std::int32_t bigEndian32(const std::vector<std::uint8_t>& b, std::int32_t offset) {
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::int32_t>(std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]});
}

// The file as a font header block: FNT_HEADER_SIZE bytes beginning with the magic.
bool readHeaderBlock(const std::string& file, std::vector<std::uint8_t>& block, std::string& error) {
    if (!toolkit::readBytes(file, block, error)) return false;
    if (block.size() != std::size_t(FNT_HEADER_SIZE))
        return fail(error, file + " is not a font header block: " + std::to_string(block.size()) + " bytes, not " +
                               std::to_string(FNT_HEADER_SIZE));
    if (!std::equal(FNT_HEADER_MAGIC, FNT_HEADER_MAGIC + 4, block.begin()))
        return fail(error, file + " is not a font header block: it does not begin with \"fnt0\" but with bytes " +
                               hexByte(block[0]) + " " + hexByte(block[1]) + " " + hexByte(block[2]) + " " +
                               hexByte(block[3]));
    return true;
}

void printHeaderBlock(const std::string& file, const std::vector<std::uint8_t>& block) {
    std::printf("%s: font header block, %d bytes\n", file.c_str(), FNT_HEADER_SIZE);
    std::printf("  height         %d\n", bigEndian32(block, FNT_HEADER_HEIGHT));
    std::printf("  maxWidth       %d\n", bigEndian32(block, FNT_HEADER_MAX_WIDTH));
    std::printf("  spacing        %d\n", bigEndian32(block, FNT_HEADER_SPACING));
    std::printf("  reservedValue  %d\n", bigEndian32(block, FNT_HEADER_RESERVED_VALUE));
    std::printf("  transparent    %d\n", block[FNT_HEADER_TRANSPARENT]);
    std::printf("  reservedByte   %d\n", block[FNT_HEADER_RESERVED_BYTE]);
    int withGlyph = 0;
    std::string odd;
    for (int c = 0; c < 256; ++c) {
        const std::int32_t w = bigEndian32(block, FNT_HEADER_WIDTHS + 4 * c);
        if (w > 0 && c != ' ') ++withGlyph;
        if (w < 0) odd += " " + std::to_string(c) + ":" + std::to_string(w);
    }
    std::printf("  glyphs         %d codes cut from the picture, and the space made anew\n", withGlyph);
    std::printf("\n  code  char   start  width\n");
    for (int c = 0; c < 256; ++c) {
        const std::int32_t start = bigEndian32(block, FNT_HEADER_START_COLUMNS + 4 * c);
        const std::int32_t w = bigEndian32(block, FNT_HEADER_WIDTHS + 4 * c);
        if (c == ' ') {
            std::printf("  %4d  space  %5s  %5d  (made anew from the other widths)\n", c, "-", w);
        } else if (w > 0) {
            std::printf("  %4d  %-5s  %5d  %5d\n", c, shown(std::uint8_t(c)).c_str(), start, w);
        }
    }
    if (!odd.empty()) std::printf("\n  negative widths (no glyph, counted when measuring):%s\n", odd.c_str());
}

int dumpCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1];
    std::vector<std::uint8_t> block;
    if (!readHeaderBlock(in, block, error)) return kFailed;
    const auto picture = args.value("picture");
    toolkit::ImagePtr image;
    if (picture && !toolkit::loadImageFile(*picture, 0, image, error)) return kFailed;
    printHeaderBlock(in, block);
    if (picture) {
        toolkit::FontPtr font(fntConvertImageWithHeader(image.get(), block.data()));
        if (font)
            std::printf("\n  %s (%d x %d): the library builds the font from this block\n", picture->c_str(),
                        image->width, image->height);
        else
            std::printf("\n  %s (%d x %d): the library refuses this block (a glyph outside the picture)\n",
                        picture->c_str(), image->width, image->height);
    }
    return 0;
}

// ---- preview ------------------------------------------------------------------

// The font to preview: from the header block when --header is given, else cut
// by the character set, which must fit the picture.
bool previewFont(const Args& args, Image* picture, const std::string& in, toolkit::FontPtr& font,
                 std::string& error) {
    const auto header = args.value("header");
    if (!header) {
        std::string charset;
        return charsetOf(args, charset, error) && buildFont(picture, charset, font, error) &&
               checkCharsetFits(picture, font.get(), charset, in, error);
    }
    std::vector<std::uint8_t> block;
    if (!readHeaderBlock(*header, block, error)) return false;
    font.reset(fntConvertImageWithHeader(picture, block.data()));
    return font != nullptr || fail(error, "the library refuses " + *header + " for " + in);
}

// Fails unless every character of text has a glyph in font.
bool checkTextHasGlyphs(const std::string& text, Font* font, std::string& error) {
    for (char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (font->glyphs[code] == nullptr)
            return fail(error, "--text holds " + shown(code) + ", which has no glyph in the font");
    }
    return true;
}

// The text of --text; false for none, and for --header given with --charset.
bool previewOptions(const Args& args, std::string& text, std::string& error) {
    const auto textOption = args.value("text");
    if (!textOption) return fail(error, "preview needs --text TEXT");
    if (!latin1Bytes(*textOption, "--text", text, error)) return false;
    if (text.empty()) return fail(error, "--text is empty");
    return !(args.has("header") && args.has("charset")) || fail(error, "give --header or --charset, not both");
}

int previewCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    std::string text;
    if (!previewOptions(args, text, error)) return kUsage;
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
    if (!toolkit::checkOutput(out, force, error) || !toolkit::loadImageFile(in, 0, picture, error) ||
        !previewFont(args, picture.get(), in, font, error) || !checkTextHasGlyphs(text, font.get(), error))
        return kFailed;
    const bool fixed = args.has("fixed");
    const std::int32_t width =
        fixed ? fntGetFontWidthFixed(font.get(), text.c_str()) : fntGetFontWidth(font.get(), text.c_str());
    const std::int32_t height = fntGetFontHeight(font.get());
    if (width <= 0 || height <= 0) {
        error = "the text has no width in this font";
        return kFailed;
    }
    const int shownWidth = std::min(width, TAP_SCREEN_WIDTH), shownHeight = std::min(height, TAP_SCREEN_HEIGHT);
    grOpen(TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT);
    sim::displayFill(0);
    if (fixed)
        fntDrawStringFixed(font.get(), 0, 0, text.c_str());
    else
        fntDrawString(font.get(), 0, 0, text.c_str());
    if (!toolkit::writePng(out, sim::pictureOfDisplay(0, 0, shownWidth, shownHeight), force, error)) return kFailed;
    std::printf("wrote %s (%d x %d)%s\n", out.c_str(), shownWidth, shownHeight,
                width > shownWidth ? ", the text cut at the screen's right edge" : "");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return toolkit::runTool(
        "trovask-font", argc, argv, kHelp, {"force", "tight", "transparent", "fixed"},
        {"size", "charset", "fg", "bg", "spacing", "picture", "text", "header"},
        {{"strip FONT.ttf OUT.fnt", {"force", "size", "charset", "fg", "bg", "tight"}, stripCommand},
         {"header PICTURE.fnt OUT.hdr", {"force", "charset", "spacing", "transparent"}, headerCommand},
         {"dump FILE.hdr", {"picture"}, dumpCommand},
         {"preview PICTURE.fnt OUT.png", {"force", "text", "charset", "header", "fixed"}, previewCommand}});
}
