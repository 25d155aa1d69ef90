// fuzz_picture.cpp - an arbitrary file given to `trovask-img from`: decoded
// as whatever picture it is (TGA allowed, as for a file named .tga) and made
// an image file, once plainly and once scaled into a box, made clear below an
// alpha and dithered. A file is refused with a one-line reason, or it becomes
// an image file of the right size: plainly, with the picture's own colours
// (black where alpha is below 128); with the options, within the box, with
// every byte a level the receiver shows and no pixel the loader would clear
// unless it was meant to be. The input is the file.
#include "fuzzkit.h"
#include "imgconvert.h"
#include "simpng.h"
#include "toolkit.h"

#include <cstdint>
#include <string>

namespace {

// Small pictures only, so a run stays fast; the limits are checked before decoding.
sim::PictureLimits fuzzLimits() {
    sim::PictureLimits limits;
    limits.maxSide = 2048;
    limits.maxPixels = 1u << 18;
    return limits;
}

bool oneLine(const std::string& why) { return !why.empty() && why.find('\n') == std::string::npos; }

int widened(int level) { return (level << 3) | (level >> 2); }

// The plain conversion: header, then the picture's colours, black below alpha 128.
void checkPlain(const toolkit::Converted& c, const sim::Picture& picture) {
    fuzzkit::check(c.width == picture.width && c.height == picture.height, "no options keep the picture's size");
    const std::size_t pixels = std::size_t(c.width) * std::size_t(c.height);
    fuzzkit::check(c.file.size() == 4 + pixels * 3, "an image file holds three bytes a pixel");
    fuzzkit::check(c.file[0] * 256 + c.file[1] == c.width && c.file[2] * 256 + c.file[3] == c.height,
                   "the header holds the size");
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        const std::uint8_t* out = &c.file[4 + i * 3];
        const bool black = p[3] < 128;
        fuzzkit::check(out[0] == (black ? 0 : p[0]) && out[1] == (black ? 0 : p[1]) && out[2] == (black ? 0 : p[2]),
                       "every pixel keeps its colour unless its alpha is below 128");
    }
}

void checkWithOptions(const toolkit::Converted& c, const sim::Picture& picture, const toolkit::ConvertOptions& o) {
    fuzzkit::check(c.width >= 1 && c.height >= 1 && c.width <= o.fit.width && c.height <= o.fit.height,
                   "the result fits the box");
    fuzzkit::check(c.width <= picture.width && c.height <= picture.height, "a fit never enlarges");
    const std::size_t pixels = std::size_t(c.width) * std::size_t(c.height);
    fuzzkit::check(c.file.size() == 4 + pixels * 3, "an image file holds three bytes a pixel");
    std::size_t black = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* out = &c.file[4 + i * 3];
        for (int ch = 0; ch < 3; ++ch)
            fuzzkit::check(out[ch] == widened(out[ch] >> 3), "dithered bytes are levels the receiver shows");
        const bool dark = out[0] < 8 && out[1] < 8 && out[2] < 8;
        fuzzkit::check(!dark || (out[0] == 0 && out[1] == 0 && out[2] == 0), "a dark pixel is black or lifted");
        black += dark;
    }
    fuzzkit::check(black == c.madeBlack, "only the pixels below the alpha come out clear");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const sim::PictureLimits limits = fuzzLimits();
    sim::Picture picture;
    sim::PictureInfo info;
    std::string why;
    const bool decoded = sim::pictureDecode(data, size, true, limits, &picture, &info, why);
    fuzzkit::check(decoded || oneLine(why), "a refused picture has a one-line reason");
    if (decoded) {
        fuzzkit::check(info.width == picture.width && info.height == picture.height, "the header's size is decoded");
        fuzzkit::check(picture.rgba.size() == std::size_t(picture.width) * std::size_t(picture.height) * 4,
                       "four bytes a pixel");
        fuzzkit::check(info.channels >= 1 && info.channels <= 4, "one to four channels");
    }

    toolkit::Converted plain;
    std::string error;
    if (toolkit::convertPictureFile(data, size, true, limits, {}, plain, error)) {
        fuzzkit::check(decoded, "only a decodable picture converts");
        checkPlain(plain, picture);
    } else {
        fuzzkit::check(!decoded && oneLine(error), "a conversion fails only where decoding did, in one line");
    }
    if (!decoded) return 0;

    toolkit::ConvertOptions options;
    options.fit = {48, 40};
    options.clearBelow = 100;
    options.dither = true;
    toolkit::Converted fitted;
    fuzzkit::check(toolkit::convertPicture(picture, info, options, fitted, error), "a decoded picture converts");
    checkWithOptions(fitted, picture, options);
    return 0;
}
