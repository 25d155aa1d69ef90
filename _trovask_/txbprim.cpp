// txbprim.cpp - a text box: wrapping, scrolling and drawing a text in a rectangle.
//
// Call tree:
//   txbSetText  -> textLength, txbMeasure (txbwrap.cpp)
//   txbDoKey    -> txbSetTop -> advance -> txbWrapTable, txbWrapNext
//               -> txbDraw -> srfGrab, srfBegin, drawBackground -> grFillRect | grPutImagePart
//                          -> txbWrapNext, drawLine -> txbWrapTable, txbWrapNext (the ellipsis' room),
//                             drawRun -> grPutImages | grPutImagePart; srfEnd, srfShow
//   txbDrawCut  -> txbWrapLine (txbwrap.cpp), drawLine
//
// No line table: the box keeps the first line shown and the byte it starts
// at, and finds every other line by wrapping forward from there (or from
// the start, for a line above it).
#include "txbprim.h"

#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"
#include "txbwrap.h"

#include <cstring>

// The box's width, and the narrower one that leaves room for an ellipsis.
static TxbWrap _wrap;
static TxbWrap _cut;

// The places of the images a line puts, a batch at a time; here and not on
// the stack, which is small on the receiver. Nothing is kept between calls.
static ImagePlace _places[GR_PUT_IMAGES_BATCH];

// A rectangle of the display, edges excluded on the right and bottom.
struct TxbRect {
    std::int64_t left, top, right, bottom;
};

static std::int32_t textLength(const char* text, std::int32_t length);
static void advance(TextBox* box, std::int32_t line);
static void drawBackground(const TextBox* box);
static std::int32_t drawLine(Font* font, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t align,
                             const char* text, std::int32_t start, std::int32_t end, bool cut, const char* ellipsis,
                             const TxbRect* clip);
static std::int64_t runWidth(const Font* font, const char* text, std::int32_t start, std::int32_t end);
static std::int64_t drawRun(Font* font, std::int64_t x, std::int32_t y, const char* text, std::int32_t start,
                            std::int32_t end, const TxbRect* clip);
static void addPiece(std::int32_t* n, std::int64_t x, std::int32_t y, Image* image, const TxbRect* clip);
static void putClipped(std::int64_t x, std::int64_t y, const Image* image, const TxbRect* clip);
static std::int32_t maxTop(const TextBox* box);

TextBox* txbCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font) {
    if (font == nullptr || width < 1 || height < 1) return nullptr;
    auto* box = static_cast<TextBox*>(TAP_MemAlloc(sizeof(TextBox)));
    if (box == nullptr) return nullptr;
    box->surface = srfCreate(x, y, width, height);
    if (box->surface == nullptr) {
        TAP_MemFree(box);
        return nullptr;
    }
    box->x = x;
    box->y = y;
    box->width = width;
    box->height = height;
    box->font = font;
    box->text = nullptr;
    box->length = 0;
    box->capacity = 0;
    box->lines = 0;
    box->top = 0;
    box->topStart = 0;
    box->align = TXB_ALIGN_LEFT;
    box->back = TXB_BACK_NONE;
    box->fill = 0;
    box->backdrop = nullptr;
    box->backdropX = 0;
    box->backdropY = 0;
    box->ellipsis[0] = '\0';
    box->lineHeight = 0;
    txbSetLineHeight(box, fntGetFontHeight(font));
    return box;
}

void txbFree(TextBox* box) {
    if (box == nullptr) return;
    if (box->text != nullptr) TAP_MemFree(box->text);
    srfFree(box->surface);
    TAP_MemFree(box);
}

std::int32_t txbSetText(TextBox* box, const char* text, std::int32_t length) {
    const std::int32_t n = text == nullptr ? 0 : textLength(text, length);
    if (box->text == nullptr || n > box->capacity) {
        // One block more than the text, so an empty text has one too.
        auto* copy = static_cast<char*>(TAP_MemAlloc(static_cast<std::uint32_t>(n) + 1u));
        if (copy == nullptr) return -1;
        for (std::int32_t k = 0; k < n; ++k) copy[k] = text[k];
        if (box->text != nullptr) TAP_MemFree(box->text);
        box->text = copy;
        box->capacity = n;
    } else {
        // Forward, byte by byte: a text from the box's own copy moves down or stays.
        for (std::int32_t k = 0; k < n; ++k) box->text[k] = text[k];
    }
    box->text[n] = '\0';
    box->length = n;
    box->lines = txbMeasure(box->font, box->width, box->text, n);
    box->top = 0;
    box->topStart = 0;
    return box->lines;
}

void txbSetFill(TextBox* box, std::int32_t colour) {
    box->back = TXB_BACK_FILL;
    box->fill = colour;
    box->backdrop = nullptr;
}

void txbSetBackdrop(TextBox* box, Image* image, std::int32_t sx, std::int32_t sy) {
    box->back = image == nullptr ? TXB_BACK_NONE : TXB_BACK_BACKDROP;
    box->backdrop = image;
    box->backdropX = sx;
    box->backdropY = sy;
}

void txbSetEllipsis(TextBox* box, const char* ellipsis) {
    std::int32_t k = 0;
    if (ellipsis != nullptr)
        for (; k < TXB_ELLIPSIS_SIZE - 1 && ellipsis[k] != '\0'; ++k) box->ellipsis[k] = ellipsis[k];
    box->ellipsis[k] = '\0';
}

void txbSetAlign(TextBox* box, std::int32_t align) { box->align = align; }

void txbSetLineHeight(TextBox* box, std::int32_t lineHeight) {
    box->lineHeight = lineHeight < 1 ? 1 : lineHeight;
    const std::int32_t rows = box->height / box->lineHeight;
    box->rows = rows < 1 ? 1 : rows;
    txbSetTop(box, box->top);
}

void txbDraw(TextBox* box) {
    const TxbRect clip = {box->x, box->y, std::int64_t{box->x} + box->width, std::int64_t{box->y} + box->height};
    // Composed in the box's own surface, unless the caller composes.
    const bool own = srfTarget() == nullptr;
    if (own) {
        if (box->back == TXB_BACK_NONE) srfGrab(box->surface);
        srfBegin(box->surface);
    }
    drawBackground(box);
    std::int32_t start = box->topStart;
    const std::int32_t n = box->length;
    const char* ellipsis = box->ellipsis[0] != '\0' ? box->ellipsis : nullptr;
    txbWrapTable(&_wrap, box->font, box->width, false);
    for (std::int32_t r = 0; r < box->rows && start < n; ++r) {
        std::int32_t end = 0;
        const std::int32_t next = txbWrapNext(&_wrap, box->text, n, start, &end);
        const std::int64_t y = std::int64_t{box->y} + std::int64_t{r} * box->lineHeight;
        if (y >= clip.bottom) break;
        drawLine(box->font, box->x, static_cast<std::int32_t>(y), box->width, box->align, box->text, start, end,
                 ellipsis != nullptr && r == box->rows - 1 && next < n, ellipsis, &clip);
        start = next;
    }
    if (own) {
        srfEnd();
        srfShow(box->surface);
    }
}

bool txbDoKey(TextBox* box, std::int32_t key) {
    std::int64_t line = box->top;
    switch (key) {
    case RKEY_UP: line -= 1; break;
    case RKEY_DOWN: line += 1; break;
    case RKEY_CH_UP: line -= box->rows; break;
    case RKEY_CH_DOWN: line += box->rows; break;
    default: return false;
    }
    const std::int32_t before = box->top;
    txbSetTop(box, line < 0 ? 0 : line > box->lines ? box->lines : static_cast<std::int32_t>(line));
    if (box->top != before) txbDraw(box);
    return true;
}

void txbSetTop(TextBox* box, std::int32_t line) {
    const std::int32_t last = maxTop(box);
    advance(box, line < 0 ? 0 : line > last ? last : line);
}

std::int32_t txbGetTop(const TextBox* box) { return box->top; }
std::int32_t txbGetLines(const TextBox* box) { return box->lines; }
std::int32_t txbGetRows(const TextBox* box) { return box->rows; }

std::int32_t txbDrawCut(Font* font, std::int32_t x, std::int32_t y, std::int32_t width, const char* text,
                        std::int32_t length, const char* ellipsis) {
    const std::int32_t n = textLength(text, length);
    if (n == 0 || width < 1) return 0;
    std::int32_t end = 0;
    const std::int32_t next = txbWrapLine(font, width, text, n, 0, &end);
    const TxbRect clip = {x, y, std::int64_t{x} + width, std::int64_t{y} + fntGetFontHeight(font)};
    const bool cut = ellipsis != nullptr && ellipsis[0] != '\0' && next < n;
    return drawLine(font, x, y, width, TXB_ALIGN_LEFT, text, 0, end, cut, ellipsis, &clip);
}

// The bytes of a text: length, or up to its zero byte when that comes first
// or length is negative.
static std::int32_t textLength(const char* text, std::int32_t length) {
    std::int32_t n = 0;
    if (length < 0)
        while (n < 0x7FFFFFFF && text[n] != '\0') ++n;
    else
        while (n < length && text[n] != '\0') ++n;
    return n;
}

// Makes line (0 ... maxTop) the first shown: wrapped forward from the first
// line shown, or from the start for a line above it.
static void advance(TextBox* box, std::int32_t line) {
    if (line < box->top) {
        box->top = 0;
        box->topStart = 0;
    }
    std::int32_t end = 0;
    if (box->top < line) txbWrapTable(&_wrap, box->font, box->width, false);
    while (box->top < line && box->topStart < box->length) {
        box->topStart = txbWrapNext(&_wrap, box->text, box->length, box->topStart, &end);
        ++box->top;
    }
}

static std::int32_t maxTop(const TextBox* box) { return box->lines > box->rows ? box->lines - box->rows : 0; }

static void drawBackground(const TextBox* box) {
    if (box->back == TXB_BACK_FILL) grFillRect(box->x, box->y, box->width, box->height, box->fill);
    if (box->back == TXB_BACK_BACKDROP)
        grPutImagePart(box->x, box->y, box->backdrop, box->backdropX, box->backdropY, box->width, box->height);
}

// Draws the bytes start ... end - 1 of text as a line of the box at (x, y),
// placed by align in width; with cut, as many of them as leave room for the
// ellipsis after them, wrapped as a line at the narrower width. Yields
// the byte after the last one drawn.
static std::int32_t drawLine(Font* font, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t align,
                             const char* text, std::int32_t start, std::int32_t end, bool cut, const char* ellipsis,
                             const TxbRect* clip) {
    std::int32_t shown = end;
    std::int32_t ellipsisLength = 0;
    if (cut) {
        ellipsisLength = static_cast<std::int32_t>(std::strlen(ellipsis));
        const std::int64_t room = width - runWidth(font, ellipsis, 0, ellipsisLength);
        shown = start;
        if (room > 0) {
            txbWrapTable(&_cut, font, static_cast<std::int32_t>(room), false);
            txbWrapNext(&_cut, text, end, start, &shown);
            // One character is always kept by the wrap; here it must fit too.
            if (runWidth(font, text, start, shown) > room) shown = start;
        }
    }
    const std::int64_t used = runWidth(font, text, start, shown) + runWidth(font, ellipsis, 0, ellipsisLength);
    std::int64_t pen = x;
    if (used < width && align == TXB_ALIGN_CENTRE) pen += (width - used) / 2;
    if (used < width && align == TXB_ALIGN_RIGHT) pen += width - used;
    pen = drawRun(font, pen, y, text, start, shown, clip);
    if (ellipsisLength > 0) drawRun(font, pen, y, ellipsis, 0, ellipsisLength, clip);
    return shown;
}

// The pen advance of bytes start ... end - 1, as fntGetFontWidth has it but
// without wrapping round.
static std::int64_t runWidth(const Font* font, const char* text, std::int32_t start, std::int32_t end) {
    std::int64_t w = 0;
    for (std::int32_t i = start; i < end; ++i)
        w += std::int64_t{font->widths[static_cast<std::uint8_t>(text[i])]} + font->spacing;
    return w;
}

// Draws bytes start ... end - 1 of text from pen position x as fntDrawString
// does (glyph, then the spacing image of an opaque font), each image that
// lies inside clip in one batch of grPutImages, one that crosses its edge
// clipped to it. Yields the pen position after the last character.
static std::int64_t drawRun(Font* font, std::int64_t x, std::int32_t y, const char* text, std::int32_t start,
                            std::int32_t end, const TxbRect* clip) {
    const bool withSpacingImage = font->transparent != 1;
    std::int32_t n = 0;
    std::int64_t pen = x;
    for (std::int32_t i = start; i < end; ++i) {
        const std::uint8_t c = static_cast<std::uint8_t>(text[i]);
        if (font->glyphs[c] != nullptr) addPiece(&n, pen, y, font->glyphs[c], clip);
        pen += font->widths[c];
        if (withSpacingImage) addPiece(&n, pen, y, font->spacingImage, clip);
        pen += font->spacing;
    }
    if (n > 0) grPutImages(y, _places, n);
    return pen;
}

// Adds an image at (x, y) to the batch when it lies inside clip; puts the
// part of one that crosses clip's edge at once (the batch first, to keep
// the order of overlapping images); leaves one wholly outside.
static void addPiece(std::int32_t* n, std::int64_t x, std::int32_t y, Image* image, const TxbRect* clip) {
    const std::int64_t right = x + image->width, bottom = std::int64_t{y} + image->height;
    if (image->width <= 0 || image->height <= 0 || right <= clip->left || x >= clip->right || bottom <= clip->top ||
        y >= clip->bottom)
        return;
    if (x >= clip->left && right <= clip->right && y >= clip->top && bottom <= clip->bottom) {
        if (*n == GR_PUT_IMAGES_BATCH) {
            grPutImages(y, _places, *n);
            *n = 0;
        }
        _places[(*n)++] = ImagePlace{static_cast<std::int32_t>(x), image};
        return;
    }
    if (*n > 0) grPutImages(y, _places, *n);
    *n = 0;
    putClipped(x, y, image, clip);
}

// Puts the part of image at (x, y) that lies inside clip.
static void putClipped(std::int64_t x, std::int64_t y, const Image* image, const TxbRect* clip) {
    const std::int64_t left = clip->left > x ? clip->left : x;
    const std::int64_t right = clip->right < x + image->width ? clip->right : x + image->width;
    const std::int64_t top = clip->top > y ? clip->top : y;
    const std::int64_t bottom = clip->bottom < y + image->height ? clip->bottom : y + image->height;
    grPutImagePart(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), image, static_cast<std::int32_t>(left - x),
                   static_cast<std::int32_t>(top - y), static_cast<std::int32_t>(right - left),
                   static_cast<std::int32_t>(bottom - top));
}
