// lstprim.h - a list view: a window of rows over a long list of entries that
// the application holds, moved with the remote's arrows and paged with
// channel up and down.
//
// The view shows `rows` entries at a time through one menu of its own: per
// row a bar (a cold look, and a hot look for the current entry) and one cell
// per column, a text or an image. The application gives no menu items for its
// entries: when the window moves, the rows' items are reused and the view
// asks the entry function for the content of the entries now shown. So the
// view costs what its rows cost, whatever the number of entries: building,
// a step and a jump do the same work for 100 entries as for 10,000.
// Rows are drawn over their bars: opaque bars that hold every cell erase
// what a row showed before. A step draws only what it changed (the two bars
// of a cursor move, the cells whose contents changed, rows moved into place
// after a scroll), each part composed off-screen in the view's surface and
// shown in one go: the display is what drawing every row over it would
// leave, and nothing shows half-drawn. It relies on the display still
// showing what the view drew: one pixel per row is checked, and when one
// changed every row is drawn; after drawing over the list, lstDrawList.
// The view owns its menu, items and surface, never the images, fonts and
// entries they show.
//
//   static const char* names[] = {"One", "Two", "Three"};
//   ListColumn column = {MENU_CONTENT_TEXT, 8, 4, font};      // the entry's text at (8, 4) in its row
//   ListView* view = lstCreateList(100, 60, 8, 24, cold, hot, &column, 1, lstArrayEntry, names, 3);  // null: no memory
//   lstDoList(view, 0);                                          // draws; the first entry is current
//   lstDoList(view, RKEY_DOWN);                                  // "Two" is current
//   std::int32_t chosen = lstDoList(view, RKEY_OK);              // 1: the entry chosen with OK
//   lstFreeList(view);
#ifndef TROVASK_LSTPRIM_H
#define TROVASK_LSTPRIM_H

#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "srfprim.h"

#include <cstdint>

// Bytes of a text cell, its terminator included: longer texts are cut.
constexpr std::int32_t LST_TEXT_SIZE = 64;
// Most columns a view has.
constexpr std::int32_t LST_MAX_COLUMNS = 4;

// One column of every row: a text in a font or an image, at (dx, dy) from
// the row's top-left corner.
struct ListColumn {
    std::int32_t contentKind;   // MENU_CONTENT_TEXT or MENU_CONTENT_IMAGE
    std::int32_t dx;
    std::int32_t dy;
    Font* font;                 // text columns; not owned
};

// Entry n's content in column c: for an image column the image (null: none),
// for a text column null, with the text written into text (LST_TEXT_SIZE
// bytes; it holds "" when called). Called only for 0 <= n < the count.
typedef Image* (*ListEntryFn)(void* context, std::int32_t n, std::int32_t column, char* text);

// A cell as the view last drew it.
struct ListShownCell {
    const void* content;        // the image or font
    GrRect rect;                // what it covers on the screen
    char text[LST_TEXT_SIZE];   // a text cell's text
};

struct ListView {
    Menu* menu;                 // per row r: the bar (ID 2r) and the row's cells (ID 2r + 1); owned
    MenuItem** cells;           // rows x columns cell items, row after row; owned
    ListEntryFn entry;
    void* context;              // handed to entry, never interpreted
    std::int32_t count;         // entries in the list
    std::int32_t rows;          // rows shown
    std::int32_t columns;
    std::int32_t top;           // entry shown in row 0
    std::int32_t current;       // the current entry; -1 while the list is empty
    std::int32_t chosen;        // the entry last chosen with OK; -1 before
    // What the view last drew on the display, so that a step draws only what
    // changed, composed off-screen and shown in one go (lstdraw.cpp).
    // The tables below lie in the cells' block, after the cells.
    MenuItem** bars;            // per row its cold bar item, the hot one after it
    const void** shownBars;     // per row the bar's image as last drawn (null: none)
    ListShownCell* shownCells;  // rows x columns, the cells as last drawn
    void* dirty;                // the boxes a step composes, rows x (1 + columns) at most
    std::int32_t dirtyCount;
    void* changes;              // rows x columns: what a cell changed since last drawn
    void* spans;                // rows x (2 + columns): scratch of the cover test
    void* composeMemory;        // the surface's memory: composeBytes
    std::uint32_t composeBytes;
    Surface surface;            // where a rectangle of rows is composed
    GrRect* extents;            // per row what its items cover on the screen as last drawn, then as now
    GrRect* rects;              // per row and item (cold bar, hot bar, cells) what it covers now
    std::int32_t* samples;      // per row the pixel left at its corner, -1 off the screen
    std::int32_t* reach;        // rows x (2 + columns): the items a composed tile draws; then per row: the rows near it
    std::uint8_t* moved;        // per row: moved into place by the step being drawn
    std::int32_t drawnTop;      // top and current entry as last drawn
    std::int32_t drawnCurrent;
    std::uint8_t drawn;         // 0: the display holds nothing of the view's that a step can rely on
};

// Yields a new view of rows rows, rowHeight apart from (x, y), with the
// given columns (copied), over count entries given by entry; entry 0 is
// current and shown in row 0. cold and hot are the bars (may be null; not
// owned). Null when memory runs out (nothing is kept), rows < 1, count < 0,
// columnCount outside 0 ... LST_MAX_COLUMNS or entry null. Draws nothing.
ListView* lstCreateList(std::int32_t x, std::int32_t y, std::int32_t rows, std::int32_t rowHeight, Image* cold,
                        Image* hot, const ListColumn* columns, std::int32_t columnCount, ListEntryFn entry,
                        void* context, std::int32_t count);
// Releases the view, its menu and its items; the view is dead afterwards. Null: nothing.
void lstFreeList(ListView* view);
// One input step, then what it changed is drawn: up and down move by one
// entry (from the first to the last and back round), channel up and down by
// a page of rows (stopping at the first and the last), OK chooses the
// current entry; any other key (0 included) only draws what changed since
// the last drawing (a jump, a changed list: everything the first time).
// Yields the entry chosen with OK in this step, else -1.
std::int32_t lstDoList(ListView* view, std::int32_t key);
// Makes entry n current (cut to 0 ... count - 1), moving the window as little
// as keeps it shown; draws nothing.
void lstSetCurrent(ListView* view, std::int32_t n);
// Yields the current entry; -1 while the list is empty.
std::int32_t lstGetCurrent(ListView* view);
// Yields the entry last chosen with OK; -1 before the first.
std::int32_t lstGetChosen(ListView* view);
// The list now holds count entries (negative: 0) and any of them may have
// changed: the rows are asked again, the current entry cut to the list, and
// a chosen entry past its end forgotten. Draws nothing.
void lstSetCount(ListView* view, std::int32_t count);
// Draws every row: its bar (the hot one for the current entry) and its
// cells; erases nothing. Each row is composed off-screen and shown in one
// go; into a surface the menu draws directly.
void lstDrawList(ListView* view);
// An entry function over an array of texts (context: an array of const
// char*, one per entry): every text column shows entry n's text (a null
// text as an empty one), image columns nothing.
Image* lstArrayEntry(void* context, std::int32_t n, std::int32_t column, char* text);

#endif
