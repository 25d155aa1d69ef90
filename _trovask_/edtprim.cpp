// edtprim.cpp - a one-line edit field over a buffer of font codes: making
// it, editing, and the sideways scroll that keeps the cursor shown. Its
// drawing is edtdraw.cpp's.
//
// Call tree:
//   edtCreate  -> TAP_MemAlloc (the buffer), srfCreate (the box's surface)
//   edtInsert, edtReplaceLeft, edtDeleteLeft, edtMove*, edtSet* -> changed -> keepCursorShown
#include "edtprim.h"

#include "edtlayout.h"
#include "tap.h"

static void changed(EditField* field, std::int32_t from);
static void keepCursorShown(EditField* field);
static void releaseParts(EditField* field);

EditField* edtCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                     std::int32_t maxLength, const EditColours* colours) {
    if (maxLength < 0 || maxLength > 0x7FFFFFF0 || width < 1 || height < 1 || font == nullptr || colours == nullptr)
        return nullptr;
    auto* field = static_cast<EditField*>(TAP_MemAlloc(sizeof(EditField)));
    if (field == nullptr) return nullptr;
    field->text = static_cast<std::uint8_t*>(TAP_MemAlloc(static_cast<std::uint32_t>(maxLength) + 1));
    field->surface = srfCreate(x, y, width, height);
    if (field->text == nullptr || field->surface == nullptr) {
        releaseParts(field);
        return nullptr;
    }
    field->colours = *colours;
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
    field->dirty = EDT_CLEAN;
    field->shownFirst = -1;
    field->shownCursor = 0;
    field->shownMark = -1;
    field->shownRight = 0;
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
    changed(field, at);
    return true;
}

bool edtReplaceLeft(EditField* field, std::uint8_t code) {
    if (code == 0 || field->cursor == 0) return false;
    field->text[field->cursor - 1] = code;
    changed(field, field->cursor - 1);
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
    changed(field, at - 1);
    return true;
}

bool edtMoveLeft(EditField* field) {
    if (field->cursor == 0) return false;
    --field->cursor;
    changed(field, EDT_CLEAN);
    return true;
}

bool edtMoveRight(EditField* field) {
    if (field->cursor == field->length) return false;
    ++field->cursor;
    changed(field, EDT_CLEAN);
    return true;
}

void edtSetCursor(EditField* field, std::int32_t n) {
    field->cursor = n < 0 ? 0 : (n > field->length ? field->length : n);
    changed(field, EDT_CLEAN);
}

void edtSetOverwrite(EditField* field, std::uint8_t overwrite) { field->overwrite = overwrite != 0 ? 1 : 0; }

void edtSetMark(EditField* field, std::int32_t n) {
    const std::int32_t mark = n >= 0 && n < field->length ? n : -1;
    field->mark = mark;
}

void edtSetText(EditField* field, const char* text) {
    std::int32_t n = 0;
    for (; n < field->maxLength && text[n] != '\0'; ++n) field->text[n] = static_cast<std::uint8_t>(text[n]);
    field->text[n] = 0;
    field->length = n;
    field->cursor = n;
    field->mark = -1;
    field->first = 0;
    changed(field, 0);
}

const char* edtGetText(const EditField* field) { return reinterpret_cast<const char*>(field->text); }

// Notes that the codes from `from` on changed (EDT_CLEAN: none) and
// scrolls the text so that the cursor shows.
static void changed(EditField* field, std::int32_t from) {
    if (from < field->dirty) field->dirty = from;
    keepCursorShown(field);
}

// The first code shown moves as little as shows the cursor; then back while
// the whole rest of the text still fits, so a short text is never scrolled.
static void keepCursorShown(EditField* field) {
    if (field->first > field->cursor) field->first = field->cursor;
    const std::int64_t room = edtTextRight(field) - edtTextLeft(field);
    std::int64_t span = 0;
    for (std::int32_t k = field->first; k < field->cursor; ++k) span += edtAdvanceOf(field, k);
    while (field->first < field->cursor && span > room) span -= edtAdvanceOf(field, field->first++);
    for (std::int32_t k = field->cursor; k < field->length; ++k) span += edtAdvanceOf(field, k);
    while (field->first > 0 && span + edtAdvanceOf(field, field->first - 1) <= room)
        span += edtAdvanceOf(field, --field->first);
}

// Returns whatever of the field there is.
static void releaseParts(EditField* field) {
    if (field->text != nullptr) TAP_MemFree(field->text);
    srfFree(field->surface);
    TAP_MemFree(field);
}
