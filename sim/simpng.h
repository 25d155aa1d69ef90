// simpng.h - pictures of the display written as PNG files, and pictures of
// any common kind read back: PNG (any bit depth, palette, grey, alpha), JPEG,
// BMP, GIF (its first frame) and TGA, all through the stb codecs of
// libstb-dev, which build for every host the simulator runs on.
//
// Display pixels become RGBA by widening each 5-bit channel to 8 bits
// ((v << 3) | (v >> 2)); a pixel whose opaque bit 0x8000 is clear gets alpha 0
// but keeps its colour bits, so two pictures are equal exactly when the pixels
// were.
//
//   sim::Picture pic;
//   sim::PictureInfo info;
//   std::string error;
//   if (!sim::pictureRead("photo.jpg", sim::PictureLimits{}, &pic, &info, error)) puts(error.c_str());
//   else if (!sim::pngWrite("copy.png", pic, error)) puts(error.c_str());
#ifndef TROVASK_SIM_SIMPNG_H
#define TROVASK_SIM_SIMPNG_H

#include <cstddef>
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

// The kinds of picture file that are read.
enum class PictureFormat { Png, Jpeg, Bmp, Gif, Tga };

// What a picture file held before it became 8-bit RGBA.
struct PictureInfo {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;
    int channels = 0;       // 1 grey, 2 grey and alpha, 3 colour, 4 colour and alpha
    int bitsPerChannel = 8;  // 16 for 16-bit PNG, read as its top 8 bits
};

// How large a picture may be before anything is decoded: the header's size is
// checked first, so that a few bytes claiming a vast picture allocate nothing.
struct PictureLimits {
    int maxSide = 65535;
    std::uint64_t maxPixels = std::uint64_t{1} << 26;
};

// "PNG", "JPEG", "BMP", "GIF" or "TGA".
const char* pictureFormatName(PictureFormat format);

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

// Writes the picture as an 8-bit RGBA PNG; false with a one-line reason in
// error on failure (an empty picture included).
bool pngWrite(const std::filesystem::path& file, const Picture& picture, std::string& error);

// The kind of picture by the signature at the start of data (8 bytes are
// enough); data without one is TGA when tga is true. False for none.
bool pictureFormatOf(const std::uint8_t* data, std::size_t size, bool tga, PictureFormat* format);
// Decodes a picture file held in memory into 8-bit RGBA. The kind is told by
// the file's signature; data without one is read as TGA only when tga is true
// (TGA files have none). False with a one-line reason in error for anything
// that is not a whole picture within the limits; *picture is then unchanged.
// info may be null.
bool pictureDecode(const std::uint8_t* data, std::size_t size, bool tga, const PictureLimits& limits,
                   Picture* picture, PictureInfo* info, std::string& error);
// Reads and decodes a picture file; a name ending in ".tga" (any case) allows
// TGA. False with a one-line reason, naming the file, in error. info may be null.
bool pictureRead(const std::filesystem::path& file, const PictureLimits& limits, Picture* picture,
                 PictureInfo* info, std::string& error);

// The picture scaled to w x h in linear light (Mitchell filter to shrink,
// Catmull-Rom to enlarge), colours weighted by alpha so that clear pixels do
// not bleed into their neighbours.
// False when memory runs out.
bool pictureResize(const Picture& picture, int w, int h, Picture* resized);

}  // namespace sim

#endif
