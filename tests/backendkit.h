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
#include <sstream>
#include <string>
#include <vector>

namespace backendkit {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

constexpr std::size_t kPlanePixels = std::size_t{TAP_PLANE_ROWS} * TAP_SCREEN_WIDTH;

// A pseudo-random picture for the whole display, the even plane's pixels
// first, so every pixel that a back end should not touch has a value of its
// own. Made once.
inline const std::vector<std::uint16_t>& paintedPicture() {
    static const std::vector<std::uint16_t> picture = [] {
        std::vector<std::uint16_t> both(2 * kPlanePixels);
        std::mt19937 random(1);
        for (std::uint16_t& pixel : both) pixel = static_cast<std::uint16_t>(random());
        return both;
    }();
    return picture;
}

// Puts the painted picture on the whole display, copied in for every case.
inline void paintDisplay() {
    const std::vector<std::uint16_t>& picture = paintedPicture();
    std::memcpy(sim::planeEven(), picture.data(), kPlanePixels * 2);
    std::memcpy(sim::planeOdd(), picture.data() + kPlanePixels, kPlanePixels * 2);
}

// Row y of the display and of the painted picture: the even rows in the even plane.
inline std::uint16_t* displayRow(std::int32_t y) {
    return (y % 2 == 0 ? sim::planeEven() : sim::planeOdd()) + std::size_t(y / 2) * TAP_SCREEN_WIDTH;
}
inline const std::uint16_t* paintedRow(std::int32_t y) {
    return paintedPicture().data() + (y % 2 == 0 ? 0 : kPlanePixels) + std::size_t(y / 2) * TAP_SCREEN_WIDTH;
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

// The display a small drawing leaves, for the many of one test without
// copying the whole display for each: the rows top to top + count - 1
// (the rows it may draw on) and the first pixel of every other row that is
// not as painted ("(x, y): a against b", the painted pixel b; empty when
// all are).
struct RowsAfter {
    std::int32_t top = 0;
    std::vector<std::uint16_t> rows;
    std::string outside;
};

// What draw leaves on the painted display (paintDisplay before the first);
// the display is painted again after it.
template <class Draw>
RowsAfter rowsAfter(std::int32_t top, std::int32_t count, Draw draw) {
    draw();
    RowsAfter after;
    after.top = top;
    for (std::int32_t y = 0; y < TAP_SCREEN_HEIGHT && after.outside.empty(); ++y) {
        if (y >= top && y < top + count) continue;
        const std::uint16_t* row = displayRow(y);
        const std::uint16_t* painted = paintedRow(y);
        if (std::memcmp(row, painted, TAP_SCREEN_WIDTH * 2) == 0) continue;
        for (std::int32_t x = 0; x < TAP_SCREEN_WIDTH; ++x) {
            if (row[x] == painted[x]) continue;
            std::ostringstream out;
            out << "(" << x << ", " << y << "): " << std::hex << row[x] << " against " << painted[x];
            after.outside = out.str();
            break;
        }
    }
    for (std::int32_t y = top; y < top + count; ++y) {
        after.rows.insert(after.rows.end(), displayRow(y), displayRow(y) + TAP_SCREEN_WIDTH);
        std::memcpy(displayRow(y), paintedRow(y), TAP_SCREEN_WIDTH * 2);
    }
    if (!after.outside.empty()) paintDisplay();
    return after;
}

// The first pixel where two drawings left the display differently, as
// firstDifference gives it; empty when they left the same display.
inline std::string firstDifference(const RowsAfter& a, const RowsAfter& b) {
    if (!a.outside.empty()) return a.outside;
    if (!b.outside.empty()) return "the reference: " + b.outside;
    if (a.rows == b.rows) return {};
    if (a.top != b.top || a.rows.size() != b.rows.size()) return "rows of their own";
    for (std::size_t k = 0; k < a.rows.size(); ++k) {
        if (a.rows[k] == b.rows[k]) continue;
        std::ostringstream out;
        out << "(" << k % TAP_SCREEN_WIDTH << ", " << a.top + std::int32_t(k / TAP_SCREEN_WIDTH)
            << "): " << std::hex << a.rows[k] << " against " << b.rows[k];
        return out.str();
    }
    return {};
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
