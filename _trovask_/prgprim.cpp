// prgprim.cpp - a progress bar drawn column range by column range.
//
// Call tree:
//   prgDraw, prgSetPosition -> drawColumns -> drawSegment -> fillColumns | putColumns -> grFillRect | grPutImagePart
//
// A range of columns is cut at the fill's edge and at every mark, so that
// each of its pixels is written once, with what it ends showing.
#include "prgprim.h"

#include "tap.h"

#include <cstdint>

static void drawColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to);
static void drawSegment(const ProgressBar* bar, std::int32_t from, std::int32_t to);
static void fillColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, std::int32_t colour);
static void putColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, Image* image);

ProgressBar* prgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t total) {
    if (width < 1 || height < 1) return nullptr;
    // Its columns and rows stay 32-bit coordinates.
    if (std::int64_t{x} + width > INT32_MAX || std::int64_t{y} + height > INT32_MAX) return nullptr;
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

// Columns from ... to - 1 of the bar in colour.
static void fillColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, std::int32_t colour) {
    grFillRect(static_cast<std::int32_t>(std::int64_t{bar->x} + from), bar->y, to - from, bar->height, colour);
}

// Columns from ... to - 1 of the bar from the same columns of image, rows
// from 0, as far as the image and the bar reach.
static void putColumns(const ProgressBar* bar, std::int32_t from, std::int32_t to, Image* image) {
    const std::int32_t rows = bar->height < image->height ? bar->height : image->height;
    grPutImagePart(static_cast<std::int32_t>(std::int64_t{bar->x} + from), bar->y, image, from, 0, to - from, rows);
}
