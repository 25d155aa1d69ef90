// srfprim.cpp - off-screen surfaces: a rectangle of the display drawn away
// from it, then shown in one go.
//
// Call tree:
//   srfBegin, srfEnd, srfMove, srfFree -> grSetTarget -> hwSetTarget (the rows the port draws through)
//   srfShow(Rect) -> hwShowRect (surface rows to display rows)
//   srfGrab(Rect) -> hwGrabRect (display rows to surface rows)
#include "srfprim.h"

#include "grprim.h"
#include "hw.h"
#include "tap.h"

// The surface drawing goes to; null while it goes to the display.
static Surface* _srfTarget;

// The part of the surface within the display rectangle (x, y, w, h) and the
// opened screen, as display coordinates in *part; false when empty.
static bool srfOnScreen(const Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        GrRect* part);
static std::int64_t maxOf(std::int64_t a, std::int64_t b, std::int64_t c);
static std::int64_t minOf(std::int64_t a, std::int64_t b, std::int64_t c);

std::uint32_t srfBytes(std::int32_t width, std::int32_t height) {
    // The stride is the width rounded up to even, which must stay a 32-bit count.
    if (width < 0 || height < 0 || width == INT32_MAX) return 0;
    const std::uint64_t stride = (std::uint64_t{static_cast<std::uint32_t>(width)} + 1u) & ~std::uint64_t{1};
    // The row table first: its entries are as aligned as the block, and
    // pixels after it start on a 4-byte boundary.
    const std::uint64_t bytes = std::uint64_t{static_cast<std::uint32_t>(height)} * sizeof(std::uint16_t*) +
                                stride * static_cast<std::uint32_t>(height) * sizeof(std::uint16_t);
    if (bytes > 0xFFFFFFFFu) return 0;
    // An empty surface still takes a byte, so that 0 always means refused.
    return bytes > 0 ? static_cast<std::uint32_t>(bytes) : 1u;
}

bool srfInit(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, void* memory) {
    // The edges must stay 32-bit coordinates, which clipping relies on.
    if (srfBytes(width, height) == 0 || std::int64_t{x} + width > INT32_MAX || std::int64_t{y} + height > INT32_MAX)
        return false;
    surface->x = x;
    surface->y = y;
    surface->width = width;
    surface->height = height;
    surface->stride = (width + 1) & ~1;
    surface->rows = static_cast<std::uint16_t**>(memory);
    surface->pixels = reinterpret_cast<std::uint16_t*>(surface->rows + height);
    std::uint16_t* row = surface->pixels;
    for (std::int32_t k = 0; k < height; ++k, row += surface->stride) surface->rows[k] = row;
    return true;
}

Surface* srfCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    const std::uint32_t bytes = srfBytes(width, height);
    if (bytes == 0 || std::int64_t{x} + width > INT32_MAX || std::int64_t{y} + height > INT32_MAX) return nullptr;
    auto* surface = static_cast<Surface*>(TAP_MemAlloc(sizeof(Surface)));
    if (surface == nullptr) return nullptr;
    void* memory = TAP_MemAlloc(bytes);
    if (memory == nullptr) {
        TAP_MemFree(surface);
        return nullptr;
    }
    srfInit(surface, x, y, width, height, memory);
    return surface;
}

void srfFree(Surface* surface) {
    if (surface == nullptr) return;
    if (surface == _srfTarget) srfEnd();
    TAP_MemFree(surface->rows);
    TAP_MemFree(surface);
}

void srfBegin(Surface* surface) {
    if (surface == nullptr) {
        srfEnd();
        return;
    }
    srfBeginRect(surface, surface->x, surface->y, surface->width, surface->height);
}

void srfBeginRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    _srfTarget = surface;
    // The intersection, empty when the two do not meet.
    const std::int64_t left = maxOf(x, surface->x, INT32_MIN), top = maxOf(y, surface->y, INT32_MIN);
    const std::int64_t right = minOf(std::int64_t{x} + (w > 0 ? w : 0), std::int64_t{surface->x} + surface->width, INT32_MAX);
    const std::int64_t bottom = minOf(std::int64_t{y} + (h > 0 ? h : 0), std::int64_t{surface->y} + surface->height, INT32_MAX);
    const GrRect clip{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(right > left ? right - left : 0),
                      static_cast<std::int32_t>(bottom > top ? bottom - top : 0)};
    grSetTarget(surface->rows, surface->x, surface->y, &clip);
}

void srfEnd(void) {
    _srfTarget = nullptr;
    grSetTarget(nullptr, 0, 0, nullptr);
}

Surface* srfTarget(void) { return _srfTarget; }

void srfShow(const Surface* surface) { srfShowRect(surface, surface->x, surface->y, surface->width, surface->height); }

void srfShowRect(const Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    GrRect part;
    if (!srfOnScreen(surface, x, y, w, h, &part)) return;
    const std::uint16_t* first = surface->rows[part.y - surface->y] + (part.x - surface->x);
    hwShowRect(part.x, part.y, part.width, part.height, first, surface->stride);
}

void srfGrab(Surface* surface) { srfGrabRect(surface, surface->x, surface->y, surface->width, surface->height); }

void srfGrabRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    GrRect part;
    if (!srfOnScreen(surface, x, y, w, h, &part)) return;
    std::uint16_t* first = surface->rows[part.y - surface->y] + (part.x - surface->x);
    hwGrabRect(part.x, part.y, part.width, part.height, first, surface->stride);
}

void srfMove(Surface* surface, std::int32_t x, std::int32_t y) {
    surface->x = x > INT32_MAX - surface->width ? INT32_MAX - surface->width : x;
    surface->y = y > INT32_MAX - surface->height ? INT32_MAX - surface->height : y;
    if (surface == _srfTarget) srfBegin(surface);
}

// Intersections of 64-bit edges: any 32-bit rectangle and size are exact.
static bool srfOnScreen(const Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        GrRect* part) {
    if (w <= 0 || h <= 0) return false;
    const std::int64_t left = maxOf(x, surface->x, 0);
    const std::int64_t top = maxOf(y, surface->y, 0);
    const std::int64_t right = minOf(std::int64_t{x} + w, std::int64_t{surface->x} + surface->width, grGetScreenX());
    const std::int64_t bottom = minOf(std::int64_t{y} + h, std::int64_t{surface->y} + surface->height, grGetScreenY());
    if (left >= right || top >= bottom) return false;
    *part = GrRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
                   static_cast<std::int32_t>(bottom - top)};
    return true;
}

static std::int64_t maxOf(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t m = a > b ? a : b;
    return m > c ? m : c;
}

static std::int64_t minOf(std::int64_t a, std::int64_t b, std::int64_t c) {
    const std::int64_t m = a < b ? a : b;
    return m < c ? m : c;
}
