// The glyph effects of a font drawn transparent: the shapes of hard edges,
// outlines and shadows on small boxes, that nothing is ever blended with the
// background, and the colours refused or lifted.
#include "glyphfx.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using glyphfx::Coverage;
using glyphfx::Effects;
using glyphfx::Palette;
using glyphfx::Rgb;

// Red background, green ink, blue outline, grey shadow: a blend of the
// background is any pixel with red in it that is not the background.
const Palette kColours = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {0, 96, 96}};

Coverage boxOf(const std::vector<std::string>& rows, std::uint8_t faint = 100) {
    Coverage box{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
    for (const std::string& row : rows)
        for (char ch : row) box.values.push_back(ch == '#' ? 255 : ch == '+' ? faint : 0);
    return box;
}

// The painted box as letters: '.' background, '#' ink, 'o' outline, 's' shadow, '?' anything else.
std::vector<std::string> lettersOf(const std::vector<Rgb>& pixels, int width) {
    std::vector<std::string> rows;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        if (k % std::size_t(width) == 0) rows.emplace_back();
        const Rgb p = pixels[k];
        rows.back() += p == kColours.background ? '.' : p == kColours.ink ? '#' : p == kColours.outline ? 'o'
                       : p == kColours.shadow ? 's' : '?';
    }
    return rows;
}

Effects effects(bool hard, int outline, int shadowX = 0, int shadowY = 0) {
    Effects fx;
    fx.hard = hard;
    fx.outline = outline;
    fx.shadowX = shadowX;
    fx.shadowY = shadowY;
    return fx;
}

TEST(GlyphEffects, OutlineAndShadowTakeTheirShapesRoundTheInk) {
    const std::vector<std::string> dot = {".......", ".......", ".......", "...#...", ".......", ".......", "......."};
    struct Case {
        const char* what;
        Effects fx;
        std::vector<std::string> painted;
    };
    const Case cases[] = {
        {"hard", effects(true, 0), dot},
        {"outline 1", effects(true, 1),
         {".......", ".......", "..ooo..", "..o#o..", "..ooo..", ".......", "......."}},
        {"outline 2", effects(true, 2),
         {".......", "..ooo..", ".ooooo.", ".oo#oo.", ".ooooo.", "..ooo..", "......."}},
        {"shadow 2,1", effects(true, 0, 2, 1),
         {".......", ".......", ".......", "...#...", ".....s.", ".......", "......."}},
        {"shadow -1,-2", effects(true, 0, -1, -2),
         {".......", "..s....", ".......", "...#...", ".......", ".......", "......."}},
        {"outline 1, shadow 1,1", effects(true, 1, 1, 1),
         {".......", ".......", "..ooo..", "..o#os.", "..ooos.", "...sss.", "......."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lettersOf(glyphfx::paint(c.fx, kColours, boxOf(dot)), 7), c.painted);
    }
}

// The threshold decides which coverage is ink; with hard edges nothing else is
// drawn, without them faint ink is blended over the outline beneath it.
TEST(GlyphEffects, TheThresholdTellsInkFromBackground) {
    const Coverage box = boxOf({"+#+"}, 127);
    Effects fx = effects(true, 0);
    EXPECT_EQ(lettersOf(glyphfx::paint(fx, kColours, box), 3), std::vector<std::string>{".#."});
    fx.threshold = 127;
    EXPECT_EQ(lettersOf(glyphfx::paint(fx, kColours, box), 3), std::vector<std::string>{"###"});
    fx.threshold = 255;
    EXPECT_EQ(lettersOf(glyphfx::paint(fx, kColours, boxOf({"+#+"}, 254)), 3), std::vector<std::string>{".#."});

    // Soft ink of coverage 200 over a 2-pixel outline: ink blended with the
    // outline; coverage 100 inside the outline likewise, but the outline's
    // outermost pixels stay whole.
    const std::vector<std::string> rows = {"......", "......", "..#+..", "......", "......"};
    const Coverage soft = boxOf(rows, 100);
    const std::vector<Rgb> painted = glyphfx::paint(effects(false, 2), kColours, soft);
    EXPECT_EQ(painted[2 * 6 + 2], kColours.ink);
    EXPECT_EQ(painted[2 * 6 + 3], glyphfx::blend(kColours.outline, kColours.ink, 100));
    EXPECT_EQ(lettersOf(painted, 6), (std::vector<std::string>{".ooo..", "ooooo.", "oo#?o.", "ooooo.", ".ooo.."}));
}

// Whatever the coverage, every pixel is the background or has none of it in
// it; an outline keeps every bit of ink a whole outline away from the
// background, and its outer edge is the outline colour alone.
TEST(GlyphEffects, NothingIsBlendedWithTheBackground) {
    std::mt19937 random(33);
    const Effects configs[] = {effects(true, 0),        effects(true, 1),      effects(false, 1),
                               effects(false, 2),       effects(true, 2),      effects(false, 0, 2, 2),
                               effects(true, 1, -2, 1), effects(false, 2, 1, 1)};
    for (const Effects& fx : configs) {
        SCOPED_TRACE("hard " + std::to_string(fx.hard) + " outline " + std::to_string(fx.outline) + " shadow " +
                     std::to_string(fx.shadowX) + "," + std::to_string(fx.shadowY));
        for (int trial = 0; trial < 20; ++trial) {
            // Ink in the middle, the reach all round empty.
            Coverage box{16, 12, std::vector<std::uint8_t>(16 * 12, 0)};
            for (int y = 4; y < 8; ++y)
                for (int x = 4; x < 12; ++x) box.values[std::size_t(y * 16 + x)] = std::uint8_t(random() % 256);
            const std::vector<Rgb> p = glyphfx::paint(fx, kColours, box);
            auto at = [&](int x, int y) { return p[std::size_t(y * 16 + x)]; };
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x) {
                    const Rgb c = at(x, y);
                    ASSERT_TRUE(c == kColours.background || c.r == 0) << x << "," << y;
                    if (fx.hard && glyphfx::isInk(fx, box.at(x, y))) {
                        EXPECT_EQ(c, kColours.ink) << x << "," << y;
                    }
                    if (fx.outline == 0 || fx.shadow() || c == kColours.background) continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (at(x + dx, y + dy) == kColours.background) {
                                EXPECT_EQ(c, kColours.outline) << x << "," << y << " touches the background";
                            }
                }
            if (fx.outline == 0) continue;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 16; ++x) {
                    if (!glyphfx::isInk(fx, box.at(x, y))) continue;
                    for (int d = -fx.outline; d <= fx.outline; ++d) {
                        EXPECT_NE(at(x + d, y), kColours.background) << x << "," << y;
                        EXPECT_NE(at(x, y + d), kColours.background) << x << "," << y;
                    }
                }
        }
    }
}

TEST(GlyphEffects, ReachIsTheOutlineAllRoundAndTheShadowOnItsSide) {
    struct Case {
        Effects fx;
        int left, right, top, bottom;
    };
    const Case cases[] = {
        {effects(true, 0), 0, 0, 0, 0},
        {effects(false, 2), 2, 2, 2, 2},
        {effects(true, 0, 3, -1), 0, 3, 1, 0},
        {effects(true, 1, -2, 2), 3, 1, 1, 3},
    };
    for (const Case& c : cases) {
        const glyphfx::Reach r = glyphfx::reachOf(c.fx);
        EXPECT_EQ((std::vector<int>{r.left, r.right, r.top, r.bottom}),
                  (std::vector<int>{c.left, c.right, c.top, c.bottom}));
    }
}

// Colours that cannot work are refused with the reason; ink, outline and
// shadow that the loader's transparency flag would clear are lifted.
TEST(GlyphEffects, ColoursThatCannotWorkAreRefusedAndNearBlackIsLifted) {
    const Rgb white{255, 255, 255}, black{0, 0, 0}, magenta{255, 0, 255}, lifted{8, 8, 8};
    struct Case {
        Effects fx;
        Palette colours;
        const char* says;  // "" when taken
        Palette kept;
    };
    const Case cases[] = {
        {effects(false, 1), {white, black, black, black}, "the outline colour 000000 is the background 000000", {}},
        {effects(false, 1), {white, magenta, {250, 3, 249}, black}, "the outline colour FA03F9 is the background FF00FF", {}},
        {effects(false, 0, 1, 1), {white, black, black, {4, 4, 4}}, "the shadow colour 040404 is the background", {}},
        {effects(false, 2), {white, black, {252, 252, 252}, black}, "is the ink FFFFFF at the receiver's 5 bits per channel: it would only make the letters bolder", {}},
        {effects(true, 0, 2, 2), {white, black, black, white}, "it would smear the letters", {}},
        {effects(true, 1), {black, {12, 12, 12}, white, black}, "the ink colour 000000 must be painted 080808 for the loader's transparency flag to keep it, and that is the background 0C0C0C", {}},
        {effects(true, 1), {white, {12, 12, 12}, black, black}, "the outline colour 000000 must be painted 080808", {}},
        {effects(true, 1), {{0, 0, 4}, magenta, {12, 12, 12}, black}, "the outline colour 0C0C0C and the ink 000004 are one colour at the receiver's 5 bits", {}},
        // Without an outline or a shadow their colours do not matter.
        {effects(true, 0), {white, black, black, black}, "", {white, black, black, black}},
        {effects(false, 1, 1, 1), {white, magenta, black, {1, 2, 3}}, "", {white, magenta, lifted, lifted}},
        {effects(true, 2), {black, white, {255, 255, 0}, black}, "", {lifted, white, {255, 255, 0}, black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Palette kept;
        std::string note, error;
        const bool taken = glyphfx::checkPalette(c.fx, c.colours, kept, note, error);
        if (*c.says) {
            EXPECT_FALSE(taken);
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
            continue;
        }
        ASSERT_TRUE(taken) << error;
        EXPECT_TRUE(kept.ink == c.kept.ink && kept.background == c.kept.background && kept.outline == c.kept.outline &&
                    kept.shadow == c.kept.shadow);
        const bool anyLifted = !(kept.ink == c.colours.ink && kept.outline == c.colours.outline && kept.shadow == c.colours.shadow);
        EXPECT_EQ(!note.empty(), anyLifted) << note;
    }
}

}  // namespace
