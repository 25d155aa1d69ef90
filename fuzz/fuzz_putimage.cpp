// fuzz_putimage.cpp - images put (alone, in parts, and in rows of
// overlapping copies as grPutImages takes them), rectangles filled and moved
// and the screen cleared by both back ends,
// the per-pixel one and the row one, and by the receiver's paired-store
// port code under the same clipping, on the same display: the bytes they
// leave in what the operation reaches on the screen must be identical every
// time, and none may change a pixel outside it (the reach is compared with
// the display every operation starts from before each operation, the whole
// display once at the input's end). The per-pixel
// back end runs once per operation, over what it draws: images hold at most
// kMaxPixels and a clear clears at most kMaxCleared, so rows are bounded and
// a run stays short. Screens opened smaller than the display, images of 0
// pixels to beyond the screen, positions near 0, the edges and the ends of the
// 32-bit range, opaque and keyed images whose pixels match the key in all 32
// bits or in the low 16 only. A part put and a fill go into an off-screen
// surface over what they reach too, which must show the same.
//
// Input: the screen size, the image size, its transparency flag and key, a
// seed and a share of key pixels for its colours, up to 16 first colours
// themselves (a count, then the values), then operations: a put at a chosen
// position (with a part of the image and a fill there), a move or a clear.
#include "fuzzkit.h"
#include "grprim.h"
#include "hw.h"
#include "simhost.h"
#include "srfprim.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <functional>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 4u << 20;
constexpr int kMaxOperations = 4;
// The most pixels an image, and a row of its copies, holds.
constexpr std::int32_t kMaxPixels = 1 << 12;
// The most pixels a clear clears: the screen's rows are cut to that for it.
constexpr std::int32_t kMaxCleared = 1 << 13;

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
// time, painted once per process; after each comparison what an operation
// may reach is painted back from it, so at an input's end the whole display
// is the picture again unless a back end wrote outside what it may reach
// (untouched, one compare of the whole display per input).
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

// True when the whole display is the picture.
bool untouched() {
    return std::memcmp(sim::planeEven(), picture().data(), kPlanePixels * 2) == 0 &&
           std::memcmp(sim::planeOdd(), picture().data() + kPlanePixels, kPlanePixels * 2) == 0;
}

// The screen rectangle an operation may write: display rows row0 ... row1 - 1,
// columns col0 ... col1 - 1; empty when it writes nothing.
struct Reach {
    std::size_t row0 = 0, row1 = 0, col0 = 0, col1 = 0;
    bool empty() const { return row0 >= row1 || col0 >= col1; }
};

// Display row r lies in plane r % 2, as its row r / 2.
std::uint16_t* displayRow(std::size_t r) { return (r % 2 == 0 ? sim::planeEven() : sim::planeOdd()) + r / 2 * TAP_SCREEN_WIDTH; }
const std::uint16_t* pictureRow(std::size_t r) { return picture().data() + (r % 2) * kPlanePixels + r / 2 * TAP_SCREEN_WIDTH; }

// Copies the reach out of the display into to, row after row.
void save(const Reach& at, std::vector<std::uint16_t>& to) {
    const std::size_t w = at.col1 - at.col0;
    to.resize((at.row1 - at.row0) * w);
    for (std::size_t r = at.row0; r < at.row1; ++r)
        std::memcpy(to.data() + (r - at.row0) * w, displayRow(r) + at.col0, w * 2);
}

// True when the reach is the display every operation starts from.
bool isPicture(const Reach& at) {
    for (std::size_t r = at.row0; r < at.row1; ++r)
        if (std::memcmp(displayRow(r) + at.col0, pictureRow(r) + at.col0, (at.col1 - at.col0) * 2) != 0) return false;
    return true;
}

// Paints the reach back from the display every operation starts from.
void repaint(const Reach& at) {
    for (std::size_t r = at.row0; r < at.row1; ++r)
        std::memcpy(displayRow(r) + at.col0, pictureRow(r) + at.col0, (at.col1 - at.col0) * 2);
}

// Runs the per-pixel back end's draw once, then each other back end's from the
// same display; aborts when one leaves other bytes than the per-pixel one in
// the reach. After each back end the reach is painted back, so what one
// writes outside the reach stays for untouched to find.
template <class Legacy, std::size_t N>
void compare(const Reach& at, Legacy legacy, const std::function<void()> (&others)[N], const char* const (&what)[N]) {
    if (at.empty()) {
        // Nothing shows: no back end may write anything at all.
        legacy();
        for (const auto& other : others) other();
        return;
    }
    static std::vector<std::uint16_t> expected, got;
    const std::size_t w = at.col1 - at.col0;
    // What an earlier operation wrote outside its reach, before this one's
    // repaint could hide it.
    fuzzkit::check(isPicture(at), "no back end writes outside what its put or clear reaches");
    legacy();
    save(at, expected);
    repaint(at);
    for (std::size_t n = 0; n < N; ++n) {
        others[n]();
        save(at, got);
        if (got != expected) {
            const auto diff = std::mismatch(expected.begin(), expected.end(), got.begin());
            const std::size_t k = std::size_t(diff.first - expected.begin());
            std::fprintf(stderr, "fuzz_putimage: %s: pixel (%zu, %zu) is %04x, the per-pixel back end gives %04x\n",
                         what[n], at.col0 + k % w, at.row0 + k / w, *diff.second, *diff.first);
            std::abort();
        }
        repaint(at);
    }
}

// What a put of an image of size w x h at (x, y) reaches on a screen of
// sw x sh; nothing when it shows no pixel.
Reach reach(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sw, std::int32_t sh) {
    const std::int64_t left = std::max<std::int64_t>(x, 0), right = std::min<std::int64_t>(std::int64_t{x} + w, sw);
    const std::int64_t top = std::max<std::int64_t>(y, 0), bottom = std::min<std::int64_t>(std::int64_t{y} + h, sh);
    if (left >= right || top >= bottom) return {};
    return {std::size_t(top), std::size_t(bottom), std::size_t(left), std::size_t(right)};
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
// the count kept to kMaxPixels in all.
std::vector<ImagePlace> rowOfCopies(std::int32_t x, std::int32_t y, Image* image, std::uint32_t seed) {
    const std::uint32_t r = mix(seed ^ static_cast<std::uint32_t>(x) * 0x9E3779B9u ^ static_cast<std::uint32_t>(y));
    const std::uint64_t area = std::uint64_t(image->width) * std::uint64_t(image->height);
    const std::size_t most = area == 0 ? 24 : static_cast<std::size_t>(std::clamp<std::uint64_t>(kMaxPixels / area, 1, 24));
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

// Draws through an off-screen surface over the reach, holding what the
// display shows there, then shows it.
void throughSurface(const Reach& at, const std::function<void()>& draw) {
    Surface* s = srfCreate(std::int32_t(at.col0), std::int32_t(at.row0), std::int32_t(at.col1 - at.col0),
                           std::int32_t(at.row1 - at.row0));
    fuzzkit::check(s != nullptr, "a surface within the heap limit");
    srfGrab(s);
    srfBegin(s);
    draw();
    srfEnd();
    srfShow(s);
    srfFree(s);
}

// What a put of the part (sx, sy, pw, ph) of an image of w x h at (x, y)
// reaches: the part's pixels within the image, placed, on the screen.
Reach partReach(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx, std::int32_t sy,
                std::int32_t pw, std::int32_t ph, std::int32_t sw, std::int32_t sh) {
    if (pw <= 0 || ph <= 0) return {};
    const std::int64_t a0 = std::max<std::int64_t>(sx, 0), a1 = std::min<std::int64_t>(std::int64_t{sx} + pw, w);
    const std::int64_t b0 = std::max<std::int64_t>(sy, 0), b1 = std::min<std::int64_t>(std::int64_t{sy} + ph, h);
    if (a0 >= a1 || b0 >= b1) return {};
    const std::int64_t left = std::max<std::int64_t>(x + (a0 - sx), 0), right = std::min<std::int64_t>(x + (a1 - sx), sw);
    const std::int64_t top = std::max<std::int64_t>(y + (b0 - sy), 0), bottom = std::min<std::int64_t>(y + (b1 - sy), sh);
    if (left >= right || top >= bottom) return {};
    return {std::size_t(top), std::size_t(bottom), std::size_t(left), std::size_t(right)};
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
    // Rows bounded so that an image holds at most kMaxPixels: a wide image is
    // a few rows high, a tall one a few columns wide.
    const std::int32_t h = std::min<std::int32_t>(in.range(0, 640), w == 0 ? 640 : kMaxPixels / w);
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
            // Cleared on a screen of the same width cut to kMaxCleared pixels.
            const std::int32_t rows = screenW == 0 ? screenH : std::min(screenH, std::max(1, kMaxCleared / screenW));
            grOpen(screenW, rows);
            compare(reach(0, 0, screenW, rows, screenW, rows), [&] { grClearScreenLegacy(colour); },
                    {[&] { grClearScreenRows(colour); }, [&] { hwFillRectPaired(0, 0, screenW, rows, colour); }},
                    {"clear", "paired clear"});
            grOpen(screenW, screenH);
            continue;
        }
        if (in.byte() % 8 == 1) {
            // A move of some rows up or down, the back ends against each other.
            const std::int32_t mx = position(in, screenW, 64), my = position(in, screenH, 16);
            const std::int32_t mw = in.range(-2, 720), mh = in.range(-2, 40), toY = position(in, screenH, 16);
            const Reach to = reach(mx, toY, mw, mh, screenW, screenH);
            compare(to, [&] { grMoveRectLegacy(mx, my, mw, mh, toY); }, {[&] { grMoveRectRows(mx, my, mw, mh, toY); }},
                    {"move"});
            continue;
        }
        const std::int32_t x = position(in, screenW, w);
        const std::int32_t y = position(in, screenH, h);
        {
            // A part of the image there, and a fill: also through a surface over what they reach.
            const std::int32_t sx = position(in, w, 8), sy = position(in, h, 8);
            const std::int32_t pw = in.range(-1, 900), ph = in.range(-1, 700);
            const Reach part = partReach(x, y, w, h, sx, sy, pw, ph, screenW, screenH);
            compare(part, [&] { grPutImagePartLegacy(x, y, image, sx, sy, pw, ph); },
                    {[&] { grPutImagePartRows(x, y, image, sx, sy, pw, ph); },
                     [&] { throughSurface(part, [&] { grPutImagePart(x, y, image, sx, sy, pw, ph); }); }},
                    {"part put", "part put through a surface"});
            const std::int32_t fw = in.range(-1, 120), fh = in.range(-1, 60);
            const auto colour = static_cast<std::int32_t>(in.u32());
            const Reach filled = reach(x, y, fw, fh, screenW, screenH);
            compare(filled, [&] { grFillRectLegacy(x, y, fw, fh, colour); },
                    {[&] { grFillRectRows(x, y, fw, fh, colour); },
                     [&] { throughSurface(filled, [&] { grFillRect(x, y, fw, fh, colour); }); }},
                    {"fill", "fill through a surface"});
        }
        compare(reach(x, y, w, h, screenW, screenH), [&] { grPutImageLegacy(x, y, image); },
                {[&] { grPutImageRows(x, y, image); }, [&] { putPaired(x, y, image, screenW, screenH); }},
                {"put", "paired put"});
        const std::vector<ImagePlace> places = rowOfCopies(x, y, image, seed);
        const auto copies = static_cast<std::int32_t>(places.size());
        // The copies reach the rows of each one that shows, from the leftmost column any shows to the rightmost.
        Reach row;
        for (const ImagePlace& p : places) {
            const Reach one = reach(p.x, y, w, h, screenW, screenH);
            if (one.empty()) continue;
            row = row.empty() ? one : Reach{one.row0, one.row1, std::min(row.col0, one.col0), std::max(row.col1, one.col1)};
        }
        compare(row, [&] { grPutImagesLegacy(y, places.data(), copies); },
                {[&] { grPutImagesRows(y, places.data(), copies); }, [&] { putPlacesPaired(y, places, screenW, screenH); }},
                {"row of puts", "paired row of puts"});
    }
    grDeleteImage(image);
    fuzzkit::check(untouched(), "no back end writes outside what its put or clear reaches");
    fuzzkit::end("fuzz_putimage");
    return 0;
}
