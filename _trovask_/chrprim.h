// chrprim.h - text as broadcasters and files send it, in a font's codes:
// broadcast service-information strings and UTF-8 decoded to Unicode
// characters, and characters turned into the codes of a code page, with a
// declared fallback for every character the page lacks.
//
// A broadcast string's first byte chooses its table: 0x20 ... 0xFF is
// already text in the default table (ISO/IEC 6937 with the euro sign at
// 0xA4, its accents written before their letter); 0x01 ... 0x0B choose ISO/IEC
// 8859-5 ... -15; 0x10 0x00 nn chooses 8859-nn; 0x11 16-bit characters, high
// byte first (surrogate pairs taken); 0x15 UTF-8. Korean and Chinese (0x12 ...
// 0x14) would need tables of tens of kilobytes, 0x1F a compression table
// named outside the string, and the reserved selectors name no table: such
// a string decodes as one replacement character. The control codes 0x86 and
// 0x87 (emphasis on and off) and 0x8A (line break), and their 16-bit forms
// 0xE086, 0xE087 and 0xE08A, come out as the characters 0x86, 0x87 and 0x8A;
// they are never drawn. Malformed input (a cut selector, an accent at the
// end or before a byte it does not go with, a code with no character, an odd
// last byte, a lone surrogate, an overlong, cut or surrogate UTF-8 sequence)
// gives one replacement character per malformed piece, and decoding carries
// on with the next byte: nothing is read past the length given.
//
// Nothing here takes memory from the heap. Constant tables: the decoder's
// 13 single-byte tables, 2.5 KB; the default table and its accent pairs,
// 2.3 KB; the code pages' look-up, 768 bytes each (9 KB), and the project's
// page, 320 bytes; letters and fallbacks, 1.6 KB. About 16 KB in all.
//
// A code page gives each of a font's codes a character. Codes 0x20 ... 0x7E
// are ASCII in every page; code 0 ends a string, code 32 is the space that
// every font makes. The pages: "latin-1" (today's fonts: code n is U+00nn),
// the ISO/IEC 8859 parts "8859-2", -3, -4, -5, -7, -9, -10, -13, -14, -15
// (codes 0xA0 ... 0xFF), and "europe", which holds in one font the letters of
// the Latin alphabets of Europe's broadcast languages (docs/guide.md lists
// them and what was left out), on codes 0x01 ... 0xFF but 0x0A.
//
//   static const std::uint8_t name[] = {0x10, 0x00, 0x02, 'C', 0xC8, 'T', ' ', '1'};  // "ČT 1" in 8859-2
//   const ChrPage* page = chrFindPage("europe");
//   char codes[32];
//   ChrReader reader;
//   chrOpenBroadcast(&reader, name, sizeof name, CHR_TABLE_AS_SENT);
//   chrReadLine(&reader, page, font, '?', codes, sizeof codes, nullptr);  // the name in the page's codes
//   fntDrawString(font, 100, 100, codes);
//
// Mapping a character: the page's own code if it has it (and the font a
// glyph for it, when a font is given); else, in this order, the same letter
// in the other form a page may hold (S and T with a comma below or a
// cedilla, Đ as Ð), the letter without its accents (Č as C, Ø as O), its
// spelling in plain letters and signs (ß as "ss", Æ as "AE", € as "EUR",
// typographic quotes and dashes as plain ones, other spaces as a space; soft
// hyphens and zero-width characters left out), and last the caller's
// replacement code (0: the character is left out). Each character that is
// not drawn as itself counts once as a fallback.
//
// Text entry can put a page's accented letters after their base letter:
// chrPageCharacter tells a code's character, chrPageBase the code of its base.
#ifndef TROVASK_CHRPRIM_H
#define TROVASK_CHRPRIM_H

#include "fntprim.h"

#include <cstdint>

// The characters a decoder gives besides those of the text.
constexpr std::int32_t CHR_REPLACEMENT = 0xFFFD;
constexpr std::int32_t CHR_EMPHASIS_ON = 0x86;
constexpr std::int32_t CHR_EMPHASIS_OFF = 0x87;
constexpr std::int32_t CHR_LINE_BREAK = 0x8A;

// Tables of a broadcast string: as its first byte says, or one given
// instead. 1 ... 11 and 13 ... 15 are the ISO/IEC 8859 parts of that number.
constexpr std::int32_t CHR_TABLE_AS_SENT = 0;
constexpr std::int32_t CHR_TABLE_LATIN = 16;  // the default table
constexpr std::int32_t CHR_TABLE_UTF16 = 17;
constexpr std::int32_t CHR_TABLE_UTF8 = 18;
constexpr std::int32_t CHR_TABLE_NONE = 19;   // one the decoder lacks: one replacement character

// A string being read: the caller's (on its stack or in its state), set up
// by chrOpenBroadcast or chrOpenUtf8. The bytes stay the caller's and must
// outlive the reader.
struct ChrReader {
    const std::uint8_t* bytes;
    std::int32_t length;
    std::int32_t at;     // the next byte to read
    std::int32_t table;  // the table it is read in
};

// What a decoding or a line of font codes came to.
struct ChrReport {
    std::int32_t characters;    // characters read (decoded, or taken for the line)
    std::int32_t replacements;  // malformed pieces, read as CHR_REPLACEMENT
    std::int32_t written;       // font codes written, the terminator not counted
    std::int32_t fallbacks;     // characters not drawn as themselves
    std::int32_t controls;      // control characters read and not drawn
    std::int32_t lineBreak;     // 1: the line ended at a line break, which was read
};

// A code page: the character of every code. Constant; never freed.
struct ChrPage {
    const char* name;            // "latin-1", "8859-2", ..., "europe"
    const std::uint16_t* high;   // characters of codes 0xA0 ... 0xFF (0: none)
    const std::uint16_t* low;    // of codes 0x01 ... 0x1F, 0x7F ... 0x9F; null: none
    const std::uint16_t* slotCharacters;  // 256 look-up slots: a character (0: free) ...
    const std::uint8_t* slotCodes;        // ... and its code
};

// Yields the table the string's first bytes choose (a CHR_TABLE_ value or an
// 8859 part) and stores in *selector how many bytes choose it (0 ... 3).
std::int32_t chrSentTable(const std::uint8_t* bytes, std::int32_t length, std::int32_t* selector);
// Sets the reader to the broadcast string after its selector, read in table
// (CHR_TABLE_AS_SENT: the one the string chooses; another: that one, for a
// broadcaster that labels its strings wrongly).
void chrOpenBroadcast(ChrReader* reader, const std::uint8_t* bytes, std::int32_t length, std::int32_t table);
// Sets the reader to UTF-8 text of length bytes (a file's, a setting's).
void chrOpenUtf8(ChrReader* reader, const std::uint8_t* bytes, std::int32_t length);
// Yields the next character, CHR_REPLACEMENT for a malformed piece, -1 at the end.
std::int32_t chrRead(ChrReader* reader);
// Decodes the broadcast string into at most size characters of out; yields
// how many it wrote. report (may be null) gets characters and replacements.
std::int32_t chrDecodeBroadcast(const std::uint8_t* bytes, std::int32_t length, std::int32_t table,
                                std::int32_t* out, std::int32_t size, ChrReport* report);
// Decodes UTF-8 text as chrDecodeBroadcast does a broadcast string.
std::int32_t chrDecodeUtf8(const std::uint8_t* bytes, std::int32_t length, std::int32_t* out, std::int32_t size,
                           ChrReport* report);

// Yields the code page of that name, null for none.
const ChrPage* chrFindPage(const char* name);
// Yields the k-th code page (0 first), null past the last.
const ChrPage* chrPageAt(std::int32_t k);
// Yields the character of code in the page, 0 for a code without one (0, 32 is the space).
std::int32_t chrPageCharacter(const ChrPage* page, std::uint8_t code);
// Yields the code of character in the page, -1 when it has none.
std::int32_t chrPageCode(const ChrPage* page, std::int32_t character);
// Yields the letter without its accents (U+010C to 'C', U+0419 to U+0418), the character itself when it has none.
std::int32_t chrBaseLetter(std::int32_t character);
// Yields the same letter in the other form a page may hold (S and T with a
// comma below for those with a cedilla and back, U+0110 as U+00D0), 0 for none.
std::int32_t chrSameLetter(std::int32_t character);
// Most codes a spelling takes.
constexpr std::int32_t CHR_LONGEST_SPELLING = 4;
// Yields the character's spelling in ASCII ("ss" for U+00DF, "EUR" for the
// euro, "" for a zero-width one), null for none. Constant.
const char* chrSpelling(std::int32_t character);
// Yields the code in the page of code's base letter, code itself when it has none or the page lacks it.
std::uint8_t chrPageBase(const ChrPage* page, std::uint8_t code);
// Writes the page's codes in ascending order, the space left out, into out
// (size bytes, terminated): the character set of a font drawn for the page,
// for fntConvertImage2Font. Yields the codes written; fewer when out is short.
std::int32_t chrPageCharset(const ChrPage* page, char* out, std::int32_t size);

// Writes the next line of the reader's text into out (size bytes, always
// terminated when size > 0) as codes of the page: controls left out, the
// fallbacks above for what the page (or font, when not null: a code without
// a glyph counts as missing) lacks. The line ends at a line break, which is
// read, at the end of the text, or before the first character whose codes
// do not fit, which is left to be read. Yields the codes written; report may be null.
std::int32_t chrReadLine(ChrReader* reader, const ChrPage* page, Font* font, std::uint8_t replacement, char* out,
                         std::int32_t size, ChrReport* report);
// The same for count characters of text (decoded before, or typed).
std::int32_t chrToFont(const std::int32_t* text, std::int32_t count, const ChrPage* page, Font* font,
                       std::uint8_t replacement, char* out, std::int32_t size, ChrReport* report);
// Writes into codes (CHR_LONGEST_SPELLING bytes) what shows character in the
// page (and font, when not null): its code, else its fallback; yields how
// many codes (0: left out) and sets *fallback to 1 when that is not its own code.
std::int32_t chrCodesOf(const ChrPage* page, Font* font, std::int32_t character, std::uint8_t replacement,
                        std::uint8_t* codes, std::int32_t* fallback);

#endif
