// trovask-font - makes font pictures for the receiver from TrueType/OpenType
// fonts, writes and reads font header blocks, and previews text.
//
// A font picture is an image file with one row of glyphs on a uniform
// background; the library cuts it into glyphs at its blank columns. The strip
// maker therefore gives every glyph one unbroken run of inked columns and puts
// blank columns between glyphs, then builds the font with the library itself
// and writes nothing unless every character got its own glyph.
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
using toolkit::Failure;

const char kUsage[] =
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
    "The character set (TEXT, UTF-8) names the glyphs from left to right; every\n"
    "character must be U+0001 ... U+00FF and becomes the byte of that value, so\n"
    "\"\xC2\xB0\" is the byte 0xB0. The default is the test application's 79 characters:\n"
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
std::string latin1Bytes(const std::string& text, const std::string& what) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        unsigned cp = 0;
        std::size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
            cp = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
            if (cp < 0x80) throw Failure{what + " is not valid UTF-8", 2};
        } else if (b0 >= 0xE0 && b0 < 0xF5) {
            throw Failure{what + " holds a character beyond U+00FF; a font has codes 1 ... 255 only", 2};
        } else {
            throw Failure{what + " is not valid UTF-8", 2};
        }
        if (cp == 0) throw Failure{what + " holds a zero byte", 2};
        bytes.push_back(static_cast<char>(cp));
        i += len;
    }
    return bytes;
}

std::string charsetOf(const Args& args) {
    const auto text = args.value("charset");
    if (!text) return kDefaultCharset;
    const std::string bytes = latin1Bytes(*text, "--charset");
    if (bytes.empty()) throw Failure{"--charset is empty", 2};
    return bytes;
}

// The charset's characters each once, and no space: the font makes its own
// space glyph, which would replace the glyph the space took from the picture.
void checkCharsetForOwnGlyphs(const std::string& charset) {
    bool seen[256] = {};
    for (char ch : charset) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code == ' ') throw Failure{"the character set holds a space; the font makes its own space glyph", 2};
        if (seen[code]) throw Failure{"the character set holds " + shown(code) + " twice", 2};
        seen[code] = true;
    }
}

Rgb colourOption(const Args& args, const std::string& name, Rgb fallback) {
    const auto text = args.value(name);
    if (!text) return fallback;
    std::string hex = *text;
    if (!hex.empty() && hex[0] == '#') hex.erase(0, 1);
    const bool ok = hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    if (!ok) throw Failure{"--" + name + " must be a colour RRGGBB in hex, not \"" + *text + "\"", 2};
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
}

// Fails unless every character of charset has a glyph of its own in the font:
// present, and the only one of its code.
void checkEveryCharacterHasAGlyph(Font* font, const std::string& charset, const std::string& picture) {
    checkCharsetForOwnGlyphs(charset);
    for (std::size_t j = 0; j < charset.size(); ++j) {
        const auto code = static_cast<std::uint8_t>(charset[j]);
        if (font->glyphs[code] == nullptr)
            throw Failure{picture + " has no glyph for " + shown(code) + ", character " + std::to_string(j + 1) +
                          " of " + std::to_string(charset.size()) + " of the set"};
    }
}

toolkit::FontPtr buildFont(Image* picture, const std::string& charset) {
    toolkit::FontPtr font(fntConvertImage2Font(picture, charset.c_str()));
    if (!font) throw Failure{"the library could not build the font (no pixels, or no memory)"};
    return font;
}

// ---- strip ------------------------------------------------------------------

class FreeType {
public:
    FreeType() {
        if (FT_Init_FreeType(&lib_) != 0) throw Failure{"FreeType could not be started"};
    }
    ~FreeType() {
        if (face_ != nullptr) FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;

    void open(const std::string& file, int pixels) {
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) throw Failure{"cannot read " + file + ": no such file"};
        if (FT_New_Face(lib_, file.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            throw Failure{file + " is not a font FreeType can read"};
        }
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0)
            throw Failure{file + " cannot be rendered at " + std::to_string(pixels) + " pixels"};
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
};

Glyph render(FT_Face face, std::uint8_t code) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0) throw Failure{"the font has no character " + shown(code) + " (U+00" + hexByte(code) + ")"};
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        throw Failure{"FreeType could not render " + shown(code)};
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = static_cast<int>(bm.rows);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(std::size_t(g.width) * std::size_t(g.rows));
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* line = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            std::uint8_t v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                v = static_cast<std::uint8_t>(line[x] * 255 / std::max(1, bm.num_grays - 1));
            } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                v = (line[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
            } else {
                throw Failure{"FreeType gave a colour bitmap for " + shown(code) + "; only grey fonts are supported"};
            }
            g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] = v;
        }
    }
    return g;
}

// The strip being laid out: 8-bit RGB, row after row.
struct Strip {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// What the strip maker expects the library to find for one character.
struct Box {
    int start = 0;
    int width = 0;
};

int stripCommand(const Args& args) {
    args.expectWords(3, "strip FONT.ttf OUT.fnt");
    args.allowOnly("strip", {"force", "size", "charset", "fg", "bg", "tight"});
    const std::string fontFile = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    toolkit::checkOutput(out, force);
    const int size = args.integer("size", 24, 4, 512);
    const std::string charset = charsetOf(args);
    checkCharsetForOwnGlyphs(charset);
    const Rgb fg = colourOption(args, "fg", {255, 255, 255});
    const Rgb bg = colourOption(args, "bg", {0, 0, 0});
    if (receiverColour(fg) == receiverColour(bg))
        throw Failure{"--fg and --bg are the same colour at the receiver's 5 bits per channel", 2};
    const bool tight = args.has("tight");

    FreeType ft;
    ft.open(fontFile, size);
    const FT_Face face = ft.face();
    std::vector<Glyph> glyphs;
    for (char ch : charset) glyphs.push_back(render(face, static_cast<std::uint8_t>(ch)));

    // Rows: the face's ascent and descent, stretched to any ink beyond them.
    int above = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int below = static_cast<int>((63 - face->size->metrics.descender) >> 6);
    for (const Glyph& g : glyphs) {
        above = std::max(above, g.top);
        below = std::max(below, g.rows - g.top);
    }
    auto blend = [](std::uint8_t from, std::uint8_t to, std::uint8_t a) {
        return static_cast<std::uint8_t>((from * (255 - a) + to * a + 127) / 255);
    };
    auto inkOf = [&](std::uint8_t a) { return Rgb{blend(bg.r, fg.r, a), blend(bg.g, fg.g, a), blend(bg.b, fg.b, a)}; };
    const std::int32_t bgColour = receiverColour(bg);
    // Columns of each glyph's box relative to its pen position. Ink too faint
    // to differ from the background at 5 bits per channel counts as none: a
    // box that ended in such a column would need a bridge there.
    std::vector<int> boxLeft, boxRight;
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        int lo = g.left, hi = g.left;  // ink columns, found below
        bool inked = false;
        for (int x = 0; x < g.width; ++x) {
            bool any = false;
            for (int y = 0; y < g.rows && !any; ++y) {
                const std::uint8_t a = g.coverage[std::size_t(y) * std::size_t(g.width) + std::size_t(x)];
                any = receiverColour(inkOf(a)) != bgColour;
            }
            if (!any) continue;
            if (!inked) lo = g.left + x;
            hi = g.left + x + 1;
            inked = true;
        }
        if (tight && !inked)
            throw Failure{shown(static_cast<std::uint8_t>(charset[j])) + " has no ink at " + std::to_string(size) +
                          " pixels"};
        if (tight) {
            boxLeft.push_back(lo);
            boxRight.push_back(hi);
        } else {
            boxLeft.push_back(std::min({0, g.left, inked ? lo : 0}));
            boxRight.push_back(std::max({g.advance, inked ? hi : 0, 1}));
        }
    }

    Strip strip;
    strip.height = std::max(1, above + below);  // a row for the bridges even without ink
    std::vector<Box> boxes;
    int x = kMargin;
    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        boxes.push_back({x, boxRight[j] - boxLeft[j]});
        x += boxes.back().width + kGap;
    }
    strip.width = x - kGap + kMargin;
    if (strip.width > toolkit::kMaxImageSide)
        throw Failure{"the strip would be " + std::to_string(strip.width) + " pixels wide; an image file holds at most " +
                      std::to_string(toolkit::kMaxImageSide) + " (try a smaller --size)"};
    strip.pixels.assign(std::size_t(strip.width) * std::size_t(strip.height), bg);

    for (std::size_t j = 0; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        const int penX = boxes[j].start - boxLeft[j];
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx) {
                const std::uint8_t a = g.coverage[std::size_t(gy) * std::size_t(g.width) + std::size_t(gx)];
                const int sx = penX + g.left + gx, sy = above - g.top + gy;
                if (a == 0 || sx < boxes[j].start || sx >= boxes[j].start + boxes[j].width) continue;
                Rgb& p = strip.at(sx, sy);
                p = {blend(p.r, fg.r, a), blend(p.g, fg.g, a), blend(p.b, fg.b, a)};
            }
    }

    // A box's bearings hold no ink, nor does a gap inside a character: any
    // such column of a box gets one pixel a step off the background at the bottom.
    const int bgBlue = bg.b >> 3;
    const int bridgeBlue = bgBlue < 31 ? bgBlue + 1 : bgBlue - 1;
    const Rgb bridge = {std::uint8_t((bg.r >> 3) << 3), std::uint8_t((bg.g >> 3) << 3), std::uint8_t(bridgeBlue << 3)};
    int bridged = 0;
    std::string bridgedCharacters;
    for (std::size_t j = 0; j < boxes.size(); ++j) {
        const Box& box = boxes[j];
        bool any = false;
        for (int cx = box.start; cx < box.start + box.width; ++cx) {
            bool blank = true;
            for (int cy = 0; cy < strip.height && blank; ++cy) blank = receiverColour(strip.at(cx, cy)) == bgColour;
            if (!blank) continue;
            strip.at(cx, strip.height - 1) = bridge;
            ++bridged;
            any = true;
        }
        if (any) bridgedCharacters += (bridgedCharacters.empty() ? "" : " ") + shown(static_cast<std::uint8_t>(charset[j]));
    }

    std::vector<std::uint8_t> rgb;
    rgb.reserve(strip.pixels.size() * 3);
    for (const Rgb& p : strip.pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
    const std::vector<std::uint8_t> bytes = toolkit::imageFileBytes(strip.width, strip.height, rgb);

    // Built as the receiver builds it: the file loaded by the application's
    // loader (both transparency settings), then cut by the library.
    sim::TempFolder scratch;
    const fs::path trial = scratch.path() / "strip.fnt";
    toolkit::writeBytes(trial, bytes, false);
    for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
        toolkit::ImagePtr picture = toolkit::loadImageFile(trial, transparency);
        toolkit::FontPtr font = buildFont(picture.get(), charset);
        checkEveryCharacterHasAGlyph(font.get(), charset, "the strip");
        for (std::size_t j = 0; j < charset.size(); ++j) {
            const auto code = static_cast<std::uint8_t>(charset[j]);
            if (font->startColumns[code] != boxes[j].start || font->widths[code] != boxes[j].width)
                throw Failure{"the library cut " + shown(code) + " at columns " +
                              std::to_string(font->startColumns[code]) + " + " + std::to_string(font->widths[code]) +
                              ", not " + std::to_string(boxes[j].start) + " + " + std::to_string(boxes[j].width)};
        }
    }
    toolkit::writeBytes(out, bytes, force);
    std::printf("wrote %s: %zu glyphs, %d x %d pixels, %d bridge pixel%s\n", out.c_str(), charset.size(), strip.width,
                strip.height, bridged, bridged == 1 ? "" : "s");
    if (bridged != 0 && !tight)
        std::printf("hint: the bridges keep the glyphs whole, and a font drawn opaque hides them; drawn\n"
                    "  transparent they show as dots under the text: make such a font with --tight\n");
    else if (bridged != 0)
        std::printf("hint: the ink of %s has gaps; drawn transparent, their bridges show as dots\n",
                    bridgedCharacters.c_str());
    return 0;
}

// ---- header -------------------------------------------------------------------

int headerCommand(const Args& args) {
    args.expectWords(3, "header PICTURE.fnt OUT.hdr");
    args.allowOnly("header", {"force", "charset", "spacing", "transparent"});
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    toolkit::checkOutput(out, force);
    const std::string charset = charsetOf(args);
    toolkit::ImagePtr picture = toolkit::loadImageFile(in, 0);
    toolkit::FontPtr font = buildFont(picture.get(), charset);
    checkEveryCharacterHasAGlyph(font.get(), charset, in);
    if (args.value("spacing")) fntSetSpacing(font.get(), args.integer("spacing", 0, -1000, 1000));
    if (args.has("transparent")) fntSetFontTransparency(font.get(), 1, grGetPixelOnImage(picture.get(), 0, 0));
    std::int32_t length = 0;
    std::uint8_t* block = fntGetHeader(font.get(), &length);
    if (block == nullptr) throw Failure{"the library could not make the header block (no memory)"};
    const std::vector<std::uint8_t> bytes(block, block + length);
    TAP_MemFree(block);
    toolkit::writeBytes(out, bytes, force);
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

int dumpCommand(const Args& args) {
    args.expectWords(2, "dump FILE.hdr");
    args.allowOnly("dump", {"picture"});
    const std::string in = args.words()[1];
    const std::vector<std::uint8_t> block = toolkit::readBytes(in);
    if (block.size() != std::size_t(FNT_HEADER_SIZE))
        throw Failure{in + " is not a font header block: " + std::to_string(block.size()) + " bytes, not " +
                      std::to_string(FNT_HEADER_SIZE)};
    if (!std::equal(FNT_HEADER_MAGIC, FNT_HEADER_MAGIC + 4, block.begin()))
        throw Failure{in + " is not a font header block: it does not begin with \"fnt0\" but with bytes " +
                      hexByte(block[0]) + " " + hexByte(block[1]) + " " + hexByte(block[2]) + " " +
                      hexByte(block[3])};
    std::printf("%s: font header block, %d bytes\n", in.c_str(), FNT_HEADER_SIZE);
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
    if (const auto picture = args.value("picture")) {
        toolkit::ImagePtr image = toolkit::loadImageFile(*picture, 0);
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

int previewCommand(const Args& args) {
    args.expectWords(3, "preview PICTURE.fnt OUT.png --text TEXT");
    args.allowOnly("preview", {"force", "text", "charset", "header", "fixed"});
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    toolkit::checkOutput(out, force);
    const auto textOption = args.value("text");
    if (!textOption) throw Failure{"preview needs --text TEXT", 2};
    const std::string text = latin1Bytes(*textOption, "--text");
    if (text.empty()) throw Failure{"--text is empty", 2};
    toolkit::ImagePtr picture = toolkit::loadImageFile(in, 0);
    toolkit::FontPtr font;
    if (const auto header = args.value("header")) {
        if (args.value("charset")) throw Failure{"give --header or --charset, not both", 2};
        const std::vector<std::uint8_t> block = toolkit::readBytes(*header);
        if (block.size() != std::size_t(FNT_HEADER_SIZE))
            throw Failure{*header + " is not a font header block: " + std::to_string(block.size()) + " bytes"};
        font.reset(fntConvertImageWithHeader(picture.get(), block.data()));
        if (!font) throw Failure{"the library refuses " + *header + " for " + in};
    } else {
        font = buildFont(picture.get(), charsetOf(args));
    }
    const bool fixed = args.has("fixed");
    const std::int32_t width =
        fixed ? fntGetFontWidthFixed(font.get(), text.c_str()) : fntGetFontWidth(font.get(), text.c_str());
    const std::int32_t height = fntGetFontHeight(font.get());
    if (width <= 0 || height <= 0) throw Failure{"the text has no width in this font"};
    const int shownWidth = std::min(width, TAP_SCREEN_WIDTH), shownHeight = std::min(height, TAP_SCREEN_HEIGHT);
    grOpen(TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT);
    sim::displayFill(0);
    if (fixed)
        fntDrawStringFixed(font.get(), 0, 0, text.c_str());
    else
        fntDrawString(font.get(), 0, 0, text.c_str());
    toolkit::writePng(out, sim::pictureOfDisplay(0, 0, shownWidth, shownHeight), force);
    std::printf("wrote %s (%d x %d)%s\n", out.c_str(), shownWidth, shownHeight,
                width > shownWidth ? ", the text cut at the screen's right edge" : "");
    return 0;
}

int run(int argc, char** argv) {
    return toolkit::dispatch(argc, argv, kUsage, {"force", "tight", "transparent", "fixed"},
                             {"size", "charset", "fg", "bg", "spacing", "picture", "text", "header"},
                             {{"strip", stripCommand}, {"header", headerCommand}, {"dump", dumpCommand}, {"preview", previewCommand}});
}

}  // namespace

int main(int argc, char** argv) { return toolkit::guarded("trovask-font", run, argc, argv); }
