// fontmodel.h - what a font built from a picture, or rebuilt from a header
// block, must hold, worked out independently of the library, and a check of
// a font against it. Shared by the font fuzz targets.
#ifndef TROVASK_FUZZ_FONTMODEL_H
#define TROVASK_FUZZ_FONTMODEL_H

#include "fntprim.h"
#include "fuzzkit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace fontmodel {

struct Expected {
    std::array<std::int32_t, 256> widths{};
    std::array<std::int32_t, 256> startColumns{};
    std::array<bool, 256> hasGlyph{};  // code 32 aside, which is always made anew
    std::int32_t maxWidth = 0;
    std::int32_t spacing = 0;
    std::int32_t spaceWidth = 0;
    std::int32_t spacingImageWidth = 0;
    std::uint8_t transparent = 0;
    std::uint8_t reservedByte = 0;
    std::int32_t reservedValue = 0;
};

// The font fntConvertImage2Font cuts from picture by its blank columns.
Expected ofScan(Image* picture, const char* charset);
// The font fntConvertImageWithHeader rebuilds from a block with the magic
// whose glyphs all lie within picture.
Expected ofHeader(const std::uint8_t* header);
// True when every glyph the block names (code 32 aside) lies within the
// picture's columns.
bool headerFits(Image* picture, const std::uint8_t* header);
// Empty when font matches expected over picture, else the first difference.
std::string compare(Font* font, const Expected& expected, Image* picture);
// Aborts the run, naming what, unless font matches expected over picture.
void check(Font* font, const Expected& expected, Image* picture, const char* what);

// Aborts the run, naming what, unless drawing text with font at (x, y)
// (fntDrawStringFixed when fixed, else fntDrawString) leaves the display that
// one per-pixel put (grPutImageLegacy) of each glyph and spacing image, in
// string order, leaves; only the rows the font's images can reach are
// compared (and restored in between).
void checkDrawing(Font* font, std::int32_t x, std::int32_t y, const char* text, bool fixed, const char* what);

// Colours of the fuzzed font pictures; the first is the background.
constexpr std::int32_t kPalette[4] = {0x8010, 0xFC00, 0x18010, 0};
// A width x height picture of palette colours, two bits of the input per
// pixel. The caller deletes it.
Image* picture(fuzzkit::Bytes& in, std::int32_t width, std::int32_t height);
// Fails the allocations of build that fuzzkit::refuseRequests picks of its
// requests (for the input data) in turn: the font is then whole (matching
// expected) or absent, and no block is kept.
void sweepFailures(const std::uint8_t* data, std::size_t size, std::uint64_t requests,
                   const std::function<Font*()>& build, const Expected& expected, Image* picture, const char* what);

}  // namespace fontmodel

#endif
