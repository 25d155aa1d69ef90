// fontheader.cpp - trovask-font header and dump: a font's header block
// written from its picture, and a block's fields printed.
#include "fonttool.h"

#include "tap.h"

#include <algorithm>
#include <cstdio>

namespace fonttool {

using toolkit::kFailed;
using toolkit::kUsage;

// Options are checked before any file is touched and give kUsage; what goes wrong after that gives
// kFailed. The font is cut by the character set first, then changed by the options, and only then
// turned into a block, so the block carries the changes.
int headerCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    std::string charset;
    int spacing = 0;
    if (!charsetOf(args, charset, error) || !args.integer("spacing", 0, -1000, 1000, spacing, error)) return kUsage;
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
    // The output is checked first, so a refused name costs no loading or cutting.
    if (!toolkit::checkOutput(out, force, error) || !toolkit::loadImageFile(in, 0, picture, error) ||
        !buildFont(picture.get(), charset, font, error) ||
        !checkCharsetFits(picture.get(), font.get(), charset, in, error))
        return kFailed;
    // Without the option the font keeps the spacing that buildFont gave it; the 0 in the local
    // variable is not applied.
    if (args.has("spacing")) fntSetSpacing(font.get(), spacing);
    // The top-left pixel stands for the background, so a glyph must not reach into that corner.
    if (args.has("transparent")) fntSetFontTransparency(font.get(), 1, grGetPixelOnImage(picture.get(), 0, 0));
    std::int32_t length = 0;
    std::uint8_t* block = fntGetHeader(font.get(), &length);
    if (block == nullptr) {
        error = "the library could not make the header block (no memory)";
        return kFailed;
    }
    // The bytes are copied so that the library's block can be released at once, before the write
    // that may return early.
    const std::vector<std::uint8_t> bytes(block, block + length);
    TAP_MemFree(block);
    if (!toolkit::writeBytes(out, bytes, force, error)) return kFailed;
    std::printf("wrote %s: %d bytes, height %d, maxWidth %d, spacing %d, transparent %d\n", out.c_str(), length,
                font->height, font->maxWidth, font->spacing, font->transparent);
    return 0;
}

namespace {

// Reads four bytes, highest first, and the caller must keep offset + 3 inside the block. Widening
// each byte to 32 unsigned bits lets the top one be shifted by 24 without overflow; FF FF FF FE
// comes out as -2.
std::int32_t bigEndian32(const std::vector<std::uint8_t>& b, std::int32_t offset) {
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::int32_t>(std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]});
}

// Reads at fixed offsets, so the block must already have passed readHeaderBlock. One pass over the
// codes counts the glyphs and gathers the odd widths, a second prints the table.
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
        // The table has four bytes per code: the width of 'A', code 65, begins 260 bytes into it.
        const std::int32_t w = bigEndian32(block, FNT_HEADER_WIDTHS + 4 * c);
        // With widths 12 for 'A', 0 for 'B' and -3 for 'C', the count is 1 and odd holds " 67:-3";
        // the zero shows up nowhere.
        if (w > 0 && c != ' ') ++withGlyph;
        if (w < 0) odd += " " + std::to_string(c) + ":" + std::to_string(w);
    }
    std::printf("  glyphs         %d codes cut from the picture, and the space made anew\n", withGlyph);
    std::printf("\n  code  char   start  width\n");
    for (int c = 0; c < 256; ++c) {
        const std::int32_t start = bigEndian32(block, FNT_HEADER_START_COLUMNS + 4 * c);
        const std::int32_t w = bigEndian32(block, FNT_HEADER_WIDTHS + 4 * c);
        // The space has a row whatever its width, with a dash because it has no column in the
        // picture.
        if (c == ' ') {
            std::printf("  %4d  space  %5s  %5d  (made anew from the other widths)\n", c, "-", w);
        } else if (w > 0) {
            std::printf("  %4d  %-5s  %5d  %5d\n", c, shown(std::uint8_t(c)).c_str(), start, w);
        }
    }
    if (!odd.empty()) std::printf("\n  negative widths (no glyph, counted when measuring):%s\n", odd.c_str());
}

}  // namespace

int dumpCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1];
    std::vector<std::uint8_t> block;
    if (!readHeaderBlock(in, block, error)) return kFailed;
    const auto picture = args.value("picture");
    toolkit::ImagePtr image;
    // The picture is loaded before anything is printed, so one that cannot be read leaves no half
    // report.
    if (picture && !toolkit::loadImageFile(*picture, 0, image, error)) return kFailed;
    printHeaderBlock(in, block);
    if (picture) {
        // A refusal by the library is a finding, not a failure: it is printed and the command
        // still returns 0.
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

}  // namespace fonttool
