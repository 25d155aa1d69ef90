// The two back ends of grPutImage, grPutImages, grPutImagePart, grFillRect and grClearScreen: from the
// same display, the per-pixel back end and the row back end must leave the
// same bytes, on every screen size, image size, position and key; and a
// string drawn by the fonts must leave what one per-pixel put of each of its
// glyph and spacing images leaves. The port under them is test_grport's.
#include "backendkit.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "hw.h"
#include "stringputs.h"
#include "testkit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace backendkit;

using testkit::SimTest;
using GrBackEnds = testkit::SimTest;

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
        paintDisplay();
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
                    // The rows of the display that the image's rows y to y + h - 1 meet.
                    const auto top = std::int32_t(std::clamp<std::int64_t>(y, 0, TAP_SCREEN_HEIGHT));
                    const auto end = std::int32_t(std::clamp<std::int64_t>(std::int64_t{y} + z.h, 0, TAP_SCREEN_HEIGHT));
                    const auto legacy = rowsAfter(top, end - top, [&] { grPutImageLegacy(x, y, image); });
                    const auto rows = rowsAfter(top, end - top, [&] { grPutImageRows(x, y, image); });
                    ASSERT_EQ(firstDifference(rows, legacy), "")
                        << (keyed ? "keyed " : "opaque ") << z.w << " x " << z.h << " image at (" << x << ", " << y
                        << ") on a " << s.w << " x " << s.h << " screen";
                }
            }
        }
    }
    EXPECT_EQ(cases, 8 * 2 * 32);
}

// Lists of places, from a pool of images of several heights, widths and
// keys (opaque, keyed with one key or another, none wide): longer than a
// batch, with runs that share rows and transparency and runs that do not.
TEST_P(BackEnds, PutListsLeaveTheSameDisplay) {
    const Screen s = GetParam();
    grOpen(s.w, s.h);
    paintDisplay();
    std::vector<ImagePtr> pool;
    std::uint32_t seed = std::uint32_t(s.w * 7 + s.h);
    const struct {
        std::int32_t w, h;
        bool keyed;
        std::int32_t key;
    } kinds[] = {{17, 9, false, 0}, {2, 9, false, 0}, {0, 9, false, 0}, {13, 9, true, 0x8010},
                 {1, 9, true, 0x8010}, {9, 9, true, 0x7C00}, {30, 4, false, 0}, {5, 12, true, 0x8010}};
    for (const auto& k : kinds) {
        pool.push_back(randomImage(k.w, k.h, k.keyed, k.key, seed++));
        ASSERT_NE(pool.back(), nullptr);
    }
    std::mt19937 random(seed);
    for (int trial = 0; trial < 60; ++trial) {
        const std::vector<std::int32_t> ys = positionsFor(s.h, 9);
        const std::int32_t y = ys[std::size_t(trial) % ys.size()];
        // Mostly one kind at a time, as a font's images are; now and then another.
        std::vector<ImagePlace> places;
        const std::size_t length = random() % 41;
        std::int32_t x = static_cast<std::int32_t>(random() % 900) - 200;
        if (trial % 10 == 9) x = trial % 20 == 9 ? kMin + 5 : kMax - 40;
        const std::size_t home = random() % 2 == 0 ? 0 : 3;
        for (std::size_t k = 0; k < length; ++k) {
            const std::size_t pick = random() % 6 == 0 ? random() % pool.size() : home + k % 2;
            places.push_back(ImagePlace{x, pool[pick].get()});
            x = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + random() % 24 - 4);
        }
        const auto count = static_cast<std::int32_t>(places.size());
        // The rows of the display that the rows y to y + 11 meet, the tallest image's.
        const auto top = std::int32_t(std::clamp<std::int64_t>(y, 0, TAP_SCREEN_HEIGHT));
        const auto end = std::int32_t(std::clamp<std::int64_t>(std::int64_t{y} + 12, 0, TAP_SCREEN_HEIGHT));
        const auto after = [&](auto draw) { return rowsAfter(top, end - top, draw); };
        const auto legacy = after([&] { grPutImagesLegacy(y, places.data(), count); });
        const auto onePerPut = after([&] {
            for (const ImagePlace& p : places) grPutImageLegacy(p.x, y, p.image);
        });
        const auto rows = after([&] { grPutImagesRows(y, places.data(), count); });
        const auto shown = after([&] { grPutImages(y, places.data(), count); });
        ASSERT_EQ(firstDifference(legacy, onePerPut), "") << "trial " << trial;
        ASSERT_EQ(firstDifference(rows, onePerPut), "") << "trial " << trial << ": " << count << " places at y = " << y
                                                        << " on a " << s.w << " x " << s.h << " screen";
        ASSERT_EQ(firstDifference(shown, onePerPut), "") << "trial " << trial;
    }
}

// Parts of images and fills: both back ends over positions near every edge
// and the ends of the 32-bit range, parts from within, across and beyond
// every edge of the image, and the sizes of a part or a fill from empty to
// beyond the screen.
TEST_P(BackEnds, PartsAndFillsLeaveTheSameDisplay) {
    const Screen s = GetParam();
    grOpen(s.w, s.h);
    paintDisplay();
    std::uint32_t seed = std::uint32_t(s.w * 31 + s.h);
    const ImagePtr opaque = randomImage(37, 23, false, 0, seed++);
    const ImagePtr keyed = randomImage(37, 23, true, 0x8421, seed++);
    ASSERT_TRUE(opaque != nullptr && keyed != nullptr);
    const std::int32_t sources[] = {kMin, -40, -1, 0, 1, 5, 36, 37, kMax - 3};
    const std::int32_t sizes[] = {-1, 0, 1, 2, 9, 37, 800, kMax};
    std::mt19937 random(seed);
    int cases = 0;
    for (std::int32_t w : sizes) {
        const auto xs = positionsFor(s.w, w > 0 && w < 1000 ? w : 9), ys = positionsFor(s.h, w > 0 && w < 1000 ? w : 9);
        for (std::size_t k = 0; k < xs.size(); ++k, ++cases) {
            const std::int32_t x = xs[k], y = ys[(k * 5 + 3) % ys.size()];
            const std::int32_t h = sizes[random() % std::size(sizes)];
            const std::int32_t sx = sources[random() % std::size(sources)], sy = sources[random() % std::size(sources)];
            const auto top = std::int32_t(std::clamp<std::int64_t>(y, 0, TAP_SCREEN_HEIGHT));
            const auto end = std::int32_t(std::clamp<std::int64_t>(std::int64_t{y} + std::max(h, 60), 0, TAP_SCREEN_HEIGHT));
            const auto after = [&](auto draw) { return rowsAfter(top, end - top, draw); };
            for (const Image* image : {opaque.get(), keyed.get()}) {
                const auto legacy = after([&] { grPutImagePartLegacy(x, y, image, sx, sy, w, h); });
                const auto rows = after([&] { grPutImagePartRows(x, y, image, sx, sy, w, h); });
                const auto shown = after([&] { grPutImagePart(x, y, image, sx, sy, w, h); });
                ASSERT_EQ(firstDifference(rows, legacy), "")
                    << (image->transparent ? "keyed" : "opaque") << " part (" << sx << ", " << sy << ", " << w
                    << " x " << h << ") at (" << x << ", " << y << ") on a " << s.w << " x " << s.h << " screen";
                ASSERT_EQ(firstDifference(shown, legacy), "");
            }
            const std::int32_t colour = static_cast<std::int32_t>(random());
            const auto legacy = after([&] { grFillRectLegacy(x, y, w, h, colour); });
            const auto rows = after([&] { grFillRectRows(x, y, w, h, colour); });
            const auto shown = after([&] { grFillRect(x, y, w, h, colour); });
            ASSERT_EQ(firstDifference(rows, legacy), "") << "fill " << w << " x " << h << " at (" << x << ", " << y
                                                         << ") on a " << s.w << " x " << s.h << " screen";
            ASSERT_EQ(firstDifference(shown, legacy), "");
        }
    }
    EXPECT_EQ(cases, 8 * 16);
}

// grImageShows is true exactly where a put reaches the screen's rectangle,
// worked out here in 64 bits: where it is false a put has nothing to draw.
TEST_P(BackEnds, ImageShowsExactlyWhereAPutReachesTheScreen) {
    const Screen s = GetParam();
    grOpen(s.w, s.h);
    const std::int32_t sizes[][2] = {{0, 0}, {0, 5}, {5, 0}, {1, 1}, {3, 7}, {720, 576}, {725, 581}};
    for (const auto& z : sizes) {
        // Only the size is read: a record with no pixels does.
        Image image{z[0], z[1], nullptr, 0, 0};
        for (std::int32_t x : positionsFor(s.w, z[0])) {
            for (std::int32_t y : positionsFor(s.h, z[1])) {
                const bool reaches = std::max<std::int64_t>(x, 0) < std::min<std::int64_t>(std::int64_t{x} + z[0], s.w) &&
                                     std::max<std::int64_t>(y, 0) < std::min<std::int64_t>(std::int64_t{y} + z[1], s.h);
                ASSERT_EQ(grImageShows(x, y, &image), reaches) << z[0] << " x " << z[1] << " at (" << x << ", " << y << ")";
            }
        }
    }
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

// The fonts of the string cases.
enum class FontKind {
    Wide,       // glyphs 9 to 30 columns wide, spacing 1, a 1-column spacing image
    Narrow,     // glyphs 1 to 5 columns wide: spacing 0, a 0-column spacing image
    Mixed,      // Wide and transparent, but 'B' opaque and 'C' a glyph of other height
};

struct StringCase {
    const char* name;
    FontKind kind;
    bool transparent;
    std::int32_t spacing;  // set with fntSetSpacing unless kKeepSpacing
    std::int32_t x, y;
    std::string text;
    Screen screen;
};

constexpr std::int32_t kKeepSpacing = -1000;

void PrintTo(const StringCase& c, std::ostream* out) { *out << c.name; }

// Many characters, codes without a glyph among them.
std::string longText(std::size_t length) {
    const char cycle[] = "ABCDEFGHIJ J\xB0zA\x01" "BC  DEF";
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += cycle[k % (sizeof cycle - 1)];
    return text;
}

const StringCase kStringCases[] = {
    {"opaque", FontKind::Wide, false, kKeepSpacing, 40, 100, "ABC DEFGHIJ", {720, 576}},
    {"transparent", FontKind::Wide, true, kKeepSpacing, 41, 100, "ABC DEFGHIJ", {720, 576}},
    {"codes_without_a_glyph", FontKind::Wide, false, kKeepSpacing, 3, 7, "Az\x01\xB0" "B\xFF", {720, 576}},
    {"transparent_codes_without_a_glyph", FontKind::Wide, true, kKeepSpacing, 3, 7, "Az\x01\xB0" "B\xFF", {720, 576}},
    {"spacing_0", FontKind::Narrow, false, kKeepSpacing, 11, 200, "ABCD DCBA AAAA", {720, 576}},
    {"spacing_0_transparent", FontKind::Narrow, true, kKeepSpacing, 11, 200, "ABCD DCBA AAAA", {720, 576}},
    {"larger_spacing", FontKind::Wide, false, 6, 0, 300, "ABCDEFGHIJ", {720, 576}},
    {"smaller_spacing", FontKind::Wide, false, 0, 1, 300, "ABCDEFGHIJ", {720, 576}},
    {"negative_spacing", FontKind::Wide, false, -5, 2, 300, "ABCDEFGHIJ", {720, 576}},
    {"negative_spacing_transparent", FontKind::Wide, true, -7, 2, 300, "ABCDEFGHIJ", {720, 576}},
    {"narrow_larger_spacing", FontKind::Narrow, false, 3, 5, 300, "ABCDABCD", {720, 576}},
    {"negative_x", FontKind::Wide, false, kKeepSpacing, -37, 50, "ABCDEFGHIJ", {720, 576}},
    {"right_edge", FontKind::Wide, false, kKeepSpacing, 650, 50, "ABCDEFGHIJ", {720, 576}},
    {"right_edge_transparent", FontKind::Wide, true, kKeepSpacing, 651, 50, "ABCDEFGHIJ", {720, 576}},
    {"top_edge", FontKind::Wide, false, kKeepSpacing, 100, -9, "ABCDEFGHIJ", {720, 576}},
    {"bottom_edge", FontKind::Wide, false, kKeepSpacing, 100, 570, "ABCDEFGHIJ", {720, 576}},
    {"bottom_edge_transparent", FontKind::Wide, true, kKeepSpacing, 100, 571, "ABCDEFGHIJ", {720, 576}},
    {"wholly_off_the_screen", FontKind::Wide, false, kKeepSpacing, 100, 576, "ABCDEFGHIJ", {720, 576}},
    {"longer_than_the_screen", FontKind::Wide, false, kKeepSpacing, -300, 400, longText(120), {720, 576}},
    {"longer_than_the_screen_transparent", FontKind::Wide, true, 2, -301, 400, longText(121), {720, 576}},
    {"pen_wraps_around", FontKind::Wide, false, kKeepSpacing, kMax - 100, 20, longText(40), {720, 576}},
    {"smaller_screen", FontKind::Wide, false, kKeepSpacing, 300, 5, longText(30), {333, 17}},
    {"smaller_screen_transparent", FontKind::Wide, true, kKeepSpacing, 300, 6, longText(30), {333, 17}},
    {"mixed_images", FontKind::Mixed, true, kKeepSpacing, 10, 30, "ABCABC CBA", {720, 576}},
    {"mixed_images_opaque", FontKind::Mixed, false, kKeepSpacing, 10, 30, "ABCABC CBA", {720, 576}},
    {"mixed_images_clipped", FontKind::Mixed, true, kKeepSpacing, -12, -2, longText(50), {720, 576}},
    {"empty", FontKind::Wide, false, kKeepSpacing, 10, 10, "", {720, 576}},
    {"above_the_screen", FontKind::Wide, false, kKeepSpacing, 100, -9, "ABCDEFGHIJ", {720, 576}},
    {"left_of_the_screen", FontKind::Wide, false, kKeepSpacing, -2000, 50, longText(60), {720, 576}},
    {"right_of_the_screen", FontKind::Wide, true, kKeepSpacing, 720, 50, "ABCDEFGHIJ", {720, 576}},
    {"negative_spacing_comes_back", FontKind::Wide, false, -40, 760, 50, "ABCDEFGHIJJJJ", {720, 576}},
    {"mixed_images_above", FontKind::Mixed, true, kKeepSpacing, 10, -9, "ABCABC CBA", {720, 576}},
    {"screen_not_opened", FontKind::Wide, false, kKeepSpacing, 10, 10, "ABC", {0, 0}},
};

class StringsAsPuts : public SimTest, public ::testing::WithParamInterface<StringCase> {};

// For every case, proportional and fixed pitch: the display fntDrawString
// and fntDrawStringFixed leave is that of one per-pixel put per image.
TEST_P(StringsAsPuts, LeaveTheDisplayOfOnePutPerImage) {
    const StringCase& c = GetParam();
    grOpen(c.screen.w, c.screen.h);
    const bool narrow = c.kind == FontKind::Narrow;
    Image* picture = fontkit::picture(
        fontkit::columnsOf(narrow ? std::vector<int>{1, 3, 5, 2} : std::vector<int>{12, 20, 16, 9, 30, 11, 14, 10, 18, 13}),
        narrow ? 7 : 9);
    ASSERT_NE(picture, nullptr);
    Font* font = fntConvertImage2Font(picture, narrow ? "ABCD" : "ABCDEFGHIJ");
    grDeleteImage(picture);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->spacingImage->width, narrow ? 0 : 1);
    if (c.transparent) fntSetFontTransparency(font, 1, fontkit::kBg);
    if (c.spacing != kKeepSpacing) fntSetSpacing(font, c.spacing);
    // The mixed font: an opaque glyph among transparent ones, and a glyph
    // taller than the others, so that neither shares the rows or the key.
    const ImagePtr taller = c.kind == FontKind::Mixed ? randomImage(7, 15, true, fontkit::kBg, 3) : nullptr;
    Image* const ownC = font->glyphs[fontkit::code('C')];
    if (c.kind == FontKind::Mixed) {
        grSetImageTransparency(font->glyphs[fontkit::code('B')], 0, fontkit::kBg);
        font->glyphs[fontkit::code('C')] = taller.get();
    }
    for (bool fixed : {false, true}) {
        const auto library = displayAfter([&] {
            if (fixed)
                fntDrawStringFixed(font, c.x, c.y, c.text.c_str());
            else
                fntDrawString(font, c.x, c.y, c.text.c_str());
        });
        const auto puts = displayAfter([&] { testkit::drawByPuts(font, c.x, c.y, c.text.c_str(), fixed); });
        EXPECT_EQ(firstDifference(library, puts), "") << (fixed ? "fixed pitch" : "proportional");
    }
    // A string that draws nothing leaves the display as it was.
    if (c.text.empty()) {
        EXPECT_EQ(firstDifference(displayAfter([] {}), displayAfter([&] { fntDrawString(font, 0, 0, ""); })), "");
    }
    font->glyphs[fontkit::code('C')] = ownC;
    fntFreeFontMemory(font);
}

INSTANTIATE_TEST_SUITE_P(Cases, StringsAsPuts, ::testing::ValuesIn(kStringCases),
                         [](const ::testing::TestParamInfo<StringCase>& p) { return std::string(p.param.name); });

}  // namespace
