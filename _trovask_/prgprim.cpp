// prgprim.cpp - a progress bar drawn column range by column range.
//
// Call tree:
//   prgDraw, prgSetPosition -> drawColumns -> drawSegment -> fillColumns | putColumns
//
// A range of columns is cut at the fill's edge and at every mark, so that
// each of its pixels is written once, with what it ends showing.
#include "prgprim.h"

#include "tap.h"

// One row of a fill, and the one-row view through which a part of an image
// (or of the fill) is put row by row; nothing is kept between calls.
static std::int32_t _fillRow[TAP_SCREEN_WIDTH];
static Image _rowView;

static void drawColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to);
static void drawSegment(const ProgressBar* bar, std::int32_t from, std::int32_t to);
static void fillColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, std::int32_t colour);
static void putColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, Image* image);

ProgressBar* prgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t total) {
    if (width < 1 || height < 1) return nullptr;
    auto* bar = static_cast<ProgressBar*>(TAP_MemAlloc(sizeof(ProgressBar)));
    if (bar == nullptr) return nullptr;
    bar->x = x;
    bar->y = y;
    bar->width = width;
    bar->height = height;
    bar->total = total;
    bar->position = 0;
    bar->filled = -1;
    bar->doneColour = 0xFFFF;
    bar->restColour = 0x8000;
    bar->doneImage = nullptr;
    bar->restImage = nullptr;
    bar->markColour = 0;
    bar->markCount = 0;
    return bar;
}

void prgFree(ProgressBar* bar) {
    if (bar != nullptr) TAP_MemFree(bar);
}

void prgSetColours(ProgressBar* bar, std::int32_t done, std::int32_t rest) {
    bar->doneColour = done;
    bar->restColour = rest;
    bar->doneImage = nullptr;
    bar->restImage = nullptr;
}

void prgSetImages(ProgressBar* bar, Image* done, Image* rest) {
    bar->doneImage = done;
    bar->restImage = rest;
}

void prgSetMarks(ProgressBar* bar, const std::int32_t* positions, std::int32_t count, std::int32_t colour) {
    if (count > PRG_MAX_MARKS) count = PRG_MAX_MARKS;
    bar->markCount = count < 0 ? 0 : count;
    bar->markColour = colour;
    for (std::int32_t k = 0; k < bar->markCount; ++k) {
        std::int32_t c = prgColumns(positions[k], bar->total, bar->width);
        if (c >= bar->width) c = bar->width - 1;
        // Kept in order, left to right, as each range is cut at them.
        std::int32_t j = k;
        for (; j > 0 && bar->marks[j - 1] > c; --j) bar->marks[j] = bar->marks[j - 1];
        bar->marks[j] = c;
    }
}

void prgSetTotal(ProgressBar* bar, std::int32_t total) {
    bar->total = total;
    const std::int32_t position = bar->position;
    bar->position = position > total ? (total < 0 ? 0 : total) : position;
}

void prgDraw(ProgressBar* bar) {
    bar->filled = prgColumns(bar->position, bar->total, bar->width);
    drawColumns(bar, 0, bar->width);
}

void prgSetPosition(ProgressBar* bar, std::int32_t position) {
    const std::int32_t most = bar->total < 0 ? 0 : bar->total;
    bar->position = position < 0 ? 0 : position > most ? most : position;
    if (bar->filled < 0) return;
    const std::int32_t before = bar->filled;
    bar->filled = prgColumns(bar->position, bar->total, bar->width);
    if (bar->filled > before) drawColumns(bar, before, bar->filled);
    if (bar->filled < before) drawColumns(bar, bar->filled, before);
}

std::int32_t prgColumns(std::int32_t position, std::int32_t total, std::int32_t width) {
    if (total < 1 || position < 1 || width < 1) return 0;
    if (position >= total) return width;
    const std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(position)} * static_cast<std::uint32_t>(width);
    return static_cast<std::int32_t>(product / static_cast<std::uint32_t>(total));
}

// Columns from ... to - 1, cut at the marks among them.
static void drawColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to) {
    std::int32_t c = from;
    for (std::int32_t k = 0; k < bar->markCount && c < to; ++k) {
        const std::int32_t m = bar->marks[k];
        if (m < c) continue;
        if (m >= to) break;
        drawSegment(bar, c, m);
        fillColumns(bar, m, m + 1, bar->markColour);
        c = m + 1;
    }
    drawSegment(bar, c, to);
}

// Columns from ... to - 1, no mark among them, cut at the fill's edge.
static void drawSegment(const ProgressBar* bar, std::int32_t from, std::int32_t to) {
    const std::int32_t edge = bar->filled < from ? from : bar->filled > to ? to : bar->filled;
    if (from < edge) {
        if (bar->doneImage != nullptr)
            putColumns(bar, from, edge, bar->doneImage);
        else
            fillColumns(bar, from, edge, bar->doneColour);
    }
    if (edge < to) {
        if (bar->restImage != nullptr)
            putColumns(bar, edge, to, bar->restImage);
        else
            fillColumns(bar, edge, to, bar->restColour);
    }
}

// Columns from ... to - 1 of the bar in colour, clipped to the screen.
static void fillColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, std::int32_t colour) {
    std::int64_t left = std::int64_t{bar->x} + from, right = std::int64_t{bar->x} + to;
    std::int64_t top = bar->y, bottom = std::int64_t{bar->y} + bar->height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > grGetScreenX()) right = grGetScreenX();
    if (bottom > grGetScreenY()) bottom = grGetScreenY();
    if (left >= right || top >= bottom) return;
    for (std::int64_t k = 0; k < right - left; ++k) _fillRow[k] = colour;
    _rowView.width = static_cast<std::int32_t>(right - left);
    _rowView.height = 1;
    _rowView.pixels = _fillRow;
    _rowView.transparent = 0;
    for (std::int64_t row = top; row < bottom; ++row)
        grPutImage(static_cast<std::int32_t>(left), static_cast<std::int32_t>(row), &_rowView);
}

// Columns from ... to - 1 of the bar from the same columns of image, rows
// from 0, as far as the image and the bar reach, clipped to the screen.
static void putColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, Image* image) {
    const std::int32_t end = to < image->width ? to : image->width;
    const std::int32_t rows = bar->height < image->height ? bar->height : image->height;
    std::int64_t left = std::int64_t{bar->x} + from, right = std::int64_t{bar->x} + end;
    std::int64_t top = bar->y, bottom = std::int64_t{bar->y} + rows;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > grGetScreenX()) right = grGetScreenX();
    if (bottom > grGetScreenY()) bottom = grGetScreenY();
    if (left >= right || top >= bottom) return;
    _rowView.width = static_cast<std::int32_t>(right - left);
    _rowView.height = 1;
    _rowView.transparent = image->transparent;
    _rowView.transparentColor = image->transparentColor;
    for (std::int64_t row = top; row < bottom; ++row) {
        _rowView.pixels = image->pixels + (row - bar->y) * image->width + (left - bar->x);
        grPutImage(static_cast<std::int32_t>(left), static_cast<std::int32_t>(row), &_rowView);
    }
}
