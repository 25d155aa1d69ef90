// The flicker check: its model of a pass, one pixel and a few stores at a
// time through the port; passes after passes and pixels changed behind the
// port; a planted bar-then-text redraw found with its rectangle, and none in
// the same screen drawn without the intermediate state, composed in an image
// or in an off-screen surface; the row and the per-pixel back end giving the
// same figures; the report's text, its limit and its picture.
#include "curprim.h"
#include "grprim.h"
#include "hw.h"
#include "remote_keys.h"
#include "runnerkittest.h"
#include "simflicker.h"
#include "simrun.h"
#include "srfprim.h"
#include "testkit.h"

#include "tap.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using FlickerModel = testkit::SimTest;

constexpr std::int32_t A = 0x8001, B = 0x8002, C = 0x8003, K = 0x7777;

// A mirror of an HW_STORE_COPY on the display, which no port operation makes
// yet: the watch first, then the pixels, as the port does.
void copyPixels(std::int32_t x, std::int32_t y, const std::uint16_t* pixels, std::int32_t n, bool keyed,
                std::int32_t key) {
    HwStore s = {};
    s.kind = HW_STORE_COPY;
    s.x = x;
    s.y = y;
    s.n = n;
    s.rows = 1;
    s.pixels = pixels;
    s.stride = n;
    s.keyed = keyed ? 1 : 0;
    s.key = key;
    sim::Flicker::watch(&s);
    for (std::int32_t i = 0; i < n; ++i)
        if (!keyed || pixels[i] != static_cast<std::uint16_t>(key)) sim::displaySetPixel(x + i, y, pixels[i]);
}

// One pass over a display of colour A: the stores, then what the check makes of it.
struct ModelCase {
    const char* name;
    std::function<void()> pass;  // stores at (10, 20) and to its right
    std::uint64_t written, changed, flickering;
};

TEST_F(FlickerModel, APixelFlickersWhenItHeldAValueOfNeitherTheStartNorTheEnd) {
    hwOpen();
    static const std::int32_t keyedRow[2] = {K, C};
    static const std::int32_t notKeyIn32Bits[1] = {0x10000 | K};
    static const std::int32_t textOverBar[3] = {C, B, C};
    static const std::int32_t p[2] = {B, B}, q[2] = {C, C}, keyedP[2] = {K, B}, keyOnly[1] = {K};
    static const HwSpan overlapping[2] = {{10, 2, p, 2}, {11, 2, q, 2}};
    static const HwSpan keyedSpans[2] = {{10, 2, keyedP, 2}, {10, 1, keyOnly, 1}};
    static const std::uint16_t copied[3] = {0x8003, 0x7777, 0x8003};
    const ModelCase cases[] = {
        {"a third value, then the start value again", [] { hwSetPixel(10, 20, B); hwSetPixel(10, 20, A); }, 2, 0, 1},
        {"the end value only, twice", [] { hwSetPixel(10, 20, B); hwSetPixel(10, 20, B); }, 2, 1, 0},
        {"the start value only", [] { hwSetPixel(10, 20, A); }, 1, 0, 0},
        {"two values, the second stays", [] { hwSetPixel(10, 20, B); hwSetPixel(10, 20, C); }, 2, 1, 1},
        {"to and fro between start and end",
         [] { hwSetPixel(10, 20, B); hwSetPixel(10, 20, A); hwSetPixel(10, 20, B); }, 3, 1, 0},
        {"a third value between two of the end value",
         [] { hwSetPixel(10, 20, B); hwSetPixel(10, 20, C); hwSetPixel(10, 20, B); }, 3, 1, 1},
        {"the upper 16 bits are not stored", [] { hwSetPixel(10, 20, 0x10000 | A); }, 1, 0, 0},
        {"a keyed store skips the key: the bar shows through",
         [] { hwFillRect(10, 20, 2, 1, B); hwSetRectKeyed(10, 20, 2, 1, keyedRow, 2, K); }, 3, 2, 1},
        {"the key is compared in all 32 bits",
         [] { hwFillRect(10, 20, 1, 1, B); hwSetRectKeyed(10, 20, 1, 1, notKeyIn32Bits, 1, K); }, 2, 1, 1},
        {"a bar, then text over it", [] { hwFillRect(10, 20, 3, 1, B); hwSetRect(10, 20, 3, 1, textOverBar, 3); },
         6, 3, 2},
        {"overlapping spans: the later shows, the earlier flashes", [] { hwSetSpans(20, 1, overlapping, 2); }, 4, 3,
         1},
        {"keyed spans skip their keys", [] { hwSetSpansKeyed(20, 1, keyedSpans, 2, K); }, 1, 1, 0},
        {"a copy of 16-bit pixels, keyed",
         [] { hwFillRect(10, 20, 3, 1, B); copyPixels(10, 20, copied, 3, true, 0x17777); }, 5, 3, 2},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::displayFill(static_cast<std::uint16_t>(A));
        sim::Flicker flicker;
        flicker.attach();
        c.pass();
        flicker.endOfPass();
        flicker.detach();
        const sim::FlickerFigures& f = flicker.figures();
        EXPECT_EQ(f.passes, 1u);
        EXPECT_EQ(f.written, c.written);
        EXPECT_EQ(f.changed, c.changed);
        EXPECT_EQ(f.flickering, c.flickering);
        EXPECT_EQ(f.passesFlickering, c.flickering > 0 ? 1u : 0u);
        EXPECT_EQ(f.unseen, 0u) << flicker.unseenReports()[0];
    }
}

// Each pass starts where the last one ended; a pixel changed behind the port
// is reported once, and the check goes on from what the display shows.
TEST_F(FlickerModel, PassesFollowEachOtherAndAChangeBehindThePortIsReported) {
    hwOpen();
    sim::displayFill(static_cast<std::uint16_t>(A));
    sim::Flicker flicker;
    flicker.attach();
    hwFillRect(10, 20, 4, 2, B);  // pass 1: A to B, no flicker
    flicker.endOfPass();
    hwFillRect(11, 20, 2, 2, C);  // pass 2: B to C and back, 4 pixels flicker
    hwFillRect(11, 20, 2, 2, B);
    sim::displaySetPixel(5, 6, 0x1234);
    sim::displaySetPixel(7, 9, 0x1234);
    flicker.endOfPass();
    hwSetPixel(5, 6, 0x1234);  // pass 3: the pixel as the display has it, no change
    flicker.endOfPass();
    flicker.endOfRun();  // nothing stored at the end
    hwSetPixel(1, 1, C);  // after the run: not taken
    flicker.detach();
    const sim::FlickerFigures& f = flicker.figures();
    EXPECT_EQ(f.passes, 4u);
    EXPECT_TRUE(f.withEnd);
    EXPECT_EQ(f.passesFlickering, 1u);
    EXPECT_EQ(f.most, 4u);
    EXPECT_EQ(f.mostPass, 2u);
    EXPECT_EQ(f.mostRect.x, 11);
    EXPECT_EQ(f.mostRect.y, 20);
    EXPECT_EQ(f.mostRect.w, 2);
    EXPECT_EQ(f.mostRect.h, 2);
    EXPECT_EQ(f.written, 8u + 8u + 1u);
    EXPECT_EQ(f.changed, 8u);
    EXPECT_EQ(f.unseen, 2u);
    ASSERT_EQ(flicker.unseenReports().size(), 1u);
    EXPECT_EQ(flicker.unseenReports()[0], "flicker: pass 2: 2 pixels within 3 x 4 at (5, 6) changed without a store of "
                                          "the port (hw.h), which the check cannot follow");
    EXPECT_EQ(flicker.summary(),
              "flicker: 1 of 3 passes and the end flickers, 4 pixels in all; the most, 4, in pass 2, within 2 x 2 at "
              "(11, 20)\n"
              "flicker: pixels written per pass: most 8 (pass 1), mean 4.2; changed: most 8 (pass 1), mean 2.0");
}

// ---- a small application ---------------------------------------------------

// A status line redrawn on every key: a bar, then a line of "glyphs" over it
// (keyed images put in one go, as the fonts put text); the same screen as
// one image composed beforehand, each pixel written once; or the bar and
// the glyphs drawn into a surface over the bar, shown in one go. The draws
// go through the row back end or the per-pixel one, as the test asks.
enum class Draw { BarThenText, Composed, Surface };
Draw _draw;
bool _legacy;

constexpr std::int32_t kBarX = 100, kBarY = 400, kBarW = 200, kBarH = 24;
constexpr std::int32_t kBar = 0x8000 | (3 << 10) | (5 << 5) | 12;
constexpr std::int32_t kInk = 0x8000 | (31 << 10) | (31 << 5) | 20;
constexpr std::int32_t kGlyphs = 9, kGlyphW = 12, kGlyphH = 16, kTextX = 8, kTextY = 4;

// Glyph g's ink: a pattern of its own in each, never a whole box.
bool inked(std::int32_t g, std::int32_t x, std::int32_t y) {
    return x >= 1 && x < kGlyphW - 1 && y >= 1 && y < kGlyphH - 1 && ((x + g) % 3 == 0 || (y * (g + 1)) % 5 == 0);
}

void put(std::int32_t x, std::int32_t y, Image* image) {
    if (_legacy) grPutImageLegacy(x, y, image);
    else grPutImageRows(x, y, image);
}

std::int32_t statusMain() {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();
    Image* bar = grCreateImage(kBarW, kBarH, kBar);
    Image* composed = grCreateImage(kBarW, kBarH, kBar);
    Surface* surface = _draw == Draw::Surface ? srfCreate(kBarX, kBarY, kBarW, kBarH) : nullptr;
    Image* glyphs[kGlyphs] = {};
    ImagePlace places[kGlyphs];
    for (std::int32_t g = 0; g < kGlyphs; ++g) {
        glyphs[g] = grCreateImage(kGlyphW, kGlyphH, 0);
        for (std::int32_t y = 0; y < kGlyphH; ++y)
            for (std::int32_t x = 0; x < kGlyphW; ++x)
                if (inked(g, x, y)) {
                    grSetPixelOnImage(glyphs[g], x, y, kInk);
                    grSetPixelOnImage(composed, kTextX + g * (kGlyphW + 2) + x, kTextY + y, kInk);
                }
        grSetImageTransparency(glyphs[g], 1, 0);
        places[g] = ImagePlace{kBarX + kTextX + g * (kGlyphW + 2), glyphs[g]};
    }
    const auto draw = [&] {
        if (_draw == Draw::Composed) {
            put(kBarX, kBarY, composed);
            return;
        }
        srfBegin(surface);
        put(kBarX, kBarY, bar);
        if (_legacy) grPutImagesLegacy(kBarY + kTextY, places, kGlyphs);
        else grPutImagesRows(kBarY + kTextY, places, kGlyphs);
        srfEnd();
        if (surface != nullptr) srfShow(surface);
    };
    draw();
    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        if (key != 0) draw();
    }
    TAP_EnterNormal();
    srfFree(surface);
    for (Image* g : glyphs) grDeleteImage(g);
    grDeleteImage(composed);
    grDeleteImage(bar);
    if (_legacy) grClearScreenLegacy(0);
    else grClearScreenRows(0);
    return 0;
}

std::uint32_t statusHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    _lastkey = static_cast<std::int32_t>(param1);
    return 0;
}

class FlickerRuns : public runnerkittest::RunnerKitTest {
protected:
    void SetUp() override {
        RunnerKitTest::SetUp();
        _draw = Draw::BarThenText;
        _legacy = false;
        _lastkey = 0;
    }
    // A run of the status line as a runner with these options makes it.
    sim::RunReport run(const std::vector<std::string>& options) {
        sim::RunOptions opts;
        std::string error;
        EXPECT_TRUE(runnerkittest::parse(options, opts, error)) << error;
        return sim::runApplication(opts, statusMain, statusHandler);
    }
};

// The ink of the line: how many pixels, and the rectangle round them.
struct Ink {
    std::uint64_t pixels = 0;
    sim::DisplayRect rect;
};

Ink inkOfTheLine() {
    Ink ink;
    int x0 = 720, y0 = 576, x1 = -1, y1 = -1;
    for (std::int32_t g = 0; g < kGlyphs; ++g)
        for (std::int32_t y = 0; y < kGlyphH; ++y)
            for (std::int32_t x = 0; x < kGlyphW; ++x) {
                if (!inked(g, x, y)) continue;
                ++ink.pixels;
                const int sx = kBarX + kTextX + g * (kGlyphW + 2) + x, sy = kBarY + kTextY + y;
                x0 = std::min(x0, sx);
                y0 = std::min(y0, sy);
                x1 = std::max(x1, sx);
                y1 = std::max(y1, sy);
            }
    ink.rect = sim::DisplayRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return ink;
}

TEST_F(FlickerRuns, ABarThenTextRedrawIsFoundWithItsRectangleAndTheComposedScreensAreNot) {
    const Ink ink = inkOfTheLine();
    std::vector<std::uint16_t> flickering, composed;
    const sim::RunReport r = run({"--flicker", "--keys", "ok,ok", "--dump", "3:" + (dir.path() / "a.dump").string()});
    EXPECT_EQ(sim::exitStatus(r), 0);
    const sim::FlickerFigures& f = r.flickerFigures;
    // Every draw flickers in every ink pixel: the first from the clear
    // display, each redraw from the line as it stood, through the bar.
    EXPECT_EQ(f.passesFlickering, 3u);
    EXPECT_EQ(f.most, ink.pixels);
    EXPECT_EQ(f.flickering, 3 * ink.pixels);
    EXPECT_EQ(f.mostPass, 1u);
    EXPECT_EQ(f.mostRect.x, ink.rect.x);
    EXPECT_EQ(f.mostRect.y, ink.rect.y);
    EXPECT_EQ(f.mostRect.w, ink.rect.w);
    EXPECT_EQ(f.mostRect.h, ink.rect.h);
    EXPECT_EQ(f.changed, std::uint64_t{2} * kBarW * kBarH) << "drawn once, cleared at the end";
    EXPECT_EQ(f.written, 3 * (std::uint64_t{kBarW} * kBarH + ink.pixels) + 720 * 576);

    // Composed beforehand into one image, or in a surface, whose own stores
    // are no display's: each pixel of the bar written once a draw.
    for (const Draw draw : {Draw::Composed, Draw::Surface}) {
        SCOPED_TRACE(draw == Draw::Composed ? "composed" : "in a surface");
        _draw = draw;
        const sim::RunReport c = run({"--flicker", "--keys", "ok,ok", "--dump", "3:" + (dir.path() / "c.dump").string()});
        EXPECT_EQ(sim::exitStatus(c), 0);
        EXPECT_EQ(c.flickerFigures.passesFlickering, 0u);
        EXPECT_EQ(c.flickerFigures.flickering, 0u);
        EXPECT_EQ(c.flicker.rfind("flicker: none in 3 passes and the end\n", 0), 0u) << c.flicker;
        EXPECT_EQ(c.flickerFigures.changed, f.changed);
        EXPECT_EQ(c.flickerFigures.written, 3 * std::uint64_t{kBarW} * kBarH + 720 * 576);
        EXPECT_EQ(runnerkittest::slurp(dir.path() / "c.dump"), runnerkittest::slurp(dir.path() / "a.dump"))
            << "the same screen";
    }
}

// What each back end stores differs (a rectangle at once, or pixel after
// pixel through hwSetPixel); what the stores mean does not, nor do the figures.
TEST_F(FlickerRuns, TheRowAndThePerPixelBackEndGiveTheSameFigures) {
    for (const Draw draw : {Draw::BarThenText, Draw::Composed, Draw::Surface}) {
        _draw = draw;
        _legacy = false;
        const sim::RunReport rows = run({"--flicker", "--keys", "ok,1,ok"});
        _legacy = true;
        const sim::RunReport pixels = run({"--flicker", "--keys", "ok,1,ok"});
        EXPECT_EQ(pixels.flicker, rows.flicker);
        const sim::FlickerFigures &a = rows.flickerFigures, &b = pixels.flickerFigures;
        EXPECT_EQ(a.written, b.written);
        EXPECT_EQ(a.writtenMost, b.writtenMost);
        EXPECT_EQ(a.changed, b.changed);
        EXPECT_EQ(a.flickering, b.flickering);
        EXPECT_EQ(a.most, b.most);
        EXPECT_EQ(a.unseen + b.unseen, 0u);
    }
}

// The summary of a short run, word for word, and the limit of --flicker-most.
TEST_F(FlickerRuns, TheReportOfASmallRunAndTheLimit) {
    const Ink ink = inkOfTheLine();
    ASSERT_EQ(ink.pixels, 624u);
    // Written: the bar and the ink in each of the two passes, the display
    // cleared at the end, (2 x (4800 + 624) + 414720) / 3; changed: the bar's
    // 4800 in pass 1 and at the end.
    const sim::RunReport r = run({"--flicker-most", "624", "--keys", "ok"});
    EXPECT_EQ(r.flicker,
              "flicker: 2 of 2 passes and the end flicker, 1248 pixels in all; the most, 624, in pass 1, within "
              "122 x 14 at (109, 405)\n"
              "flicker: pixels written per pass: most 414720 (the end), mean 141856.0; changed: most 4800 (pass 1), "
              "mean 3200.0");
    EXPECT_TRUE(r.errors.empty()) << r.errors[0];
    EXPECT_EQ(sim::exitStatus(r), 0);

    const sim::RunReport over = run({"--flicker-most", "623", "--keys", "ok"});
    EXPECT_EQ(over.flicker, r.flicker);
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(over.errors[0], "flicker: pass 1 flickers in 624 pixels, more than the 623 of --flicker-most");
    EXPECT_EQ(sim::exitStatus(over), 1);
}

std::uint32_t picturePixel(const std::uint8_t* rgba) {
    return std::uint32_t{rgba[0]} << 24 | std::uint32_t{rgba[1]} << 16 | std::uint32_t{rgba[2]} << 8 | rgba[3];
}

// The picture of the pass that flickers most: its display, the ink magenta;
// a run without flicker writes none and leaves a file there as it was.
TEST_F(FlickerRuns, ThePictureMarksTheFlickeringPixelsAndIsWrittenOnlyWhenAPassFlickers) {
    const std::string png = (dir.path() / "worst.png").string();
    const sim::RunReport r = run({"--flicker-png", png, "--keys", "ok"});
    EXPECT_EQ(sim::exitStatus(r), 0);
    sim::Picture picture;
    std::string error;
    ASSERT_TRUE(sim::pictureRead(png, sim::PictureLimits{}, &picture, nullptr, error)) << error;
    ASSERT_EQ(picture.width, 720);
    ASSERT_EQ(picture.height, 576);
    std::uint64_t magenta = 0;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x) {
            const std::uint8_t* p = &picture.rgba[(std::size_t(y) * 720 + std::size_t(x)) * 4];
            const bool loud = p[0] == 255 && p[1] == 0 && p[2] == 255;
            const bool inBar = x >= kBarX && x < kBarX + kBarW && y >= kBarY && y < kBarY + kBarH;
            magenta += loud ? 1 : 0;
            if (inBar && !loud) {
                ASSERT_EQ(picturePixel(p), sim::rgbaOfPixel(static_cast<std::uint16_t>(kBar))) << x << ", " << y;
            }
        }
    EXPECT_EQ(magenta, inkOfTheLine().pixels);

    _draw = Draw::Composed;
    ASSERT_TRUE(dir.write("kept.png", std::vector<std::uint8_t>{1, 2, 3}));
    const sim::RunReport none = run({"--flicker-png", (dir.path() / "kept.png").string(), "--keys", "ok"});
    EXPECT_EQ(sim::exitStatus(none), 0);
    EXPECT_NE(none.flicker.find("\nflicker: no pass flickers, so " + (dir.path() / "kept.png").string() +
                                " was not written"),
              std::string::npos)
        << none.flicker;
    EXPECT_EQ(runnerkittest::slurp(dir.path() / "kept.png"), std::string("\x01\x02\x03"));
}

// With television the picture shows it where the display of that pass is
// clear, the frame of the call that ends the pass; the marks stay the same.
TEST_F(FlickerRuns, ThePictureShowsTheTelevisionWhereTheDisplayIsClear) {
    const std::filesystem::path tv = dir.path() / "tv";
    std::filesystem::create_directories(tv);
    std::string error;
    // Pass 1 flickers most: it ends as call 1 begins, over the first frame.
    ASSERT_TRUE(sim::pngWrite(tv / "1.png", sim::Picture{1, 1, {0x11, 0x44, 0x77, 0xFF}}, error)) << error;
    ASSERT_TRUE(sim::pngWrite(tv / "2.png", sim::Picture{1, 1, {0x77, 0x22, 0x11, 0xFF}}, error)) << error;
    const std::string plain = (dir.path() / "plain.png").string(), over = (dir.path() / "over.png").string();
    ASSERT_EQ(sim::exitStatus(run({"--flicker-png", plain, "--keys", "ok"})), 0);
    ASSERT_EQ(sim::exitStatus(run({"--flicker-png", over, "--keys", "ok", "--video", tv.string()})), 0);
    sim::Picture a, b;
    ASSERT_TRUE(sim::pictureRead(plain, sim::PictureLimits{}, &a, nullptr, error)) << error;
    ASSERT_TRUE(sim::pictureRead(over, sim::PictureLimits{}, &b, nullptr, error)) << error;
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    std::uint64_t clear = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        const int x = int(i / 4 % 720), y = int(i / 4 / 720);
        const bool bar = x >= kBarX && x < kBarX + kBarW && y >= kBarY && y < kBarY + kBarH;
        if (bar) {
            ASSERT_TRUE(std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) << x << ", " << y << ": the pass's own";
        } else {
            ++clear;
            ASSERT_EQ(picturePixel(&b.rgba[i]), 0x114477FFu) << x << ", " << y << ": the first frame";
        }
    }
    EXPECT_GT(clear, 0u);
}

// The options' values: one line saying what is accepted.
TEST_F(FlickerRuns, BadValuesAreRefusedWithWhatIsAccepted) {
    struct Case {
        std::vector<std::string> options;
        const char* error;
    };
    const Case cases[] = {
        {{"--flicker-most", "-1"}, "--flicker-most -1: expected a number of pixels from 0"},
        {{"--flicker-most", "many"}, "--flicker-most many: expected a number of pixels from 0"},
        {{"--flicker-png", "/missing/x.png"},
         "--flicker-png /missing/x.png: cannot write /missing/x.png: the folder /missing does not exist"},
        {{"--flicker=1"}, "--flicker takes no value"},
    };
    for (const Case& c : cases) {
        sim::RunOptions opts;
        std::string error;
        EXPECT_FALSE(runnerkittest::parse(c.options, opts, error)) << c.options[0];
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
