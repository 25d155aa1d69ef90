// displayparts.cpp - see displayparts.h. Rows are copied and compared whole
// spans at a time: a check runs after every drawing of a fuzz input, so
// pixel-by-pixel loops under the sanitizers would cost more than the drawing.
#include "displayparts.h"

#include "simhost.h"
#include "tap.h"

#include <algorithm>
#include <cstring>

namespace displayparts {

namespace {

// Copies and compares rectangles of the display row by row, against either a caller's packed
// buffer or a shadow kept here. The display is two planes, so each row is first looked up by its
// parity. The shadow has the same layout, which lets whole planes be compared at once. It must be
// filled by shadowReset before its rows are read or written.
constexpr std::size_t kPlanePixels = std::size_t{TAP_SCREEN_WIDTH} * (TAP_SCREEN_HEIGHT / 2);

// The shadow's planes, as the display's: even rows, then odd rows.
std::vector<std::uint16_t> _shadowEven, _shadowOdd;

std::uint16_t* displayRow(std::int32_t r) {
    // Row 5 is odd, so it is row 5 >> 1 = 2 of the odd plane.
    return ((r & 1) != 0 ? sim::planeOdd() : sim::planeEven()) + std::size_t(r >> 1) * TAP_SCREEN_WIDTH;
}

std::uint16_t* shadowRow(std::int32_t r) {
    return ((r & 1) != 0 ? _shadowOdd.data() : _shadowEven.data()) + std::size_t(r >> 1) * TAP_SCREEN_WIDTH;
}

std::size_t widthOf(const Rect& part) { return std::size_t(part.x1 - part.x0); }

}  // namespace

// x = -10 with w = 30 gives columns 0 to 19. A zero or negative size leaves x1 <= x0 or y1 <= y0,
// so the result is false and *part is untouched.
bool onDisplay(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Rect* part) {
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), x1 = std::min<std::int64_t>(x + w, TAP_SCREEN_WIDTH);
    const std::int64_t y0 = std::max<std::int64_t>(y, 0), y1 = std::min<std::int64_t>(y + h, TAP_SCREEN_HEIGHT);
    if (x1 <= x0 || y1 <= y0) return false;
    *part = {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1)};
    return true;
}

void save(const std::vector<Rect>& parts, std::vector<std::uint16_t>& pixels) {
    std::size_t total = 0;
    for (const Rect& p : parts) total += widthOf(p) * std::size_t(p.y1 - p.y0);
    pixels.resize(total);
    // Taken after the resize, which may move the storage.
    std::uint16_t* at = pixels.data();
    for (const Rect& p : parts)
        for (std::int32_t y = p.y0; y < p.y1; ++y, at += widthOf(p)) std::memcpy(at, displayRow(y) + p.x0, widthOf(p) * 2);
}

// The buffer holds no positions, so parts must be the same rectangles in the same order as when it
// was saved.
void restore(const std::vector<Rect>& parts, const std::vector<std::uint16_t>& pixels) {
    const std::uint16_t* at = pixels.data();
    for (const Rect& p : parts)
        for (std::int32_t y = p.y0; y < p.y1; ++y, at += widthOf(p)) std::memcpy(displayRow(y) + p.x0, at, widthOf(p) * 2);
}

bool holds(const std::vector<Rect>& parts, const std::vector<std::uint16_t>& pixels) {
    const std::uint16_t* at = pixels.data();
    for (const Rect& p : parts)
        for (std::int32_t y = p.y0; y < p.y1; ++y, at += widthOf(p))
            if (std::memcmp(displayRow(y) + p.x0, at, widthOf(p) * 2) != 0) return false;
    return true;
}

void shadowReset() {
    _shadowEven.assign(sim::planeEven(), sim::planeEven() + kPlanePixels);
    _shadowOdd.assign(sim::planeOdd(), sim::planeOdd() + kPlanePixels);
}

bool shadowHolds(const std::vector<Rect>& parts) {
    for (const Rect& p : parts)
        for (std::int32_t y = p.y0; y < p.y1; ++y)
            if (std::memcmp(displayRow(y) + p.x0, shadowRow(y) + p.x0, widthOf(p) * 2) != 0) return false;
    return true;
}

void shadowTake(const std::vector<Rect>& parts) {
    for (const Rect& p : parts)
        for (std::int32_t y = p.y0; y < p.y1; ++y) std::memcpy(shadowRow(y) + p.x0, displayRow(y) + p.x0, widthOf(p) * 2);
}

bool shadowIsDisplay() {
    // The size test comes first because an empty shadow has nothing to compare. One plane's size
    // is enough, since shadowReset fills both.
    return _shadowEven.size() == kPlanePixels && std::memcmp(_shadowEven.data(), sim::planeEven(), kPlanePixels * 2) == 0 &&
           std::memcmp(_shadowOdd.data(), sim::planeOdd(), kPlanePixels * 2) == 0;
}

}  // namespace displayparts
