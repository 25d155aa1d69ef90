// edtprim.cpp - a one-line edit field over a buffer of font codes.
//
// Call tree:
//   edtCreate  -> grCreateImage (box, cursor bar, underline column)
//   edtInsert, edtReplaceLeft, edtDeleteLeft, edtMove*, edtSet* -> changed -> keepCursorShown
//   edtDraw    -> edtDrawAll -> grPutImage (box), drawCodes -> grPutImages, drawMark, grPutImage (bar)
//
// Widths are added in 64 bits: a font's widths and spacing may be anything
// (a header block sets them), and no sum of them may wrap.
#include "edtprim.h"

#include "tap.h"

// The places of the images a drawing puts, a batch at a time; nothing is
// kept in them between calls.
static ImagePlace _places[GR_PUT_IMAGES_BATCH];

static void changed(EditField* field);
static void keepCursorShown(EditField* field);
static std::int64_t advanceOf(const EditField* field, std::int32_t k);
static std::int64_t textLeft(const EditField* field);
static std::int64_t textRight(const EditField* field);
static std::int64_t textTop(const EditField* field);
static bool textFits(const EditField* field);
static std::int64_t drawCodes(EditField* field, std::int32_t* shownEnd);
static std::int64_t penOf(const EditField* field, std::int32_t n);
static void drawMark(EditField* field, std::int64_t x, std::int64_t w);
static void releaseParts(EditField* field);

EditField* edtCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                     std::int32_t maxLength, const EditColours* colours) {
    if (maxLength < 0 || maxLength > 0x7FFFFFF0 || width < 1 || height < 1 || font == nullptr || colours == nullptr)
        return nullptr;
    auto* field = static_cast<EditField*>(TAP_MemAlloc(sizeof(EditField)));
    if (field == nullptr) return nullptr;
    field->text = static_cast<std::uint8_t*>(TAP_MemAlloc(static_cast<std::uint32_t>(maxLength) + 1));
    field->box = grCreateImage(width, height, colours->border);
    const std::int32_t h = font->height > 0 ? font->height : 0;
    field->bar = grCreateImage(EDT_CURSOR_W, h, colours->cursor);
    field->dot = grCreateImage(1, EDT_MARK_H, colours->cursor);
    if (field->text == nullptr || field->box == nullptr || field->bar == nullptr || field->dot == nullptr) {
        releaseParts(field);
        return nullptr;
    }
    for (std::int32_t row = EDT_BORDER; row < height - EDT_BORDER; ++row)
        for (std::int32_t column = EDT_BORDER; column < width - EDT_BORDER; ++column)
            grSetPixelOnImage(field->box, column, row, colours->background);
    field->text[0] = 0;
    field->length = 0;
    field->maxLength = maxLength;
    field->cursor = 0;
    field->first = 0;
    field->mark = -1;
    field->overwrite = 0;
    field->font = font;
    field->x = x;
    field->y = y;
    field->width = width;
    field->height = height;
    field->changed = 1;
    return field;
}

void edtFree(EditField* field) {
    if (field != nullptr) releaseParts(field);
}

bool edtInsert(EditField* field, std::uint8_t code) {
    if (code == 0) return false;
    const std::int32_t at = field->cursor;
    if (field->overwrite == 0 || at == field->length) {
        if (field->length >= field->maxLength) return false;
        for (std::int32_t k = field->length; k > at; --k) field->text[k] = field->text[k - 1];
        ++field->length;
        field->text[field->length] = 0;
        if (field->mark >= at) ++field->mark;
    }
    field->text[at] = code;
    field->cursor = at + 1;
    changed(field);
    return true;
}

bool edtReplaceLeft(EditField* field, std::uint8_t code) {
    if (code == 0 || field->cursor == 0) return false;
    field->text[field->cursor - 1] = code;
    changed(field);
    return true;
}

bool edtDeleteLeft(EditField* field) {
    const std::int32_t at = field->cursor;
    if (at == 0) return false;
    for (std::int32_t k = at - 1; k < field->length; ++k) field->text[k] = field->text[k + 1];
    --field->length;
    field->cursor = at - 1;
    if (field->mark == at - 1)
        field->mark = -1;
    else if (field->mark >= at)
        --field->mark;
    changed(field);
    return true;
}

bool edtMoveLeft(EditField* field) {
    if (field->cursor == 0) return false;
    --field->cursor;
    changed(field);
    return true;
}

bool edtMoveRight(EditField* field) {
    if (field->cursor == field->length) return false;
    ++field->cursor;
    changed(field);
    return true;
}

void edtSetCursor(EditField* field, std::int32_t n) {
    field->cursor = n < 0 ? 0 : (n > field->length ? field->length : n);
    changed(field);
}

void edtSetOverwrite(EditField* field, std::uint8_t overwrite) { field->overwrite = overwrite != 0 ? 1 : 0; }

void edtSetMark(EditField* field, std::int32_t n) {
    const std::int32_t mark = n >= 0 && n < field->length ? n : -1;
    if (mark == field->mark) return;
    field->mark = mark;
    changed(field);
}

void edtSetText(EditField* field, const char* text) {
    std::int32_t n = 0;
    for (; n < field->maxLength && text[n] != '\0'; ++n) field->text[n] = static_cast<std::uint8_t>(text[n]);
    field->text[n] = 0;
    field->length = n;
    field->cursor = n;
    field->mark = -1;
    field->first = 0;
    changed(field);
}

const char* edtGetText(const EditField* field) { return reinterpret_cast<const char*>(field->text); }

void edtDraw(EditField* field) {
    if (field->changed != 0) edtDrawAll(field);
}

void edtDrawAll(EditField* field) {
    field->changed = 0;
    grPutImage(field->x, field->y, field->box);
    if (!textFits(field)) return;
    std::int32_t shownEnd = field->first;
    drawCodes(field, &shownEnd);
    if (field->mark >= field->first && field->mark < shownEnd) {
        const std::int64_t at = penOf(field, field->mark);
        const std::uint8_t code = field->text[field->mark];
        drawMark(field, at, field->font->widths[code]);
    }
    const std::int64_t pen = penOf(field, field->cursor);
    const std::int64_t barX = pen - EDT_CURSOR_W / 2;
    if (field->cursor >= field->first && barX >= field->x + EDT_BORDER &&
        barX + EDT_CURSOR_W <= field->x + field->width - EDT_BORDER)
        grPutImage(static_cast<std::int32_t>(barX), static_cast<std::int32_t>(textTop(field)), field->bar);
}

// Notes a change to draw and scrolls the text so that the cursor shows.
static void changed(EditField* field) {
    field->changed = 1;
    keepCursorShown(field);
}

// The first code shown moves as little as shows the cursor; then back while
// the whole rest of the text still fits, so a short text is never scrolled.
static void keepCursorShown(EditField* field) {
    if (field->first > field->cursor) field->first = field->cursor;
    const std::int64_t room = textRight(field) - textLeft(field);
    std::int64_t span = 0;
    for (std::int32_t k = field->first; k < field->cursor; ++k) span += advanceOf(field, k);
    while (field->first < field->cursor && span > room) span -= advanceOf(field, field->first++);
    for (std::int32_t k = field->cursor; k < field->length; ++k) span += advanceOf(field, k);
    while (field->first > 0 && span + advanceOf(field, field->first - 1) <= room)
        span += advanceOf(field, --field->first);
}

// The pen advance of code k of the text, as fntGetFontWidth counts it.
static std::int64_t advanceOf(const EditField* field, std::int32_t k) {
    const std::uint8_t code = field->text[k];
    return std::int64_t{field->font->widths[code]} + field->font->spacing;
}

static std::int64_t textLeft(const EditField* field) { return std::int64_t{field->x} + EDT_BORDER + EDT_MARGIN; }

static std::int64_t textRight(const EditField* field) {
    return std::int64_t{field->x} + field->width - EDT_BORDER - EDT_MARGIN;
}

static std::int64_t textTop(const EditField* field) {
    return std::int64_t{field->y} + (std::int64_t{field->height} - field->font->height) / 2;
}

// The text's band lies inside the border.
static bool textFits(const EditField* field) {
    return field->font->height >= 0 && std::int64_t{field->font->height} <= std::int64_t{field->height} - 2 * EDT_BORDER;
}

// Puts the codes from the first shown on, each wholly between the margins,
// up to the first that is not; *shownEnd gets the code after the last one
// drawn. Yields the pen position after it.
static std::int64_t drawCodes(EditField* field, std::int32_t* shownEnd) {
    const Font* font = field->font;
    const bool spacingImage = font->transparent != 1;
    const std::int64_t left = textLeft(field), right = textRight(field);
    const auto y = static_cast<std::int32_t>(textTop(field));
    std::int32_t n = 0;
    std::int64_t pen = left;
    std::int32_t k = field->first;
    for (; k < field->length; ++k) {
        const std::uint8_t code = field->text[k];
        Image* glyph = font->glyphs[code];
        const std::int64_t after = pen + font->widths[code];
        const bool glyphFits = glyph == nullptr || (pen >= left && pen + glyph->width <= right);
        const bool gapFits = !spacingImage || (after >= left && after + font->spacingImage->width <= right);
        if (!glyphFits || !gapFits || pen > right) break;
        if (n + 2 > GR_PUT_IMAGES_BATCH) {
            grPutImages(y, _places, n);
            n = 0;
        }
        if (glyph != nullptr) _places[n++] = {static_cast<std::int32_t>(pen), glyph};
        if (spacingImage) _places[n++] = {static_cast<std::int32_t>(after), font->spacingImage};
        pen = after + font->spacing;
    }
    if (n > 0) grPutImages(y, _places, n);
    *shownEnd = k;
    return pen;
}

// The pen position of code n (first <= n): where it is drawn, or the cursor before it.
static std::int64_t penOf(const EditField* field, std::int32_t n) {
    std::int64_t pen = textLeft(field);
    for (std::int32_t k = field->first; k < n; ++k) pen += advanceOf(field, k);
    return pen;
}

// Underlines w columns from x in the text's bottom rows, within the margins.
static void drawMark(EditField* field, std::int64_t x, std::int64_t w) {
    const std::int64_t top = textTop(field) + field->font->height - EDT_MARK_H;
    if (top < field->y + EDT_BORDER) return;
    const std::int64_t left = textLeft(field), right = textRight(field);
    for (std::int64_t column = x; column < x + w; ++column)
        if (column >= left && column < right)
            grPutImage(static_cast<std::int32_t>(column), static_cast<std::int32_t>(top), field->dot);
}

// Returns whatever of the field there is.
static void releaseParts(EditField* field) {
    if (field->text != nullptr) TAP_MemFree(field->text);
    if (field->box != nullptr) grDeleteImage(field->box);
    if (field->bar != nullptr) grDeleteImage(field->bar);
    if (field->dot != nullptr) grDeleteImage(field->dot);
    TAP_MemFree(field);
}
