// fuzz_putimage.cpp - images put (alone, and in rows of overlapping copies
// as grPutImages takes them) and the screen cleared by both back ends,
// the per-pixel one and the row one, and by the receiver's paired-store
// port code under the same clipping, on the same display: the bytes they
// leave must be identical every time, and neither may write a row outside
// what the put reaches on the screen (those are read-only meanwhile). Screens opened smaller than the
// display, images of 0 pixels to beyond the screen, positions near 0, the
// edges and the ends of the 32-bit range, opaque and keyed images whose
// pixels match the key in all 32 bits or in the low 16 only.
//
// Input: the screen size, the image size, its transparency flag and key, a
// seed and a share of key pixels for its colours, up to 16 first colours
// themselves (a count, then the values), then operations: a put at a chosen position or a clear.
#include "fuzzkit.h"
#include "grprim.h"
#include "hw.h"
#include "simhost.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 4u << 20;
constexpr int kMaxOperations = 4;

std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// A position for an image of the given size on a screen of the given size.
std::int32_t position(fuzzkit::Bytes& in, std::int32_t screen, std::int32_t size) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t edges[] = {kMin, kMin + 1, -size - 1, -size, -size + 1, -1, 0, 1,
                                  screen - size - 1, screen - size, screen - size + 1, screen - 1, screen, screen + 1,
                                  kMax - size, kMax};
    switch (in.byte() % 4) {
    case 0: return edges[in.byte() % 16];
    case 1: return in.range(-1000, 1500);
    case 2: return static_cast<std::int32_t>(in.u32());
    default: return screen - size + in.range(-4, 4);
    }
}

constexpr std::size_t kPlanePixels = std::size_t{TAP_PLANE_ROWS} * TAP_SCREEN_WIDTH;

// The display every put and clear starts from: the same random picture each
// time, painted once per process; after each comparison the rows a put may
// reach are painted back from it and nothing else can have changed.
const std::vector<std::uint16_t>& picture() {
    static const std::vector<std::uint16_t> pixels = [] {
        std::vector<std::uint16_t> p(2 * kPlanePixels);
        for (std::size_t k = 0; k < p.size(); ++k) p[k] = static_cast<std::uint16_t>(mix(static_cast<std::uint32_t>(k)));
        std::copy_n(p.begin(), kPlanePixels, sim::planeEven());
        std::copy_n(p.begin() + std::ptrdiff_t(kPlanePixels), kPlanePixels, sim::planeOdd());
        return p;
    }();
    return pixels;
}

// The part of one plane a put or clear may write, in whole pages, since the
// rest is made read-only meanwhile: a write there faults on the spot.
struct Window {
    std::uint16_t* plane;
    std::size_t first, end;  // pixels of the plane, first included
};

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

std::uintptr_t pageDown(std::uintptr_t a) { return a / kPage * kPage; }
std::uintptr_t pageUp(std::uintptr_t a) { return (a + kPage - 1) / kPage * kPage; }

void protect(std::uintptr_t from, std::uintptr_t to, int prot) {
    if (from < to && mprotect(reinterpret_cast<void*>(from), to - from, prot) != 0) {
        std::perror("fuzz_putimage: mprotect");
        std::abort();
    }
}

// The plane's rows first ... end - 1 widened to whole pages; the rest of the
// plane becomes read-only. The plane ends at a page's end; it may begin inside one.
Window openWindow(std::uint16_t* plane, std::size_t firstRow, std::size_t endRow) {
    const auto begin = reinterpret_cast<std::uintptr_t>(plane);
    const std::uintptr_t planeEnd = begin + kPlanePixels * 2;
    if (firstRow >= endRow) {
        protect(pageDown(begin), planeEnd, PROT_READ);
        return {plane, 0, 0};
    }
    const std::uintptr_t lo = std::max(begin, pageDown(begin + firstRow * TAP_ROW_BYTES));
    const std::uintptr_t hi = std::min(planeEnd, pageUp(begin + endRow * TAP_ROW_BYTES));
    protect(pageDown(begin), pageDown(lo), PROT_READ);
    protect(hi, planeEnd, PROT_READ);
    return {plane, (lo - begin) / 2, (hi - begin) / 2};
}

void closeWindow(std::uint16_t* plane) {
    const auto begin = reinterpret_cast<std::uintptr_t>(plane);
    protect(pageDown(begin), begin + kPlanePixels * 2, PROT_READ | PROT_WRITE);
}

// Paints a window back from the display every put starts from.
void repaint(const std::vector<std::uint16_t>& from, std::size_t plane, const Window& w) {
    std::copy(from.begin() + std::ptrdiff_t(plane * kPlanePixels + w.first),
              from.begin() + std::ptrdiff_t(plane * kPlanePixels + w.end), w.plane + w.first);
}

// Runs draw from the same display once per back end; aborts when they leave
// different bytes in display rows firstRow ... endRow - 1, the only ones it may write.
template <class Legacy, class Rows>
void compare(std::int64_t firstRow, std::int64_t endRow, Legacy legacy, Rows rows, const char* what) {
    const std::vector<std::uint16_t>& from = picture();
    const std::size_t r0 = static_cast<std::size_t>(std::clamp<std::int64_t>(firstRow, 0, TAP_SCREEN_HEIGHT));
    const std::size_t r1 = static_cast<std::size_t>(std::clamp<std::int64_t>(endRow, 0, TAP_SCREEN_HEIGHT));
    // Display row r lies in plane r % 2, as its row r / 2.
    const Window windows[2] = {openWindow(sim::planeEven(), (r0 + 1) / 2, (r1 + 1) / 2),
                               openWindow(sim::planeOdd(), r0 / 2, r1 / 2)};
    static std::vector<std::uint16_t> expected[2];
    legacy();
    for (std::size_t p = 0; p < 2; ++p) {
        const Window& w = windows[p];
        expected[p].assign(w.plane + w.first, w.plane + w.end);
        repaint(from, p, w);
    }
    rows();
    for (std::size_t p = 0; p < 2; ++p) {
        const Window& w = windows[p];
        if (!expected[p].empty() && std::memcmp(expected[p].data(), w.plane + w.first, expected[p].size() * 2) != 0) {
            const auto diff = std::mismatch(expected[p].begin(), expected[p].end(), w.plane + w.first);
            const std::size_t k = w.first + std::size_t(diff.first - expected[p].begin());
            std::fprintf(stderr, "fuzz_putimage: %s: pixel (%zu, %zu) is %04x, the per-pixel back end gives %04x\n", what,
                         k % TAP_SCREEN_WIDTH, 2 * (k / TAP_SCREEN_WIDTH) + p, *diff.second, *diff.first);
            std::abort();
        }
        repaint(from, p, w);
        closeWindow(w.plane);
    }
}

// The rows a put of an image of size w x h at (x, y) reaches on a screen
// of sw x sh; none when it shows no pixel.
void reach(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sw, std::int32_t sh,
           std::int64_t& firstRow, std::int64_t& endRow) {
    const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(std::int64_t{x} + w, sw);
    firstRow = std::max<std::int64_t>(y, 0);
    endRow = std::min<std::int64_t>(std::int64_t{y} + h, sh);
    if (left >= right || firstRow >= endRow) firstRow = endRow = 0;
}

// The visible part of a put at (x, y) on a screen of w x h, through the
// receiver's paired-store port code.
void putPaired(std::int32_t x, std::int32_t y, const Image* image, std::int32_t w, std::int32_t h) {
    const auto clip = [](std::int64_t v, std::int64_t hi) { return static_cast<std::int32_t>(v < 0 ? 0 : v > hi ? hi : v); };
    const std::int32_t i0 = clip(-std::int64_t{x}, image->width), i1 = clip(std::int64_t{w} - x, image->width);
    const std::int32_t j0 = clip(-std::int64_t{y}, image->height), j1 = clip(std::int64_t{h} - y, image->height);
    if (i0 >= i1 || j0 >= j1) return;
    const std::int32_t* first = image->pixels + j0 * image->width + i0;
    if (image->transparent == 0)
        hwSetRectPaired(x + i0, y + j0, i1 - i0, j1 - j0, first, image->width);
    else
        hwSetRectKeyedPaired(x + i0, y + j0, i1 - i0, j1 - j0, first, image->width, image->transparentColor);
}

// A row of copies of the image at one y from x on, each advance columns
// after the one before (4 back to 35 on, so they may overlap), as a string
// of glyphs is put: count and advance are drawn from the position and seed,
// the count kept to some 64 K pixels in all so that large images stay quick.
std::vector<ImagePlace> rowOfCopies(std::int32_t x, std::int32_t y, Image* image, std::uint32_t seed) {
    const std::uint32_t r = mix(seed ^ static_cast<std::uint32_t>(x) * 0x9E3779B9u ^ static_cast<std::uint32_t>(y));
    const std::uint64_t area = std::uint64_t(image->width) * std::uint64_t(image->height);
    const std::size_t most = area == 0 ? 24 : static_cast<std::size_t>(std::clamp<std::uint64_t>(65536 / area, 1, 24));
    const std::size_t count = 1 + r % most;
    const std::int32_t advance = static_cast<std::int32_t>((r >> 8) % 40) - 4;
    std::vector<ImagePlace> places;
    auto at = static_cast<std::uint32_t>(x);
    for (std::size_t k = 0; k < count; ++k, at += static_cast<std::uint32_t>(advance))
        places.push_back(ImagePlace{static_cast<std::int32_t>(at), image});
    return places;
}

// The places on a screen of w x h through the receiver's paired-store span
// code, clipped as putPaired clips.
void putPlacesPaired(std::int32_t y, const std::vector<ImagePlace>& places, std::int32_t w, std::int32_t h) {
    const auto clip = [](std::int64_t v, std::int64_t hi) { return static_cast<std::int32_t>(v < 0 ? 0 : v > hi ? hi : v); };
    std::vector<HwSpan> spans;
    const Image* image = places.empty() ? nullptr : places[0].image;
    if (image == nullptr) return;
    const std::int32_t j0 = clip(-std::int64_t{y}, image->height), j1 = clip(std::int64_t{h} - y, image->height);
    if (j0 >= j1) return;
    for (const ImagePlace& p : places) {
        const std::int32_t i0 = clip(-std::int64_t{p.x}, image->width), i1 = clip(std::int64_t{w} - p.x, image->width);
        if (i0 < i1) spans.push_back(HwSpan{p.x + i0, i1 - i0, image->pixels + j0 * image->width + i0, image->width});
    }
    const auto n = static_cast<std::int32_t>(spans.size());
    if (image->transparent == 0)
        hwSetSpansPaired(y + j0, j1 - j0, spans.data(), n);
    else
        hwSetSpansKeyedPaired(y + j0, j1 - j0, spans.data(), n, image->transparentColor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    picture();
    fuzzkit::begin(kHeapLimit);
    const bool fullScreen = in.byte() % 4 == 0;
    const std::int32_t screenW = fullScreen ? 720 : in.range(0, 720);
    const std::int32_t screenH = fullScreen ? 576 : in.range(0, 576);
    grOpen(screenW, screenH);

    const std::int32_t w = in.range(0, 800);
    const std::int32_t h = in.range(0, 640);
    const std::uint8_t flag = in.byte() % 2 == 0 ? 0 : in.byte();
    const auto key = static_cast<std::int32_t>(in.u32());
    const std::uint32_t seed = in.u32();
    const std::uint32_t keyShare = in.byte();
    Image* image = grCreateImage(w, h, 0);
    fuzzkit::check(image != nullptr, "an image within the heap limit");
    const std::size_t count = std::size_t(w) * std::size_t(h);
    // The first colours come from the input, the rest from the seed, in a
    // run of kPeriod repeated: key pixels, near keys (the key's low 16 bits,
    // other high ones) and others.
    constexpr std::size_t kPeriod = 1021;
    std::int32_t run[kPeriod];
    for (std::size_t k = 0; k < kPeriod; ++k) {
        const std::uint32_t r = mix(seed ^ static_cast<std::uint32_t>(k * 0x9E3779B9u));
        if (r % 256 < keyShare)
            run[k] = key;
        else if ((r >> 8) % 4 == 0)
            run[k] = static_cast<std::int32_t>((r & 0xFFFF0000u) | (static_cast<std::uint32_t>(key) & 0xFFFFu));
        else
            run[k] = static_cast<std::int32_t>(r);
    }
    for (std::size_t k = 0; k < count; k += kPeriod) std::copy_n(run, std::min(kPeriod, count - k), image->pixels + k);
    const std::size_t given = std::min<std::size_t>(in.byte() % 17, count);
    for (std::size_t k = 0; k < given; ++k) image->pixels[k] = static_cast<std::int32_t>(in.u32());
    grSetImageTransparency(image, flag, key);

    for (int op = 0; op < kMaxOperations && !in.empty(); ++op) {
        if (in.byte() % 8 == 0) {
            const auto colour = static_cast<std::int32_t>(in.u32());
            compare(0, screenW > 0 ? screenH : 0, [&] { grClearScreenLegacy(colour); },
                    [&] { grClearScreenRows(colour); }, "clear");
            compare(0, screenW > 0 ? screenH : 0, [&] { grClearScreenLegacy(colour); },
                    [&] { hwFillRectPaired(0, 0, screenW, screenH, colour); }, "paired clear");
            continue;
        }
        const std::int32_t x = position(in, screenW, w);
        const std::int32_t y = position(in, screenH, h);
        std::int64_t firstRow = 0, endRow = 0;
        reach(x, y, w, h, screenW, screenH, firstRow, endRow);
        compare(firstRow, endRow, [&] { grPutImageLegacy(x, y, image); }, [&] { grPutImageRows(x, y, image); }, "put");
        compare(firstRow, endRow, [&] { grPutImageLegacy(x, y, image); },
                [&] { putPaired(x, y, image, screenW, screenH); }, "paired put");
        const std::vector<ImagePlace> places = rowOfCopies(x, y, image, seed);
        const auto copies = static_cast<std::int32_t>(places.size());
        // The copies reach the rows of the first one that shows.
        for (const ImagePlace& p : places) {
            reach(p.x, y, w, h, screenW, screenH, firstRow, endRow);
            if (firstRow < endRow) break;
        }
        compare(firstRow, endRow, [&] { grPutImagesLegacy(y, places.data(), copies); },
                [&] { grPutImagesRows(y, places.data(), copies); }, "row of puts");
        compare(firstRow, endRow, [&] { grPutImagesLegacy(y, places.data(), copies); },
                [&] { putPlacesPaired(y, places, screenW, screenH); }, "paired row of puts");
    }
    grDeleteImage(image);
    fuzzkit::end("fuzz_putimage");
    return 0;
}
