// lstdraw.cpp - the list view's drawing: what a step changed, composed
// off-screen and shown in one go.
//
// Call tree:
//   lstDrawList, lstDrawStep -> setStates -> menuAllStateInit, menuSetState
//                            -> measureRows, moveRows -> grMoveRect
//                            -> collectChanges, addDirty -> lstComposeBox (lstcompose.cpp)
//
// A whole drawing of the view is its menu's: every bar, then every cell,
// each over what the display held. A rectangle is composed as that drawing
// leaves it: the display's pixels grabbed into the surface, the items that
// reach the rectangle drawn into it clipped to it, in the menu's order, and
// the rectangle shown. Whatever rectangles are composed, and in whatever
// order, the display ends as after the whole drawing: a pixel no item
// reaches keeps its value, and drawing the same items again over a pixel
// already composed changes nothing. So a step composes only what holds
// items that changed since the view last drew: the two looks of a bar that
// changed, the old and new part of a text from its first changed character
// on, an image cell that changed. After a scroll, a row whose contents stood
// one row (or a few) away is first moved there, when an opaque bar holds
// all of it and nothing else reaches it. The display must still show what
// the view left: one pixel per row is checked, and any difference draws
// every row.
#include "lstdraw.h"
#include "lstboxes.h"

#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "srfprim.h"
#include "tap.h"

// The surface a rectangle is composed in: the screen's width, and twice as
// many rows as a row is high, at least LST_TILE_ROWS and at most
// LST_TILE_MAX_ROWS, so that a row and what reaches beyond it (a text
// taller than its row) are composed at once.
static constexpr std::int32_t LST_TILE_ROWS = 32;
static constexpr std::int32_t LST_TILE_MAX_ROWS = 64;

// The opened screen's size, taken when a step measures its rows.
static std::int64_t _screenWidth;
static std::int64_t _screenHeight;

static std::int32_t tileRows(std::int32_t rowHeight);
static void setStates(ListView* view);
static const MenuItem* shownBar(const ListView* view, std::int32_t row);
static void measureRows(ListView* view);
static GrRect onScreen(LstBox box);
static void moveRows(ListView* view);
static bool movable(const ListView* view, std::int32_t row, std::int32_t from);
static void collectChanges(ListView* view, std::int32_t row);
static void addDirty(ListView* view, const LstBox* box);
static bool disturbed(const ListView* view);
static void noteDrawn(ListView* view);

std::uint64_t lstDrawBytes(std::int32_t rows, std::int32_t columns, std::int32_t rowHeight) {
    const std::uint64_t n = static_cast<std::uint32_t>(rows);
    const std::uint64_t perRow =
        2 * sizeof(MenuItem*) + 3 * sizeof(LstBox) + 4 * sizeof(GrRect) + 4 * sizeof(std::int32_t) + 1;
    const std::uint64_t perCell = sizeof(ListShownCell) + 4 * sizeof(LstBox) + sizeof(GrRect) + sizeof(std::int32_t);
    return n * perRow + n * static_cast<std::uint32_t>(columns) * perCell + srfBytes(TAP_SCREEN_WIDTH, tileRows(rowHeight));
}

// The tables of pointers first (aligned as the block is), then the
// surface (its row table likewise, its size a multiple of 4), then the
// 32-bit tables and the bytes.
void lstDrawInit(ListView* view, std::int32_t rowHeight, void* memory) {
    const auto rows = static_cast<std::uint32_t>(view->rows);
    auto* bytes = static_cast<std::uint8_t*>(memory);
    view->bars = reinterpret_cast<MenuItem**>(bytes);
    bytes += rows * sizeof(MenuItem*);
    view->shownBars = reinterpret_cast<const void**>(bytes);
    bytes += rows * sizeof(void*);
    view->shownCells = reinterpret_cast<ListShownCell*>(bytes);
    bytes += rows * static_cast<std::uint32_t>(view->columns) * sizeof(ListShownCell);
    view->dirty = bytes;
    bytes += rows * (1 + static_cast<std::uint32_t>(view->columns)) * sizeof(LstBox);
    view->changes = bytes;
    bytes += rows * static_cast<std::uint32_t>(view->columns) * sizeof(LstBox);
    view->spans = bytes;
    bytes += rows * (2 + static_cast<std::uint32_t>(view->columns)) * sizeof(LstBox);
    view->composeMemory = bytes;
    view->composeBytes = srfBytes(TAP_SCREEN_WIDTH, tileRows(rowHeight));
    srfInit(&view->surface, 0, 0, TAP_SCREEN_WIDTH, tileRows(rowHeight), bytes);
    bytes += view->composeBytes;
    view->extents = reinterpret_cast<GrRect*>(bytes);
    bytes += 2 * rows * sizeof(GrRect);
    view->rects = reinterpret_cast<GrRect*>(bytes);
    bytes += rows * (2 + static_cast<std::uint32_t>(view->columns)) * sizeof(GrRect);
    view->samples = reinterpret_cast<std::int32_t*>(bytes);
    bytes += rows * sizeof(std::int32_t);
    view->reach = reinterpret_cast<std::int32_t*>(bytes);
    bytes += rows * (3 + static_cast<std::uint32_t>(view->columns)) * sizeof(std::int32_t);
    view->moved = bytes;
    view->drawn = 0;
    view->drawnTop = 0;
    view->drawnCurrent = -1;
}

void lstDrawForget(ListView* view) { view->drawn = 0; }

void lstDrawList(ListView* view) {
    lstComposeStart();
    setStates(view);
    if (srfTarget() != nullptr) {
        // Into a surface nothing shows half-drawn, and the display keeps
        // nothing a step could rely on.
        menuDrawMenu(view->menu);
        view->drawn = 0;
        return;
    }
    // The rows' extents together, in tiles as tall as the surface holds: a
    // text that reaches into the next row is drawn in one tile, mostly.
    measureRows(view);
    LstBox all = emptyBox();
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const LstBox row = boxOf(&view->extents[view->rows + r]);
        growBox(&all, &row);
    }
    lstComposeBox(view, all, false);
    noteDrawn(view);
}

void lstDrawStep(ListView* view) {
    lstComposeStart();
    if (srfTarget() != nullptr || view->drawn == 0 || disturbed(view)) {
        lstDrawList(view);
        return;
    }
    setStates(view);
    measureRows(view);
    for (std::int32_t r = 0; r < view->rows; ++r) view->moved[r] = 0;
    moveRows(view);
    view->dirtyCount = 0;
    for (std::int32_t r = 0; r < view->rows; ++r)
        if (view->moved[r] == 0) collectChanges(view, r);
    const auto* dirty = static_cast<const LstBox*>(view->dirty);
    for (std::int32_t k = 0; k < view->dirtyCount; ++k) lstComposeBox(view, dirty[k], true);
    noteDrawn(view);
}

static std::int32_t tileRows(std::int32_t rowHeight) {
    const std::int64_t rows = 2 * std::int64_t{rowHeight < 0 ? -std::int64_t{rowHeight} : rowHeight};
    return rows < LST_TILE_ROWS ? LST_TILE_ROWS : rows > LST_TILE_MAX_ROWS ? LST_TILE_MAX_ROWS : static_cast<std::int32_t>(rows);
}

// The looks as the menu shows them: every bar cold but the current entry's hot.
static void setStates(ListView* view) {
    menuAllStateInit(view->menu);
    if (view->current != -1) {
        const std::int32_t row = view->current - view->top;
        menuSetState(view->menu, view->columns > 0 ? 2 * row : row, MENU_TRIGGER_HOT);
    }
}

// The bar item a row shows now.
static const MenuItem* shownBar(const ListView* view, std::int32_t row) {
    const MenuItem* cold = view->bars[row];
    return cold->state != 0 ? cold : cold->next;
}

// What each item covers now, clipped to the screen, and each row's extent,
// after those as last drawn: the union of its items'. Of each cell, what
// changed since it was last drawn: the box it covered and covers, of a text
// from its first changed character on. A cell drawn as it was last covers
// what it covered then; a text changed from a character on, at most that
// and what its new end covers.
static void measureRows(ListView* view) {
    _screenWidth = grGetScreenX();
    _screenHeight = grGetScreenY();
    const std::int32_t perRow = 2 + view->columns;
    auto* changes = static_cast<LstBox*>(view->changes);
    for (std::int32_t r = 0; r < view->rows; ++r) {
        GrRect* rects = &view->rects[r * perRow];
        rects[0] = onScreen(itemBox(view->bars[r]));
        rects[1] = onScreen(itemBox(view->bars[r]->next));
        for (std::int32_t c = 0; c < view->columns; ++c) {
            const MenuItem* cell = view->cells[r * view->columns + c];
            const ListShownCell* was = &view->shownCells[r * view->columns + c];
            LstBox* change = &changes[r * view->columns + c];
            *change = emptyBox();
            const LstBox wasBox = boxOf(&was->rect);
            if (view->drawn == 0 || cell->content != was->content) {
                const LstBox now = itemBox(cell);
                rects[2 + c] = onScreen(now);
                if (view->drawn == 0) continue;
                *change = cell->contentKind == MENU_CONTENT_IMAGE ? imageBox(cell, was->content) : wasBox;
                growBox(change, &now);
                continue;
            }
            rects[2 + c] = was->rect;
            if (cell->contentKind != MENU_CONTENT_TEXT || cell->content == nullptr || cell->text == nullptr) continue;
            std::int32_t from = 0;
            while (cell->text[from] != '\0' && cell->text[from] == was->text[from]) ++from;
            if (cell->text[from] == '\0' && was->text[from] == '\0') continue;
            LstBox now;
            suffixBoxes(cell, static_cast<const Font*>(cell->content), was->text, cell->text, from, change, &now);
            growBox(change, &now);
            LstBox grown = wasBox;
            growBox(&grown, &now);
            rects[2 + c] = onScreen(grown);
        }
        view->extents[view->rows + r] = onScreen(unionOf(rects, perRow));
    }
}

// The part of the box on the screen; width 0 when none.
static GrRect onScreen(LstBox box) {
    if (box.x0 < 0) box.x0 = 0;
    if (box.y0 < 0) box.y0 = 0;
    if (box.x1 > _screenWidth) box.x1 = _screenWidth;
    if (box.y1 > _screenHeight) box.y1 = _screenHeight;
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return GrRect{0, 0, 0, 0};
    return GrRect{static_cast<std::int32_t>(box.x0), static_cast<std::int32_t>(box.y0),
                  static_cast<std::int32_t>(box.x1 - box.x0), static_cast<std::int32_t>(box.y1 - box.y0)};
}

// After a scroll by d rows, row r shows what row r + d showed: each such
// row that can be is moved, in the order that moves a row before another
// is moved over it.
static void moveRows(ListView* view) {
    const std::int64_t d = std::int64_t{view->top} - view->drawnTop;
    if (d == 0 || d >= view->rows || -d >= view->rows) return;
    const std::int32_t step = d > 0 ? 1 : -1;
    for (std::int32_t r = d > 0 ? 0 : view->rows - 1; r >= 0 && r < view->rows; r += step) {
        const auto from = static_cast<std::int32_t>(r + d);
        if (from < 0 || from >= view->rows || !movable(view, r, from)) continue;
        const MenuItem* bar = shownBar(view, r);
        const auto* image = static_cast<const Image*>(bar->content);
        grMoveRect(bar->x, view->bars[from]->y, image->width, image->height, bar->y);
        view->moved[r] = 1;
    }
}

// True when row row now shows what row from showed as last drawn, within
// an opaque bar wholly on the screen that holds every item of both, in
// both no other row's items reach, at the same column.
static bool movable(const ListView* view, std::int32_t row, std::int32_t from) {
    const MenuItem* bar = shownBar(view, row);
    if (bar->content == nullptr || bar->content != view->shownBars[from]) return false;
    const auto* image = static_cast<const Image*>(bar->content);
    if (image->transparent != 0) return false;
    // The places first: where the bars do not hold the rows, no texts are compared.
    const std::int64_t sx = grGetScreenX(), sy = grGetScreenY();
    const MenuItem* fromBar = view->bars[from];
    const LstBox to{bar->x, bar->y, std::int64_t{bar->x} + image->width, std::int64_t{bar->y} + image->height};
    const LstBox source{fromBar->x, fromBar->y, std::int64_t{fromBar->x} + image->width,
                        std::int64_t{fromBar->y} + image->height};
    if (fromBar->x != bar->x || to.x0 < 0 || to.y0 < 0 || to.x1 > sx || to.y1 > sy || source.y0 < 0 || source.y1 > sy)
        return false;
    if (!within(&view->extents[view->rows + row], &to) || !within(&view->extents[from], &source)) return false;
    for (std::int32_t c = 0; c < view->columns; ++c) {
        const MenuItem* cell = view->cells[row * view->columns + c];
        const ListShownCell* was = &view->shownCells[from * view->columns + c];
        if (cell->content != was->content) return false;
        if (cell->contentKind == MENU_CONTENT_TEXT && cell->text != nullptr && !textEqual(cell->text, was->text))
            return false;
    }
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const GrRect* now = &view->extents[view->rows + r];
        const GrRect* before = &view->extents[r];
        const GrRect toRect{bar->x, bar->y, image->width, image->height};
        const GrRect sourceRect{fromBar->x, fromBar->y, image->width, image->height};
        if (r != row && lstMeets(now, &toRect)) return false;
        if (r != from && lstMeets(before, &sourceRect)) return false;
    }
    return true;
}

// Notes what changed in a row since it was last drawn: a bar's two looks
// when it changed, and the cells' changes measureRows found.
static void collectChanges(ListView* view, std::int32_t row) {
    const MenuItem* bar = shownBar(view, row);
    if (bar->content != view->shownBars[row]) {
        LstBox box = imageBox(bar, view->shownBars[row]);
        const LstBox now = itemBox(bar);
        growBox(&box, &now);
        addDirty(view, &box);
    }
    const auto* changes = static_cast<const LstBox*>(view->changes);
    for (std::int32_t c = 0; c < view->columns; ++c) addDirty(view, &changes[row * view->columns + c]);
}

// Adds a box to those the step composes, merged into one noted before
// (of this row or the one before) that it overlaps when their union holds
// no more pixels than the two: the same column of rows changes together,
// and one tall box is composed in fewer goes than its parts.
static void addDirty(ListView* view, const LstBox* box) {
    if (box->x0 >= box->x1 || box->y0 >= box->y1) return;
    auto* dirty = static_cast<LstBox*>(view->dirty);
    const std::int32_t reach = 2 * (1 + view->columns);
    for (std::int32_t k = view->dirtyCount - 1; k >= 0 && k >= view->dirtyCount - reach; --k) {
        LstBox* d = &dirty[k];
        if (d->x0 >= box->x1 || box->x0 >= d->x1 || d->y0 >= box->y1 || box->y0 >= d->y1) continue;
        LstBox both = *d;
        growBox(&both, box);
        const std::int64_t area = (both.x1 - both.x0) * (both.y1 - both.y0);
        if (area > (d->x1 - d->x0) * (d->y1 - d->y0) + (box->x1 - box->x0) * (box->y1 - box->y0)) continue;
        *d = both;
        return;
    }
    dirty[view->dirtyCount++] = *box;
}


// True when a row's corner no longer shows the pixel the view left there.
static bool disturbed(const ListView* view) {
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const MenuItem* bar = view->bars[r];
        if (view->samples[r] != -1 && grGetPixel(bar->x, bar->y) != view->samples[r]) return true;
    }
    return false;
}

// What the display now shows of the view: the rows' corners, looks,
// cells and extents.
static void noteDrawn(ListView* view) {
    const std::uint32_t sx = static_cast<std::uint32_t>(grGetScreenX()), sy = static_cast<std::uint32_t>(grGetScreenY());
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const MenuItem* bar = view->bars[r];
        const bool on = static_cast<std::uint32_t>(bar->x) < sx && static_cast<std::uint32_t>(bar->y) < sy;
        view->samples[r] = on ? grGetPixel(bar->x, bar->y) : -1;
        view->shownBars[r] = shownBar(view, r)->content;
        view->extents[r] = view->extents[view->rows + r];
        for (std::int32_t c = 0; c < view->columns; ++c) {
            const MenuItem* cell = view->cells[r * view->columns + c];
            ListShownCell* shown = &view->shownCells[r * view->columns + c];
            shown->content = cell->content;
            shown->rect = view->rects[r * (2 + view->columns) + 2 + c];
            std::int32_t k = 0;
            if (cell->contentKind == MENU_CONTENT_TEXT && cell->text != nullptr)
                for (; k < LST_TEXT_SIZE - 1 && cell->text[k] != '\0'; ++k) shown->text[k] = cell->text[k];
            shown->text[k] = '\0';
        }
    }
    view->drawn = 1;
    view->drawnTop = view->top;
    view->drawnCurrent = view->current;
}
