// letprim.h - letters as text entry sees them: what a character is
// (letter, digit, space, symbol), its other case and its letter without the
// accent, and which code of a font shows it.
//
// Characters are Unicode code points up to U+FFFF. Case and accents are known
// for the Latin letters of U+0000 ... U+017F, the Greek and the Cyrillic ones
// (U+0386 ... U+03CE, U+0400 ... U+045F): the letters of Europe's broadcast
// languages. A font's codes are those of the Latin-1 code page (code n shows
// U+00nn), as trovask-font strip draws them, until letSetPage names the code
// page of the fonts in use (chrprim.h). No heap.
//
//   std::int32_t kind = letKind(0x00E9);          // LET_LETTER: 'é'
//   std::uint16_t capital = letUpper(0x00E9);     // 0x00C9: 'É'
//   std::uint16_t base = letBase(0x00E9);         // 'e'
//   std::uint8_t code = letCodeOf(0x00E9);        // 0xE9; 0 for a character no code shows
//   bool shown = letFontHas(font, code);          // the font has a glyph for it (the space always)
#ifndef TROVASK_LETPRIM_H
#define TROVASK_LETPRIM_H

#include "chrprim.h"
#include "fntprim.h"

#include <cstdint>

// What a character is.
constexpr std::int32_t LET_NONE = 0;    // a control code: nothing to type
constexpr std::int32_t LET_LETTER = 1;
constexpr std::int32_t LET_DIGIT = 2;
constexpr std::int32_t LET_SPACE = 3;
constexpr std::int32_t LET_SYMBOL = 4;  // punctuation and every other sign

// Yields what ch is.
std::int32_t letKind(std::uint16_t ch);
// Yields the capital of a small letter that has one; ch for every other character.
std::uint16_t letUpper(std::uint16_t ch);
// Yields the small letter of a capital that has one; ch for every other character.
std::uint16_t letLower(std::uint16_t ch);
// Yields the letter without its accent ('e' for 'é', 's' for 'ß'); ch for
// every other character, plain letters included.
std::uint16_t letBase(std::uint16_t ch);
// Makes page (not owned; a page of chrprim.h) the code page of font codes
// for letOfCode and letCodeOf, and so for multi-tap and the keyboard; null:
// Latin-1. Set it before creating them, and back to null when done.
void letSetPage(const ChrPage* page);
// Yields the character font code shows.
std::uint16_t letOfCode(std::uint8_t code);
// Yields the font code that shows ch; 0 when none does.
std::uint8_t letCodeOf(std::uint16_t ch);
// Yields true when the font has a glyph for code, or code is the space,
// which every font has; false for code 0.
bool letFontHas(const Font* font, std::uint8_t code);

#endif
