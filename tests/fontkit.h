// fontkit.h - font pictures for the font and console tests, drawn from a map
// of their columns, and comparisons of font images.
#ifndef TROVASK_TESTS_FONTKIT_H
#define TROVASK_TESTS_FONTKIT_H

#include "fntprim.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fontkit {

// The code of the space glyph, as an index.
constexpr int kSpace = ' ';
// The code of a character, as the fonts take it: an unsigned byte.
constexpr int code(char c) { return static_cast<unsigned char>(c); }

// Background of the font pictures: dark blue, opaque.
constexpr std::int32_t kBg = 0x8000 | 0x0010;

// The ink at (x, y) of a font picture: red at full strength, so never the
// background, with green and blue telling the column and row apart.
inline std::int32_t inkAt(int x, int y) { return 0x8000 | 0x7C00 | (x % 32) << 5 | (y % 32); }

// A font picture of height rows (at least 4) from a map of its columns: '.' is
// a blank column, anything else an inked one. An inked column carries a checker
// of ink over the background on rows 1 ... height - 2, so each glyph box also
// holds background pixels, the top and bottom rows among them.
inline Image* picture(const std::string& columns, int height = 6, std::int32_t bg = kBg) {
    Image* img = grCreateImage(static_cast<std::int32_t>(columns.size()), height, bg);
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        if (columns[x] == '.') continue;
        for (int y = 1; y < height - 1; ++y)
            if ((x + y) % 2 == 0) grSetPixelOnImage(img, x, y, inkAt(x, y));
    }
    return img;
}

// The column map of glyphs of the given widths, each followed by gap blank columns.
inline std::string columnsOf(const std::vector<int>& widths, int gap = 1) {
    std::string map;
    for (int w : widths) map += std::string(w, '#') + std::string(gap, '.');
    return map;
}

// True when the image is w x h and every pixel equals the given one.
inline ::testing::AssertionResult isFilled(Image* img, int w, int h, std::int32_t colour) {
    if (img == nullptr) return ::testing::AssertionFailure() << "no image";
    if (img->width != w || img->height != h)
        return ::testing::AssertionFailure() << "image is " << img->width << "x" << img->height << ", not " << w << "x" << h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (grGetPixelOnImage(img, x, y) != colour)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << grGetPixelOnImage(img, x, y);
    return ::testing::AssertionSuccess();
}

// True when the image is a copy of columns start ... start + width - 1 of pic.
inline ::testing::AssertionResult isCutFrom(Image* img, Image* pic, int start, int width) {
    if (img == nullptr) return ::testing::AssertionFailure() << "no image";
    if (img->width != width || img->height != pic->height)
        return ::testing::AssertionFailure() << "image is " << img->width << "x" << img->height;
    for (int y = 0; y < pic->height; ++y)
        for (int x = 0; x < width; ++x)
            if (grGetPixelOnImage(img, x, y) != grGetPixelOnImage(pic, start + x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}

// Heap blocks a font holds: its record and two per image (record, pixels).
inline std::uint64_t blocksOf(const Font* font) {
    std::uint64_t n = 1 + (font->spacingImage != nullptr ? 2 : 0);
    for (const Image* g : font->glyphs) n += g != nullptr ? 2 : 0;
    return n;
}

}  // namespace fontkit

#endif
