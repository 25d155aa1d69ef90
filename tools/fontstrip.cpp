// fontstrip.cpp - trovask-font strip: a font picture rendered with FreeType.
//
// A font picture is an image file with one row of glyphs on a uniform
// background; the library cuts it into glyphs at its blank columns. The strip
// maker therefore gives every glyph one unbroken run of inked columns and puts
// blank columns between glyphs, then builds the font with the library itself
// and writes nothing unless every character got its own glyph.
//
// Call tree of strip:
//   stripCommand -> stripOptions, makeStrip, imageFileOf, checkLibraryCuts
//   stripOptions -> effectsOptions -> glyphfx::checkPalette
//   makeStrip    -> FreeType::open, missingCharacters, render, measureRows, measureBoxes -> inkedColumns,
//                   layOutBoxes, paintGlyphs or paintGlyphsWithEffects -> glyphfx::paint,
//                   placeBridges
//   checkLibraryCuts -> toolkit::loadImageFile, buildFont, checkCharsetFits
#include "fonttool.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace fonttool {
namespace {

namespace fs = std::filesystem;
using toolkit::kFailed;
using toolkit::kUsage;

// Blank columns before the first glyph, between glyphs and after the last.
constexpr int kMargin = 2;
constexpr int kGap = 2;

using glyphfx::blend;
using glyphfx::receiverColour;
using glyphfx::Rgb;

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

// Renders the character of code (its code page's with --codepage); the
// font's glyph index is found beforehand (missingCharacters).
bool render(FT_Face face, std::uint8_t code, Glyph& g, std::string& error) {
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(characterOf(code)));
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
    glyphfx::Effects fx;       // for a font drawn transparent; fx.any() false for the plain glyphs
    glyphfx::Palette colours;  // with fx.any(): the colours painted, near-black lifted
    std::string lifted;        // what was lifted, for the report; empty for nothing
};

// The effects and their colours; false for an option that cannot be taken or
// colours that cannot work together.
bool effectsOptions(const Args& args, StripOptions& o, std::string& error) {
    glyphfx::Effects& fx = o.fx;
    fx.hard = args.has("hard");
    Rgb outline, shadow;
    if (!args.integer("threshold", 128, 1, 255, fx.threshold, error) ||
        !args.integer("outline", 0, 1, 2, fx.outline, error) ||
        !pairOption(args, "shadow", -8, 8, fx.shadowX, fx.shadowY, error) ||
        !colourOption(args, "outline-colour", {0, 0, 0}, outline, error) ||
        !colourOption(args, "shadow-colour", {0, 0, 0}, shadow, error))
        return false;
    if (args.has("shadow") && !fx.shadow())
        return fail(error, "--shadow 0,0 puts the shadow behind the letters, where it does not show");
    if (args.has("threshold") && !fx.any()) return fail(error, "--threshold needs --hard, --outline or --shadow");
    if (args.has("outline-colour") && fx.outline == 0) return fail(error, "--outline-colour needs --outline");
    if (args.has("shadow-colour") && !fx.shadow()) return fail(error, "--shadow-colour needs --shadow");
    return !fx.any() || glyphfx::checkPalette(fx, {o.fg, o.bg, outline, shadow}, o.colours, o.lifted, error);
}

bool stripOptions(const Args& args, StripOptions& o, std::string& error) {
    if (!args.integer("size", 24, 4, 512, o.size, error) || !charsetOf(args, o.charset, error) ||
        !colourOption(args, "fg", {255, 255, 255}, o.fg, error) || !colourOption(args, "bg", {0, 0, 0}, o.bg, error))
        return false;
    if (receiverColour(o.fg) == receiverColour(o.bg))
        return fail(error, "--fg and --bg are the same colour at the receiver's 5 bits per channel");
    o.tight = args.has("tight");
    return effectsOptions(args, o, error);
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

// Rows: the face's ascent and descent, stretched to any ink beyond them and
// to the effects' reach, and at least one for the bridges even without ink.
void measureRows(FT_Face face, const std::vector<Glyph>& glyphs, const StripOptions& o, Strip& strip) {
    int above = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int below = static_cast<int>((63 - face->size->metrics.descender) >> 6);
    for (const Glyph& g : glyphs) {
        above = std::max(above, g.top);
        below = std::max(below, g.rows - g.top);
    }
    const glyphfx::Reach reach = glyphfx::reachOf(o.fx);
    above += reach.top;
    below += reach.bottom;
    strip.above = above;
    strip.height = std::max(1, above + below);
}

// The columns of the glyph holding ink, relative to its pen position; false
// for none. Ink too faint to differ from the background at 5 bits per channel
// counts as none: a box that ended in such a column would need a bridge there.
// With effects, ink is what reaches their threshold.
bool inkedColumns(const Glyph& g, const StripOptions& o, Span& ink) {
    const std::int32_t bgColour = receiverColour(o.bg);
    bool inked = false;
    for (int x = 0; x < g.width; ++x) {
        bool any = false;
        for (int y = 0; y < g.rows && !any; ++y)
            any = o.fx.any() ? glyphfx::isInk(o.fx, g.at(x, y))
                             : receiverColour(blend(o.bg, o.fg, g.at(x, y))) != bgColour;
        if (!any) continue;
        if (!inked) ink.first = g.left + x;
        ink.end = g.left + x + 1;
        inked = true;
    }
    return inked;
}

// Each glyph's box relative to its pen position: the ink alone when tight,
// the ink and the effects' reach round it with effects, else the advance
// widened to any ink beyond it.
bool measureBoxes(const std::vector<Glyph>& glyphs, const StripOptions& o, Strip& strip, std::string& error) {
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        Span ink{g.left, g.left};
        const bool inked = inkedColumns(g, o, ink);
        const bool tight = o.tight || o.fx.any();
        if (tight && !inked)
            return fail(error, shown(static_cast<std::uint8_t>(o.charset[j])) + " has no ink at " +
                                   std::to_string(o.size) + " pixels" +
                                   (o.fx.any() ? " reaching the threshold " + std::to_string(o.fx.threshold) : ""));
        const glyphfx::Reach reach = glyphfx::reachOf(o.fx);
        if (tight)
            strip.spans.push_back({ink.first - reach.left, ink.end + reach.right});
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

// Each glyph's box painted with the effects: its coverage over the box, then
// ink, outline and shadow as glyphfx paints them.
void paintGlyphsWithEffects(const std::vector<Glyph>& glyphs, const StripOptions& o, Strip& strip) {
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        const Span box = strip.boxes[j];
        glyphfx::Coverage coverage{box.end - box.first, strip.height, {}};
        coverage.values.assign(std::size_t(coverage.width) * std::size_t(coverage.height), 0);
        const int left = g.left - strip.spans[j].first, top = strip.above - g.top;
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const int bx = left + gx;
                if (bx >= 0 && bx < coverage.width)
                    coverage.values[std::size_t(top + gy) * std::size_t(coverage.width) + std::size_t(bx)] = g.at(gx, gy);
            }
        const std::vector<Rgb> painted = glyphfx::paint(o.fx, o.colours, coverage);
        for (int y = 0; y < coverage.height; ++y)
            for (int x = 0; x < coverage.width; ++x)
                strip.at(box.first + x, y) = painted[std::size_t(y) * std::size_t(coverage.width) + std::size_t(x)];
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

// Fails naming every character of the set that the font cannot draw as
// itself: it has no glyph for it.
bool missingCharacters(FT_Face face, const std::string& fontFile, const std::string& charset, std::string& error) {
    std::string missing;
    int count = 0;
    for (char ch : charset) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(characterOf(code))) != 0) continue;
        char number[16];
        std::snprintf(number, sizeof number, "U+%04X", unsigned(characterOf(code)));
        const std::string named = shown(code);
        missing += std::string(count++ ? ", " : "") + named +
                   (named.find("U+") == std::string::npos ? std::string(" (") + number + ")" : "");
    }
    if (count == 0) return true;
    const std::string page = pageOf() != nullptr ? std::string(" of code page ") + pageOf()->name : "";
    return fail(error, fontFile + " cannot draw " + std::to_string(count) + " character" + (count == 1 ? "" : "s") +
                           page + " as itself, having no glyph for " + missing);
}

// Renders, lays out, paints and bridges the strip of o.charset.
bool makeStrip(const std::string& fontFile, const StripOptions& o, Strip& strip, Bridges& bridges,
               std::string& error) {
    FreeType ft;
    if (!ft.open(fontFile, o.size, error)) return false;
    if (!missingCharacters(ft.face(), fontFile, o.charset, error)) return false;
    std::vector<Glyph> glyphs(o.charset.size());
    for (std::size_t j = 0; j < o.charset.size(); ++j)
        if (!render(ft.face(), static_cast<std::uint8_t>(o.charset[j]), glyphs[j], error)) return false;
    measureRows(ft.face(), glyphs, o, strip);
    if (!measureBoxes(glyphs, o, strip, error) || !layOutBoxes(o, strip, error)) return false;
    if (o.fx.any())
        paintGlyphsWithEffects(glyphs, o, strip);
    else
        paintGlyphs(glyphs, o.fg, strip);
    bridges = placeBridges(o, strip);
    return true;
}

}  // namespace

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
    if (!o.lifted.empty()) std::printf("note: %s\n", o.lifted.c_str());
    if (bridges.pixels != 0 && !o.tight && !o.fx.any())
        std::printf("hint: the bridges keep the glyphs whole, and a font drawn opaque hides them; drawn\n"
                    "  transparent they show as dots under the text: make such a font with --tight\n");
    else if (bridges.pixels != 0)
        std::printf("hint: the ink of %s has gaps; drawn transparent, their bridges show as dots\n",
                    bridges.characters.c_str());
    return 0;
}

}  // namespace fonttool
