// picturekit.h - what the picture fuzz targets share: a small picture read
// from the input, and the checks every image file the tool writes must pass.
//
//   fuzzkit::Bytes in(data, size);
//   const sim::Picture picture = picturekit::pictureOf(in, 64);  // up to 64 x 64, pixels from the input
//   toolkit::Converted c;
//   std::string error;
//   if (toolkit::convertPicture(picture, picturekit::infoOf(picture), {}, c, error)) picturekit::checkFile(c);
#ifndef TROVASK_FUZZ_PICTUREKIT_H
#define TROVASK_FUZZ_PICTUREKIT_H

#include "fuzzkit.h"
#include "imgconvert.h"
#include "simpng.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace picturekit {

// A reason a tool prints: one line, not empty.
inline bool oneLine(const std::string& why) { return !why.empty() && why.find('\n') == std::string::npos; }

// A 5-bit level widened to 8 bits as the receiver shows it.
inline int widened(int level) { return (level << 3) | (level >> 2); }

// A picture of 1 ... maxSide pixels a side: its size, then either one RGBA
// colour for every pixel or the pixels' bytes themselves (repeated when the
// input runs out before the picture is full, zero when it gave none).
inline sim::Picture pictureOf(fuzzkit::Bytes& in, int maxSide) {
    sim::Picture p;
    p.width = in.range(1, maxSide);
    p.height = in.range(1, maxSide);
    const bool uniform = in.byte() % 4 == 0;
    const std::size_t bytes = std::size_t(p.width) * std::size_t(p.height) * 4;
    p.rgba.resize(bytes);
    std::size_t given = 0;
    for (; given < (uniform ? 4 : bytes) && !in.empty(); ++given) p.rgba[given] = in.byte();
    for (std::size_t k = given; given > 0 && k < bytes; ++k) p.rgba[k] = p.rgba[k % given];
    return p;
}

// What a decoder would have said of the picture: four 8-bit channels.
inline sim::PictureInfo infoOf(const sim::Picture& p) {
    sim::PictureInfo info;
    info.width = p.width;
    info.height = p.height;
    info.channels = 4;
    return info;
}

// The image file's frame: its header holds the size, three bytes a pixel follow.
inline void checkFile(const toolkit::Converted& c) {
    const std::size_t pixels = std::size_t(c.width) * std::size_t(c.height);
    fuzzkit::check(c.width >= 1 && c.height >= 1, "an image file has pixels");
    fuzzkit::check(c.file.size() == 4 + pixels * 3, "an image file holds three bytes a pixel");
    fuzzkit::check(c.file[0] * 256 + c.file[1] == c.width && c.file[2] * 256 + c.file[3] == c.height,
                   "the header holds the size");
}

// With dithering every byte is a level the receiver shows; with a threshold
// a near-black pixel is black (clear) or lifted; black pixels are exactly
// those made clear.
inline void checkLevels(const toolkit::Converted& c, const toolkit::ConvertOptions& o) {
    const std::size_t pixels = std::size_t(c.width) * std::size_t(c.height);
    std::size_t black = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* out = &c.file[4 + i * 3];
        if (o.dither)
            for (int ch = 0; ch < 3; ++ch)
                fuzzkit::check(out[ch] == widened(out[ch] >> 3), "dithered bytes are levels the receiver shows");
        const bool dark = out[0] < 8 && out[1] < 8 && out[2] < 8;
        if (o.clearBelow >= 0) {
            fuzzkit::check(!dark || (out[0] == 0 && out[1] == 0 && out[2] == 0), "a dark pixel is black or lifted");
            black += dark;
        }
    }
    if (o.clearBelow >= 0) fuzzkit::check(black == c.madeBlack, "only the pixels below the alpha come out clear");
}

}  // namespace picturekit

#endif
