// benchkit.cpp - test pictures and the hand-written reference loops.
#include "benchkit.h"

#include "simhost.h"

#include <algorithm>

namespace benchkit {

namespace {

// Builds test images and supplies plain pixel loops that write straight into the simulated
// display's two field planes. openScreen has to run before handPut or handClear, since it fills
// the row table they index; walkPut and walkClear ask for plane addresses on each call and leave
// the table alone. The put loops and pixelsCovered take their bounds from the same clipToScreen,
// so the reported count matches the pixels a put visits. Image pixels are 32-bit values stored row
// by row and are narrowed to 16 bits only when written to a plane.
constexpr std::int32_t kWidth = TAP_SCREEN_WIDTH;
constexpr std::int32_t kHeight = TAP_SCREEN_HEIGHT;

// Address of the first pixel of every display row, as the port's table.
std::uint16_t* rows[kHeight];

// Address of display pixel (x, y), computed from the planes.
std::uint16_t* pixelAt(std::int32_t x, std::int32_t y) {
    // Even and odd display rows live in separate planes, so y >> 1 is the row within the plane:
    // display row 5 is row 2 of the odd plane, 2 * kWidth pixels in.
    return ((y & 1) != 0 ? sim::planeOdd() : sim::planeEven()) + std::ptrdiff_t(y >> 1) * kWidth + x;
}

}  // namespace

// Bounds are in image coordinates: a 200 wide image at x = -100 gives i0 = 100 and i1 = 200. The
// 64-bit arithmetic keeps -x and kWidth - x from overflowing at extreme positions.
bool clipToScreen(std::int32_t x, std::int32_t y, const Image* image, std::int32_t* i0, std::int32_t* i1,
                  std::int32_t* j0, std::int32_t* j1) {
    *i0 = static_cast<std::int32_t>(std::clamp<std::int64_t>(-std::int64_t{x}, 0, image->width));
    *i1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{kWidth} - x, 0, image->width));
    *j0 = static_cast<std::int32_t>(std::clamp<std::int64_t>(-std::int64_t{y}, 0, image->height));
    *j1 = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{kHeight} - y, 0, image->height));
    return *i0 < *i1 && *j0 < *j1;
}

std::uint16_t* displayRow(std::int32_t y) { return pixelAt(0, y); }

// Entries are null until openScreen has run.
std::uint16_t* const* rowTable() { return rows; }

void openScreen() {
    if (grGetScreenX() != kWidth || grGetScreenY() != kHeight) grOpen(kWidth, kHeight);
    // Refilled on every call, even when the screen is already open, so the table follows the
    // current plane addresses.
    for (std::int32_t y = 0; y < kHeight; ++y) rows[y] = pixelAt(0, y);
}

Image* makeImage(std::int32_t w, std::int32_t h, bool keyed) {
    Image* image = grCreateImage(w, h, 0);
    if (image == nullptr) return nullptr;
    // The fixed seed makes images of equal size and keying identical from run to run, which keeps
    // measurements comparable.
    std::uint32_t seed = 12345;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::int32_t colour = static_cast<std::int32_t>(0x8000u | ((seed >> 16) & 0x7FFFu));
            // Moves a random 0x801F to 0x801E, so only the blocks keyed below hold the key.
            if (colour == kKey) colour ^= 1;
            if (keyed && (x / 8 + y / 8) % 4 == 0) colour = kKey;
            grSetPixelOnImage(image, x, y, colour);
        }
    }
    if (keyed) grSetImageTransparency(image, 1, kKey);
    return image;
}

Image* lineImage(Font* font, const char* text) {
    const bool transparent = font->transparent == 1;
    const std::int32_t key = transparent ? font->glyphs[static_cast<std::uint8_t>(' ')]->transparentColor : 0;
    // Filling with the key first leaves whatever no glyph paints transparent.
    Image* line = grCreateImage(fntGetFontWidth(font, text), font->height, key);
    if (line == nullptr) return nullptr;
    // The images of the string in drawing order, clipped to the line.
    auto copy = [line](const Image* image, std::int32_t at) {
        for (std::int32_t j = 0; j < std::min(image->height, line->height); ++j) {
            for (std::int32_t i = std::max(0, -at); i < image->width && at + i < line->width; ++i) {
                const std::int32_t v = grGetPixelOnImage(const_cast<Image*>(image), i, j);
                // Skipped key pixels keep what an earlier, overlapping image painted there.
                if (image->transparent == 0 || v != image->transparentColor) grSetPixelOnImage(line, at + i, j, v);
            }
        }
    };
    std::int32_t pen = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        // A character without a glyph paints nothing but still advances the pen.
        if (font->glyphs[c] != nullptr) copy(font->glyphs[c], pen);
        pen += font->widths[c];
        if (!transparent) copy(font->spacingImage, pen);
        pen += font->spacing;
    }
    grSetImageTransparency(line, transparent ? 1 : 0, key);
    return line;
}

std::int64_t pixelsCovered(std::int32_t x, std::int32_t y, const Image* image, std::int64_t* written) {
    std::int32_t i0, i1, j0, j1;
    *written = 0;
    if (!clipToScreen(x, y, image, &i0, &i1, &j0, &j1)) return 0;
    for (std::int32_t j = j0; j < j1; ++j)
        for (std::int32_t i = i0; i < i1; ++i)
            *written += image->transparent == 0 || image->pixels[j * image->width + i] != image->transparentColor;
    // A 200 x 200 image at (-100, 188) covers 100 * 200 = 20000 pixels, key pixels included.
    return std::int64_t{i1 - i0} * (j1 - j0);
}

void handPut(std::int32_t x, std::int32_t y, const Image* image) {
    std::int32_t i0, i1, j0, j1;
    if (!clipToScreen(x, y, image, &i0, &i1, &j0, &j1)) return;
    const std::int32_t w = image->width;
    const std::int32_t* pixels = image->pixels;
    if (image->transparent == 0) {
        // Clipping keeps y + j inside the row table and x + i inside the row.
        for (std::int32_t i = i0; i < i1; ++i)
            for (std::int32_t j = j0; j < j1; ++j) rows[y + j][x + i] = static_cast<std::uint16_t>(pixels[j * w + i]);
    } else {
        const std::int32_t key = image->transparentColor;
        for (std::int32_t i = i0; i < i1; ++i) {
            for (std::int32_t j = j0; j < j1; ++j) {
                const std::int32_t v = pixels[j * w + i];
                // The key is compared with the full 32-bit value, before narrowing.
                if (v != key) rows[y + j][x + i] = static_cast<std::uint16_t>(v);
            }
        }
    }
}

void handClear(std::int32_t colour) {
    const auto value = static_cast<std::uint16_t>(colour);
    for (std::int32_t x = 0; x < kWidth; ++x)
        for (std::int32_t y = 0; y < kHeight; ++y) rows[y][x] = value;
}

void walkPut(std::int32_t x, std::int32_t y, const Image* image) {
    std::int32_t i0, i1, j0, j1;
    if (!clipToScreen(x, y, image, &i0, &i1, &j0, &j1)) return;
    const std::ptrdiff_t w = image->width;
    const bool keyed = image->transparent != 0;
    const std::int32_t key = image->transparentColor;
    // Five visible rows make two pairs, and the fifth is written through a after the loop.
    const std::int32_t pairs = (j1 - j0) / 2;
    const bool odd = ((j1 - j0) & 1) != 0;
    for (std::int32_t i = i0; i < i1; ++i) {
        // Rows y + j0 and y + j0 + 1 lie in different planes; each pointer
        // then steps one plane row (two display rows) at a time.
        std::uint16_t* a = pixelAt(x + i, y + j0);
        std::uint16_t* b = pixelAt(x + i, y + j0 + 1);
        const std::int32_t* s = image->pixels + j0 * w + i;
        if (keyed) {
            for (std::int32_t k = 0; k < pairs; ++k, a += kWidth, b += kWidth, s += 2 * w) {
                if (s[0] != key) *a = static_cast<std::uint16_t>(s[0]);
                if (s[w] != key) *b = static_cast<std::uint16_t>(s[w]);
            }
            if (odd && s[0] != key) *a = static_cast<std::uint16_t>(s[0]);
        } else {
            for (std::int32_t k = 0; k < pairs; ++k, a += kWidth, b += kWidth, s += 2 * w) {
                *a = static_cast<std::uint16_t>(s[0]);
                *b = static_cast<std::uint16_t>(s[w]);
            }
            if (odd) *a = static_cast<std::uint16_t>(s[0]);
        }
    }
}

void walkClear(std::int32_t colour) {
    const auto value = static_cast<std::uint16_t>(colour);
    std::uint16_t* const even = sim::planeEven();
    std::uint16_t* const odd = sim::planeOdd();
    for (std::int32_t x = 0; x < kWidth; ++x) {
        std::uint16_t* a = even + x;
        std::uint16_t* b = odd + x;
        // Each pass fills two display rows, so covering the whole screen relies on kHeight being
        // even.
        for (std::int32_t k = 0; k < kHeight / 2; ++k, a += kWidth, b += kWidth) {
            *a = value;
            *b = value;
        }
    }
}

}  // namespace benchkit
