// fuzz_picscale.cpp - a decoded picture scaled as `trovask-img from` scales
// it: to a size (one side left out keeps the aspect) or shrunk into a box,
// then made an image file, with a threshold and dithering or without. The
// result has the size asked for (a box: within it, never enlarged, touching
// it on one side, the aspect kept to a pixel), its file is whole, and the
// levels and clear pixels follow the options; a picture of one opaque colour
// stays that colour.
//
// Input: the way (a size or a box) and its sides, the threshold and the
// dithering flag, then a picture of up to kMaxSide x kMaxSide pixels
// (picturekit::pictureOf). Sides asked are at most kMaxResult; one computed
// from the aspect may be up to kMaxSide times that. Bounded so that the
// resampler, the bulk of a run, stays fast: its paths depend on the ratios,
// which these sizes all reach, not on the sizes themselves.
#include "fuzzkit.h"
#include "imgconvert.h"
#include "picturekit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kMaxSide = 16;
constexpr int kMaxResult = 24;

// True when a x b has the aspect of c x d to within the rounding of the side
// computed from it (half a pixel of that side, times the other sides), or a
// side was raised to 1.
bool sameAspect(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    return a == 1 || b == 1 || std::abs(a * d - c * b) <= std::max({a, b, c, d});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    toolkit::ConvertOptions options;
    const bool box = in.byte() % 2 == 0;
    toolkit::PictureSize& asked = box ? options.fit : options.resize;
    asked.width = in.range(box ? 1 : 0, kMaxResult);
    asked.height = in.range(box || asked.width == 0 ? 1 : 0, kMaxResult);
    options.clearBelow = in.range(-1, 255);
    options.dither = in.byte() % 2 == 1;
    const sim::Picture picture = picturekit::pictureOf(in, kMaxSide);
    const int w = picture.width, h = picture.height;

    toolkit::Converted c;
    std::string error;
    if (!toolkit::convertPicture(picture, picturekit::infoOf(picture), options, c, error)) {
        // A side computed from the aspect may exceed what a file holds; nothing else may fail.
        fuzzkit::check(!box && (asked.width == 0 || asked.height == 0) && picturekit::oneLine(error),
                       "scaling fails only past what an image file holds, in one line");
        return 0;
    }
    picturekit::checkFile(c);
    if (box) {
        fuzzkit::check(c.width <= options.fit.width && c.height <= options.fit.height, "the result fits the box");
        fuzzkit::check(c.width <= w && c.height <= h, "a fit never enlarges");
        if (w <= options.fit.width && h <= options.fit.height)
            fuzzkit::check(c.width == w && c.height == h, "a picture within the box keeps its size");
        else
            fuzzkit::check(c.width == options.fit.width || c.height == options.fit.height, "a fit meets the box");
        fuzzkit::check(sameAspect(c.width, c.height, w, h), "a fit keeps the aspect");
    } else {
        if (asked.width != 0) fuzzkit::check(c.width == asked.width, "the width asked for");
        if (asked.height != 0) fuzzkit::check(c.height == asked.height, "the height asked for");
        if (asked.width == 0 || asked.height == 0)
            fuzzkit::check(sameAspect(c.width, c.height, w, h), "a side left out keeps the aspect");
    }
    picturekit::checkLevels(c, options);

    // One opaque colour everywhere stays that colour, to a step of rounding in linear light.
    bool uniform = true;
    for (std::size_t k = 4; k < picture.rgba.size() && uniform; ++k) uniform = picture.rgba[k] == picture.rgba[k % 4];
    if (uniform && picture.rgba[3] == 255 && !options.dither &&
        (options.clearBelow < 0 || picture.rgba[0] >= 8 || picture.rgba[1] >= 8 || picture.rgba[2] >= 8)) {
        for (std::size_t i = 0; i + 4 < c.file.size(); i += 3)
            for (int ch = 0; ch < 3; ++ch)
                fuzzkit::check(std::abs(c.file[4 + i + std::size_t(ch)] - picture.rgba[std::size_t(ch)]) <= 1,
                               "a picture of one colour scales to that colour");
    }
    return 0;
}
