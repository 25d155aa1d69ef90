// lstboxes.h - the boxes the list view's drawing (lstdraw.cpp, its only
// includer) measures: what an item, an image or a text covers, unions and
// tests of boxes; not for applications. Static functions of that one file,
// so the drawing compiles as when they stood in it: its loops inline them.
#ifndef TROVASK_LSTBOXES_H
#define TROVASK_LSTBOXES_H

#include "fntprim.h"
#include "grprim.h"
#include "lstdraw.h"
#include "menprim.h"

#include <cstdint>

static LstBox emptyBox(void);

// The box that holds the rectangles, each empty (width 0) or, as every
// rectangle onScreen made, within 0 ... INT32_MAX: in 32 bits, as a row's
// items are counted each step.
static LstBox unionOf(const GrRect* rects, std::int32_t n) {
    std::int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = 0, y1 = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const GrRect* e = &rects[k];
        if (e->width == 0) continue;
        if (e->x < x0) x0 = e->x;
        if (e->y < y0) y0 = e->y;
        if (e->x + e->width > x1) x1 = e->x + e->width;
        if (e->y + e->height > y1) y1 = e->y + e->height;
    }
    if (x0 >= x1) return emptyBox();
    return LstBox{x0, y0, x1, y1};
}

// The box of a rectangle; empty for one of width 0.
static LstBox boxOf(const GrRect* e) {
    if (e->width == 0) return emptyBox();
    return LstBox{e->x, e->y, std::int64_t{e->x} + e->width, std::int64_t{e->y} + e->height};
}

static LstBox emptyBox(void) { return LstBox{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN}; }

static inline __attribute__((always_inline)) void growBox(LstBox* box, const LstBox* other) {
    if (other->x0 >= other->x1 || other->y0 >= other->y1) return;
    if (other->x0 < box->x0) box->x0 = other->x0;
    if (other->y0 < box->y0) box->y0 = other->y0;
    if (other->x1 > box->x1) box->x1 = other->x1;
    if (other->y1 > box->y1) box->y1 = other->y1;
}

// Grows box to hold the image put at (x, y); an image without pixels adds nothing.
static void addImage(LstBox* box, std::int64_t x, std::int64_t y, const Image* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0) return;
    const LstBox put{x, y, x + image->width, y + image->height};
    growBox(box, &put);
}

// What the image content drawn at the item's place covers.
static LstBox imageBox(const MenuItem* item, const void* content) {
    LstBox box = emptyBox();
    addImage(&box, item->x, item->y, static_cast<const Image*>(content));
    return box;
}

// What the images of text cover, drawn in font as fntDrawString puts them
// with the pen at pen (32-bit wrap-around) and the top at row y.
static LstBox textBox(std::uint32_t pen, std::int32_t y, const Font* font, const char* text) {
    std::int64_t x0 = INT64_MAX, x1 = INT64_MIN, height = 0;
    const Image* const spacing = font->transparent != 1 ? font->spacingImage : nullptr;
    const std::int64_t spacingWidth = spacing != nullptr && spacing->height > 0 ? spacing->width : 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        const Image* glyph = font->glyphs[c];
        if (glyph != nullptr && glyph->width > 0 && glyph->height > 0) {
            const std::int64_t at = static_cast<std::int32_t>(pen);
            if (at < x0) x0 = at;
            if (at + glyph->width > x1) x1 = at + glyph->width;
            if (glyph->height > height) height = glyph->height;
        }
        pen += static_cast<std::uint32_t>(font->widths[c]);
        if (spacingWidth > 0) {
            const std::int64_t at = static_cast<std::int32_t>(pen);
            if (at < x0) x0 = at;
            if (at + spacingWidth > x1) x1 = at + spacingWidth;
            if (spacing->height > height) height = spacing->height;
        }
        pen += static_cast<std::uint32_t>(font->spacing);
    }
    if (height == 0) return emptyBox();
    return LstBox{x0, y, x1, std::int64_t{y} + height};
}

// What the two texts of an item cover from their character from on; the
// characters before it are the same in both.
static void suffixBoxes(const MenuItem* item, const Font* font, const char* was, const char* now, std::int32_t from,
                        LstBox* wasBox, LstBox* nowBox) {
    auto pen = static_cast<std::uint32_t>(item->x);
    for (std::int32_t k = 0; k < from; ++k) {
        const auto c = static_cast<std::uint8_t>(now[k]);
        pen += static_cast<std::uint32_t>(font->widths[c]) + static_cast<std::uint32_t>(font->spacing);
    }
    *wasBox = textBox(pen, item->y, font, was + from);
    *nowBox = textBox(pen, item->y, font, now + from);
}

static bool textEqual(const char* a, const char* b) {
    for (; *a == *b; ++a, ++b)
        if (*a == '\0') return true;
    return false;
}

// What a drawing of the item covers now; empty when it is hidden or draws nothing.
static LstBox itemBox(const MenuItem* item) {
    if (item->state == 0 || item->content == nullptr) return emptyBox();
    if (item->contentKind == MENU_CONTENT_IMAGE) return imageBox(item, item->content);
    if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr)
        return textBox(static_cast<std::uint32_t>(item->x), item->y, static_cast<const Font*>(item->content), item->text);
    return emptyBox();
}

// True when inner (empty: always) lies within outer.
static bool within(const GrRect* inner, const LstBox* outer) {
    return inner->width == 0 || (inner->x >= outer->x0 && inner->y >= outer->y0 &&
                                 std::int64_t{inner->x} + inner->width <= outer->x1 &&
                                 std::int64_t{inner->y} + inner->height <= outer->y1);
}

#endif
