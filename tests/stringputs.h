// stringputs.h - a string drawn the plain way, as the reference its faster
// drawing is checked against by the tests and the font fuzz targets.
// Needs no GoogleTest.
#ifndef TROVASK_TESTS_STRINGPUTS_H
#define TROVASK_TESTS_STRINGPUTS_H

#include "fntprim.h"
#include "grprim.h"

#include <cstdint>

namespace testkit {

// Draws text with one per-pixel put of each of its images, as the fonts have
// always drawn it: every glyph at the pen, then (opaque fonts, proportional
// pitch) the spacing image after it, the pen moving on with 32-bit wrap-around.
inline void drawByPuts(Font* font, std::int32_t x, std::int32_t y, const char* text, bool fixed) {
    auto pen = static_cast<std::uint32_t>(x);
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        if (font->glyphs[c] != nullptr) grPutImageLegacy(static_cast<std::int32_t>(pen), y, font->glyphs[c]);
        if (fixed) {
            pen += static_cast<std::uint32_t>(font->maxWidth);
            continue;
        }
        pen += static_cast<std::uint32_t>(font->widths[c]);
        if (font->transparent != 1) grPutImageLegacy(static_cast<std::int32_t>(pen), y, font->spacingImage);
        pen += static_cast<std::uint32_t>(font->spacing);
    }
}

}  // namespace testkit

#endif
