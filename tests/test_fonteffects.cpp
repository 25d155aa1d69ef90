// Fonts for text drawn transparent over a picture, made by the strip maker
// and seen through preview --over as a person would: hard edges, outlines and
// shadows change the picture only to their own colours, the outline closes
// round every letter, the boxes grow by what they add and still build into a
// font with every character, and what cannot work is refused.
#include "fntprim.h"
#include "stbcodec.h"
#include "toolkit.h"
#include "tooltest.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tooltest;

// The strip made with options (DejaVu Sans Bold, 20 pixels), loaded as the
// receiver loads it and cut by the library with the default set.
struct BuiltFont {
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
};

class FontEffectsTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        if (!fs::exists(kDejaVu)) GTEST_SKIP() << kDejaVu << " is not installed";
    }
    // Makes name.fnt with the options; its status and output.
    Outcome strip(const std::string& name, const std::vector<std::string>& options) {
        std::vector<std::string> args = {"strip", kDejaVu.string(), path(name + ".fnt"), "--size", "20", "--force"};
        args.insert(args.end(), options.begin(), options.end());
        return run(TROVASK_FONT_TOOL, args);
    }
    BuiltFont built(const std::string& name, std::uint8_t transparency) {
        BuiltFont b;
        std::string why;
        EXPECT_TRUE(toolkit::loadImageFile(path(name + ".fnt"), transparency, b.picture, why)) << why;
        if (b.picture) b.font.reset(fntConvertImage2Font(b.picture.get(), kCharset.c_str()));
        return b;
    }
    sim::Picture png(const std::string& file) {
        sim::Picture p;
        std::string why;
        EXPECT_TRUE(toolkit::readPng(path(file), p, why)) << why;
        return p;
    }
};

struct Colour {
    int r, g, b;
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};
Colour colourAt(const sim::Picture& p, std::size_t pixel) {
    return {p.rgba[4 * pixel], p.rgba[4 * pixel + 1], p.rgba[4 * pixel + 2]};
}
// The display colour of 8-bit channels: 5 bits each, widened back to 8.
Colour shownAs(int r, int g, int b) { return {int(widened(r >> 3)), int(widened(g >> 3)), int(widened(b >> 3))}; }

// Drawn transparent over a photograph, a hard-edged font changes display
// pixels to its ink colour alone, an outlined or shadowed one to ink, outline
// and shadow (and, unless hard, their blends with the ink): no pixel of the
// background and no blend with it, which the default font leaves round
// every letter.
TEST_F(FontEffectsTest, OverAPictureOnlyInkOutlineAndShadowAppear) {
    ASSERT_EQ(run(TROVASK_ART_TOOL, {dir.path().string()}).status, 0);
    toolkit::ImagePtr house;
    std::string why;
    ASSERT_TRUE(toolkit::loadImageFile(path("rockhouse.img"), 0, house, why)) << why;
    const sim::Picture before = toolkit::pictureOfImage(house.get());
    const Colour white = shownAs(255, 255, 255), black = shownAs(8, 8, 8), blue = shownAs(0, 0, 160);
    auto only = [](std::vector<Colour> allowed) {
        return [allowed](Colour c) { return std::find(allowed.begin(), allowed.end(), c) != allowed.end(); };
    };
    // A blend of white ink with a grey outline or shadow is grey too; one
    // with the magenta key is not.
    auto grey = [](Colour c) { return c.r == c.g && c.g == c.b; };
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::function<bool(Colour)> allowed;
        bool clean;  // every changed pixel allowed
    };
    const Case cases[] = {
        {"tight", {"--tight", "--bg", "FF00FF"}, only({white}), false},
        {"hard", {"--hard"}, only({white}), true},
        {"hardmagenta", {"--hard", "--bg", "FF00FF", "--threshold", "60"}, only({white}), true},
        {"outline1", {"--hard", "--outline", "1", "--bg", "FF00FF"}, only({white, black}), true},
        {"outline2", {"--outline", "2", "--bg", "FF00FF"}, grey, true},
        {"shadow", {"--hard", "--shadow", "2,1", "--shadow-colour", "0000A0", "--bg", "FF00FF"}, only({white, blue}),
         true},
        {"both", {"--outline", "1", "--shadow", "-1,2", "--bg", "FF00FF"}, grey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome made = strip(c.name, c.options);
        ASSERT_EQ(made.status, 0) << made.err;
        const Outcome shown = run(TROVASK_FONT_TOOL, {"preview", path(std::string(c.name) + ".fnt"), path("over.png"),
                                                      "--text", "20:00 OK: details", "--over", path("rockhouse.img"),
                                                      "--force"});
        ASSERT_EQ(shown.status, 0) << shown.err;
        const sim::Picture after = png("over.png");
        ASSERT_EQ(after.width, before.width);
        ASSERT_EQ(after.height, before.height);
        std::size_t changed = 0, strange = 0;
        for (std::size_t k = 0; k < std::size_t(after.width) * std::size_t(after.height); ++k) {
            const Colour was = colourAt(before, k), now = colourAt(after, k);
            if (now == was) continue;
            ++changed;
            strange += !c.allowed(now);
        }
        EXPECT_GT(changed, 500u);
        if (c.clean) {
            EXPECT_EQ(strange, 0u);
        } else {
            EXPECT_GT(strange, 50u) << "the default font blends its edges with the key";
        }
    }
}

// Every pixel of an outlined glyph that touches the key is the outline
// colour, and no key pixel lies within the outline's width of the ink (with
// hard edges every other pixel, else the pixels of the ink colour itself); so
// the outline closes round the letter whatever it is drawn over.
TEST_F(FontEffectsTest, AnOutlineClosesRoundEveryLetter) {
    const Colour outline = shownAs(40, 40, 40), ink = shownAs(255, 240, 176);
    for (bool hard : {false, true})
        for (int width : {1, 2}) {
            std::vector<std::string> options = {"--outline", std::to_string(width), "--outline-colour", "282828",
                                                "--fg", "FFF0B0", "--bg", "FF00FF"};
            if (hard) options.push_back("--hard");
            SCOPED_TRACE(testing::PrintToString(options));
            const Outcome made = strip("o", options);
            ASSERT_EQ(made.status, 0) << made.err;
            for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
                const BuiltFont b = built("o", transparency);
                ASSERT_NE(b.font, nullptr);
                const std::int32_t key = grGetPixelOnImage(b.picture.get(), 0, 0);
                for (unsigned char code : kCharset) {
                    Image* g = b.font->glyphs[code];
                    const sim::Picture p = toolkit::pictureOfImage(g);
                    auto isKey = [&](int x, int y) {
                        return x >= 0 && y >= 0 && x < g->width && y < g->height && grGetPixelOnImage(g, x, y) == key;
                    };
                    std::size_t inkPixels = 0;
                    for (int y = 0; y < g->height; ++y)
                        for (int x = 0; x < g->width; ++x) {
                            ASSERT_NE(grGetPixelOnImage(g, x, y) & 0xFFFF, 0) << "a clear pixel in '" << code << "'";
                            if (isKey(x, y)) continue;
                            const Colour c = colourAt(p, std::size_t(y * g->width + x));
                            const bool isInk = hard ? !(c == outline) : c == ink;
                            inkPixels += isInk;
                            for (int dy = -width; dy <= width; ++dy)
                                for (int dx = -width; dx <= width; ++dx) {
                                    const bool neighbour = std::abs(dx) <= 1 && std::abs(dy) <= 1;
                                    const bool reached = !(width == 2 && std::abs(dx) == 2 && std::abs(dy) == 2);
                                    const int nx = x + dx, ny = y + dy;
                                    // The box holds the whole outline round the ink.
                                    EXPECT_FALSE(isInk && (nx < 0 || ny < 0 || nx >= g->width || ny >= g->height))
                                        << "'" << code << "' " << x << "," << y << ": the outline is cut off";
                                    if (!isKey(nx, ny)) continue;
                                    EXPECT_FALSE(neighbour && !(c == outline))
                                        << "'" << code << "' " << x << "," << y << ": not the outline next to the key";
                                    EXPECT_FALSE(reached && isInk)
                                        << "'" << code << "' " << x << "," << y << ": the key within the outline";
                                }
                        }
                    EXPECT_GT(inkPixels, 0u) << "'" << code << "'";
                }
            }
        }
}

// The boxes grow by what outline and shadow add, and no more: the glyphs
// still build into a font with every character, each as wide as the hard
// glyph plus the outline on both sides and the shadow on its own, and as
// high plus the same in rows.
TEST_F(FontEffectsTest, TheBoxesGrowByTheOutlineAndTheShadowAndEveryCharacterIsCut) {
    ASSERT_EQ(strip("base", {"--hard"}).status, 0);
    const BuiltFont base = built("base", 0);
    ASSERT_NE(base.font, nullptr);
    expectEveryCharacterHasAGlyph(base.font.get(), kCharset);
    struct Case {
        std::vector<std::string> options;
        int wider, higher;
    };
    const Case cases[] = {
        {{"--outline", "1", "--bg", "FF00FF"}, 2, 2},
        {{"--outline", "2", "--bg", "FF00FF", "--hard"}, 4, 4},
        {{"--shadow", "3,-1", "--bg", "FF00FF", "--hard"}, 3, 1},
        {{"--outline", "2", "--shadow", "-2,2", "--bg", "102040", "--fg", "FFF0B0"}, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        const Outcome made = strip("fx", c.options);
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_NE(made.out.find("79 glyphs"), std::string::npos) << made.out;
        EXPECT_NE(made.out.find(", 0 bridge pixels"), std::string::npos) << made.out;
        const BuiltFont fx = built("fx", 1);
        ASSERT_NE(fx.font, nullptr);
        expectEveryCharacterHasAGlyph(fx.font.get(), kCharset);
        EXPECT_EQ(fx.font->height, base.font->height + c.higher);
        for (unsigned char code : kCharset)
            EXPECT_EQ(fx.font->widths[code], base.font->widths[code] + c.wider) << "'" << code << "'";
    }
}

// What cannot work is refused with the reason, and nothing is written.
TEST_F(FontEffectsTest, CombinationsThatCannotWorkAreRefused) {
    ASSERT_EQ(strip("ok", {"--hard"}).status, 0);
    const std::string ttf = kDejaVu.string(), out = path("x.fnt");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"strip", ttf, out, "--outline", "1"},
         "the outline colour 000000 is the background 000000 at the receiver's 5 bits per channel: the background is "
         "the key colour"},
        {{"strip", ttf, out, "--outline", "2", "--outline-colour", "FF00FF", "--bg", "FC04FA"},
         "the outline colour FF00FF is the background FC04FA"},
        {{"strip", ttf, out, "--shadow", "1,1", "--shadow-colour", "FFFFFF", "--bg", "FF00FF"},
         "the shadow colour FFFFFF is the ink FFFFFF at the receiver's 5 bits per channel: it would smear the letters"},
        {{"strip", ttf, out, "--outline", "1", "--outline-colour", "FFFFFF", "--bg", "FF00FF"},
         "it would only make the letters bolder"},
        {{"strip", ttf, out, "--outline", "3", "--bg", "FF00FF"}, "--outline must be a whole number from 1 to 2"},
        {{"strip", ttf, out, "--shadow", "0,0", "--bg", "FF00FF"}, "--shadow 0,0 puts the shadow behind the letters"},
        {{"strip", ttf, out, "--shadow", "2", "--bg", "FF00FF"}, "--shadow must be X,Y"},
        {{"strip", ttf, out, "--threshold", "100"}, "--threshold needs --hard, --outline or --shadow"},
        {{"strip", ttf, out, "--hard", "--outline-colour", "FFFF00"}, "--outline-colour needs --outline"},
        {{"strip", ttf, out, "--hard", "--threshold", "0"}, "--threshold must be a whole number from 1 to 255"},
        {{"preview", path("ok.fnt"), path("x.png"), "--text", "OK", "--at", "1,1"}, "--at needs --over"},
        {{"preview", path("ok.fnt"), path("x.png"), "--text", "OK", "--over", path("absent.png")}, "absent.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const Outcome o = run(TROVASK_FONT_TOOL, c.args);
        EXPECT_TRUE(failsWithOneLine(o, "trovask-font"));
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(path("x.png")));
}

// --over takes any picture trovask-img reads: a PNG of the picture gives the
// same preview as its image file, and a picture larger than the screen is
// shrunk into it.
TEST_F(FontEffectsTest, PreviewOverAnyPictureShrunkIntoTheScreen) {
    ASSERT_EQ(run(TROVASK_ART_TOOL, {dir.path().string()}).status, 0);
    ASSERT_EQ(run(TROVASK_IMG_TOOL, {"topng", path("rockhouse.img"), path("house.png")}).status, 0);
    ASSERT_EQ(strip("f", {"--hard", "--outline", "1", "--bg", "FF00FF"}).status, 0);
    for (const char* over : {"rockhouse.img", "house.png"}) {
        const Outcome o = run(TROVASK_FONT_TOOL, {"preview", path("f.fnt"), path(std::string(over) + ".out.png"),
                                                  "--text", "OK", "--over", path(over), "--at", "10,20"});
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_NE(o.out.find("at 10,20 over"), std::string::npos) << o.out;
    }
    EXPECT_EQ(slurp(path("rockhouse.img.out.png")), slurp(path("house.png.out.png")));

    std::vector<std::uint8_t> rgb(std::size_t(1440) * 1152 * 3, 200);
    std::vector<std::uint8_t> bytes;
    ASSERT_NE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &bytes, 1440, 1152, 3, rgb.data(), 1440 * 3), 0);
    dir.write("big.png", bytes);
    const Outcome big = run(TROVASK_FONT_TOOL, {"preview", path("f.fnt"), path("big.out.png"), "--text", "OK",
                                                "--over", path("big.png")});
    ASSERT_EQ(big.status, 0) << big.err;
    const sim::Picture shown = png("big.out.png");
    EXPECT_EQ(shown.width, 720);
    EXPECT_EQ(shown.height, 576);
}

}  // namespace
