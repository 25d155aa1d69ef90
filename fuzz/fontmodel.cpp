// fontmodel.cpp - the expected content of built and rebuilt fonts.
#include "fontmodel.h"

#include "simhost.h"
#include "stringputs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fontmodel {
namespace {

// Address of the first pixel of display row r.
std::uint16_t* displayRow(std::int64_t r) {
    // Consecutive display rows lie in different planes: row 7 is row 3 of the odd plane, row 8 is
    // row 4 of the even one.
    return ((r & 1) != 0 ? sim::planeOdd() : sim::planeEven()) + std::size_t(r >> 1) * TAP_SCREEN_WIDTH;
}

// Display rows first ... end - 1, row after row.
std::vector<std::uint16_t> rowsOf(std::int64_t first, std::int64_t end) {
    std::vector<std::uint16_t> rows;
    // Rows are appended one at a time because neighbours are not adjacent in memory. An empty
    // range gives an empty vector.
    for (std::int64_t r = first; r < end; ++r) rows.insert(rows.end(), displayRow(r), displayRow(r) + TAP_SCREEN_WIDTH);
    return rows;
}

void restoreRows(std::int64_t first, const std::vector<std::uint16_t>& rows) {
    for (std::size_t k = 0; k < rows.size(); k += TAP_SCREEN_WIDTH)
        std::copy_n(rows.begin() + std::ptrdiff_t(k), TAP_SCREEN_WIDTH, displayRow(first + std::int64_t(k / TAP_SCREEN_WIDTH)));
}

// Reads four bytes, highest first. The shifts are done unsigned so that a set top bit cannot
// overflow: FF FF FF FE gives -2.
std::int32_t getInt32(const std::uint8_t* block, int offset) {
    std::uint32_t u = 0;
    for (int k = 0; k < 4; ++k) u = u << 8 | block[offset + k];
    return static_cast<std::int32_t>(u);
}

// Byte offsets of two tables of 256 four-byte values. The widths follow the start columns
// directly: 22 + 4 * 256 = 1046, so a block must hold at least 2070 bytes.
constexpr int kStartColumns = 22;
constexpr int kWidths = 1046;

// Folds one width into a running mean that favours the latest widths; r = 0 means none has been
// taken yet. Widths 10, 20, 31 give 10, 15, 23, each halving rounded down.
std::int32_t running(std::int32_t r, std::int32_t w) { return r == 0 ? w : (r + w) / 2; }

bool blank(Image* picture, int x, std::int32_t background) {
    for (int y = 0; y < picture->height; ++y)
        if (grGetPixelOnImage(picture, x, y) != background) return false;
    return true;
}

// Empty when image is w x h and, pixel by pixel, equal to columns start ...
// of picture (start >= 0) or filled with fill (start < 0).
std::string imageDiffers(Image* image, int w, int h, Image* picture, int start, std::int32_t fill) {
    // Presence and size are settled before the pixel loops, which index the image by w and h.
    if (image == nullptr) return "missing";
    if (image->width != w || image->height != h)
        return std::to_string(image->width) + "x" + std::to_string(image->height) + " instead of " + std::to_string(w) +
               "x" + std::to_string(h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const std::int32_t want = start >= 0 ? grGetPixelOnImage(picture, start + x, y) : fill;
            if (grGetPixelOnImage(image, x, y) != want) return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return {};
}

}  // namespace

// Walks the columns from the left and gives each run of inked columns to the next character of
// charset. With ink in columns 1 to 3 and 5 to 6 of a picture 7 wide and charset "AB", A starts at
// 1 with width 3 and B at 5 with width 2. The mean goes 3, then 2, so the space is 1 wide and the
// spacing 0.
Expected ofScan(Image* picture, const char* charset) {
    Expected e;
    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    const std::size_t length = std::strlen(charset);
    std::size_t j = 0;
    bool open = false;
    std::int32_t r = 0;
    std::uint8_t code = 0;
    int x = 0;
    // Ends the glyph of the current code just before column end. It relies on code still naming
    // the open glyph, so j may advance only after the call. A character repeated in charset keeps
    // its last run, but both runs count in the mean.
    auto close = [&](int end) {
        const std::int32_t w = end - e.startColumns[code];
        e.widths[code] = w;
        e.hasGlyph[code] = true;
        r = running(r, w);
        if (e.maxWidth < w) e.maxWidth = w;
    };
    // Stops once every character has its glyph; ink further right is ignored.
    for (; x < picture->width && j < length; ++x) {
        code = static_cast<std::uint8_t>(charset[j]);
        const bool isBlank = blank(picture, x, background);
        if (!open && !isBlank) {
            e.startColumns[code] = x;
            open = true;
        } else if (open && isBlank) {
            close(x);
            open = false;
            ++j;
        }
    }
    // Ink that reaches the right edge meets no blank column to close it. A glyph still open here
    // means that the columns ran out, not the charset.
    if (open) close(picture->width);
    // Half the mean, rounded up: 7 gives 4. It replaces any width that a space in charset received
    // from the scan.
    e.spaceWidth = r - r / 2;
    e.widths[32] = e.spaceWidth;
    e.hasGlyph[32] = false;
    e.spacing = r / 10;
    e.spacingImageWidth = e.spacing;
    return e;
}

// Takes the widest width and the spacing from the block as they stand and works out only the space
// width. The block's start columns are not checked against a picture here; headerFits does that.
Expected ofHeader(const std::uint8_t* header) {
    Expected e;
    e.maxWidth = getInt32(header, 8);
    e.spacing = getInt32(header, 12);
    e.reservedValue = getInt32(header, 16);
    e.transparent = header[20];
    e.reservedByte = header[21];
    std::int32_t r = 0;
    for (int c = 0; c < 256; ++c) {
        e.startColumns[c] = getInt32(header, kStartColumns + 4 * c);
        e.widths[c] = getInt32(header, kWidths + 4 * c);
        // A width of zero or less is still expected in the font's table, but it has no glyph and
        // stays out of the mean.
        if (c == 32 || e.widths[c] <= 0) continue;
        e.hasGlyph[c] = true;
        r = running(r, e.widths[c]);
    }
    e.spaceWidth = r - r / 2;
    e.widths[32] = e.spaceWidth;
    // A negative spacing stays in the font's field, while its image is expected to be 0 columns
    // wide.
    e.spacingImageWidth = e.spacing < 0 ? 0 : e.spacing;
    return e;
}

bool headerFits(Image* picture, const std::uint8_t* header) {
    for (int c = 0; c < 256; ++c) {
        // In 64 bits, start + width cannot overflow: 2147483647 + 1 is simply beyond the picture.
        const std::int64_t width = getInt32(header, kWidths + 4 * c);
        const std::int64_t start = getInt32(header, kStartColumns + 4 * c);
        if (c == 32 || width <= 0) continue;
        if (start < 0 || start + width > picture->width) return false;
    }
    return true;
}

// Compares the plain fields first, then each code's table entries and glyph, then the two images
// filled with background, and last the transparency. The order decides which difference is
// reported when there are several.
std::string compare(Font* font, const Expected& e, Image* picture) {
    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    const int h = picture->height;
    if (font->height != h) return "height";
    if (font->maxWidth != e.maxWidth) return "maxWidth";
    if (font->spacing != e.spacing) return "spacing";
    if (font->transparent != e.transparent) return "transparent";
    if (font->reservedByte != e.reservedByte || font->reservedValue != e.reservedValue) return "reserved fields";
    for (int c = 0; c < 256; ++c) {
        const auto code = [c] { return "code " + std::to_string(c) + ": "; };
        if (font->widths[c] != e.widths[c]) return code() + "width";
        if (font->startColumns[c] != e.startColumns[c]) return code() + "start column";
        // The space's table entries have been compared by now; its glyph is checked after the
        // loop, against plain background instead of picture columns.
        if (c == 32) continue;
        if ((font->glyphs[c] != nullptr) != e.hasGlyph[c]) return code() + "glyph present or absent wrongly";
        if (!e.hasGlyph[c]) continue;
        if (auto why = imageDiffers(font->glyphs[c], e.widths[c], h, picture, e.startColumns[c], 0); !why.empty())
            return code() + "glyph " + why;
    }
    if (auto why = imageDiffers(font->glyphs[32], e.spaceWidth, h, picture, -1, background); !why.empty())
        return "space glyph " + why;
    // The image must exist even when its expected width is 0, as a null one counts as missing.
    if (auto why = imageDiffers(font->spacingImage, e.spacingImageWidth, h, picture, -1, background); !why.empty())
        return "spacing image " + why;
    // A font made transparent by its block takes the background as key everywhere.
    const bool keyed = e.transparent == 1;
    // Only the value 1 makes the images keyed. With 2 in the block, the font's field must hold 2
    // but its images must be opaque. Absent images pass, because their presence was checked above.
    auto transparencyWrong = [&](Image* img) {
        return img != nullptr && (img->transparent != (keyed ? 1 : 0) || (keyed && img->transparentColor != background));
    };
    if (transparencyWrong(font->spacingImage)) return "spacing image transparency";
    for (int c = 0; c < 256; ++c)
        if (transparencyWrong(font->glyphs[c])) return "code " + std::to_string(c) + ": glyph transparency";
    return {};
}

void check(Font* font, const Expected& expected, Image* picture, const char* what) {
    const std::string why = compare(font, expected, picture);
    if (!why.empty()) fuzzkit::check(false, (std::string(what) + ": " + why).c_str());
}

Image* picture(fuzzkit::Bytes& in, std::int32_t width, std::int32_t height) {
    Image* img = grCreateImage(width, height, kPalette[0]);
    fuzzkit::check(img != nullptr, "picture");
    std::uint8_t bits = 0;
    // One input byte serves four pixels, lowest bits first, and carries on across row ends. Byte
    // 0xE4 gives palette entries 0, 1, 2, 3; a 3 x 3 picture takes three bytes.
    for (std::int32_t k = 0; k < width * height; ++k) {
        if (k % 4 == 0) bits = in.byte();
        grSetPixelOnImage(img, k % width, k / width, kPalette[bits & 3]);
        bits = static_cast<std::uint8_t>(bits >> 2);
    }
    return img;
}

void sweepFailures(const std::uint8_t* data, std::size_t size, std::uint64_t requests,
                   const std::function<Font*()>& build, const Expected& expected, Image* picture, const char* what) {
    // Counted before any build, so each round must come back to this number, whether the font was
    // absent or was built, checked and freed.
    const std::uint64_t before = sim::heapStats().liveBlocks;
    fuzzkit::refuseRequests(data, size, requests, [&](std::uint64_t, std::uint64_t) {
        Font* partial = build();
        if (partial != nullptr) {
            check(partial, expected, picture, what);
            fntFreeFontMemory(partial);
        }
        fuzzkit::check(sim::heapStats().liveBlocks == before, "a failed allocation keeps no block");
    });
}

// Draws the text twice over the same starting pixels, first by single puts, then by the library,
// and compares the rows. The library's drawing is what stays on the display.
void checkDrawing(Font* font, std::int32_t x, std::int32_t y, const char* text, bool fixed, const char* what) {
    std::int32_t height = font->spacingImage != nullptr ? font->spacingImage->height : 0;
    for (const Image* g : font->glyphs)
        if (g != nullptr) height = std::max(height, g->height);
    // The sum is made in 64 bits so that a y near the 32-bit limit cannot wrap. Text wholly above
    // or below the screen gives first == end, and the comparison is then of two empty vectors.
    const std::int64_t first = std::clamp<std::int64_t>(y, 0, grGetScreenY());
    const std::int64_t end = std::clamp<std::int64_t>(std::int64_t{y} + height, 0, grGetScreenY());
    const std::vector<std::uint16_t> before = rowsOf(first, end);
    testkit::drawByPuts(font, x, y, text, fixed);
    const std::vector<std::uint16_t> expected = rowsOf(first, end);
    // Without this the first drawing would remain underneath, and pixels that the library failed
    // to draw would still look right.
    restoreRows(first, before);
    if (fixed)
        fntDrawStringFixed(font, x, y, text);
    else
        fntDrawString(font, x, y, text);
    const std::vector<std::uint16_t> drawn = rowsOf(first, end);
    if (drawn != expected) {
        const auto diff = std::mismatch(expected.begin(), expected.end(), drawn.begin());
        // Turns the index of the first difference back into a position: with rows of 720, index
        // 1450 is column 10 of the second row after first.
        const std::size_t k = std::size_t(diff.first - expected.begin());
        std::fprintf(stderr, "%s: pixel (%zu, %lld) is %04x, one per-pixel put per image gives %04x\n", what,
                     k % TAP_SCREEN_WIDTH, static_cast<long long>(first + std::int64_t(k / TAP_SCREEN_WIDTH)),
                     *diff.second, *diff.first);
        std::abort();
    }
}

}  // namespace fontmodel
