// fntprim.h - proportional bitmap fonts cut from a picture strip, text
// measuring and drawing, and the font header block.
//
// Character codes are the bytes of a zero-terminated string taken as unsigned
// values 0 ... 255; codes 128 ... 255 are ordinary codes. A font owns its glyph
// images, its space glyph and its spacing image.
//
//   Font* f = fntConvertImage2Font(picture, "0123456789");  // null: no memory
//   fntSetFontTransparency(f, 1, grGetPixelOnImage(picture, 0, 0));
//   fntDrawString(f, 200, 100, "42");
//   fntFreeFontMemory(f);
#ifndef TROVASK_FNTPRIM_H
#define TROVASK_FNTPRIM_H

#include "grprim.h"

#include <cstdint>

// Size in bytes of a font header block ("fnt0", metrics, columns, widths).
constexpr std::int32_t FNT_HEADER_SIZE = 2070;
// The block's first four bytes.
constexpr std::uint8_t FNT_HEADER_MAGIC[4] = {'f', 'n', 't', '0'};
// Offsets of the block's fields: signed 32-bit integers, high byte first and
// not aligned, but for the two single bytes FNT_HEADER_TRANSPARENT and
// FNT_HEADER_RESERVED_BYTE. The columns and widths are 256 integers each,
// code 0 first.
constexpr std::int32_t FNT_HEADER_HEIGHT = 4;
constexpr std::int32_t FNT_HEADER_MAX_WIDTH = 8;
constexpr std::int32_t FNT_HEADER_SPACING = 12;
constexpr std::int32_t FNT_HEADER_RESERVED_VALUE = 16;
constexpr std::int32_t FNT_HEADER_TRANSPARENT = 20;
constexpr std::int32_t FNT_HEADER_RESERVED_BYTE = 21;
constexpr std::int32_t FNT_HEADER_START_COLUMNS = 22;
constexpr std::int32_t FNT_HEADER_WIDTHS = 1046;

struct Font {
    std::int32_t height;            // of every glyph: the font picture's height
    std::int32_t maxWidth;          // widest glyph found, the space glyph not counted
    Image* glyphs[256];             // per code; null where the code has no glyph
    Image* spacingImage;            // put after every character of an opaque font
    std::int32_t widths[256];       // per code; 0 where the code has no glyph
    std::int32_t startColumns[256]; // per code, the glyph's first column in the picture
    std::int32_t spacing;           // pixels added after every character
    std::uint8_t transparent;       // 1: the spacing image is left out when drawing
    std::uint8_t reservedByte;      // carried unchanged by the font header
    std::int32_t reservedValue;     // carried unchanged by the font header
};

// Yields a new font cut from picture by its blank columns, one glyph per byte
// of charset, with a generated space glyph and spacing; null when memory runs
// out or the picture has no pixels. The caller owns it; the picture stays the caller's.
Font* fntConvertImage2Font(Image* picture, const char* charset);
// Sets the pixels added after every character; the spacing image keeps its width.
void fntSetSpacing(Font* font, std::int32_t spacing);
// Sets the flag of the font and the flag and key of all its images.
void fntSetFontTransparency(Font* font, std::uint8_t flag, std::int32_t key);
// Deletes the font and every image it owns; the font is dead afterwards.
void fntFreeFontMemory(Font* font);
// Yields the pen advance of text: the sum of width + spacing over its bytes.
std::int32_t fntGetFontWidth(Font* font, const char* text);
// Yields the number of bytes of text times (maxWidth + spacing).
std::int32_t fntGetFontWidthFixed(Font* font, const char* text);
// Yields the font's height.
std::int32_t fntGetFontHeight(Font* font);
// Draws text with its top-left corner at (x, y), proportionally, clipped to the screen.
void fntDrawString(Font* font, std::int32_t x, std::int32_t y, const char* text);
// Draws text in cells of maxWidth columns, glyphs only, clipped to the screen.
void fntDrawStringFixed(Font* font, std::int32_t x, std::int32_t y, const char* text);
// Yields a new FNT_HEADER_SIZE-byte block of the font's metrics and stores its
// length in *length; null, and 0 in *length, when memory runs out. The caller
// frees it with TAP_MemFree.
std::uint8_t* fntGetHeader(Font* font, std::int32_t* length);
// Yields a new font cut from picture by the columns and widths of header;
// null for a block without the "fnt0" magic, a glyph outside the picture, a
// picture without pixels, or no memory. A negative spacing is kept, with a
// spacing image 0 columns wide; a positive one, however large, gets a spacing
// image that wide from the heap. Picture and block stay the caller's.
Font* fntConvertImageWithHeader(Image* picture, const std::uint8_t* header);

#endif
