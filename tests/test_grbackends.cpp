// The two back ends of grPutImage and grClearScreen, and the port's
// rectangle operations under them (the build's and the receiver's paired code): from the same display, the per-pixel back end and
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

// The port's rectangle operations: the build's choice for this CPU (the
// vectorised loops on the desk) and the receiver's paired-store code, which
// every host compiles so that it is tested here too.
struct PortCode {
    const char* name;
    void (*set)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t);
    void (*setKeyed)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t,
                     std::int32_t);
    void (*fill)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
};

const PortCode kPortCodes[] = {
    {"built", hwSetRect, hwSetRectKeyed, hwFillRect},
    {"paired", hwSetRectPaired, hwSetRectKeyedPaired, hwFillRectPaired},
};

struct PortCase {
    PortCode code;
    std::int32_t y;  // the first row
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << c.code.name << " code from row " << c.y; }

// Runs on one port code and first row (the parameter), so they run in parallel.
class PortRects : public SimTest, public ::testing::WithParamInterface<PortCase> {};

// Against the same pixels set one at a time: every start column parity, row
// lengths through every tail of the unrolled loops, one and three rows, both
// planes and the display's last pixels.
TEST_P(PortRects, MatchSinglePixels) {
    hwOpen();
    const PortCode code = GetParam().code;
    const std::int32_t y = GetParam().y;
    const std::int32_t key = 0x1234801F;
    constexpr std::int32_t kStride = 77;
    std::vector<std::int32_t> colours(3 * kStride);
    std::mt19937 random(7);
    // Key pixels alone, in pairs and in runs, and colours equal to the key in the low 16 bits only.
    for (std::int32_t& colour : colours) {
        const auto r = static_cast<std::uint32_t>(random());
        colour = r % 5 < 2 ? key : r % 5 == 2 ? key ^ 0x10000 : static_cast<std::int32_t>(r);
    }
    const std::int32_t starts[] = {0, 1, 2, 3, 5, 680, 681, 710, 711};
    // Up to 17: every tail after one step of eight; 31 to 35: around one step of thirty-two.
    const std::int32_t lengths[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 32, 33, 34, 35, 40};
    for (std::int32_t x : starts) {
        for (std::int32_t n : lengths) {
            if (x + n > 720) continue;
            for (std::int32_t rows : {1, 3}) {
                if (y + rows > 576) continue;
                const auto cut = [](std::int32_t m) { return m < 0 ? 0 : m; };
                const auto at = [&] {
                    std::ostringstream out;
                    out << " at (" << x << ", " << y << "), n = " << n << ", rows = " << rows;
                    return out.str();
                };
                const auto set = displayAfter([&] { code.set(x, y, n, rows, colours.data(), kStride); });
                const auto setRef = displayAfter([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y + j, colours[j * kStride + k]);
                });
                EXPECT_EQ(firstDifference(set, setRef), "") << "set" << at();
                const auto keyed = displayAfter([&] { code.setKeyed(x, y, n, rows, colours.data(), kStride, key); });
                const auto keyedRef = displayAfter([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k)
                            if (colours[j * kStride + k] != key) hwSetPixel(x + k, y + j, colours[j * kStride + k]);
                });
                EXPECT_EQ(firstDifference(keyed, keyedRef), "") << "keyed" << at();
                const auto fill = displayAfter([&] { code.fill(x, y, n, rows, -0x7FFF); });
                const auto fillRef = displayAfter([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y + j, -0x7FFF);
                });
                EXPECT_EQ(firstDifference(fill, fillRef), "") << "fill" << at();
            }
        }
    }
}

// Full rows are filled plane by plane: every first row parity, odd and even
// counts, and the whole display.
TEST_P(PortRects, FillFullRowsLikeSinglePixels) {
    hwOpen();
    const PortCode code = GetParam().code;
    const std::int32_t y = GetParam().y;
    for (std::int32_t rows : {0, 1, 2, 3, 4, 5, 33, 576 - y}) {
        if (y + rows > 576) continue;
        const auto fill = displayAfter([&] { code.fill(0, y, 720, rows, 0x12345); });
        const auto fillRef = displayAfter([&] {
            for (std::int32_t j = 0; j < rows; ++j)
                for (std::int32_t k = 0; k < 720; ++k) hwSetPixel(k, y + j, 0x12345);
        });
        EXPECT_EQ(firstDifference(fill, fillRef), "") << "full rows from " << y << ", rows = " << rows;
    }
}

std::string portCaseName(const ::testing::TestParamInfo<PortCase>& p) {
    return std::string(p.param.code.name) + "_row" + std::to_string(p.param.y);
}

INSTANTIATE_TEST_SUITE_P(Paired, PortRects,
                         ::testing::Values(PortCase{kPortCodes[1], 0}, PortCase{kPortCodes[1], 1},
                                           PortCase{kPortCodes[1], 575}),
                         portCaseName);
// Only the hosts with vectorised loops (the port's own choice) build other
// code than the paired one; elsewhere, the receiver's CPU included, the two
// are the same code, which would only be tested twice under the emulator.
#if defined(__x86_64__) || defined(__aarch64__)
INSTANTIATE_TEST_SUITE_P(Built, PortRects,
                         ::testing::Values(PortCase{kPortCodes[0], 0}, PortCase{kPortCodes[0], 1},
                                           PortCase{kPortCodes[0], 575}),
                         portCaseName);
#endif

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
