// epgdraw.cpp - a programme guide grid: drawing its header, its names and
// its cells.
//
// Call tree:
//   epgDrawRows     -> begin, drawHeader, drawName, drawRow -> epgLookup, drawCell; show
//   epgDrawCell     -> begin, drawCell -> grFillRect, drawText -> cutToFit, fntDrawString;
//                      grPutImage (the flag); nowLine; show
//   epgDrawNowMoved -> begin, drawHeader, drawRow over the minutes under the line; show
//
// Everything is drawn into the grid's surface, placed over the band of the
// row (or the header) being drawn, and the columns drawn are shown from it
// in one go, each display pixel written once. Every cell covers its columns:
// its colour up to the column before its right edge, that column and its
// bottom row in the background colour, so the cells and the lines between
// them tile the rows and a cell shown shows nothing left from before. Every
// pixel drawn lies inside the grid's rectangle: a title is cut to its cell
// as it will be drawn (glyphs, spacing and the opaque spacing image), a flag
// or a text taller than the row is left out, and the surface holds nothing
// wider than the grid.
#include "epgparts.h"

#include "srfprim.h"

// The span a row walk has reached.
static EpgProgramme _scan;
// A title or a name cut to its cell, the ellipsis included.
static char _cut[EPG_TITLE_SIZE + sizeof EPG_ELLIPSIS];
// A channel's name as the name function writes it.
static char _name[EPG_NAME_SIZE];

static std::int32_t minOf(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
static std::int32_t maxOf(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// The column of time, which lies within the window; unsigned, since the
// product of a window's minutes and the area's columns reaches 2^31.
static std::int32_t col(const EpgGrid* grid, std::int32_t time) {
    const EpgConfig* c = &grid->config;
    const auto area = static_cast<std::uint32_t>(c->width - c->nameWidth);
    const auto minutes = static_cast<std::uint32_t>(time - grid->windowStart);
    return c->x + c->nameWidth + static_cast<std::int32_t>(minutes * area / static_cast<std::uint32_t>(c->window));
}

static std::int32_t rowTop(const EpgGrid* grid, std::int32_t row) {
    return grid->config.y + grid->config.headerHeight + row * grid->config.rowHeight;
}

// A rectangle of one colour, cut to the surface.
static void fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    if (w > 0 && h > 0) grFillRect(x, y, w, h, colour);
}

// Places the surface over the band from row top down and draws into it.
static void begin(const EpgGrid* grid, std::int32_t top) {
    srfMove(grid->surface, grid->config.x, top);
    srfBegin(grid->surface);
}

// Shows the columns x0 ... x1 - 1 of the band's first h rows, then draws
// into target again.
static void show(const EpgGrid* grid, std::int32_t x0, std::int32_t x1, std::int32_t h, Surface* target) {
    srfBegin(target);
    if (x1 > x0) srfShowRect(grid->surface, x0, grid->surface->y, x1 - x0, h);
}

// Moves the pen over code c as fntDrawString draws it, widening right to
// the last column the character paints.
static void advance(const Font* font, std::uint8_t c, std::int64_t* pen, std::int64_t* right) {
    const Image* glyph = font->glyphs[c];
    if (glyph != nullptr && *pen + glyph->width > *right) *right = *pen + glyph->width;
    *pen += font->widths[c];
    if (font->transparent != 1 && font->spacingImage != nullptr && *pen + font->spacingImage->width > *right)
        *right = *pen + font->spacingImage->width;
    *pen += font->spacing;
    if (*pen > *right) *right = *pen;
}

// The columns text takes as drawn from a pen at 0.
static std::int64_t extent(const Font* font, const char* text) {
    std::int64_t pen = 0, right = 0;
    for (const char* p = text; *p != '\0'; ++p) advance(font, static_cast<std::uint8_t>(*p), &pen, &right);
    return right;
}

// Writes into _cut the text, or its longest start (less trailing spaces)
// with the ellipsis, that takes at most room columns; false when not even
// the ellipsis fits.
static bool cutToFit(const Font* font, const char* text, std::int32_t room) {
    const std::int64_t ellipsis = extent(font, EPG_ELLIPSIS);
    std::int64_t pen = 0, right = 0;
    std::int32_t fit = -1;  // characters that fit before the ellipsis
    std::int32_t n = 0;
    bool whole = true;
    for (; text[n] != '\0' && n < EPG_TITLE_SIZE - 1; ++n) {
        if ((right > pen + ellipsis ? right : pen + ellipsis) <= room) fit = n;
        advance(font, static_cast<std::uint8_t>(text[n]), &pen, &right);
        if (right > room) {
            whole = false;
            break;
        }
    }
    if (whole) {
        for (std::int32_t k = 0; k <= n; ++k) _cut[k] = k < n ? text[k] : '\0';
        return true;
    }
    if (fit < 0) return false;
    while (fit > 0 && text[fit - 1] == ' ') --fit;
    std::int32_t k = 0;
    for (; k < fit; ++k) _cut[k] = text[k];
    for (const char* e = EPG_ELLIPSIS; *e != '\0'; ++e) _cut[k++] = *e;
    _cut[k] = '\0';
    // The check that holds whatever the font's widths: what is drawn fits.
    return extent(font, _cut) <= room;
}

// text cut to the columns left ... right - 1, centred in the rows top ... top + h - 1.
static void drawText(const EpgGrid* grid, const char* text, std::int32_t left, std::int32_t right,
                     std::int32_t top, std::int32_t h) {
    Font* font = grid->config.style.font;
    if (font == nullptr || text[0] == '\0' || right <= left || font->height > h) return;
    if (cutToFit(font, text, right - left)) fntDrawString(font, left, top + (h - font->height) / 2, _cut);
}

// The part of the present time's line in the columns x0 ... x1 - 1.
static void nowLine(const EpgGrid* grid, std::int32_t x0, std::int32_t x1, std::int32_t y, std::int32_t h) {
    const EpgConfig* c = &grid->config;
    if (grid->now < grid->windowStart || grid->now >= grid->windowStart + c->window) return;
    const std::int32_t line = col(grid, grid->now);
    const std::int32_t left = maxOf(line, x0);
    const std::int32_t right = minOf(minOf(line + EPG_NOW_LINE_W, c->x + c->width), x1);
    if (left < right) fill(left, y, right - left, h, c->style.now);
}

// Draws span as a cell of row into the surface (placed over the row) and
// stores the columns it covers in *x0 and *x1; false when it covers none.
static bool drawCell(const EpgGrid* grid, std::int32_t row, const EpgProgramme* span, bool onProgramme, bool hot,
                     std::int32_t* left0, std::int32_t* right1) {
    const EpgConfig* c = &grid->config;
    const std::int32_t s = maxOf(span->start, grid->windowStart);
    const std::int32_t e = minOf(span->end, grid->windowStart + c->window);
    if (s >= e) return false;
    const std::int32_t x0 = col(grid, s), x1 = col(grid, e);
    if (x1 <= x0) return false;
    *left0 = x0;
    *right1 = x1;
    const std::int32_t y = rowTop(grid, row), h = c->rowHeight;
    const EpgStyle* style = &c->style;
    fill(x0, y, x1 - x0 - 1, h - 1, hot ? style->current : onProgramme ? style->programme : style->free);
    fill(x1 - 1, y, 1, h, style->background);
    fill(x0, y + h - 1, x1 - x0 - 1, 1, style->background);
    if (onProgramme) {
        std::int32_t left = x0 + EPG_PAD, right = x1 - 1 - EPG_PAD;
        const Image* flag = span->flag;
        if (flag != nullptr && flag->height <= h - 1 && flag->width <= right - left) {
            grPutImage(right - flag->width, y + (h - 1 - flag->height) / 2, span->flag);
            right -= flag->width + EPG_PAD;
        }
        drawText(grid, span->title, left, right, y, h - 1);
    }
    nowLine(grid, x0, x1, y, h);
    return true;
}

void epgDrawCell(const EpgGrid* grid, std::int32_t row, const EpgProgramme* span, bool onProgramme, bool hot) {
    Surface* target = srfTarget();
    begin(grid, rowTop(grid, row));
    std::int32_t x0 = 0, x1 = 0;
    drawCell(grid, row, span, onProgramme, hot, &x0, &x1);
    show(grid, x0, x1, grid->config.rowHeight, target);
}

// Draws the cells of row that meet the minutes from ... to - 1 of the
// window into the surface (placed over the row), the current cell last, so
// that it shows whatever the entry function answered for the spans around
// it; stores the columns drawn in *x0 and *x1.
static void drawRow(const EpgGrid* grid, std::int32_t row, std::int32_t from, std::int32_t to, std::int32_t* x0,
                    std::int32_t* x1) {
    const EpgConfig* c = &grid->config;
    const std::int64_t channel = std::int64_t{grid->top} + row;
    *x0 = col(grid, from);
    *x1 = col(grid, to);
    if (channel >= c->channels) {
        fill(*x0, rowTop(grid, row), *x1 - *x0, c->rowHeight, c->style.background);
        return;
    }
    const auto ch = static_cast<std::int32_t>(channel);
    const bool currentRow = ch == grid->channel;
    const EpgProgramme* current = &grid->current;
    std::int32_t a = 0, b = 0;
    for (std::int32_t t = from; t < to; t = _scan.end) {
        const bool found = epgLookup(grid, ch, t, &_scan);
        // Spans after the first start where the one before ended.
        if (t != from && _scan.start < t) _scan.start = t;
        if ((!currentRow || _scan.start != current->start || _scan.end != current->end) &&
            drawCell(grid, row, &_scan, found, false, &a, &b)) {
            *x0 = minOf(*x0, a);
            *x1 = maxOf(*x1, b);
        }
    }
    if (currentRow && current->end > from && current->start < to &&
        drawCell(grid, row, current, grid->onProgramme, true, &a, &b)) {
        *x0 = minOf(*x0, a);
        *x1 = maxOf(*x1, b);
    }
}

// Draws row's name into the surface (placed over the row).
static void drawName(const EpgGrid* grid, std::int32_t row) {
    const EpgConfig* c = &grid->config;
    const std::int32_t y = rowTop(grid, row);
    const std::int64_t channel = std::int64_t{grid->top} + row;
    if (channel >= c->channels) {
        fill(c->x, y, c->nameWidth, c->rowHeight, c->style.background);
        return;
    }
    fill(c->x, y, c->nameWidth - 1, c->rowHeight - 1, c->style.names);
    fill(c->x + c->nameWidth - 1, y, 1, c->rowHeight, c->style.background);
    fill(c->x, y + c->rowHeight - 1, c->nameWidth - 1, 1, c->style.background);
    if (c->name == nullptr) return;
    _name[0] = '\0';
    c->name(c->context, static_cast<std::int32_t>(channel), _name);
    _name[EPG_NAME_SIZE - 1] = '\0';
    drawText(grid, _name, c->x + EPG_PAD, c->x + c->nameWidth - 1 - EPG_PAD, y, c->rowHeight - 1);
}

// "HH:MM" of the minute of the day time falls on.
static void clockText(std::int32_t time, char* text) {
    std::int32_t m = time % 1440;
    if (m < 0) m += 1440;
    text[0] = static_cast<char>('0' + m / 600);
    text[1] = static_cast<char>('0' + m / 60 % 10);
    text[2] = ':';
    text[3] = static_cast<char>('0' + m % 60 / 10);
    text[4] = static_cast<char>('0' + m % 10);
    text[5] = '\0';
}

// Draws the header's band, the time of every step in the window and the
// line into the surface (placed over the header), and shows it.
static void drawHeader(const EpgGrid* grid, Surface* target) {
    const EpgConfig* c = &grid->config;
    if (c->headerHeight == 0) return;
    begin(grid, c->y);
    fill(c->x, c->y, c->width, c->headerHeight, c->style.header);
    const std::int32_t end = grid->windowStart + c->window, right = c->x + c->width;
    const std::int32_t offset = grid->windowStart - c->dayStart;
    char text[6];
    for (std::int32_t t = grid->windowStart + (c->step - offset % c->step) % c->step; t < end; t += c->step) {
        clockText(t, text);
        drawText(grid, text, col(grid, t) + EPG_PAD, right, c->y, c->headerHeight);
        if (end - t <= c->step) break;  // t + step would pass the window, and perhaps 2^31
    }
    nowLine(grid, c->x + c->nameWidth, right, c->y, c->headerHeight);
    show(grid, c->x, right, c->headerHeight, target);
}

void epgDrawRows(const EpgGrid* grid, bool names, bool header) {
    Surface* target = srfTarget();
    if (header) drawHeader(grid, target);
    for (std::int32_t row = 0; row < grid->config.rows; ++row) {
        begin(grid, rowTop(grid, row));
        if (names && grid->config.nameWidth > 0) drawName(grid, row);
        std::int32_t x0 = 0, x1 = 0;
        drawRow(grid, row, grid->windowStart, grid->windowStart + grid->config.window, &x0, &x1);
        show(grid, names ? grid->config.x : x0, x1, grid->config.rowHeight, target);
    }
}

// The cells under the line at time (in the window): those that meet the
// minutes its columns cover.
static void redrawUnder(const EpgGrid* grid, std::int32_t time, Surface* target) {
    const EpgConfig* c = &grid->config;
    const std::int32_t end = grid->windowStart + c->window;
    if (time < grid->windowStart || time >= end) return;
    const std::int32_t area = c->width - c->nameWidth;
    const std::int32_t minutes = (EPG_NOW_LINE_W * c->window + area - 1) / area + 1;
    const std::int32_t to = end - time > minutes ? time + minutes : end;
    for (std::int32_t row = 0; row < c->rows; ++row) {
        begin(grid, rowTop(grid, row));
        std::int32_t x0 = 0, x1 = 0;
        drawRow(grid, row, time, to, &x0, &x1);
        show(grid, x0, x1, c->rowHeight, target);
    }
}

void epgDrawNowMoved(const EpgGrid* grid, std::int32_t before) {
    Surface* target = srfTarget();
    drawHeader(grid, target);
    redrawUnder(grid, before, target);
    redrawUnder(grid, grid->now, target);
}
