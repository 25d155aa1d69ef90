// txbwrap.h - what the text box (txbprim.cpp) and its wrapping
// (txbwrap.cpp) share: the table of advances a wrap reads, and one line
// wrapped through it.
#ifndef TROVASK_TXBWRAP_H
#define TROVASK_TXBWRAP_H

#include "fntprim.h"

#include <cstdint>

// The widest line wrapping takes: advances are taken off the room left on
// a line, each at most TXB_WRAP_SPECIAL, so 32 signed bits hold every step.
constexpr std::int32_t TXB_WRAP_MAX_WIDTH = 1 << 30;
// The advance of the line break (and of a zero byte that ends the text): more than any room.
constexpr std::int32_t TXB_WRAP_SPECIAL = TXB_WRAP_MAX_WIDTH + 2;

// What wrapping at one width in one font reads per character: its advance
// (width + spacing; one below 0 or above the width counts as the width +
// 1), and TXB_WRAP_SPECIAL for the line break, so that a subtraction and a
// test of the sign per character find both a character that does not fit
// and a break. Made for each operation, as the font's widths and spacing
// may change between them.
struct TxbWrap {
    std::int32_t advance[256];
    std::int32_t limit;  // the width, 0 ... TXB_WRAP_MAX_WIDTH
    bool zeroEnds;       // a zero byte ends the text, else it is a code
};

// Fills table for wrapping at width in font.
void txbWrapTable(TxbWrap* table, const Font* font, std::int32_t width, bool zeroEnds);
// Wraps the line of the length bytes of text from byte start, as
// txbWrapLine does, through table: stores in *end the byte after its last
// drawn character and yields the byte the next line starts at.
std::int32_t txbWrapNext(const TxbWrap* table, const char* text, std::int32_t length, std::int32_t start,
                         std::int32_t* end);

#endif
