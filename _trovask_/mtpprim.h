// mtpprim.h - multi-tap text entry on the remote's digit keys: each key
// cycles through its characters ("abc2" on 2), typed into an edit field.
//
// The first press of a digit key types the first character of its cycle,
// marked; each further press of the same key replaces it with the next one,
// round the cycle. The cycle ends, and the character stays, when another key
// comes, on the right arrow (which then does nothing else), or after a pause
// of `pause` passes without a key. The case key goes round word capitals
// (the first letter of the text and after a space is a capital), capitals
// and small letters; the digit key turns digit mode on and off, in which a
// digit key types its digit.
//
// A key's cycle is the language's characters for it, then its digit, then
// the font's other letters whose letter without the accent is on the key
// (on 1: the font's other symbols), each only where the font has it: what
// the font cannot show is never offered. The cycles are built once, by
// mtpCreate; the tap owns only its record.
//
//   MultiTap* tap = mtpCreate(font, MTP_GERMAN, 40, RKEY_GREEN, RKEY_YELLOW);  // null: no memory
//   mtpDoKey(tap, field, RKEY_2);        // "A" marked: word capitals at the start
//   mtpDoKey(tap, field, RKEY_2);        // "B"
//   mtpDoKey(tap, field, RKEY_3);        // "Bd": "B" stays, "d" marked
//   for (int pass = 0; pass < 40; ++pass) mtpDoKey(tap, field, 0);  // the pause ends the cycle
//   mtpFree(tap);
#ifndef TROVASK_MTPPRIM_H
#define TROVASK_MTPPRIM_H

#include "edtprim.h"
#include "fntprim.h"

#include <cstdint>

// Languages of the cycles.
constexpr std::int32_t MTP_ENGLISH = 0;
constexpr std::int32_t MTP_GERMAN = 1;
constexpr std::int32_t MTP_FRENCH = 2;
constexpr std::int32_t MTP_SPANISH = 3;
constexpr std::int32_t MTP_ITALIAN = 4;
constexpr std::int32_t MTP_PORTUGUESE = 5;
constexpr std::int32_t MTP_POLISH = 6;
constexpr std::int32_t MTP_CZECH = 7;
constexpr std::int32_t MTP_GREEK = 8;
constexpr std::int32_t MTP_RUSSIAN = 9;
constexpr std::int32_t MTP_LANGUAGES = 10;

// Case modes, in the order the case key goes round them.
constexpr std::int32_t MTP_CASE_WORDS = 0;  // a capital at the start and after a space
constexpr std::int32_t MTP_CASE_UPPER = 1;
constexpr std::int32_t MTP_CASE_LOWER = 2;

// Most codes in one key's cycle; a longer one is cut.
constexpr std::int32_t MTP_CYCLE_SIZE = 64;

struct MultiTap {
    std::uint8_t cycles[2][10][MTP_CYCLE_SIZE];  // [small, capital][digit]: codes
    std::uint8_t lengths[2][10];
    std::int32_t key;           // the digit of the open cycle; -1: none
    std::int32_t upper;         // 1: the open cycle is of capitals
    std::int32_t step;          // the open cycle's character shown
    std::int32_t idle;          // passes without a key since its last press
    std::int32_t pause;
    std::int32_t caseMode;
    std::int32_t digits;        // 1: a digit key types its digit
    std::int32_t caseKey;
    std::int32_t digitKey;
};

// Yields a new tap with the cycles of language for font (not kept), pause
// passes ending a cycle (at least 1), and the keys that go round the case
// modes and turn digit mode on and off; word capitals, digit mode off. Null
// when memory runs out or language is unknown.
MultiTap* mtpCreate(const Font* font, std::int32_t language, std::int32_t pause, std::int32_t caseKey,
                    std::int32_t digitKey);
// Releases the tap. Null: nothing.
void mtpFree(MultiTap* tap);
// One pass of the frame loop with its key (0: none) for field, then draws
// what changed of the field. Yields 1 when the key was the tap's (a digit,
// the case or digit key, the right arrow ending a cycle, or no key); 0 for
// any other key, which the caller handles: an open cycle has then ended.
// Hand every key to it first, or call mtpEnd before changing the field.
std::int32_t mtpDoKey(MultiTap* tap, EditField* field, std::int32_t key);
// Ends an open cycle: its character stays, unmarked. Draws nothing.
void mtpEnd(MultiTap* tap, EditField* field);
// Yields the case mode.
std::int32_t mtpGetCase(const MultiTap* tap);
// Sets the case mode (an unknown one: word capitals).
void mtpSetCase(MultiTap* tap, std::int32_t caseMode);
// Yields 1 in digit mode, else 0.
std::int32_t mtpGetDigits(const MultiTap* tap);
// Yields the codes of digit key's cycle (0 ... 9) in small letters (upper 0)
// or capitals (upper 1), and stores their number in *length.
const std::uint8_t* mtpGetCycle(const MultiTap* tap, std::int32_t digit, std::int32_t upper, std::int32_t* length);

#endif
