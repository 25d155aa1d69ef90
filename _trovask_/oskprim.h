// oskprim.h - an on-screen keyboard: a grid of the characters a font holds,
// moved over with the arrows, typing into an edit field with OK.
//
// The grid holds every character the font has but the space, each in one
// cell: the letters (a letter and its capital share a cell), the digits and
// the symbols on the first pages, each group from a row of its own; the
// accented letters from a page of their own. Under the grid a row of named
// cells: space, delete, case, page (when there are several) and done, which
// the red (delete), green (case), yellow (space) and blue (done) keys and
// channel up and down (pages) also reach. The case cell goes round word
// capitals (a capital at the start of the text and after a space; the
// letters show small), capitals and small letters, as multi-tap does.
//
// Arrows move round the rows and along them; a move draws the two cells
// that changed. A case change draws the letters again and a page the grid,
// OSK_PLACES_PER_PASS places in each following pass without a key (so that
// no step draws more than a few cells): hand the keyboard every pass, key
// 0 when there is none. Each cell is composed in a surface of the
// keyboard's and shown in one go: nothing flickers. The keyboard owns its
// record and that surface, never the font or the field.
//
//   KeyboardColours colours = {0x8000 | 0x0421, 0x8000 | 0x0842, 0x8000 | 0x7E00};
//   Keyboard* kb = oskCreate(40, 300, 10, 4, 36, 32, font, &colours);  // null: no memory
//   oskDraw(kb);                          // the grid, the first cell current
//   oskDoKey(kb, field, RKEY_RIGHT);      // the second cell current: two cells drawn
//   oskDoKey(kb, field, RKEY_OK);         // its character typed into the field
//   if (oskDoKey(kb, field, RKEY_BLUE) == OSK_DONE) oskFree(kb);
#ifndef TROVASK_OSKPRIM_H
#define TROVASK_OSKPRIM_H

#include "edtprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "srfprim.h"

#include <cstdint>

// What a key step did.
constexpr std::int32_t OSK_NOT_MINE = 0;  // not the keyboard's key: the caller's
constexpr std::int32_t OSK_TAKEN = 1;
constexpr std::int32_t OSK_DONE = 2;      // done was chosen

// The named cells, left to right.
constexpr std::int32_t OSK_SPACE = 0;
constexpr std::int32_t OSK_DELETE = 1;
constexpr std::int32_t OSK_CASE = 2;
constexpr std::int32_t OSK_PAGE = 3;
constexpr std::int32_t OSK_DONE_CELL = 4;
constexpr std::int32_t OSK_NAMED = 5;

// Case modes, in the order the case cell goes round them.
constexpr std::int32_t OSK_CASE_WORDS = 0;
constexpr std::int32_t OSK_CASE_UPPER = 1;
constexpr std::int32_t OSK_CASE_LOWER = 2;

// Places of the grid a pass without a key draws of a case change or a page.
constexpr std::int32_t OSK_PLACES_PER_PASS = 6;

// Most character cells, and rows of them over all pages.
constexpr std::int32_t OSK_MAX_CELLS = 256;
constexpr std::int32_t OSK_MAX_ROWS = 128;

struct KeyboardColours {
    std::int32_t background;    // under empty places of the grid
    std::int32_t cold;          // a cell
    std::int32_t hot;           // the current cell
};

struct Keyboard {
    std::uint8_t small[OSK_MAX_CELLS];    // per cell, its code in small letters
    std::uint8_t capital[OSK_MAX_CELLS];  // and in capitals (the same code for a digit or a symbol)
    std::int16_t rowFirst[OSK_MAX_ROWS];  // per row of all pages, its first cell
    std::uint8_t rowCells[OSK_MAX_ROWS];  // and its number of cells (0: an empty row)
    std::int32_t cells;
    std::int32_t pages;
    std::int32_t page;
    std::int32_t row;           // of the page; rows: the named row
    std::int32_t column;
    std::int32_t caseMode;
    std::int32_t pending;       // the next place of the page (row * columns + column) still to draw; -1: none
    std::int32_t pendingLetters;  // 1: of them only the letters
    std::int32_t x, y, columns, rows, cellWidth, cellHeight;
    Font* font;                 // not owned
    KeyboardColours colours;
    Surface* surface;           // a cell (or the widest named one), composed off the display; owned
};

// Yields a new keyboard at (x, y) of columns x rows character cells of
// cellWidth x cellHeight and a row of named cells under them, over the
// characters of font (not owned): the first cell current, word capitals.
// Null when memory runs out (nothing kept), columns is below OSK_NAMED or
// above 32, rows below 1, a cell smaller than 1 x 1, font or colours null,
// or the characters need more than OSK_MAX_ROWS rows. Draws nothing.
Keyboard* oskCreate(std::int32_t x, std::int32_t y, std::int32_t columns, std::int32_t rows, std::int32_t cellWidth,
                    std::int32_t cellHeight, Font* font, const KeyboardColours* colours);
// Releases the keyboard and its surface. Null: nothing.
void oskFree(Keyboard* kb);
// One key for field: arrows move, OK types the current cell (or does what
// a named cell does), the colour keys and channel up and down as above;
// draws what changed, of the keyboard and of the field (key 0: the next
// places still to draw). Yields OSK_DONE when done was chosen, OSK_TAKEN
// for another of its keys, OSK_NOT_MINE for a key that is not (0 among them).
std::int32_t oskDoKey(Keyboard* kb, EditField* field, std::int32_t key);
// Draws the whole keyboard: the page's cells, its empty places and the named row; nothing is left pending.
void oskDraw(Keyboard* kb);
// Yields the code cell n types: in capitals (upper 1) or small letters (upper 0).
std::uint8_t oskCellCode(const Keyboard* kb, std::int32_t n, std::int32_t upper);
// Yields the cell current, -1 while a named cell is; *named gets that one's number, or -1.
std::int32_t oskGetCurrent(const Keyboard* kb, std::int32_t* named);

#endif
