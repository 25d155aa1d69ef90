// loadimage.h - pictures of the receiver's disk turned into images.
//
// File format: width and height, 16 bits each, high byte first, then rows
// from the top, each pixel three bytes red, green, blue. Each pixel becomes
// 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); with transparency set,
// a near-black pixel (all three bytes below 8) becomes colour 0, clear.
//
//   Image* still = LoadImage("rockhouse.img", 0);            // null: no file or no memory
//   Font* font = LoadFontStrip("label.fnt", APP_CHARSET);  // null: no file, no pixels or no memory
//   if (still != nullptr) {
//       grPutImage(0, 0, still);
//       grDeleteImage(still);
//   }
//   if (font != nullptr) {
//       fntDrawString(font, 40, 40, "News at 9");
//       fntFreeFontMemory(font);
//   }
#ifndef TROVASK_APP_LOADIMAGE_H
#define TROVASK_APP_LOADIMAGE_H

#include "fntprim.h"
#include "grprim.h"

#include <cstdint>

// Yields a new image of the file's picture; null when the file cannot be
// opened or memory runs out. Bytes a short file does not supply count as 0
// where the host leaves them alone (a 3-byte file 00 25 00 gives 37 x 0, an
// empty one 0 x 0); the host promises nothing there, so they may be anything
// else, never more than the size bytes say. The caller deletes it with grDeleteImage.
Image* LoadImage(const char* fileName, std::uint8_t transparency);
// Yields a new font cut from the file's picture, a strip as trovask-font
// strip draws it: one glyph per byte of charset, the colour of pixel (0, 0)
// clear around the glyphs, at least 1 pixel after every character. Null when
// the file cannot be opened, its picture is empty or memory runs out, with
// nothing kept. The caller frees it with fntFreeFontMemory.
Font* LoadFontStrip(const char* fileName, const char* charset);

#endif
