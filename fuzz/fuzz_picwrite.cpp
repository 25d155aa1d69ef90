// fuzz_picwrite.cpp - a decoded picture made an image file at its own size,
// as `trovask-img from` writes it: with a threshold or none, dithered or not.
// Every pixel is checked against the rules: below the alpha threshold (128
// with none) black; otherwise its own colour, or with dithering the nearest
// levels the receiver shows; with a threshold, an opaque pixel the loader
// would clear lifted to 8, 8, 8; and the counts of each kind as the file has
// them.
//
// Input: the threshold (-1 ... 255), the dithering flag, then a picture of up
// to kMaxSide x kMaxSide pixels (picturekit::pictureOf).
#include "fuzzkit.h"
#include "imgconvert.h"
#include "picturekit.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxSide = 48;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    toolkit::ConvertOptions options;
    options.clearBelow = in.range(-1, 255);
    options.dither = in.byte() % 2 == 1;
    const sim::Picture picture = picturekit::pictureOf(in, kMaxSide);

    toolkit::Converted c;
    std::string error;
    fuzzkit::check(toolkit::convertPicture(picture, picturekit::infoOf(picture), options, c, error),
                   "a small picture converts");
    fuzzkit::check(c.width == picture.width && c.height == picture.height, "no resize keeps the picture's size");
    picturekit::checkFile(c);
    picturekit::checkLevels(c, options);
    const int threshold = options.clearBelow < 0 ? 128 : options.clearBelow;
    const std::size_t pixels = std::size_t(c.width) * std::size_t(c.height);
    std::size_t black = 0, lifted = 0, darkOpaque = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &picture.rgba[i * 4];
        const std::uint8_t* out = &c.file[4 + i * 3];
        if (p[3] < threshold) {
            fuzzkit::check(out[0] == 0 && out[1] == 0 && out[2] == 0, "a pixel below the threshold is black");
            ++black;
            continue;
        }
        const bool dark = out[0] < 8 && out[1] < 8 && out[2] < 8;
        if (options.clearBelow >= 0) {
            fuzzkit::check(!dark, "with a threshold no opaque pixel is left for the loader to clear");
            const bool wasDark = options.dither ? out[0] == 8 && out[1] == 8 && out[2] == 8 : p[0] < 8 && p[1] < 8 && p[2] < 8;
            lifted += wasDark;
            if (!options.dither && wasDark) {
                fuzzkit::check(out[0] == 8 && out[1] == 8 && out[2] == 8, "a near-black opaque pixel is lifted");
                continue;
            }
        } else {
            darkOpaque += dark;
        }
        for (int ch = 0; ch < 3; ++ch) {
            if (options.dither)
                // The error carried from the neighbours moves a byte by less than 2 levels either way.
                fuzzkit::check(std::abs(out[ch] - p[ch]) < 16 || (out[ch] == 8 && options.clearBelow >= 0),
                               "a dithered byte stays near its colour");
            else
                fuzzkit::check(out[ch] == p[ch], "an opaque pixel keeps its colour");
        }
    }
    fuzzkit::check(c.madeBlack == black, "the pixels made black are counted");
    if (!options.dither) fuzzkit::check(c.lifted == lifted, "the pixels lifted are counted");
    fuzzkit::check(c.darkOpaque == darkOpaque, "the dark opaque pixels are counted");
    return 0;
}
