// simpng.h - pictures of the display, written and read as PNG files.
//
// The codec is the project's own and needs no library, so it runs wherever the
// simulated host runs, the receiver's CPU included: it writes 8-bit RGBA with
// uncompressed (stored) deflate blocks, and reads back PNGs of that kind.
// Where zlib is at hand it can also compress, for pictures meant for people.
// Display pixels become RGBA by widening each 5-bit channel to 8 bits
// ((v << 3) | (v >> 2)); a pixel whose opaque bit 0x8000 is clear gets alpha 0
// but keeps its colour bits, so two pictures are equal exactly when the pixels
// were.
#ifndef TROVASK_SIM_SIMPNG_H
#define TROVASK_SIM_SIMPNG_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row after row
};

// One display pixel as four RGBA bytes in a 32-bit word, R in the top byte.
std::uint32_t rgbaOfPixel(std::uint16_t pixel);
// A picture of w x h display pixels, row after row.
Picture pictureOfPixels(const std::uint16_t* pixels, int w, int h);
// A picture of the rectangle (x, y, w, h) of the simulated display.
Picture pictureOfDisplay(int x = 0, int y = 0, int w = 720, int h = 576);
// Pictures side by side, columns per row, gap pixels apart, on a dark frame.
Picture pictureSheet(const std::vector<Picture>& pictures, int columns, int gap = 8);
// The picture with its clear pixels shown over a grey checkerboard of cell
// pixels, every alpha 255: what a viewer would see over a test background.
Picture pictureOverCheckerboard(const Picture& picture, int cell = 8);

// Writes the picture; false with a one-line reason in *error on failure.
// compress asks for deflate compression where zlib is at hand (desktop
// builds); otherwise, and by default, the blocks are stored, which every
// build of pngRead can read back.
bool pngWrite(const std::filesystem::path& file, const Picture& picture, std::string* error, bool compress = false);
// Reads an 8-bit RGBA picture without interlace and with filter 0, as pngWrite
// writes it (compressed ones only where zlib is at hand); false with a
// one-line reason in *error for anything else.
bool pngRead(const std::filesystem::path& file, Picture* picture, std::string* error);

}  // namespace sim

#endif
