// lstprim.cpp - a list view over a long list, through one menu of its rows.
//
// Call tree:
//   lstCreateList -> menuCreateMenu, menuAddItem (per row: two bar looks, one cell per column), fillRows
//   lstDoList     -> showAt -> fillRows -> the entry function, menuCalcSizeFromItem
//                 -> lstDrawList -> menuAllStateInit, menuSetState, menuDrawMenu
//
// The menu never grows past its rows: moving the window rewrites the rows'
// cells in place. A text cell's copy is made LST_TEXT_SIZE bytes when the row
// is built and written into afterwards, so no step asks the heap for
// anything and none can fail.
#include "lstprim.h"

#include "lstdraw.h"
#include "remote_keys.h"
#include "tap.h"

// A text of LST_TEXT_SIZE - 1 characters: what a text cell's copy is made
// from, so that it holds any text the view writes into it.
static char _blank[LST_TEXT_SIZE];
// Where an entry function writes the text of an image column, which no one reads.
static char _scratch[LST_TEXT_SIZE];

static bool addRow(ListView* view, std::int32_t r, std::int32_t x, std::int32_t y, Image* cold, Image* hot,
                   const ListColumn* columns, MenuItem** last);
static MenuItem* lastAdded(Menu* menu, MenuItem* before);
static void rowName(char* name, char prefix, std::int32_t r);
static void showAt(ListView* view, std::int32_t n, std::int64_t top, bool refill);
static void fillRows(ListView* view);
static void releaseParts(ListView* view);

ListView* lstCreateList(std::int32_t x, std::int32_t y, std::int32_t rows, std::int32_t rowHeight, Image* cold,
                        Image* hot, const ListColumn* columns, std::int32_t columnCount, ListEntryFn entry,
                        void* context, std::int32_t count) {
    if (rows < 1 || count < 0 || columnCount < 0 || columnCount > LST_MAX_COLUMNS || entry == nullptr) return nullptr;
    // The cells' table, and after it what the drawing keeps, must fit the heap's 32-bit request.
    const std::uint64_t cellBytes = std::uint64_t{static_cast<std::uint32_t>(rows)} *
                                    static_cast<std::uint32_t>(columnCount) * sizeof(MenuItem*);
    const std::uint64_t bytes = cellBytes + lstDrawBytes(rows, columnCount, rowHeight);
    if (bytes > 0xFFFFFFF0u) return nullptr;
    auto* view = static_cast<ListView*>(TAP_MemAlloc(sizeof(ListView)));
    if (view == nullptr) return nullptr;
    view->cells = static_cast<MenuItem**>(TAP_MemAlloc(static_cast<std::uint32_t>(bytes)));
    view->menu = menuCreateMenu("list");
    view->columns = columnCount;
    view->rows = rows;
    if (view->cells == nullptr || view->menu == nullptr) {
        releaseParts(view);
        return nullptr;
    }
    for (std::int32_t k = 0; k < LST_TEXT_SIZE - 1; ++k) _blank[k] = ' ';
    _blank[LST_TEXT_SIZE - 1] = '\0';
    lstDrawInit(view, rowHeight, reinterpret_cast<std::uint8_t*>(view->cells) + cellBytes);
    MenuItem* last = nullptr;
    auto rowY = static_cast<std::uint32_t>(y);
    for (std::int32_t r = 0; r < rows; ++r) {
        if (!addRow(view, r, x, static_cast<std::int32_t>(rowY), cold, hot, columns, &last)) {
            releaseParts(view);
            return nullptr;
        }
        rowY += static_cast<std::uint32_t>(rowHeight);
    }
    view->entry = entry;
    view->context = context;
    view->count = count;
    view->top = 0;
    view->current = count > 0 ? 0 : -1;
    view->chosen = -1;
    fillRows(view);
    return view;
}

void lstFreeList(ListView* view) {
    if (view != nullptr) releaseParts(view);
}

std::int32_t lstDoList(ListView* view, std::int32_t key) {
    std::int32_t chosen = -1;
    const std::int32_t n = view->current;
    if (n != -1) {
        const std::int64_t page = view->rows;
        switch (key) {
        case RKEY_UP: showAt(view, n > 0 ? n - 1 : view->count - 1, view->top, false); break;
        case RKEY_DOWN: showAt(view, n < view->count - 1 ? n + 1 : 0, view->top, false); break;
        case RKEY_CH_UP: showAt(view, n > page ? n - view->rows : 0, view->top - page, false); break;
        case RKEY_CH_DOWN:
            showAt(view, n + page < view->count ? n + view->rows : view->count - 1, view->top + page, false);
            break;
        case RKEY_OK: chosen = view->chosen = n; break;
        default: break;
        }
    }
    lstDrawStep(view);
    return chosen;
}

void lstSetCurrent(ListView* view, std::int32_t n) {
    if (view->count == 0) return;
    showAt(view, n < 0 ? 0 : (n >= view->count ? view->count - 1 : n), view->top, false);
}

std::int32_t lstGetCurrent(ListView* view) { return view->current; }

std::int32_t lstGetChosen(ListView* view) { return view->chosen; }

void lstSetCount(ListView* view, std::int32_t count) {
    lstDrawForget(view);
    view->count = count < 0 ? 0 : count;
    if (view->chosen >= view->count) view->chosen = -1;
    if (view->count == 0) {
        view->current = -1;
        view->top = 0;
        fillRows(view);
        return;
    }
    const std::int32_t n = view->current < 0 ? 0 : view->current;
    showAt(view, n >= view->count ? view->count - 1 : n, view->top, true);
}

Image* lstArrayEntry(void* context, std::int32_t n, std::int32_t column, char* text) {
    (void)column;
    const char* source = static_cast<const char* const*>(context)[n];
    std::int32_t k = 0;
    if (source != nullptr)
        for (; k < LST_TEXT_SIZE - 1 && source[k] != '\0'; ++k) text[k] = source[k];
    text[k] = '\0';
    return nullptr;
}

// Adds row r's items: its bar's cold and hot looks (entry "b<r>"), then one
// cell per column (entry "c<r>"), each cell noted in the view's table; false
// when memory runs out.
static bool addRow(ListView* view, std::int32_t r, std::int32_t x, std::int32_t y, Image* cold, Image* hot,
                   const ListColumn* columns, MenuItem** last) {
    char name[MENU_NAME_SIZE];
    rowName(name, 'b', r);
    if (menuAddItem(view->menu, name, x, y, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, cold, nullptr, r) == -1) return false;
    if (menuAddItem(view->menu, name, x, y, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, hot, nullptr, r) == -1) return false;
    view->bars[r] = lastAdded(view->menu, *last);
    *last = view->bars[r]->next;
    rowName(name, 'c', r);
    for (std::int32_t c = 0; c < view->columns; ++c) {
        const ListColumn* column = &columns[c];
        const bool isText = column->contentKind == MENU_CONTENT_TEXT;
        const auto cx = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(column->dx));
        const auto cy = static_cast<std::int32_t>(static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(column->dy));
        if (menuAddItem(view->menu, name, cx, cy, 1, MENU_TRIGGER_NONE, column->contentKind,
                        isText ? column->font : nullptr, isText ? _blank : nullptr, r) == -1)
            return false;
        *last = lastAdded(view->menu, *last);
        view->cells[r * view->columns + c] = *last;
    }
    return true;
}

// The item after before, which an add just appended: the first item when
// before is null. Saves walking the list for it.
static MenuItem* lastAdded(Menu* menu, MenuItem* before) { return before == nullptr ? menu->firstItem : before->next; }

// "<prefix><r>", r in decimal.
static void rowName(char* name, char prefix, std::int32_t r) {
    char digits[12];
    std::int32_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + r % 10);
        r /= 10;
    } while (r > 0);
    name[0] = prefix;
    for (std::int32_t k = 0; k < n; ++k) name[1 + k] = digits[n - 1 - k];
    name[1 + n] = '\0';
}

// Makes entry n current with the window's first row as near top as keeps n
// shown and the window within the list; the rows are asked again when the
// window moved or refill is set.
static void showAt(ListView* view, std::int32_t n, std::int64_t top, bool refill) {
    const std::int64_t rows = view->rows;
    if (n < top) top = n;
    if (n >= top + rows) top = n - rows + 1;
    const std::int64_t last = view->count > rows ? view->count - rows : 0;
    if (top > last) top = last;
    if (top < 0) top = 0;
    view->current = n;
    if (top != view->top || refill) {
        view->top = static_cast<std::int32_t>(top);
        fillRows(view);
    }
}

// Every cell gets the content of the entry its row now shows; the rows
// past the list's end show their bars alone.
static void fillRows(ListView* view) {
    for (std::int32_t r = 0; r < view->rows; ++r) {
        const std::int64_t n = std::int64_t{view->top} + r;
        for (std::int32_t c = 0; c < view->columns; ++c) {
            MenuItem* cell = view->cells[r * view->columns + c];
            const bool isText = cell->contentKind == MENU_CONTENT_TEXT;
            char* text = isText ? cell->text : _scratch;
            text[0] = '\0';
            Image* image = n < view->count ? view->entry(view->context, static_cast<std::int32_t>(n), c, text) : nullptr;
            text[LST_TEXT_SIZE - 1] = '\0';
            if (!isText) cell->content = image;
            menuCalcSizeFromItem(cell);
        }
    }
}

// Returns whatever of the view there is: its items, menu, table and record.
static void releaseParts(ListView* view) {
    if (view->menu != nullptr) {
        menuRemoveAll(view->menu);
        TAP_MemFree(view->menu);
    }
    if (view->cells != nullptr) TAP_MemFree(view->cells);
    TAP_MemFree(view);
}
