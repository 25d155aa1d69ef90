// imgconvert.h - pictures (PNG, JPEG, BMP, GIF, TGA) made into the receiver's
// image files: scaled, their transparent parts made black so the loader's
// flag turns them clear, and optionally dithered to the receiver's 5 bits per
// channel.
//
//   toolkit::ConvertOptions options;
//   options.fit = {720, 576};
//   options.dither = true;
//   toolkit::Converted c;
//   std::string error;
//   if (!toolkit::convertPictureFile(bytes.data(), bytes.size(), false, sim::PictureLimits{}, options, c, error) ||
//       !toolkit::writeBytes("photo.img", c.file, false, error))
//       std::fprintf(stderr, "%s\n", error.c_str());
#ifndef TROVASK_TOOLS_IMGCONVERT_H
#define TROVASK_TOOLS_IMGCONVERT_H

#include "simpng.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace toolkit {

// A size in pixels; 0 for a side means "from the other side and the aspect".
struct PictureSize {
    int width = 0;
    int height = 0;
};

struct ConvertOptions {
    PictureSize resize;   // both 0: the picture's own size
    PictureSize fit;      // both 0: no box; else shrunk into it, aspect kept
    // -1: alpha below 128 becomes black and every other pixel keeps its
    // colour. 0 ... 255: alpha below it becomes black, and opaque pixels that
    // the loader's flag would also clear (all three bytes below 8) are lifted
    // to 8, 8, 8, so exactly the transparent parts come out clear.
    int clearBelow = -1;
    bool dither = false;  // Floyd-Steinberg error diffusion to 5 bits per channel
};

// An image file made from a picture, and what was done on the way.
struct Converted {
    sim::PictureInfo read;  // the picture file as it was read
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> file;  // the image file's bytes
    std::size_t madeBlack = 0;       // pixels whose alpha was below the threshold
    std::size_t darkOpaque = 0;      // opaque pixels left near-black (clear when loaded with the flag)
    std::size_t lifted = 0;          // opaque near-black pixels lifted to 8, 8, 8
};

// "WxH", or with bothNeeded false also "Wx" and "xH"; each side 1 ... 65535.
// False with a reason naming the option for anything else.
bool parsePictureSize(const std::string& option, const std::string& text, bool bothNeeded, PictureSize& size,
                      std::string& error);
// The size a w x h picture gets under the options' resize or fit.
PictureSize convertedSize(int w, int h, const ConvertOptions& options);
// Makes the decoded picture an image file; false when the result would not
// fit an image file or the receiver's loader.
bool convertPicture(const sim::Picture& picture, const sim::PictureInfo& read, const ConvertOptions& options,
                    Converted& converted, std::string& error);
// Decodes a picture file held in memory (see sim::pictureDecode) and makes it
// an image file; false with a one-line reason for anything else.
bool convertPictureFile(const std::uint8_t* data, std::size_t size, bool tga, const sim::PictureLimits& limits,
                        const ConvertOptions& options, Converted& converted, std::string& error);

}  // namespace toolkit

#endif
