// oskprim.cpp - the on-screen keyboard: its cells laid out from the font,
// key steps, and what each step draws.
//
// Call tree:
//   oskCreate -> layOut -> letFontHas, letKind, letLower, letUpper, letBase; makeSurface
//   oskDoKey  -> move, act (edtInsert, edtDeleteLeft), drawPlace, drawNamed; drawPending (key 0); edtDraw
//   oskDraw   -> drawPlace (every place of the page), drawNamed (every named cell)
//   drawPlace, drawNamed -> beginCell (srfMove, srfBegin), grFillRect, drawCentred, endCell (srfEnd, srfShowRect)
//
// Rows of all pages are laid out once: page p shows rows p * rows ... p *
// rows + rows - 1, the empty ones (a page's end) holding no cell.
#include "oskprim.h"

#include "letprim.h"
#include "remote_keys.h"
#include "tap.h"

// The colour bands of the named cells that a colour key reaches, and their height.
static const std::int32_t _bands[OSK_NAMED] = {0x8000 | 0x7FE0, 0x8000 | 0x7C00, 0x8000 | 0x03E0, 0, 0x8000 | 0x001F};
static constexpr std::int32_t BAND_H = 4;

static bool layOut(Keyboard* kb);
static std::int32_t groupOf(const Font* font, std::uint8_t code);
static bool makeSurface(Keyboard* kb);
static void releaseParts(Keyboard* kb);
static std::int32_t namedCount(const Keyboard* kb);
static std::int32_t namedIndex(const Keyboard* kb, std::int32_t slot);
static std::int32_t slotOf(const Keyboard* kb, std::int32_t named);
static std::int32_t slotAt(const Keyboard* kb, std::int32_t column);
static std::int32_t slotStart(const Keyboard* kb, std::int32_t slot);
static std::int32_t rowCellsOf(const Keyboard* kb, std::int32_t row);
static void move(Keyboard* kb, std::int32_t rows, std::int32_t columns);
static std::int32_t act(Keyboard* kb, EditField* field, std::int32_t named);
static bool typesCapital(const Keyboard* kb, const EditField* field);
static void drawPlace(Keyboard* kb, std::int32_t row, std::int32_t column);
static void drawNamed(Keyboard* kb, std::int32_t slot);
static bool beginCell(Keyboard* kb, std::int32_t x, std::int32_t y);
static void endCell(Keyboard* kb, bool own, std::int32_t x, std::int32_t y, std::int32_t w);
static void drawPending(Keyboard* kb);
static bool drawCentred(Font* font, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const char* text);

Keyboard* oskCreate(std::int32_t x, std::int32_t y, std::int32_t columns, std::int32_t rows, std::int32_t cellWidth,
                    std::int32_t cellHeight, Font* font, const KeyboardColours* colours) {
    if (columns < OSK_NAMED || columns > 32 || rows < 1 || rows > OSK_MAX_ROWS || cellWidth < 1 || cellHeight < 1 ||
        cellWidth > 720 || cellHeight > 576 || font == nullptr || colours == nullptr)
        return nullptr;
    auto* kb = static_cast<Keyboard*>(TAP_MemAlloc(sizeof(Keyboard)));
    if (kb == nullptr) return nullptr;
    kb->surface = nullptr;
    kb->x = x;
    kb->y = y;
    kb->columns = columns;
    kb->rows = rows;
    kb->cellWidth = cellWidth;
    kb->cellHeight = cellHeight;
    kb->font = font;
    kb->colours = *colours;
    if (!layOut(kb) || !makeSurface(kb)) {
        releaseParts(kb);
        return nullptr;
    }
    kb->page = 0;
    kb->row = kb->rowCells[0] > 0 ? 0 : rows;
    kb->column = 0;
    kb->caseMode = OSK_CASE_WORDS;
    kb->pending = -1;
    kb->pendingLetters = 0;
    return kb;
}

void oskFree(Keyboard* kb) {
    if (kb != nullptr) releaseParts(kb);
}

std::int32_t oskDoKey(Keyboard* kb, EditField* field, std::int32_t key) {
    const std::int32_t row = kb->row, column = kb->column, page = kb->page, caseMode = kb->caseMode;
    std::int32_t result = OSK_TAKEN;
    switch (key) {
    case RKEY_UP: move(kb, -1, 0); break;
    case RKEY_DOWN: move(kb, 1, 0); break;
    case RKEY_LEFT: move(kb, 0, -1); break;
    case RKEY_RIGHT: move(kb, 0, 1); break;
    case RKEY_OK: {
        std::int32_t named = -1;
        const std::int32_t n = oskGetCurrent(kb, &named);
        if (n >= 0)
            edtInsert(field, oskCellCode(kb, n, typesCapital(kb, field) ? 1 : 0));
        else
            result = act(kb, field, named);
        break;
    }
    case RKEY_RED: act(kb, field, OSK_DELETE); break;
    case RKEY_GREEN: act(kb, field, OSK_CASE); break;
    case RKEY_YELLOW: act(kb, field, OSK_SPACE); break;
    case RKEY_BLUE: result = act(kb, field, OSK_DONE_CELL); break;
    case RKEY_CH_UP: kb->page = (kb->page + kb->pages - 1) % kb->pages; break;
    case RKEY_CH_DOWN: kb->page = (kb->page + 1) % kb->pages; break;
    case 0: drawPending(kb); return OSK_NOT_MINE;
    default: return OSK_NOT_MINE;
    }
    if (kb->page != page) {
        // The place stays where the new page has one; the grid follows in
        // the passes to come.
        if (kb->row < kb->rows && rowCellsOf(kb, kb->row) == 0) kb->row = kb->rows;
        if (kb->row < kb->rows && kb->column >= rowCellsOf(kb, kb->row)) kb->column = rowCellsOf(kb, kb->row) - 1;
        kb->pending = 0;
        kb->pendingLetters = 0;
        // Of the named row only the page cell changes, and the current cell
        // where the place went there.
        drawNamed(kb, slotOf(kb, OSK_PAGE));
        if (kb->row < kb->rows)
            drawPlace(kb, kb->row, kb->column);
        else if (slotAt(kb, kb->column) != slotOf(kb, OSK_PAGE))
            drawNamed(kb, slotAt(kb, kb->column));
    } else {
        if (kb->caseMode != caseMode) {
            // The letters show capitals in capitals mode alone.
            if ((kb->caseMode == OSK_CASE_UPPER) != (caseMode == OSK_CASE_UPPER)) {
                if (kb->pending == -1) kb->pendingLetters = 1;
                kb->pending = 0;
            }
            drawNamed(kb, slotOf(kb, OSK_CASE));
        }
        if (kb->row != row || kb->column != column) {
            if (row == kb->rows)
                drawNamed(kb, slotAt(kb, column));
            else
                drawPlace(kb, row, column);
            if (kb->row == kb->rows)
                drawNamed(kb, slotAt(kb, kb->column));
            else
                drawPlace(kb, kb->row, kb->column);
        }
    }
    edtDraw(field);
    return result;
}

void oskDraw(Keyboard* kb) {
    kb->pending = -1;
    for (std::int32_t row = 0; row < kb->rows; ++row)
        for (std::int32_t column = 0; column < kb->columns; ++column) drawPlace(kb, row, column);
    for (std::int32_t slot = 0; slot < namedCount(kb); ++slot) drawNamed(kb, slot);
}

std::uint8_t oskCellCode(const Keyboard* kb, std::int32_t n, std::int32_t upper) {
    return upper != 0 ? kb->capital[n] : kb->small[n];
}

std::int32_t oskGetCurrent(const Keyboard* kb, std::int32_t* named) {
    if (kb->row == kb->rows) {
        *named = namedIndex(kb, slotAt(kb, kb->column));
        return -1;
    }
    *named = -1;
    return kb->rowFirst[kb->page * kb->rows + kb->row] + kb->column;
}

// Lays the font's characters out in rows: the plain letters, the digits,
// the symbols, each from a row of its own, then the accented letters from a
// page of their own. False when they need more rows than the record holds.
static bool layOut(Keyboard* kb) {
    std::int32_t rows = 0;
    kb->cells = 0;
    for (std::int32_t group = 0; group < 4; ++group) {
        if (group == 3)
            while (rows % kb->rows != 0) {
                if (rows == OSK_MAX_ROWS) return false;
                kb->rowFirst[rows] = static_cast<std::int16_t>(kb->cells);
                kb->rowCells[rows++] = 0;
            }
        std::int32_t column = kb->columns;
        for (std::int32_t c = 1; c < 256; ++c) {
            const auto code = static_cast<std::uint8_t>(c);
            if (groupOf(kb->font, code) != group) continue;
            if (column == kb->columns) {
                if (rows == OSK_MAX_ROWS) return false;
                kb->rowFirst[rows] = static_cast<std::int16_t>(kb->cells);
                kb->rowCells[rows++] = 0;
                column = 0;
            }
            const std::uint16_t ch = letOfCode(code);
            const std::uint8_t small = letCodeOf(letLower(ch)), capital = letCodeOf(letUpper(ch));
            kb->small[kb->cells] = letFontHas(kb->font, small) ? small : code;
            kb->capital[kb->cells] = letFontHas(kb->font, capital) ? capital : code;
            ++kb->rowCells[rows - 1];
            ++kb->cells;
            ++column;
        }
    }
    while (rows == 0 || rows % kb->rows != 0) {
        if (rows == OSK_MAX_ROWS) return false;
        kb->rowFirst[rows] = static_cast<std::int16_t>(kb->cells);
        kb->rowCells[rows++] = 0;
    }
    kb->pages = rows / kb->rows;
    return true;
}

// The group a font code's cell is in (0 plain letters, 1 digits, 2 symbols,
// 3 accented letters), -1 for none: a code the font lacks, the space (a
// named cell), a control code, or a capital whose small letter has the cell.
static std::int32_t groupOf(const Font* font, std::uint8_t code) {
    if (code == ' ' || !letFontHas(font, code)) return -1;
    const std::uint16_t ch = letOfCode(code);
    switch (letKind(ch)) {
    case LET_DIGIT: return 1;
    case LET_SYMBOL: return 2;
    case LET_LETTER: break;
    default: return -1;
    }
    const std::uint16_t small = letLower(ch);
    if (small != ch && letFontHas(font, letCodeOf(small))) return -1;
    return letBase(small) == small ? 0 : 3;
}

// The surface a cell is composed in: as wide as the widest named cell.
static bool makeSurface(Keyboard* kb) {
    std::int32_t widest = kb->cellWidth;
    for (std::int32_t slot = 0; slot < namedCount(kb); ++slot) {
        const std::int32_t w = (slotStart(kb, slot + 1) - slotStart(kb, slot)) * kb->cellWidth;
        if (w > widest) widest = w;
    }
    kb->surface = srfCreate(kb->x, kb->y, widest, kb->cellHeight);
    return kb->surface != nullptr;
}

static void releaseParts(Keyboard* kb) {
    srfFree(kb->surface);
    TAP_MemFree(kb);
}

// Named cells shown: the page cell only where there are pages.
static std::int32_t namedCount(const Keyboard* kb) { return kb->pages > 1 ? OSK_NAMED : OSK_NAMED - 1; }

static std::int32_t namedIndex(const Keyboard* kb, std::int32_t slot) {
    return kb->pages > 1 || slot < OSK_PAGE ? slot : slot + 1;
}

static std::int32_t slotOf(const Keyboard* kb, std::int32_t named) {
    return kb->pages > 1 || named < OSK_PAGE ? named : named - 1;
}

// The named row's slot over grid column column.
static std::int32_t slotAt(const Keyboard* kb, std::int32_t column) {
    std::int32_t slot = 0;
    while (slot + 1 < namedCount(kb) && slotStart(kb, slot + 1) <= column) ++slot;
    return slot;
}

// The first grid column of a slot; of slot namedCount, the number of columns.
static std::int32_t slotStart(const Keyboard* kb, std::int32_t slot) { return slot * kb->columns / namedCount(kb); }

static std::int32_t rowCellsOf(const Keyboard* kb, std::int32_t row) { return kb->rowCells[kb->page * kb->rows + row]; }

// Moves by rows (round the page's rows with cells and the named row) or by
// columns (round the row: its cells, or the named cells).
static void move(Keyboard* kb, std::int32_t rows, std::int32_t columns) {
    if (columns != 0) {
        if (kb->row == kb->rows) {
            const std::int32_t n = namedCount(kb);
            kb->column = slotStart(kb, (slotAt(kb, kb->column) + columns + n) % n);
        } else {
            const std::int32_t n = rowCellsOf(kb, kb->row);
            kb->column = (kb->column + columns + n) % n;
        }
        return;
    }
    do
        kb->row = (kb->row + rows + kb->rows + 1) % (kb->rows + 1);
    while (kb->row < kb->rows && rowCellsOf(kb, kb->row) == 0);
    if (kb->row < kb->rows && kb->column >= rowCellsOf(kb, kb->row)) kb->column = rowCellsOf(kb, kb->row) - 1;
}

// What named cell named does; OSK_DONE for done, else OSK_TAKEN.
static std::int32_t act(Keyboard* kb, EditField* field, std::int32_t named) {
    switch (named) {
    case OSK_SPACE: edtInsert(field, letCodeOf(' ')); break;
    case OSK_DELETE: edtDeleteLeft(field); break;
    case OSK_CASE: kb->caseMode = kb->caseMode == OSK_CASE_LOWER ? OSK_CASE_WORDS : kb->caseMode + 1; break;
    case OSK_PAGE: kb->page = (kb->page + 1) % kb->pages; break;
    case OSK_DONE_CELL: return OSK_DONE;
    default: break;
    }
    return OSK_TAKEN;
}

// A letter typed now is a capital.
static bool typesCapital(const Keyboard* kb, const EditField* field) {
    if (kb->caseMode != OSK_CASE_WORDS) return kb->caseMode == OSK_CASE_UPPER;
    return field->cursor == 0 || letKind(letOfCode(field->text[field->cursor - 1])) == LET_SPACE;
}

// Draws the place at row, column of the page: its cell, hot when current,
// or the background where the row has no cell there.
static void drawPlace(Keyboard* kb, std::int32_t row, std::int32_t column) {
    const std::int32_t x = kb->x + column * kb->cellWidth, y = kb->y + row * kb->cellHeight;
    if (column >= rowCellsOf(kb, row)) {
        grFillRect(x, y, kb->cellWidth, kb->cellHeight, kb->colours.background);
        return;
    }
    const bool hot = row == kb->row && column == kb->column;
    const std::int32_t n = kb->rowFirst[kb->page * kb->rows + row] + column;
    const char text[2] = {static_cast<char>(oskCellCode(kb, n, kb->caseMode == OSK_CASE_UPPER ? 1 : 0)), 0};
    const bool own = beginCell(kb, x, y);
    grFillRect(x, y, kb->cellWidth, kb->cellHeight, hot ? kb->colours.hot : kb->colours.cold);
    drawCentred(kb->font, x, y, kb->cellWidth, kb->cellHeight, text);
    endCell(kb, own, x, y, kb->cellWidth);
}

// Draws a named cell: its look, hot when current, its colour key's band and its label.
static void drawNamed(Keyboard* kb, std::int32_t slot) {
    const std::int32_t n = namedIndex(kb, slot);
    const std::int32_t x = kb->x + slotStart(kb, slot) * kb->cellWidth, y = kb->y + kb->rows * kb->cellHeight;
    const std::int32_t w = (slotStart(kb, slot + 1) - slotStart(kb, slot)) * kb->cellWidth;
    const bool hot = kb->row == kb->rows && slotAt(kb, kb->column) == slot;
    const bool own = beginCell(kb, x, y);
    grFillRect(x, y, w, kb->cellHeight, hot ? kb->colours.hot : kb->colours.cold);
    if (_bands[n] != 0 && kb->cellHeight > 2 * BAND_H) grFillRect(x, y + kb->cellHeight - BAND_H, w, BAND_H, _bands[n]);
    // Each label in full, or short where the full one does not fit.
    static const char* const labels[OSK_NAMED][2] = {{"SPACE", "SP"}, {"DEL", "DEL"}, {"", ""}, {"", ""}, {"OK", "OK"}};
    static const char* const cases[3] = {"Abc", "ABC", "abc"};
    const char page[4] = {static_cast<char>('1' + kb->page % 9), '/', static_cast<char>('0' + kb->pages % 10), 0};
    const char* label = n == OSK_CASE ? cases[kb->caseMode] : (n == OSK_PAGE ? (kb->pages < 10 ? page : "") : labels[n][0]);
    if (!drawCentred(kb->font, x, y, w, kb->cellHeight - BAND_H, label) && n != OSK_CASE && n != OSK_PAGE)
        drawCentred(kb->font, x, y, w, kb->cellHeight - BAND_H, labels[n][1]);
    endCell(kb, own, x, y, w);
}

// Starts composing the cell at (x, y) in the keyboard's surface; false when
// the caller composes into a surface of its own, which the cell then goes to.
static bool beginCell(Keyboard* kb, std::int32_t x, std::int32_t y) {
    if (srfTarget() != nullptr) return false;
    srfMove(kb->surface, x, y);
    srfBegin(kb->surface);
    return true;
}

// Shows the cell of width w composed at (x, y).
static void endCell(Keyboard* kb, bool own, std::int32_t x, std::int32_t y, std::int32_t w) {
    if (!own) return;
    srfEnd();
    srfShowRect(kb->surface, x, y, w, kb->cellHeight);
}

// Draws the next OSK_PLACES_PER_PASS places still to draw (of them only
// the letters, after a case change), in the page's order.
static void drawPending(Keyboard* kb) {
    std::int32_t drawn = 0;
    const std::int32_t places = kb->rows * kb->columns;
    while (kb->pending != -1 && drawn < OSK_PLACES_PER_PASS) {
        const std::int32_t row = kb->pending / kb->columns, column = kb->pending % kb->columns;
        bool draw = kb->pendingLetters == 0;
        if (!draw && column < rowCellsOf(kb, row)) {
            const std::int32_t n = kb->rowFirst[kb->page * kb->rows + row] + column;
            draw = kb->small[n] != kb->capital[n];
        }
        if (draw) {
            drawPlace(kb, row, column);
            ++drawn;
        }
        kb->pending = kb->pending + 1 < places ? kb->pending + 1 : -1;
    }
}

// Draws text centred in the rectangle, when the font has every character
// of it and it fits; else nothing, and yields false.
static bool drawCentred(Font* font, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const char* text) {
    std::int64_t width = 0, reach = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto code = static_cast<std::uint8_t>(*p);
        if (!letFontHas(font, code)) return false;
        const Image* glyph = font->glyphs[code];
        const std::int64_t end = width + (glyph != nullptr ? glyph->width : 0);
        if (end > reach) reach = end;
        width += std::int64_t{font->widths[code]} + font->spacing;
        if (width < 0) return false;
        if (font->transparent != 1 && width - font->spacing + font->spacingImage->width > reach)
            reach = width - font->spacing + font->spacingImage->width;
    }
    if (reach == 0 || reach > w || font->height > h || font->height < 0) return false;
    fntDrawString(font, x + static_cast<std::int32_t>((w - reach) / 2), y + (h - font->height) / 2, text);
    return true;
}
