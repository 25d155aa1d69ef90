// imgconvert.cpp - pictures made into image files.
#include "imgconvert.h"

#include "toolkit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace toolkit {
namespace {

// The false result lets a caller store its reason and leave in a single return statement.
bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// a * b / c rounded, at least 1.
int scaled(int a, int b, int c) {
    // Adding c / 2 before the division rounds to the nearest whole number, and 64 bits hold the
    // product of two int sides. c must not be 0.
    const std::uint64_t v = (std::uint64_t(a) * std::uint64_t(b) + std::uint64_t(c) / 2) / std::uint64_t(c);
    // A very thin picture would otherwise lose a side: scaled(1, 10, 1000) computes 510 / 1000 = 0
    // and yields 1. The upper bound is what a 16-bit size field can hold.
    return static_cast<int>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(v, std::uint64_t(kMaxImageSide))));
}

// The byte the receiver shows for a 5-bit level, as the picture tools widen it.
int widened(int level) { return (level << 3) | (level >> 2); }

// The 5-bit level whose widened byte is nearest to v / 256.
int nearestLevel(std::int32_t v256) {
    // The guess treats the 32 levels as evenly spaced, which the widened bytes are only roughly,
    // so it can be one level off.
    const int guess = std::clamp(static_cast<int>((std::int64_t(v256) * 31 + 255 * 128) / (255 * 256)), 0, 31);
    int best = guess;
    // The neighbours settle it: 7330 gives guess 3, whose byte 24 is 1186 away, while level 4 with
    // byte 33 is 1118 away and wins. On a tie the guess stays.
    for (int level = std::max(0, guess - 1); level <= std::min(31, guess + 1); ++level)
        if (std::abs(v256 - widened(level) * 256) < std::abs(v256 - widened(best) * 256)) best = level;
    return best;
}

// Floyd-Steinberg error diffusion of the colour channels to 5 bits, in
// 1/256ths of a byte. Pixels marked clear neither take nor pass on error.
void dither(std::vector<std::uint8_t>& rgba, int w, int h, const std::vector<bool>& clear) {
    // Two rows of error, with a pad pixel at either end, taking turns.
    const std::size_t rowLength = std::size_t(w + 2) * 3;
    // Signed values, since a pixel may come out too bright or too dark.
    std::vector<std::int32_t> error(2 * rowLength, 0);
    for (int y = 0; y < h; ++y) {
        std::int32_t* thisRow = &error[std::size_t(y % 2) * rowLength];
        std::int32_t* nextRow = &error[std::size_t((y + 1) % 2) * rowLength];
        // This buffer still holds the error of the row just finished, so it has to be emptied
        // before it collects for the row below.
        std::fill(nextRow, nextRow + rowLength, 0);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            // The pixel keeps its colour, and error that neighbours have already added to its slot
            // is dropped.
            if (clear[at]) continue;
            for (int c = 0; c < 3; ++c) {
                // The + 1 skips the left pad pixel, so e - 3 and e + 3 stay inside the row at both
                // edges without a test.
                const std::size_t e = std::size_t(x + 1) * 3 + std::size_t(c);
                // Clamping drops error that would push a byte outside 0 ... 255 instead of
                // carrying it further.
                const std::int32_t v = std::clamp(rgba[at * 4 + std::size_t(c)] * 256 + thisRow[e], 0, 255 * 256);
                const int out = widened(nearestLevel(v));
                rgba[at * 4 + std::size_t(c)] = static_cast<std::uint8_t>(out);
                // A byte of 100 without earlier error becomes 99, so err is 256: 112 goes right,
                // 48 below left, 80 below and 16 below right, 256 in all.
                const std::int32_t err = v - out * 256;
                thisRow[e + 3] += err * 7 / 16;
                nextRow[e - 3] += err * 3 / 16;
                nextRow[e] += err * 5 / 16;
                nextRow[e + 3] += err / 16;
            }
        }
    }
}

}  // namespace

bool parsePictureSize(const std::string& option, const std::string& text, bool bothNeeded, PictureSize& size,
                      std::string& error) {
    // A side: 0 when left out, -1 when it is no side at all.
    auto side = [](const std::string& part) {
        // 0 and -1 must stay apart: a missing side can be allowed, while a typed "0" fails the
        // range test and is refused.
        if (part.empty()) return 0;
        // The digit test also refuses signs, blanks and a second 'x'; five digits at most keep
        // atoi within int.
        if (part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5) return -1;
        const int v = std::atoi(part.c_str());
        return v >= 1 && v <= kMaxImageSide ? v : -1;
    };
    const std::size_t x = text.find('x');
    const PictureSize read = x == std::string::npos ? PictureSize{-1, -1}
                                                    : PictureSize{side(text.substr(0, x)), side(text.substr(x + 1))};
    // A lone "x" reads as two missing sides and is refused even where one side may be left out.
    const bool ok = read.width >= 0 && read.height >= 0 && (read.width != 0 || read.height != 0) &&
                    (!bothNeeded || (read.width != 0 && read.height != 0));
    if (!ok)
        return fail(error, "--" + option + " takes " + (bothNeeded ? "WxH" : "WxH, Wx or xH") +
                               " with sides from 1 to " + std::to_string(kMaxImageSide) + ", not \"" + text + "\"");
    // The caller's size changes only once the text has passed.
    size = read;
    return true;
}

// A resize wins over a fit. The fit only shrinks, and w and h must be at least 1 because they
// serve as divisors.
PictureSize convertedSize(int w, int h, const ConvertOptions& options) {
    const PictureSize& r = options.resize;
    if (r.width != 0 || r.height != 0) {
        if (r.width == 0) return {scaled(w, r.height, h), r.height};
        if (r.height == 0) return {r.width, scaled(h, r.width, w)};
        // With both sides given the picture is stretched to them, whatever its aspect.
        return r;
    }
    const PictureSize& box = options.fit;
    // A picture already inside the box keeps its size. One of 1920 x 1080 in 720 x 576 meets the
    // width first, as 1920 * 576 exceeds 1080 * 720, and becomes 720 x 405.
    if (box.width == 0 || box.height == 0 || (w <= box.width && h <= box.height)) return {w, h};
    // The side that meets the box first sets the scale.
    if (std::uint64_t(w) * std::uint64_t(box.height) >= std::uint64_t(h) * std::uint64_t(box.width))
        return {box.width, std::min(box.height, scaled(h, box.width, w))};
    // Here the height decides: 1080 x 1920 in the same box becomes 324 x 576.
    return {std::min(box.width, scaled(w, box.height, h)), box.height};
}

bool convertPicture(const sim::Picture& picture, const sim::PictureInfo& read, const ConvertOptions& options,
                    Converted& converted, std::string& error) {
    // Work goes into a local result that is moved out at the end, so a failure leaves converted as
    // it was.
    Converted c;
    c.read = read;
    const PictureSize size = convertedSize(picture.width, picture.height, options);
    c.width = size.width;
    c.height = size.height;
    const std::uint64_t wholePixels = std::uint64_t(c.width) * std::uint64_t(c.height);
    // Tested before anything is allocated for the result. 16384 x 16384 reaches the limit exactly
    // and still passes.
    if (wholePixels * 4 > kHeapLimit)
        return fail(error, "the image file would be " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                               " pixels, more than the receiver's loader could hold in the tool's " +
                               std::to_string(kHeapLimit >> 20) + " MiB");
    // Below the limit, four bytes a pixel fit a 32-bit size_t as well.
    const auto pixels = static_cast<std::size_t>(wholePixels);
    sim::Picture scaledPicture;
    const sim::Picture* source = &picture;
    if (c.width != picture.width || c.height != picture.height) {
        if (!sim::pictureResize(picture, c.width, c.height, &scaledPicture))
            return fail(error, "out of memory while scaling");
        source = &scaledPicture;
    }
    // A copy, because dithering writes in place and the caller's picture is const.
    std::vector<std::uint8_t> rgba = source->rgba;
    const int threshold = options.clearBelow < 0 ? 128 : options.clearBelow;
    std::vector<bool> clear(pixels);
    // The mask comes from the scaled picture's alpha, so it matches the output pixel for pixel;
    // dither needs it beforehand.
    for (std::size_t i = 0; i < pixels; ++i) clear[i] = rgba[i * 4 + 3] < threshold;
    if (options.dither) dither(rgba, c.width, c.height, clear);

    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixels * 3);
    // Near-black is judged after dithering, so an opaque pixel that dithering took down to 0, 0, 0
    // counts too.
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        if (clear[i]) {
            rgb.insert(rgb.end(), {0, 0, 0});
            ++c.madeBlack;
        } else if (p[0] < 8 && p[1] < 8 && p[2] < 8) {
            if (options.clearBelow >= 0) {
                // 8 is the widened byte of level 1, so a lifted pixel still lies on the 5-bit
                // scale.
                rgb.insert(rgb.end(), {8, 8, 8});
                ++c.lifted;
            } else {
                rgb.insert(rgb.end(), {p[0], p[1], p[2]});
                ++c.darkOpaque;
            }
        } else {
            rgb.insert(rgb.end(), {p[0], p[1], p[2]});
        }
    }
    c.file = imageFileBytes(c.width, c.height, rgb);
    converted = std::move(c);
    return true;
}

bool convertPictureFile(const std::uint8_t* data, std::size_t size, bool tga, const sim::PictureLimits& limits,
                        const ConvertOptions& options, Converted& converted, std::string& error) {
    sim::Picture picture;
    sim::PictureInfo read;
    // A failed decode skips the conversion, and error then holds the decoder's reason.
    return sim::pictureDecode(data, size, tga, limits, &picture, &read, error) &&
           convertPicture(picture, read, options, converted, error);
}

}  // namespace toolkit
