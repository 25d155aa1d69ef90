// edtdraw.cpp - drawing an edit field: whole, or only the spans of its text
// that changed, composed in the field's surface and shown from it.
//
// Call tree:
//   edtDrawAll -> srfBegin, grFillRect (border, background), drawSpan (the whole text, on the background), srfShow
//   edtDraw    -> edtDrawAll (first drawing, a scroll, a font whose glyphs reach past their advance,
//                             a caller composing into its own surface)
//              -> addSpan; srfBegin, drawSpan -> erase, drawCodes -> grPutImages, drawMark, grFillRect (bar);
//                 srfEnd, srfShowRect per span
//
// The surface holds what the field shows, so a span is composed over the
// rest as it is. Everything that changes lies in the text's band: codes, the
// mark's underline in its bottom rows, the cursor's bar. A span of codes a
// ... z - 1 is erased to the background from its first code's pen position
// (from the left margin when a is the first code shown: the cursor's bar
// there leans into it) to its last code's end, and drawn again: the codes
// that fit, the mark and the cursor where they are in it. A span of a change
// of the text runs to the right end of what was drawn before, or of what is now.
#include "edtlayout.h"
#include "edtprim.h"

// The places of the images a drawing puts, a batch at a time; nothing is
// kept in them between calls.
static ImagePlace _places[GR_PUT_IMAGES_BATCH];

// Code spans to draw again: at most one for the text, two for the cursor and
// two for the mark.
static constexpr std::int32_t SPANS = 5;

struct Span {
    std::int32_t a, z;  // codes a ... z - 1; z EDT_CLEAN: to the end
};

static std::int64_t textTop(const EditField* field);
static bool textFits(const EditField* field);
static bool glyphsKeepToTheirAdvance(const EditField* field);
static std::int64_t penOf(const EditField* field, std::int32_t n);
static std::int32_t shownEnd(const EditField* field);
static std::int32_t addSpan(Span* spans, std::int32_t n, std::int32_t a, std::int32_t z, std::int32_t first);
static void drawSpan(EditField* field, std::int32_t a, std::int32_t z, std::int32_t end, bool onBackground,
                     std::int64_t* shownX0, std::int64_t* shownX1);
static void erase(EditField* field, std::int64_t x0, std::int64_t x1);
static void showColumns(const EditField* field, std::int64_t x0, std::int64_t x1);
static std::int64_t drawCodes(EditField* field, std::int32_t a, std::int32_t z);
static void drawMark(EditField* field, std::int64_t x, std::int64_t w);
static void noteShown(EditField* field, std::int64_t right);

void edtDrawAll(EditField* field) {
    // A caller composing into its own surface has the field drawn there.
    const bool own = srfTarget() == nullptr;
    if (own) srfBegin(field->surface);
    grFillRect(field->x, field->y, field->width, field->height, field->colours.border);
    grFillRect(field->x + EDT_BORDER, field->y + EDT_BORDER, field->width - 2 * EDT_BORDER,
               field->height - 2 * EDT_BORDER, field->colours.background);
    field->shownRight = static_cast<std::int32_t>(edtTextLeft(field));
    field->dirty = EDT_CLEAN;
    if (textFits(field)) {
        std::int64_t x0 = 0, x1 = 0;
        drawSpan(field, field->first, EDT_CLEAN, shownEnd(field), true, &x0, &x1);
    } else {
        noteShown(field, 0);
    }
    if (own) {
        srfEnd();
        srfShow(field->surface);
    } else {
        // The field's surface was not drawn into: the next drawing is whole.
        field->shownFirst = -1;
    }
}

void edtDraw(EditField* field) {
    if (field->shownFirst == -1 || field->first != field->shownFirst || !glyphsKeepToTheirAdvance(field) ||
        srfTarget() != nullptr) {
        edtDrawAll(field);
        return;
    }
    if (!textFits(field)) return;
    Span spans[SPANS];
    std::int32_t n = 0;
    const std::int32_t first = field->first;
    if (field->dirty != EDT_CLEAN) n = addSpan(spans, n, field->dirty - 1, EDT_CLEAN, first);
    if (field->cursor != field->shownCursor) {
        n = addSpan(spans, n, field->shownCursor - 1, field->shownCursor + 1, first);
        n = addSpan(spans, n, field->cursor - 1, field->cursor + 1, first);
    }
    if (field->mark != field->shownMark) {
        if (field->shownMark >= 0) n = addSpan(spans, n, field->shownMark, field->shownMark + 1, first);
        if (field->mark >= 0) n = addSpan(spans, n, field->mark, field->mark + 1, first);
    }
    field->dirty = EDT_CLEAN;
    if (n == 0) {
        noteShown(field, field->shownRight);
        return;
    }
    const std::int32_t end = shownEnd(field);
    std::int64_t shown[SPANS][2];
    srfBegin(field->surface);
    for (std::int32_t k = 0; k < n; ++k) drawSpan(field, spans[k].a, spans[k].z, end, false, &shown[k][0], &shown[k][1]);
    srfEnd();
    for (std::int32_t k = 0; k < n; ++k) showColumns(field, shown[k][0], shown[k][1]);
}

static std::int64_t textTop(const EditField* field) {
    return std::int64_t{field->y} + (std::int64_t{field->height} - field->font->height) / 2;
}

// The text's band lies inside the border.
static bool textFits(const EditField* field) {
    return field->font->height >= 0 && std::int64_t{field->font->height} <= std::int64_t{field->height} - 2 * EDT_BORDER;
}

// Every code shown draws within its advance (its glyph, and an opaque font's
// spacing image after it): a span can be drawn again without its neighbours.
static bool glyphsKeepToTheirAdvance(const EditField* field) {
    const Font* font = field->font;
    if (font->spacing < 0 || (font->transparent != 1 && font->spacingImage->width > font->spacing)) return false;
    for (std::int32_t k = field->first; k < field->length; ++k) {
        const Image* glyph = font->glyphs[field->text[k]];
        if (glyph != nullptr && glyph->width > font->widths[field->text[k]]) return false;
    }
    return true;
}

// The pen position of code n (first <= n): where it is drawn, or the cursor before it.
static std::int64_t penOf(const EditField* field, std::int32_t n) {
    std::int64_t pen = edtTextLeft(field);
    for (std::int32_t k = field->first; k < n; ++k) pen += edtAdvanceOf(field, k);
    return pen;
}

// The code after the last one shown: the codes from the first shown on
// that lie wholly between the margins, up to the first that does not.
static std::int32_t shownEnd(const EditField* field) {
    const Font* font = field->font;
    const bool spacingImage = font->transparent != 1;
    const std::int64_t left = edtTextLeft(field), right = edtTextRight(field);
    std::int64_t pen = left;
    std::int32_t k = field->first;
    for (; k < field->length; ++k) {
        const std::uint8_t code = field->text[k];
        const Image* glyph = font->glyphs[code];
        const std::int64_t after = pen + font->widths[code];
        const bool glyphFits = glyph == nullptr || (pen >= left && pen + glyph->width <= right);
        const bool gapFits = !spacingImage || (after >= left && after + font->spacingImage->width <= right);
        if (!glyphFits || !gapFits || pen > right) break;
        pen = after + font->spacing;
    }
    return k;
}

// Adds codes a ... z - 1 (cut to the first shown) to the spans, merged with
// any it meets or touches; yields their number.
static std::int32_t addSpan(Span* spans, std::int32_t n, std::int32_t a, std::int32_t z, std::int32_t first) {
    if (a < first) a = first;
    if (z != EDT_CLEAN && z <= a) return n;
    for (std::int32_t k = 0; k < n; ++k) {
        Span* s = &spans[k];
        const bool apart = (z != EDT_CLEAN && z < s->a) || (s->z != EDT_CLEAN && s->z < a);
        if (apart) continue;
        if (a < s->a) s->a = a;
        if (z == EDT_CLEAN || (s->z != EDT_CLEAN && z > s->z)) s->z = z;
        // The grown span may meet others now: merge them into it.
        for (std::int32_t j = n - 1; j >= 0; --j) {
            if (j == k) continue;
            const Span t = spans[j];
            const bool away = (s->z != EDT_CLEAN && s->z < t.a) || (t.z != EDT_CLEAN && t.z < s->a);
            if (away) continue;
            if (t.a < s->a) s->a = t.a;
            if (t.z == EDT_CLEAN || (s->z != EDT_CLEAN && t.z > s->z)) s->z = t.z;
            spans[j] = spans[--n];
            if (k == n) k = j;
            s = &spans[k];
        }
        return n;
    }
    spans[n].a = a;
    spans[n].z = z;
    return n + 1;
}

// Erases codes a ... z - 1 of the text (z EDT_CLEAN, or past the codes
// shown: to the right end of what was and is drawn), unless they lie on the
// background already, and draws them again, with the mark and the cursor
// where they lie in it; *shownX0 and *shownX1 get the columns it changed.
static void drawSpan(EditField* field, std::int32_t a, std::int32_t z, std::int32_t end, bool onBackground,
                     std::int64_t* shownX0, std::int64_t* shownX1) {
    const bool toEnd = z == EDT_CLEAN || z >= end;
    if (toEnd) z = end;
    const std::int64_t x0 = a <= field->first ? edtTextLeft(field) - EDT_CURSOR_W / 2 : penOf(field, a);
    const std::int64_t last = penOf(field, z);
    std::int64_t x1 = last;
    if (toEnd) {
        // The cursor's bar after the last code leans past its end.
        x1 = last + EDT_CURSOR_W;
        if (x1 < field->shownRight) x1 = field->shownRight;
    }
    if (!onBackground) erase(field, x0, x1);
    const std::int64_t right = drawCodes(field, a, z);
    if (field->mark >= a && field->mark < z) {
        const std::uint8_t code = field->text[field->mark];
        drawMark(field, penOf(field, field->mark), field->font->widths[code]);
    }
    std::int64_t drawnRight = toEnd ? right : field->shownRight;
    *shownX0 = x0;
    *shownX1 = x1 > right ? x1 : right;
    if (field->cursor >= a && field->cursor <= z && field->cursor >= field->first && field->cursor <= end) {
        const std::int64_t barX = penOf(field, field->cursor) - EDT_CURSOR_W / 2;
        if (barX >= field->x + EDT_BORDER && barX + EDT_CURSOR_W <= field->x + field->width - EDT_BORDER) {
            grFillRect(static_cast<std::int32_t>(barX), static_cast<std::int32_t>(textTop(field)), EDT_CURSOR_W,
                       field->font->height, field->colours.cursor);
            if (toEnd && barX + EDT_CURSOR_W > drawnRight) drawnRight = barX + EDT_CURSOR_W;
            if (barX + EDT_CURSOR_W > *shownX1) *shownX1 = barX + EDT_CURSOR_W;
        }
    }
    noteShown(field, drawnRight);
}

// Fills columns x0 ... x1 - 1 of the text's band with the background, within the border.
static void erase(EditField* field, std::int64_t x0, std::int64_t x1) {
    const std::int64_t inLeft = std::int64_t{field->x} + EDT_BORDER;
    const std::int64_t inRight = std::int64_t{field->x} + field->width - EDT_BORDER;
    if (x0 < inLeft) x0 = inLeft;
    if (x1 > inRight) x1 = inRight;
    if (x1 <= x0) return;
    grFillRect(static_cast<std::int32_t>(x0), static_cast<std::int32_t>(textTop(field)), static_cast<std::int32_t>(x1 - x0),
               field->font->height, field->colours.background);
}

// Shows columns x0 ... x1 - 1 of the text's band from the surface, within the border.
static void showColumns(const EditField* field, std::int64_t x0, std::int64_t x1) {
    const std::int64_t inLeft = std::int64_t{field->x} + EDT_BORDER;
    const std::int64_t inRight = std::int64_t{field->x} + field->width - EDT_BORDER;
    if (x0 < inLeft) x0 = inLeft;
    if (x1 > inRight) x1 = inRight;
    if (x1 <= x0) return;
    srfShowRect(field->surface, static_cast<std::int32_t>(x0), static_cast<std::int32_t>(textTop(field)),
                static_cast<std::int32_t>(x1 - x0), field->font->height);
}

// Puts codes a ... z - 1 (all of them shown) at their pen positions; yields
// the column after the last one's pixels.
static std::int64_t drawCodes(EditField* field, std::int32_t a, std::int32_t z) {
    const Font* font = field->font;
    const bool spacingImage = font->transparent != 1;
    const auto y = static_cast<std::int32_t>(textTop(field));
    std::int32_t n = 0;
    std::int64_t pen = penOf(field, a), right = pen;
    for (std::int32_t k = a; k < z; ++k) {
        const std::uint8_t code = field->text[k];
        Image* glyph = font->glyphs[code];
        const std::int64_t after = pen + font->widths[code];
        if (n + 2 > GR_PUT_IMAGES_BATCH) {
            grPutImages(y, _places, n);
            n = 0;
        }
        if (glyph != nullptr) {
            _places[n++] = {static_cast<std::int32_t>(pen), glyph};
            if (pen + glyph->width > right) right = pen + glyph->width;
        }
        if (spacingImage) {
            _places[n++] = {static_cast<std::int32_t>(after), font->spacingImage};
            if (after + font->spacingImage->width > right) right = after + font->spacingImage->width;
        }
        pen = after + font->spacing;
    }
    if (n > 0) grPutImages(y, _places, n);
    return right;
}

// Underlines w columns from x in the text's bottom rows, within the margins.
static void drawMark(EditField* field, std::int64_t x, std::int64_t w) {
    const std::int64_t top = textTop(field) + field->font->height - EDT_MARK_H;
    if (top < field->y + EDT_BORDER) return;
    const std::int64_t left = edtTextLeft(field), right = edtTextRight(field);
    std::int64_t x1 = x + w;
    if (x < left) x = left;
    if (x1 > right) x1 = right;
    if (x1 <= x) return;
    grFillRect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(top), static_cast<std::int32_t>(x1 - x), EDT_MARK_H,
               field->colours.cursor);
}

// What the drawing now shows.
static void noteShown(EditField* field, std::int64_t right) {
    field->shownFirst = field->first;
    field->shownCursor = field->cursor;
    field->shownMark = field->mark;
    field->shownRight = static_cast<std::int32_t>(right);
}
