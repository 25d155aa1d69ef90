// backendkit.h - what the tests of the back ends and the port share: a
// painted display to draw on, the display a drawing leaves, the first
// difference of two displays, and pseudo-random images.
#ifndef TROVASK_TESTS_BACKENDKIT_H
#define TROVASK_TESTS_BACKENDKIT_H

#include "grprim.h"
#include "hw.h"
#include "testkit.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace backendkit {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

constexpr std::size_t kPlanePixels = std::size_t{TAP_PLANE_ROWS} * TAP_SCREEN_WIDTH;

// Puts a pseudo-random picture on the whole display, so every pixel that a
// back end should not touch has a value of its own. Painted once, copied in
// for every case.
inline void paintDisplay() {
    static const std::vector<std::uint16_t> picture = [] {
        std::vector<std::uint16_t> both(2 * kPlanePixels);
        std::mt19937 random(1);
        for (std::uint16_t& pixel : both) pixel = static_cast<std::uint16_t>(random());
        return both;
    }();
    std::memcpy(sim::planeEven(), picture.data(), kPlanePixels * 2);
    std::memcpy(sim::planeOdd(), picture.data() + kPlanePixels, kPlanePixels * 2);
}

// The first pixel where two displays differ, as "(x, y): a against b"; empty when equal.
inline std::string firstDifference(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
    if (a == b) return {};
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k] == b[k]) continue;
        std::ostringstream out;
        out << "(" << k % TAP_SCREEN_WIDTH << ", " << k / TAP_SCREEN_WIDTH << "): " << std::hex << a[k] << " against "
            << b[k];
        return out.str();
    }
    return {};
}

// The display that draw leaves on the painted picture.
template <class Draw>
std::vector<std::uint16_t> displayAfter(Draw draw) {
    paintDisplay();
    draw();
    return sim::displaySnapshot();
}

struct ImageDeleter {
    void operator()(Image* image) const { grDeleteImage(image); }
};
using ImagePtr = std::unique_ptr<Image, ImageDeleter>;

// An image of pseudo-random 32-bit colours; a keyed one has about a quarter
// of key pixels and as many that match the key in the low 16 bits only.
inline ImagePtr randomImage(std::int32_t w, std::int32_t h, bool keyed, std::int32_t key, std::uint32_t seed) {
    Image* image = grCreateImage(w, h, 0);
    if (image == nullptr) return nullptr;
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            const auto r = static_cast<std::uint32_t>(random());
            auto v = static_cast<std::int32_t>(r);
            if (keyed && r % 8 < 2) v = key;
            if (keyed && r % 8 >= 2 && r % 8 < 4) v = static_cast<std::int32_t>((r & 0xFFFF0000u) ^ 0x10000u) ^ (key & 0xFFFF);
            grSetPixelOnImage(image, x, y, v);
        }
    }
    if (keyed) grSetImageTransparency(image, static_cast<std::uint8_t>(1 + seed % 255), key);
    return ImagePtr(image);
}

}  // namespace backendkit

#endif
