// ttyprim.h - a character console on the screen: a cursor over cells of one
// font, newline and wrap at the right edge. It keeps no text and never scrolls.
#ifndef TROVASK_TTYPRIM_H
#define TROVASK_TTYPRIM_H

#include "fntprim.h"

#include <cstdint>

// Starts the console at (0, 0) with font, whose cell size it takes now. The
// font stays the caller's and must outlive the printing.
void ttyInit(Font* font);
// Puts the cursor on cell (column, row), unchecked.
void ttyLocate(std::int32_t column, std::int32_t row);
// Prints text at the cursor: bytes 32 ... 127 are drawn, 10 starts a new
// line, all others are skipped; wraps when the next cell would not fit.
void ttyPrint(const char* text);

#endif
