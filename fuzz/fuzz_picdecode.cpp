// fuzz_picdecode.cpp - an arbitrary file decoded as `trovask-img from` reads
// it: as whatever picture it is (TGA allowed, as for a file named .tga). A
// file is refused with a one-line reason, and so is its conversion, or it
// becomes a picture of the size its header gives, four bytes a pixel. The
// input is the file, of at most kMaxInput bytes, claiming at most
// fuzzLimits() pixels: the decoders alone, so a run stays short; scaling and
// the image-file writer have targets of their own (fuzz_picscale,
// fuzz_picwrite).
#include "fuzzkit.h"
#include "imgconvert.h"
#include "picturekit.h"
#include "simpng.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kMaxInput = 1u << 12;

// Small pictures only; the limits are checked before decoding.
sim::PictureLimits fuzzLimits() {
    sim::PictureLimits limits;
    limits.maxSide = 2048;
    limits.maxPixels = 1u << 14;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return 0;
    const sim::PictureLimits limits = fuzzLimits();
    sim::Picture picture;
    sim::PictureInfo info;
    std::string why;
    if (!sim::pictureDecode(data, size, true, limits, &picture, &info, why)) {
        fuzzkit::check(picturekit::oneLine(why), "a refused picture has a one-line reason");
        toolkit::Converted converted;
        std::string error;
        fuzzkit::check(!toolkit::convertPictureFile(data, size, true, limits, {}, converted, error) &&
                           picturekit::oneLine(error),
                       "a picture that does not decode does not convert, in one line");
        return 0;
    }
    fuzzkit::check(info.width == picture.width && info.height == picture.height, "the header's size is decoded");
    fuzzkit::check(picture.width >= 1 && picture.height >= 1 && picture.width <= limits.maxSide &&
                       picture.height <= limits.maxSide &&
                       std::uint64_t(picture.width) * std::uint64_t(picture.height) <= limits.maxPixels,
                   "a decoded picture is within the limits");
    fuzzkit::check(picture.rgba.size() == std::size_t(picture.width) * std::size_t(picture.height) * 4,
                   "four bytes a pixel");
    fuzzkit::check(info.channels >= 1 && info.channels <= 4, "one to four channels");
    fuzzkit::check(info.bitsPerChannel == 8 || info.bitsPerChannel == 16, "8 or 16 bits a channel");
    return 0;
}
