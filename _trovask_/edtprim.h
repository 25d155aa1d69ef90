// edtprim.h - a one-line edit field: a text of font codes up to a maximum
// length, a cursor, insert and overwrite, drawn in a box whose text scrolls
// sideways to keep the cursor in view.
//
// The field owns its buffer (maxLength + 1 bytes, the codes and a 0) and the
// images of its box; never the font. The editing operations change the text
// and the cursor and draw nothing; edtDraw draws what changed since it last
// drew. A code that does not fit is refused: nothing is ever written past the
// buffer. The text shows in whole characters from the first one shown: a
// character that does not fit wholly between the box's margins is not drawn,
// nor any after it, and nothing is drawn outside the box. One code may be
// marked (a choice still open, as multi-tap's): it is drawn underlined.
// The field draws in a surface of its own (the box's size) and shows what
// changed from it, each display pixel written once: it never flickers.
// Drawn while the caller composes into a surface of its own, it draws into
// that one, whole.
//
//   EditColours colours = {0x8000, 0xFFFF, 0xFFE0};       // background, border, cursor
//   EditField* f = edtCreate(100, 80, 300, 40, font, 16, &colours);  // null: no memory
//   edtInsert(f, 'H');
//   edtInsert(f, 'i');                  // "Hi", the cursor after it
//   edtMoveLeft(f);
//   edtDeleteLeft(f);                   // "i", the cursor before it
//   edtDraw(f);                         // the box, the text, the cursor
//   bool one = std::strcmp(edtGetText(f), "i") == 0;  // true: the text, in the field's own buffer
//   edtFree(f);
#ifndef TROVASK_EDTPRIM_H
#define TROVASK_EDTPRIM_H

#include "fntprim.h"
#include "grprim.h"
#include "srfprim.h"

#include <cstdint>

// Pixels of the box's border, and between the border and the text.
constexpr std::int32_t EDT_BORDER = 2;
constexpr std::int32_t EDT_MARGIN = 4;
// Width of the cursor's bar, centred on the gap where the next code goes.
constexpr std::int32_t EDT_CURSOR_W = 2;
// Rows of the mark's underline, the text's bottom rows.
constexpr std::int32_t EDT_MARK_H = 2;
// No code changed.
constexpr std::int32_t EDT_CLEAN = 0x7FFFFFFF;

struct EditColours {
    std::int32_t background;
    std::int32_t border;
    std::int32_t cursor;        // the cursor's bar and the mark's underline
};

struct EditField {
    std::uint8_t* text;         // maxLength + 1 bytes: length codes, then 0; owned
    std::int32_t length;
    std::int32_t maxLength;
    std::int32_t cursor;        // 0 ... length: where the next code goes
    std::int32_t first;         // the first code shown
    std::int32_t mark;          // the code drawn underlined; -1: none
    std::uint8_t overwrite;     // 1: a code typed replaces the one under the cursor
    Font* font;                 // not owned
    std::int32_t x, y, width, height;
    EditColours colours;
    Surface* surface;           // the box, composed off the display and shown in one go; owned
    std::int32_t dirty;         // the first code changed since the last drawing; EDT_CLEAN: none
    std::int32_t shownFirst;    // what the last drawing showed: the first code (-1: nothing drawn yet),
    std::int32_t shownCursor;   // the cursor, the mark
    std::int32_t shownMark;
    std::int32_t shownRight;    // and the column after the rightmost pixel it drew of the text
};

// Yields a new empty field of at most maxLength codes in a box of width x
// height at (x, y), showing its text in font (not owned; every code the font
// has no glyph for is still held, and drawn as the font draws it). Null when
// memory runs out (nothing is kept), maxLength < 0, width or height < 1, or
// font or colours null. Draws nothing.
EditField* edtCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                     std::int32_t maxLength, const EditColours* colours);
// Releases the field, its buffer and its surface; the field is dead afterwards. Null: nothing.
void edtFree(EditField* field);
// Types code at the cursor, which moves past it: inserted, or in overwrite
// mode replacing the code under the cursor (appended at the end). False, and
// nothing changes, for code 0 or when an insert would pass maxLength.
bool edtInsert(EditField* field, std::uint8_t code);
// Replaces the code left of the cursor with code; false, and nothing
// changes, for code 0 or at the start of the text.
bool edtReplaceLeft(EditField* field, std::uint8_t code);
// Removes the code left of the cursor, which moves back by one; false at the start.
bool edtDeleteLeft(EditField* field);
// Moves the cursor back by one code; false at the start.
bool edtMoveLeft(EditField* field);
// Moves the cursor on by one code; false at the end.
bool edtMoveRight(EditField* field);
// Puts the cursor before code n, cut to 0 ... length.
void edtSetCursor(EditField* field, std::int32_t n);
// Sets overwrite mode (1) or insert mode (0).
void edtSetOverwrite(EditField* field, std::uint8_t overwrite);
// Marks code n (drawn underlined); -1 or any n outside the text: no mark.
void edtSetMark(EditField* field, std::int32_t n);
// Replaces the text with the codes of text, cut to maxLength; the cursor
// goes to its end and the mark is cleared.
void edtSetText(EditField* field, const char* text);
// Yields the text, zero-terminated, in the field's buffer: valid until the next change.
const char* edtGetText(const EditField* field);
// Draws what changed since the last drawing: the codes from the first one
// changed on, the places the cursor and the mark left and took; the whole
// field the first time and when the text scrolled.
void edtDraw(EditField* field);
// Draws the whole field: the box, the codes shown, the mark and the cursor.
void edtDrawAll(EditField* field);

#endif
