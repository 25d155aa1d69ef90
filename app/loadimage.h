// loadimage.h - pictures of the receiver's disk turned into images.
//
// File format: width and height, 16 bits each, high byte first, then rows
// from the top, each pixel three bytes red, green, blue. Each pixel becomes
// 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); with transparency set,
// a near-black pixel (all three bytes below 8) becomes colour 0, clear.
#ifndef TROVASK_APP_LOADIMAGE_H
#define TROVASK_APP_LOADIMAGE_H

#include "grprim.h"

#include <cstdint>

// Yields a new image of the file's picture; null when the file cannot be
// opened or memory runs out. Bytes a short file does not supply count as 0
// where the host leaves them alone (a 3-byte file 00 25 00 gives 37 x 0, an
// empty one 0 x 0); the host promises nothing there, so they may be anything
// else, never more than the size bytes say. The caller deletes it with grDeleteImage.
Image* LoadImage(const char* fileName, std::uint8_t transparency);

#endif
