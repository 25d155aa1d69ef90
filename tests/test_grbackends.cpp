// The two back ends of grPutImage and grClearScreen, and the port's row
// operations under them: from the same display, the per-pixel back end and
// the row back end must leave the same bytes, on every screen size, image
// size, position and key.
#include "grprim.h"
#include "hw.h"
#include "testkit.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();


constexpr std::size_t kPlanePixels = std::size_t{TAP_PLANE_ROWS} * TAP_SCREEN_WIDTH;

// Puts a pseudo-random picture on the whole display, so every pixel that a
// back end should not touch has a value of its own. Painted once, copied in
// for every case.
void paintDisplay() {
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
std::string firstDifference(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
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
ImagePtr randomImage(std::int32_t w, std::int32_t h, bool keyed, std::int32_t key, std::uint32_t seed) {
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

using testkit::SimTest;
using GrBackEnds = testkit::SimTest;

// Runs on one display row (the parameter); split so the rows run in parallel.
class PortRows : public SimTest, public ::testing::WithParamInterface<std::int32_t> {};

// The port's row operations against the same pixels set one at a time, for
// every start column parity, every short length, both planes and the row's
// last pixels.
TEST_P(PortRows, MatchSinglePixels) {
    hwOpen();
    const std::int32_t y = GetParam();
    const std::int32_t key = 0x1234801F;
    std::vector<std::int32_t> colours(24);
    std::mt19937 random(7);
    for (std::int32_t& colour : colours) colour = static_cast<std::int32_t>(random());
    colours[3] = key;
    colours[4] = key;
    colours[8] = key ^ 0x10000;  // equal to the key in the low 16 bits only
    colours[13] = key;
    const std::int32_t starts[] = {0, 1, 2, 3, 5, 700, 701, 710, 711};
    {
        for (std::int32_t x : starts) {
            for (std::int32_t n = -1; n <= 9 + (x < 700 ? 10 : 0) && x + n <= 720; ++n) {
                const auto cut = [&](std::int32_t m) { return m < 0 ? 0 : m; };
                const auto set = displayAfter([&] { hwSetRow(x, y, colours.data(), n); });
                const auto setRef = displayAfter([&] {
                    for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y, colours[k]);
                });
                EXPECT_EQ(firstDifference(set, setRef), "") << "hwSetRow at (" << x << ", " << y << "), n = " << n;
                const auto keyed = displayAfter([&] { hwSetRowKeyed(x, y, colours.data(), n, key); });
                const auto keyedRef = displayAfter([&] {
                    for (std::int32_t k = 0; k < cut(n); ++k)
                        if (colours[k] != key) hwSetPixel(x + k, y, colours[k]);
                });
                EXPECT_EQ(firstDifference(keyed, keyedRef), "") << "hwSetRowKeyed at (" << x << ", " << y << "), n = " << n;
                const auto fill = displayAfter([&] { hwFillRow(x, y, n, -0x7FFF); });
                const auto fillRef = displayAfter([&] {
                    for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y, -0x7FFF);
                });
                EXPECT_EQ(firstDifference(fill, fillRef), "") << "hwFillRow at (" << x << ", " << y << "), n = " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EvenOddLast, PortRows, ::testing::Values(0, 1, 575));

// Positions near 0, the edges of the screen and the ends of the 32-bit range.
std::vector<std::int32_t> positionsFor(std::int32_t screen, std::int32_t size) {
    return {kMin, kMin + 1, -size - 1, -size, -size + 1, -3, -1, 0, 1, screen - size - 1, screen - size,
            screen - size + 1, screen - 1, screen, kMax - size, kMax};
}

struct Screen {
    std::int32_t w, h;
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.w << " x " << s.h; }

// Runs on one opened screen size (the parameter), so the sizes run in parallel.
class BackEnds : public SimTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(BackEnds, PutsLeaveTheSameDisplay) {
    struct Size {
        std::int32_t w, h;
    };
    const Size sizes[] = {{0, 0}, {0, 5}, {1, 1}, {3, 7}, {20, 20}, {257, 3}, {720, 576}, {725, 581}};
    const Screen s = GetParam();
    std::uint32_t seed = std::uint32_t(s.w * 1000 + s.h);
    int cases = 0;
    {
        grOpen(s.w, s.h);
        for (const Size& z : sizes) {
            const auto xs = positionsFor(s.w, z.w), ys = positionsFor(s.h, z.h);
            for (bool keyed : {false, true}) {
                const std::int32_t key = keyed ? static_cast<std::int32_t>(std::mt19937(seed)() | 0x8000) : 0;
                const ImagePtr owner = randomImage(z.w, z.h, keyed, key, seed);
                Image* image = owner.get();
                ASSERT_NE(image, nullptr);
                // Every x with a varying y, then every y with a varying x.
                for (std::size_t k = 0; k < 2 * xs.size(); ++k, ++seed, ++cases) {
                    const std::int32_t x = k < xs.size() ? xs[k] : xs[(k * 7) % xs.size()];
                    const std::int32_t y = k < xs.size() ? ys[(k * 5 + 3) % ys.size()] : ys[k - xs.size()];
                    const auto legacy = displayAfter([&] { grPutImageLegacy(x, y, image); });
                    const auto rows = displayAfter([&] { grPutImageRows(x, y, image); });
                    ASSERT_EQ(firstDifference(rows, legacy), "")
                        << (keyed ? "keyed " : "opaque ") << z.w << " x " << z.h << " image at (" << x << ", " << y
                        << ") on a " << s.w << " x " << s.h << " screen";
                }
            }
        }
    }
    EXPECT_EQ(cases, 8 * 2 * 32);
}

INSTANTIATE_TEST_SUITE_P(Screens, BackEnds,
                         ::testing::Values(Screen{720, 576}, Screen{719, 575}, Screen{333, 17}, Screen{1, 1}, Screen{0, 576}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

TEST_F(GrBackEnds, ClearsOfBothBackEndsLeaveTheSameDisplay) {
    const Screen screens[] = {{720, 576}, {719, 575}, {1, 576}, {720, 1}, {333, 17}, {0, 576}, {720, 0}, {-5, 10}};
    for (const Screen& s : screens) {
        grOpen(s.w, s.h);
        for (std::int32_t colour : {0, 0x8000, -1, 0x12345, kMin}) {
            const auto legacy = displayAfter([&] { grClearScreenLegacy(colour); });
            const auto rows = displayAfter([&] { grClearScreenRows(colour); });
            EXPECT_EQ(firstDifference(rows, legacy), "") << "colour " << colour << " on " << s.w << " x " << s.h;
        }
    }
}

// The public operations reach one of the two back ends: what they draw is
// what both draw.
TEST_F(GrBackEnds, PublicPutAndClearDrawWhatTheBackEndsDraw) {
    grOpen(720, 576);
    const ImagePtr owner = randomImage(50, 40, true, 0x7777, 5);
    Image* image = owner.get();
    ASSERT_NE(image, nullptr);
    const auto legacy = displayAfter([&] { grPutImageLegacy(690, -7, image); });
    const auto shown = displayAfter([&] { grPutImage(690, -7, image); });
    EXPECT_EQ(firstDifference(shown, legacy), "");
    const auto cleared = displayAfter([&] { grClearScreen(0x18421); });
    const auto clearedLegacy = displayAfter([&] { grClearScreenLegacy(0x18421); });
    EXPECT_EQ(firstDifference(cleared, clearedLegacy), "");
}

}  // namespace
