// bench_text.cpp - building the default font from its picture and drawing
// text with it, opaque and transparent, beside one put of an image holding
// the same pixels.
#include "charset.h"
#include "benchkit.h"

#include "fntprim.h"
#include "grprim.h"
#include "loadimage.h"
#include "quilmaro.h"
#include "simhost.h"
#include "suite.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The test application's number and a line of 40 characters.
constexpr const char* kNumber = "620";
using benchkit::kLine;
static_assert(std::char_traits<char>::length(kLine) == 40, "the line holds 40 characters");

const char* kFontFile = "font.fnt";

std::string missingFont() { return "no " + (sim::diskFolder() / kFontFile).string() + " on the simulated disk"; }

// Columns [left, left + width) of an image put at x that lie on the screen.
std::int64_t visibleColumns(std::int32_t x, std::int32_t width) {
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, TAP_SCREEN_WIDTH);
    return right > left ? right - left : 0;
}

// Screen pixels the string covers when drawn at x (glyph boxes, and the
// spacing images of an opaque font, clipped to the screen), and in *written
// those it writes (a transparent font's key pixels left out).
std::int64_t coveredPixels(Font* font, std::int32_t x, const char* text, std::int64_t* written) {
    std::int64_t covered = 0;
    *written = 0;
    std::int32_t pen = x;
    auto put = [&](Image* image, std::int32_t at) {
        covered += visibleColumns(at, image->width) * image->height;
        for (std::int32_t i = 0; i < image->width; ++i) {
            if (visibleColumns(at + i, 1) == 0) continue;
            for (std::int32_t j = 0; j < image->height; ++j)
                *written += image->transparent == 0 || grGetPixelOnImage(image, i, j) != image->transparentColor;
        }
    };
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        if (font->glyphs[c] != nullptr) put(font->glyphs[c], pen);
        pen += font->widths[c];
        if (font->transparent != 1) put(font->spacingImage, pen);
        pen += font->spacing;
    }
    return covered;
}

// What is drawn: the string, or one put of an image of the pixels it paints.
enum class TextDrawer { String, Put };

void benchDrawString(benchmark::State& state, const char* text, bool transparent, TextDrawer drawer) {
    benchkit::openScreen();
    Font* font = LoadFont(kFontFile, 0);
    if (font == nullptr) {
        state.SkipWithError(missingFont().c_str());
        return;
    }
    // A transparent font keys out the picture's background, as a font
    // drawn over a picture would.
    if (transparent) fntSetFontTransparency(font, 1, grGetPixelOnImage(font->glyphs[static_cast<std::uint8_t>(' ')], 0, 0));
    // At the test application's place when the string fits there, else from
    // the left edge, clipped at the right one.
    const std::int32_t advance = fntGetFontWidth(font, text);
    const std::int32_t x = 200 + advance <= TAP_SCREEN_WIDTH ? 200 : 0;
    std::int64_t written = 0;
    const std::int64_t covered = coveredPixels(font, x, text, &written);
    Image* line = drawer == TextDrawer::Put ? benchkit::lineImage(font, text) : nullptr;
    if (drawer == TextDrawer::Put && line == nullptr) {
        state.SkipWithError("no memory for the line's image");
    } else {
        for (auto _ : state) {
            if (line != nullptr)
                grPutImage(x, 100, line);
            else
                fntDrawString(font, x, 100, text);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * covered);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written * 2);
    state.SetLabel(std::to_string(std::strlen(text)) + " chars, " + std::to_string(advance) + " px wide at x = " +
                   std::to_string(x) + (x + advance > TAP_SCREEN_WIDTH ? ", clipped" : "") +
                   (line != nullptr ? ", one image" : ""));
    if (line != nullptr) grDeleteImage(line);
    fntFreeFontMemory(font);
}

void benchConvertFont(benchmark::State& state) {
    Image* picture = LoadImage(kFontFile, 0);
    if (picture == nullptr) {
        state.SkipWithError(missingFont().c_str());
        return;
    }
    for (auto _ : state) {
        Font* font = fntConvertImage2Font(picture, APP_CHARSET);
        state.PauseTiming();
        if (font != nullptr) fntFreeFontMemory(font);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * picture->width * picture->height);
    state.SetLabel(std::to_string(picture->width) + " x " + std::to_string(picture->height) + " picture");
    grDeleteImage(picture);
}

}  // namespace

namespace benchkit {

void registerTextBenchmarks() {
    for (const char* text : {kNumber, kLine}) {
        for (bool transparent : {false, true}) {
            const std::string base = std::string("text/") + (text == kNumber ? "number_620_" : "line_40_") +
                                     (transparent ? "transparent/" : "opaque/");
            add(base + "trovask", benchDrawString, text, transparent, TextDrawer::String);
            add(base + "put", benchDrawString, text, transparent, TextDrawer::Put);
        }
    }
    add("font/convert_font_fnt/trovask", benchConvertFont);
}

}  // namespace benchkit
