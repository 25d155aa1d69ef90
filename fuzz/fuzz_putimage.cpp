// fuzz_putimage.cpp - images put and the screen cleared by both back ends,
// the per-pixel one and the row one, on the same display: the bytes they
// leave must be identical every time. Screens opened smaller than the
// display, images of 0 pixels to beyond the screen, positions near 0, the
// edges and the ends of the 32-bit range, opaque and keyed images whose
// pixels match the key in all 32 bits or in the low 16 only.
//
// Input: the screen size, the image size, its transparency flag and key, a
// seed and a share of key pixels for its colours, up to 16 first colours
// themselves (a count, then the values), then operations: a put at a chosen position or a clear.
#include "fuzzkit.h"
#include "grprim.h"
#include "simhost.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Puts a picture of the seed on the whole display.
void paint(std::uint32_t seed) {
    std::uint16_t* planes[] = {sim::planeEven(), sim::planeOdd()};
    for (std::uint32_t p = 0; p < 2; ++p)
        for (std::uint32_t k = 0; k < std::uint32_t{TAP_PLANE_ROWS} * TAP_SCREEN_WIDTH; ++k)
            planes[p][k] = static_cast<std::uint16_t>(mix(seed + p + 2 * k));
}

// Runs draw from the same display once per back end; aborts when they differ.
template <class Legacy, class Rows>
void compare(std::uint32_t seed, Legacy legacy, Rows rows, const char* what) {
    paint(seed);
    legacy();
    const std::vector<std::uint16_t> expected = sim::displaySnapshot();
    paint(seed);
    rows();
    const std::vector<std::uint16_t> actual = sim::displaySnapshot();
    if (actual == expected) return;
    for (std::size_t k = 0; k < actual.size(); ++k) {
        if (actual[k] == expected[k]) continue;
        std::fprintf(stderr, "fuzz_putimage: %s: pixel (%zu, %zu) is %04x, the per-pixel back end gives %04x\n", what,
                     k % TAP_SCREEN_WIDTH, k / TAP_SCREEN_WIDTH, actual[k], expected[k]);
        break;
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    // A fresh host every run: grOpen is journalled.
    sim::reset();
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
    // The first colours come from the input, the rest from the seed: key
    // pixels, near keys (the key's low 16 bits, other high ones) and others.
    const std::size_t given = in.byte() % 17;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t r = mix(seed ^ static_cast<std::uint32_t>(k * 0x9E3779B9u));
        std::int32_t v;
        if (k < given)
            v = static_cast<std::int32_t>(in.u32());
        else if (r % 256 < keyShare)
            v = key;
        else if ((r >> 8) % 4 == 0)
            v = static_cast<std::int32_t>((r & 0xFFFF0000u) | (static_cast<std::uint32_t>(key) & 0xFFFFu));
        else
            v = static_cast<std::int32_t>(r);
        grSetPixelOnImage(image, static_cast<std::int32_t>(k % std::size_t(w)), static_cast<std::int32_t>(k / std::size_t(w)), v);
    }
    grSetImageTransparency(image, flag, key);

    for (int op = 0; op < kMaxOperations && !in.empty(); ++op) {
        const std::uint32_t displaySeed = seed + static_cast<std::uint32_t>(op);
        if (in.byte() % 8 == 0) {
            const auto colour = static_cast<std::int32_t>(in.u32());
            compare(displaySeed, [&] { grClearScreenLegacy(colour); }, [&] { grClearScreenRows(colour); }, "clear");
            continue;
        }
        const std::int32_t x = position(in, screenW, w);
        const std::int32_t y = position(in, screenH, h);
        compare(displaySeed, [&] { grPutImageLegacy(x, y, image); }, [&] { grPutImageRows(x, y, image); }, "put");
    }
    grDeleteImage(image);
    fuzzkit::end("fuzz_putimage");
    return 0;
}
