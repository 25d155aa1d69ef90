// lstdraw.cpp - the list view's drawing: what a step changed, composed
// off-screen and shown in one go.
//
// Call tree:
//   lstDrawList, lstDrawStep -> setStates -> menuAllStateInit, menuSetState
//                            -> composeRows / composeRect -> srfGrabRect, srfBeginRect, drawRowsIn, srfShowRect
//   drawRowsIn -> grImageShows, grPutImage | fntDrawString (the menu's own drawing, row by row)
//
// A full drawing of the view is its menu's: every bar, then every cell,
// each over what the display held. A rectangle is composed as that drawing
// leaves it: the display's pixels grabbed into the surface, the items that
// reach the rectangle drawn into it clipped to it, in the menu's order, and
// the rectangle shown. Pixels no item reaches are left as they are, and a
// drawing of an item over itself changes nothing, so a step composes only
// what holds items that changed: the two looks of each of the two bars a
// cursor move swaps; after a move of the window, every row. The display must still show
// what the view left there: one pixel per row is checked, and any
// difference draws every row.
#include "lstdraw.h"

#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "srfprim.h"
#include "tap.h"

// The surface a rectangle is composed in: the screen's width, and as many
// rows as a row is high (LST_TILE_ROWS when rows overlap or go upward, or
// stand taller than that), so that a row band is composed at once.
static constexpr std::int32_t LST_TILE_ROWS = 32;
static constexpr std::int32_t LST_TILE_MAX_ROWS = 64;

static std::int32_t tileRows(std::int32_t rowHeight);
static void setStates(ListView* view);
static void drawDirect(ListView* view);
static void measureRows(ListView* view);
static void itemExtent(const MenuItem* item, std::int64_t* box);
static void addToBox(std::int64_t* box, std::int64_t x, std::int64_t y, const Image* image);
static void composeRows(ListView* view);
static void composeRect(ListView* view, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
static void drawRowsIn(ListView* view, const GrRect* tile);
static void drawItem(const MenuItem* item);
static bool disturbed(const ListView* view);
static void noteDrawn(ListView* view);
static bool meets(const GrRect* a, const GrRect* b);

std::uint64_t lstDrawBytes(std::int32_t rows, std::int32_t rowHeight) {
    const std::uint32_t surface = srfBytes(TAP_SCREEN_WIDTH, tileRows(rowHeight));
    const std::uint64_t perRow = sizeof(MenuItem*) + sizeof(GrRect) + sizeof(std::int32_t);
    return std::uint64_t{static_cast<std::uint32_t>(rows)} * perRow + surface;
}

// Bars first (aligned for pointers as the block is), the surface (its row
// table likewise, its size a multiple of 4), then the 32-bit tables.
void lstDrawInit(ListView* view, std::int32_t rowHeight, void* memory) {
    auto* bytes = static_cast<std::uint8_t*>(memory);
    view->bars = reinterpret_cast<MenuItem**>(bytes);
    bytes += static_cast<std::uint32_t>(view->rows) * sizeof(MenuItem*);
    const std::int32_t tile = tileRows(rowHeight);
    srfInit(&view->surface, 0, 0, TAP_SCREEN_WIDTH, tile, bytes);
    bytes += srfBytes(TAP_SCREEN_WIDTH, tile);
    view->extents = reinterpret_cast<GrRect*>(bytes);
    bytes += static_cast<std::uint32_t>(view->rows) * sizeof(GrRect);
    view->samples = reinterpret_cast<std::int32_t*>(bytes);
    view->drawn = 0;
    view->drawnTop = 0;
    view->drawnCurrent = -1;
}

void lstDrawForget(ListView* view) { view->drawn = 0; }

void lstDrawList(ListView* view) {
    setStates(view);
    if (srfTarget() != nullptr) {
        drawDirect(view);
        return;
    }
    composeRows(view);
    noteDrawn(view);
}

void lstDrawStep(ListView* view) {
    setStates(view);
    if (srfTarget() != nullptr) {
        drawDirect(view);
        return;
    }
    if (view->drawn == 0 || view->top != view->drawnTop || disturbed(view)) {
        composeRows(view);
    } else if (view->current != view->drawnCurrent) {
        // The two bars swap looks. What changes lies within the two looks:
        // the one now shown, and the one shown before where other rows'
        // items drawn before it show again.
        measureRows(view);
        const std::int32_t changed[2] = {view->drawnCurrent - view->top, view->current - view->top};
        for (std::int32_t row : changed) {
            if (row < 0 || row >= view->rows) continue;
            const MenuItem* cold = view->bars[row];
            if (cold->content == cold->next->content) continue;
            std::int64_t box[4], other[4];
            itemExtent(cold, box);
            itemExtent(cold->next, other);
            if (other[0] < box[0]) box[0] = other[0];
            if (other[1] < box[1]) box[1] = other[1];
            if (other[2] > box[2]) box[2] = other[2];
            if (other[3] > box[3]) box[3] = other[3];
            composeRect(view, box[0], box[1], box[2], box[3]);
        }
    }
    noteDrawn(view);
}

static std::int32_t tileRows(std::int32_t rowHeight) {
    return rowHeight >= 1 && rowHeight <= LST_TILE_MAX_ROWS ? rowHeight : LST_TILE_ROWS;
}

// The looks as the menu shows them: every bar cold but the current entry's hot.
static void setStates(ListView* view) {
    menuAllStateInit(view->menu);
    if (view->current != -1) {
        const std::int32_t row = view->current - view->top;
        menuSetState(view->menu, view->columns > 0 ? 2 * row : row, MENU_TRIGGER_HOT);
    }
}

// Into a surface nothing can be seen half-drawn: the menu draws there, and
// the display keeps nothing a step could rely on.
static void drawDirect(ListView* view) {
    menuDrawMenu(view->menu);
    view->drawn = 0;
}

// Each row's extent: the union of what its shown items cover, clipped to the screen.
static void measureRows(ListView* view) {
    const std::int64_t sx = grGetScreenX(), sy = grGetScreenY();
    for (std::int32_t r = 0; r < view->rows; ++r) {
        std::int64_t row[4] = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        const MenuItem* cold = view->bars[r];
        const MenuItem* items[2 + LST_MAX_COLUMNS] = {cold, cold->next};
        std::int32_t n = 2;
        for (std::int32_t c = 0; c < view->columns; ++c) items[n++] = view->cells[r * view->columns + c];
        for (std::int32_t k = 0; k < n; ++k) {
            std::int64_t box[4];
            if (items[k]->state == 0) continue;
            itemExtent(items[k], box);
            if (box[0] >= box[2] || box[1] >= box[3]) continue;
            if (box[0] < row[0]) row[0] = box[0];
            if (box[1] < row[1]) row[1] = box[1];
            if (box[2] > row[2]) row[2] = box[2];
            if (box[3] > row[3]) row[3] = box[3];
        }
        const std::int64_t x0 = row[0] < 0 ? 0 : row[0], y0 = row[1] < 0 ? 0 : row[1];
        const std::int64_t x1 = row[2] > sx ? sx : row[2], y1 = row[3] > sy ? sy : row[3];
        GrRect* e = &view->extents[r];
        if (x0 >= x1 || y0 >= y1) {
            *e = GrRect{0, 0, 0, 0};
        } else {
            *e = GrRect{static_cast<std::int32_t>(x0), static_cast<std::int32_t>(y0), static_cast<std::int32_t>(x1 - x0),
                        static_cast<std::int32_t>(y1 - y0)};
        }
    }
}

// What a drawing of the item covers: columns box[0] ... box[2] - 1 and rows
// box[1] ... box[3] - 1; empty when it draws nothing. A text covers its
// images as fntDrawString puts them, the pen moving with 32-bit wrap-around.
static void itemExtent(const MenuItem* item, std::int64_t* box) {
    box[0] = box[1] = INT64_MAX;
    box[2] = box[3] = INT64_MIN;
    if (item->content == nullptr) return;
    if (item->contentKind == MENU_CONTENT_IMAGE) {
        addToBox(box, item->x, item->y, static_cast<const Image*>(item->content));
    } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
        const auto* font = static_cast<const Font*>(item->content);
        const bool spaced = font->transparent != 1;
        auto pen = static_cast<std::uint32_t>(item->x);
        for (const char* p = item->text; *p != '\0'; ++p) {
            const auto c = static_cast<std::uint8_t>(*p);
            addToBox(box, static_cast<std::int32_t>(pen), item->y, font->glyphs[c]);
            pen += static_cast<std::uint32_t>(font->widths[c]);
            if (spaced) addToBox(box, static_cast<std::int32_t>(pen), item->y, font->spacingImage);
            pen += static_cast<std::uint32_t>(font->spacing);
        }
    }
}

// Grows box to hold the image put at (x, y); an image without pixels adds nothing.
static void addToBox(std::int64_t* box, std::int64_t x, std::int64_t y, const Image* image) {
    if (image == nullptr || image->width <= 0 || image->height <= 0) return;
    if (x < box[0]) box[0] = x;
    if (y < box[1]) box[1] = y;
    if (x + image->width > box[2]) box[2] = x + image->width;
    if (y + image->height > box[3]) box[3] = y + image->height;
}

// Every row composed, in bands a row high where rows stand apart downward
// (so a band holds one row's items and what others reach into it), else in
// bands of the surface's height.
static void composeRows(ListView* view) {
    measureRows(view);
    std::int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const GrRect* e = &view->extents[r];
        if (e->width == 0) continue;
        if (e->x < x0) x0 = e->x;
        if (e->y < y0) y0 = e->y;
        if (e->x + e->width > x1) x1 = e->x + e->width;
        if (e->y + e->height > y1) y1 = e->y + e->height;
    }
    if (x0 >= x1) return;
    const std::int32_t band = view->surface.height;
    // Band edges on the rows' tops: the first row's top plus multiples of the band.
    const std::int64_t first = view->bars[0]->y;
    std::int64_t top = first + ((y0 - first) / band) * band;
    if (top > y0) top -= band;
    for (; top < y1; top += band) composeRect(view, x0, top < y0 ? y0 : top, x1, top + band > y1 ? y1 : top + band);
}

// Composes the display rectangle x0 ... x1 - 1, y0 ... y1 - 1 (clipped to
// the screen) from the extents measured, a surface's worth at a time.
static void composeRect(ListView* view, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > grGetScreenX()) x1 = grGetScreenX();
    if (y1 > grGetScreenY()) y1 = grGetScreenY();
    Surface* s = &view->surface;
    for (std::int64_t top = y0; top < y1; top += s->height) {
        for (std::int64_t left = x0; left < x1; left += s->width) {
            const std::int64_t right = left + s->width < x1 ? left + s->width : x1;
            const std::int64_t bottom = top + s->height < y1 ? top + s->height : y1;
            const GrRect tile{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                              static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
            srfMove(s, tile.x, tile.y);
            srfGrabRect(s, tile.x, tile.y, tile.width, tile.height);
            srfBeginRect(s, tile.x, tile.y, tile.width, tile.height);
            drawRowsIn(view, &tile);
            srfEnd();
            srfShowRect(s, tile.x, tile.y, tile.width, tile.height);
        }
    }
}

// The menu's drawing of the rows that reach the tile: their bars (layer 0),
// then their cells (layer 1), each row in order. Rows that do not reach it
// draw nothing there, so this leaves in it what the whole menu's would.
static void drawRowsIn(ListView* view, const GrRect* tile) {
    for (std::int32_t r = 0; r < view->rows; ++r) {
        if (!meets(&view->extents[r], tile)) continue;
        drawItem(view->bars[r]);
        drawItem(view->bars[r]->next);
    }
    for (std::int32_t r = 0; r < view->rows; ++r) {
        if (!meets(&view->extents[r], tile)) continue;
        for (std::int32_t c = 0; c < view->columns; ++c) drawItem(view->cells[r * view->columns + c]);
    }
}

// As menuDrawMenu draws one item.
static void drawItem(const MenuItem* item) {
    if (item->state == 0 || item->content == nullptr) return;
    if (item->contentKind == MENU_CONTENT_IMAGE) {
        auto* image = static_cast<Image*>(item->content);
        if (grImageShows(item->x, item->y, image)) grPutImage(item->x, item->y, image);
    } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
        fntDrawString(static_cast<Font*>(item->content), item->x, item->y, item->text);
    }
}

// True when a row's corner no longer shows the pixel the view left there.
static bool disturbed(const ListView* view) {
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const MenuItem* bar = view->bars[r];
        if (view->samples[r] != -1 && grGetPixel(bar->x, bar->y) != view->samples[r]) return true;
    }
    return false;
}

static void noteDrawn(ListView* view) {
    const std::uint32_t sx = static_cast<std::uint32_t>(grGetScreenX()), sy = static_cast<std::uint32_t>(grGetScreenY());
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const MenuItem* bar = view->bars[r];
        const bool on = static_cast<std::uint32_t>(bar->x) < sx && static_cast<std::uint32_t>(bar->y) < sy;
        view->samples[r] = on ? grGetPixel(bar->x, bar->y) : -1;
    }
    view->drawn = 1;
    view->drawnTop = view->top;
    view->drawnCurrent = view->current;
}

static bool meets(const GrRect* a, const GrRect* b) {
    return a->width > 0 && b->width > 0 && a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}
