// lstcompose.cpp - the list view's composing of a box: the display's
// pixels grabbed where no opaque item covers them, the items that reach it
// drawn into the view's surface in the menu's order, and the box shown. In
// a step, rows that an unchanged opaque image cell settles (nothing drawn
// after it there, now or before) are neither drawn nor shown again.
//
// Call tree:
//   lstComposeBox -> srfInit, reaching, covered -> coveredRows -> solidFont, srfGrab,
//                    settle -> settled -> laterMeets (a step), srfBegin,
//                    drawItem -> grImageShows, grPutImage | drawText -> fntDrawString, srfEnd,
//                    srfShow | showAround -> srfShowRect (a step)
#include "lstdraw.h"

#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "srfprim.h"

// The fonts solidFont looked at in this step, and what it found: a step's
// view has a font per text column at most.
static const Font* _solid[LST_MAX_COLUMNS];
static std::int64_t _solidHeight[LST_MAX_COLUMNS];
static std::int32_t _solidCount;
// The rows near the tile being composed, after view->reach's items: as
// 2 * row + 1 when their items reach it now, 2 * row when only as last drawn.
static std::int32_t _nearCount;

static bool covered(const ListView* view, const GrRect* tile, std::int32_t n);
static bool coveredRows(const MenuItem* item, const GrRect* tile, std::int64_t* top, std::int64_t* bottom);
static bool solidFont(const Font* font, std::int64_t* height);
static std::int32_t reaching(ListView* view, const GrRect* tile);
static const MenuItem* itemAt(const ListView* view, std::int32_t index);
static void drawItem(const MenuItem* item, const GrRect* tile);
static std::int32_t settle(ListView* view, const GrRect* tile, std::int32_t n);
static bool inBand(const ListView* view, const GrRect* rect, const GrRect* tile, std::int32_t count);
static void showAround(ListView* view, const GrRect* tile, std::int32_t count);
static bool settled(const ListView* view, std::int32_t index, const GrRect* tile, LstBox* band);
static bool laterMeets(const ListView* view, std::int32_t row, std::int32_t column, const GrRect* band);
static void drawText(const MenuItem* item, std::int32_t left);

void lstComposeStart(void) { _solidCount = 0; }

// Composes the box (clipped to the screen) from the extents measured, in
// tiles as tall as the surface's memory holds at the box's width.
void lstComposeBox(ListView* view, LstBox box, bool step) {
    if (box.x0 < 0) box.x0 = 0;
    if (box.y0 < 0) box.y0 = 0;
    if (box.x1 > grGetScreenX()) box.x1 = grGetScreenX();
    if (box.y1 > grGetScreenY()) box.y1 = grGetScreenY();
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return;
    Surface* s = &view->surface;
    const auto width = static_cast<std::int32_t>(box.x1 - box.x0);
    const std::uint32_t perRow = sizeof(std::uint16_t*) + 2u * static_cast<std::uint32_t>((width + 1) & ~1);
    const auto most = static_cast<std::int64_t>(view->composeBytes / perRow);
    for (std::int64_t top = box.y0; top < box.y1; top += most) {
        const std::int64_t bottom = top + most < box.y1 ? top + most : box.y1;
        const GrRect tile{static_cast<std::int32_t>(box.x0), static_cast<std::int32_t>(top), width,
                          static_cast<std::int32_t>(bottom - top)};
        srfInit(s, tile.x, tile.y, tile.width, tile.height, view->composeMemory);
        const std::int32_t n = reaching(view, &tile);
        if (!covered(view, &tile, n)) srfGrab(s);
        const std::int32_t bands = step ? settle(view, &tile, n) : 0;
        srfBegin(s);
        for (std::int32_t k = 0; k < n; ++k)
            if (bands == 0 || !inBand(view, &view->rects[view->reach[k]], &tile, bands))
                drawItem(itemAt(view, view->reach[k]), &tile);
        srfEnd();
        if (bands == 0)
            srfShow(s);
        else
            showAround(view, &tile, bands);
    }
}

// True when items drawn in the tile cover all of it with pixels of their
// own (opaque ones reaching over its columns, in rows that together hold
// its rows), so that what the display held there cannot show: no need to
// grab it.
static bool covered(const ListView* view, const GrRect* tile, std::int32_t n) {
    auto* spans = static_cast<LstBox*>(view->spans);  // x0, x1 unused: the rows each item covers
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        std::int64_t top, bottom;
        if (!coveredRows(itemAt(view, view->reach[k]), tile, &top, &bottom)) continue;
        // In order of their tops.
        std::int32_t at = count++;
        for (; at > 0 && spans[at - 1].y0 > top; --at) spans[at] = spans[at - 1];
        spans[at] = LstBox{0, top, 0, bottom};
    }
    std::int64_t reached = tile->y;
    for (std::int32_t k = 0; k < count && spans[k].y0 <= reached; ++k)
        if (spans[k].y1 > reached) reached = spans[k].y1;
    return reached >= std::int64_t{tile->y} + tile->height;
}

// True when every image of the font is opaque and stands where
// fntDrawString's pen puts it, reaching to where the next one starts (glyphs
// as wide as their widths, the spacing image as wide as the spacing), so
// that a text's images cover it without a gap, in rows y ... y + *height -
// 1. Worked out once per font in a step.
static bool solidFont(const Font* font, std::int64_t* height) {
    for (std::int32_t k = 0; k < _solidCount; ++k) {
        if (_solid[k] != font) continue;
        *height = _solidHeight[k];
        return *height > 0;
    }
    const Image* spacing = font->spacingImage;
    std::int64_t h = 0;
    if (font->transparent == 0 && spacing != nullptr && spacing->transparent == 0 && spacing->width == font->spacing) {
        h = spacing->height;
        for (std::int32_t c = 0; c < 256 && h > 0; ++c) {
            const Image* glyph = font->glyphs[c];
            if (glyph == nullptr) continue;
            if (glyph->transparent != 0 || glyph->width != font->widths[c]) h = 0;
            if (glyph->height < h) h = glyph->height;
        }
    }
    if (_solidCount < LST_MAX_COLUMNS) {
        _solid[_solidCount] = font;
        _solidHeight[_solidCount++] = h;
    }
    *height = h;
    return h > 0;
}

// True when the item covers the tile's columns with pixels of its own, in
// the rows *top ... *bottom - 1 of the tile: an opaque image over them; a
// text in an opaque font whose images, side by side, reach over them.
static bool coveredRows(const MenuItem* item, const GrRect* tile, std::int64_t* top, std::int64_t* bottom) {
    if (item->state == 0 || item->content == nullptr) return false;
    const std::int64_t left = tile->x, right = std::int64_t{tile->x} + tile->width;
    std::int64_t height = 0;
    if (item->contentKind == MENU_CONTENT_IMAGE) {
        const auto* image = static_cast<const Image*>(item->content);
        if (image->transparent != 0 || item->x > left || std::int64_t{item->x} + image->width < right) return false;
        height = image->height;
    } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
        const auto* font = static_cast<const Font*>(item->content);
        if (!solidFont(font, &height)) return false;
        // Every image starts where the one before ended, so they cover
        // from the item's column to the pen.
        std::int64_t pen = item->x;
        if (pen > left) return false;
        const std::int64_t step = font->spacing;
        for (const char* p = item->text; *p != '\0' && pen < right; ++p) {
            const auto c = static_cast<std::uint8_t>(*p);
            if (font->glyphs[c] == nullptr) return false;
            pen += font->widths[c] + step;
        }
        if (pen < right) return false;
    } else {
        return false;
    }
    *top = item->y > tile->y ? item->y : tile->y;
    const std::int64_t end = std::int64_t{item->y} + height, tileEnd = std::int64_t{tile->y} + tile->height;
    *bottom = end < tileEnd ? end : tileEnd;
    return *top < *bottom;
}

// The items that reach the tile, in view->reach as row * (2 + columns) +
// item (cold bar, hot bar, cells), in the order the menu draws them: the
// bars (layer 0), then the cells (layer 1), row after row. Items that do not
// reach it draw nothing there, so drawing these leaves in it what the whole
// menu's drawing would. Yields their number.
static std::int32_t reaching(ListView* view, const GrRect* tile) {
    const GrRect* now = view->extents + view->rows;
    const std::int32_t perRow = 2 + view->columns;
    std::int32_t* near = view->reach + view->rows * perRow;
    _nearCount = 0;
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const bool reaches = lstMeets(&now[r], tile);
        if (reaches || lstMeets(&view->extents[r], tile)) near[_nearCount++] = 2 * r + (reaches ? 1 : 0);
    }
    std::int32_t n = 0;
    for (std::int32_t k = 0; k < _nearCount; ++k) {
        if ((near[k] & 1) == 0) continue;
        const std::int32_t r = near[k] >> 1;
        const GrRect* rects = &view->rects[r * perRow];
        if (lstMeets(&rects[0], tile)) view->reach[n++] = r * perRow;
        if (lstMeets(&rects[1], tile)) view->reach[n++] = r * perRow + 1;
    }
    for (std::int32_t k = 0; k < _nearCount; ++k) {
        if ((near[k] & 1) == 0) continue;
        const std::int32_t r = near[k] >> 1;
        const GrRect* rects = &view->rects[r * perRow];
        for (std::int32_t c = 0; c < view->columns; ++c)
            if (lstMeets(&rects[2 + c], tile)) view->reach[n++] = r * perRow + 2 + c;
    }
    return n;
}

// The item of index row * (2 + columns) + item.
static const MenuItem* itemAt(const ListView* view, std::int32_t index) {
    const std::int32_t perRow = 2 + view->columns, r = index / perRow, k = index % perRow;
    return k == 0 ? view->bars[r] : k == 1 ? view->bars[r]->next : view->cells[r * view->columns + k - 2];
}

// Notes in view->spans the bands of the tile's rows an unchanged opaque
// image cell covers with nothing drawn after it, now or when last drawn (x0
// and x1 unused), in order of their tops: the display still shows those
// pixels as the view left them, so they are neither drawn nor shown again.
// They do not overlap (one after another would meet it). Yields their number.
static std::int32_t settle(ListView* view, const GrRect* tile, std::int32_t n) {
    auto* bands = static_cast<LstBox*>(view->spans);
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        LstBox band;
        if (!settled(view, view->reach[k], tile, &band)) continue;
        std::int32_t at = count++;
        for (; at > 0 && bands[at - 1].y0 > band.y0; --at) bands[at] = bands[at - 1];
        bands[at] = band;
    }
    return count;
}

// True when what the item covers (rect) lies, within the tile, in one of
// the settled bands: it draws nothing that shows.
static bool inBand(const ListView* view, const GrRect* rect, const GrRect* tile, std::int32_t count) {
    const auto* bands = static_cast<const LstBox*>(view->spans);
    const std::int64_t top = rect->y > tile->y ? rect->y : tile->y;
    const std::int64_t end = std::int64_t{rect->y} + rect->height, tileEnd = std::int64_t{tile->y} + tile->height;
    const std::int64_t bottom = end < tileEnd ? end : tileEnd;
    for (std::int32_t k = 0; k < count; ++k)
        if (bands[k].y0 <= top && bottom <= bands[k].y1) return true;
    return false;
}

// Shows the tile but its settled bands.
static void showAround(ListView* view, const GrRect* tile, std::int32_t count) {
    const auto* bands = static_cast<const LstBox*>(view->spans);
    std::int64_t y = tile->y;
    for (std::int32_t k = 0; k < count; ++k) {
        if (bands[k].y0 > y)
            srfShowRect(&view->surface, tile->x, static_cast<std::int32_t>(y), tile->width,
                        static_cast<std::int32_t>(bands[k].y0 - y));
        y = bands[k].y1;
    }
    const std::int64_t bottom = std::int64_t{tile->y} + tile->height;
    if (bottom > y)
        srfShowRect(&view->surface, tile->x, static_cast<std::int32_t>(y), tile->width, static_cast<std::int32_t>(bottom - y));
}

// True when the item of index row * (2 + columns) + item is an image cell
// drawn as last drawn, not moved in this step, opaque over the tile's
// columns, and no cell after it reaches the rows of the tile it covers
// (*band, x0 and x1 unused), now or as last drawn: its pixels there are what
// the display shows.
static bool settled(const ListView* view, std::int32_t index, const GrRect* tile, LstBox* band) {
    const std::int32_t perRow = 2 + view->columns, row = index / perRow, column = index % perRow - 2;
    if (column < 0 || view->moved[row] != 0) return false;
    const MenuItem* cell = view->cells[row * view->columns + column];
    if (cell->state == 0 || cell->contentKind != MENU_CONTENT_IMAGE || cell->content == nullptr ||
        cell->content != view->shownCells[row * view->columns + column].content)
        return false;
    const auto* image = static_cast<const Image*>(cell->content);
    if (image->transparent != 0 || cell->x > tile->x ||
        std::int64_t{cell->x} + image->width < std::int64_t{tile->x} + tile->width)
        return false;
    const std::int64_t top = cell->y > tile->y ? cell->y : tile->y;
    const std::int64_t end = std::int64_t{cell->y} + image->height, tileEnd = std::int64_t{tile->y} + tile->height;
    const std::int64_t bottom = end < tileEnd ? end : tileEnd;
    if (top >= bottom) return false;
    const GrRect rows{tile->x, static_cast<std::int32_t>(top), tile->width, static_cast<std::int32_t>(bottom - top)};
    if (laterMeets(view, row, column, &rows)) return false;
    *band = LstBox{0, top, 0, bottom};
    return true;
}

// True when a cell drawn after the given one (later in its row, or in a
// later row) reaches the band as it covers now or covered when last drawn.
static bool laterMeets(const ListView* view, std::int32_t row, std::int32_t column, const GrRect* band) {
    const std::int32_t perRow = 2 + view->columns;
    const std::int32_t* near = view->reach + view->rows * perRow;
    // Only the rows near the tile can reach the band within it.
    for (std::int32_t k = 0; k < _nearCount; ++k) {
        const std::int32_t r = near[k] >> 1;
        if (r < row) continue;
        if (!lstMeets(&view->extents[r], band) && !lstMeets(&view->extents[view->rows + r], band)) continue;
        for (std::int32_t c = r == row ? column + 1 : 0; c < view->columns; ++c)
            if (lstMeets(&view->rects[r * perRow + 2 + c], band) ||
                lstMeets(&view->shownCells[r * view->columns + c].rect, band))
                return true;
    }
    return false;
}

// As menuDrawMenu draws one item, into the tile.
static void drawItem(const MenuItem* item, const GrRect* tile) {
    if (item->state == 0 || item->content == nullptr) return;
    if (item->contentKind == MENU_CONTENT_IMAGE) {
        auto* image = static_cast<Image*>(item->content);
        if (grImageShows(item->x, item->y, image)) grPutImage(item->x, item->y, image);
    } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
        drawText(item, tile->x);
    }
}

// As fntDrawString draws the item's text, from its first character with
// an image reaching past column left (>= 0): the images of those before it
// end left of the tile, which clips them away whole, so that a changed last
// digit is not walked to through the whole text once more per tile. The pen
// moves as fntDrawString's does, with 32-bit wrap-around; an image ending
// at or before left starts before it, so left - width cannot overflow.
static void drawText(const MenuItem* item, std::int32_t left) {
    auto* font = static_cast<Font*>(item->content);
    const Image* spacing = font->transparent != 1 ? font->spacingImage : nullptr;
    // The last pen a spacing image ends left of the tile at.
    const std::int32_t spacingLast = spacing != nullptr && spacing->width > 0 ? left - spacing->width : INT32_MAX;
    auto pen = static_cast<std::uint32_t>(item->x);
    const char* p = item->text;
    for (; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        const Image* glyph = font->glyphs[c];
        if (glyph != nullptr && glyph->width > 0 && static_cast<std::int32_t>(pen) > left - glyph->width) break;
        const std::uint32_t after = pen + static_cast<std::uint32_t>(font->widths[c]);
        if (static_cast<std::int32_t>(after) > spacingLast) break;
        pen = after + static_cast<std::uint32_t>(font->spacing);
    }
    fntDrawString(font, static_cast<std::int32_t>(pen), item->y, p);
}
