// txbprim.h - a text box: a text in a font, wrapped into a rectangle of the
// display and scrolled line by line and page by page with the remote; and
// the same wrapping for a text that is only measured, or cut to one line.
//
// A text is font codes, one byte each (what the fonts draw), and ends after
// its given length or at its first zero byte. A line ends at
// TXB_LINE_BREAK, '\n', the one code every code page leaves free (it is not
// drawn; a break at the very end of the text starts no further line); every
// other code is a character, 0x8A too, a letter in some pages. A broadcast
// text's line breaks (CHR_LINE_BREAK of chrprim.h) end the lines
// chrReadLine reads: join those with TXB_LINE_BREAK. A line wraps at a space, after a hyphen that
// follows a letter, and, in a word wider than the box, before the
// character that would cross its right edge; a line always holds at least
// one character, so a box narrower than one glyph shows one glyph per
// line. The spaces where a line wraps, and those that end a line, are
// drawn on neither line; spaces that open a line (an indent) are drawn.
// A line fits when the pen advance of its characters (width + spacing each,
// as fntGetFontWidth measures them) is at most the box's width; a negative
// advance counts as wider than the box. The font's widths and spacing are
// read when the text is set: set it again after changing them.
//
// The box keeps a copy of its text (one block, reused while the next text
// fits in it) and no table of lines: a line is found by wrapping from the
// first line shown or from the start, so no text is too long for it and no
// step asks the heap for anything. Everything it draws stays inside its
// rectangle: a glyph that crosses an edge is clipped there. Drawn on the
// display, the box is composed in a surface of its own and shown in one
// go, each pixel written once (a scroll step never shows half-drawn);
// drawn while a surface is the target, it draws into that one. The box
// owns its record, its copy and its surface, never the font and the
// backdrop it shows.
//
//   TextBox* box = txbCreate(60, 300, 400, 96, font);  // null: no memory
//   txbSetFill(box, 0x8000 | 0x0008);                  // erased in dark blue under the text
//   txbSetEllipsis(box, "...");                        // a cut text's last line shown ends in "..."
//   txbSetText(box, "Tonight\nNews\nWeather\nA film\nLate news", -1);  // 5 lines; -1: up to the zero byte
//   txbDraw(box);                                      // lines 0 ... 3, if the font is 24 pixels high
//   txbDoKey(box, RKEY_DOWN);                          // lines 1 ... 4, drawn again
//   std::int32_t lines = txbMeasure(font, 400, "Two words", -1);  // 1
//   txbFree(box);
#ifndef TROVASK_TXBPRIM_H
#define TROVASK_TXBPRIM_H

#include "fntprim.h"
#include "grprim.h"
#include "srfprim.h"

#include <cstdint>

// The code that ends a line: '\n', free in every code page.
constexpr std::uint8_t TXB_LINE_BREAK = 0x0A;
// Bytes of an ellipsis, its terminator included: a longer one is cut.
constexpr std::int32_t TXB_ELLIPSIS_SIZE = 8;
// Where a line stands between the box's left and right edges.
constexpr std::int32_t TXB_ALIGN_LEFT = 0;
constexpr std::int32_t TXB_ALIGN_CENTRE = 1;
constexpr std::int32_t TXB_ALIGN_RIGHT = 2;
// What the box shows under its text.
constexpr std::int32_t TXB_BACK_NONE = 0;      // nothing: the text is drawn over what the display shows
constexpr std::int32_t TXB_BACK_FILL = 1;      // a colour
constexpr std::int32_t TXB_BACK_BACKDROP = 2;  // a part of an image

// A text box. Members are for reading; change them through the operations.
struct TextBox {
    std::int32_t x, y, width, height;  // the rectangle on the display
    Font* font;                        // not owned
    char* text;                        // the box's copy of its text; null before the first; owned
    std::int32_t length;               // bytes of the text
    std::int32_t capacity;             // bytes the copy's block holds
    std::int32_t lineHeight;           // from the top of one line to the next
    std::int32_t rows;                 // lines shown at once: height / lineHeight, at least 1
    std::int32_t lines;                // lines of the text at the box's width
    std::int32_t top;                  // the first line shown
    std::int32_t topStart;             // the byte that line starts at
    std::int32_t align;                // TXB_ALIGN_...
    std::int32_t back;                 // TXB_BACK_...
    std::int32_t fill;                 // the colour of TXB_BACK_FILL
    Image* backdrop;                   // the image of TXB_BACK_BACKDROP; not owned
    std::int32_t backdropX, backdropY; // the image's pixel under the box's top-left corner
    char ellipsis[TXB_ELLIPSIS_SIZE];  // "" for none
    Surface* surface;                  // where the box is composed when drawn on the display; owned
};

// Yields a new, empty box of width x height at (x, y) showing text in font
// (not owned; it must outlive the box), lines a font height apart, left
// aligned, no background, no ellipsis, with its surface (2 bytes a pixel
// of the box, taken now); null when memory runs out, font is null, a size
// is below 1 or the box reaches past the 32-bit coordinates. Draws nothing.
TextBox* txbCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font);
// Releases the box and its copy of the text; the box is dead afterwards. Null: nothing.
void txbFree(TextBox* box);
// Gives the box a copy of text (length bytes, or up to its zero byte when
// length is negative or the zero byte comes first) and shows it from its
// first line. Yields the number of lines, or -1 when memory runs out (the
// box keeps the text it had). Draws nothing.
std::int32_t txbSetText(TextBox* box, const char* text, std::int32_t length);
// Erases the box in colour before its text is drawn.
void txbSetFill(TextBox* box, std::int32_t colour);
// Puts the part of image that lies under the box (its pixel (sx, sy) at the
// box's top-left corner, as the picture the box lies on) before its text
// is drawn; the image is not owned and must outlive the box. Null: no
// background, the text is drawn over what the display shows.
void txbSetBackdrop(TextBox* box, Image* image, std::int32_t sx, std::int32_t sy);
// Ends the last line shown with ellipsis (copied, at most
// TXB_ELLIPSIS_SIZE - 1 bytes) when lines follow it, dropping the words
// (or, in one word, the characters) it would not leave room for. Null or "": none.
void txbSetEllipsis(TextBox* box, const char* ellipsis);
// Places every line at the left (TXB_ALIGN_LEFT), in the middle or at the right of the box.
void txbSetAlign(TextBox* box, std::int32_t align);
// Sets the pixels from one line's top to the next (below 1: 1); the box
// shows height / lineHeight lines, at least one, and keeps its first line
// shown where it can. Draws nothing.
void txbSetLineHeight(TextBox* box, std::int32_t lineHeight);
// Draws the box: its background, then the lines shown.
void txbDraw(TextBox* box);
// One input step: up and down scroll by one line, channel up and down by a
// page of rows, never past the first line or beyond the last page; the box
// is drawn again when it moved. Yields true for these four keys, moved or
// not, false for any other (which changes nothing).
bool txbDoKey(TextBox* box, std::int32_t key);
// Makes line the first shown, cut to 0 ... the last page's first line
// (lines - rows, or 0); draws nothing.
void txbSetTop(TextBox* box, std::int32_t line);
// Yields the first line shown.
std::int32_t txbGetTop(const TextBox* box);
// Yields the number of lines of the text (0 for an empty text).
std::int32_t txbGetLines(const TextBox* box);
// Yields the number of lines shown at once.
std::int32_t txbGetRows(const TextBox* box);
// Yields the number of lines of text (length bytes, or up to its zero
// byte) wrapped at width pixels in font; 0 for an empty text. Draws nothing.
std::int32_t txbMeasure(Font* font, std::int32_t width, const char* text, std::int32_t length);
// Wraps one line of the length bytes of text (zero bytes included) at
// width in font, starting at byte start: stores in *end the byte after its
// last drawn character and yields the byte the next line starts at (length
// when it is the last). At or past length, both are length.
std::int32_t txbWrapLine(Font* font, std::int32_t width, const char* text, std::int32_t length, std::int32_t start,
                         std::int32_t* end);
// Draws text (length bytes, or up to its zero byte) on one line at (x, y),
// inside width columns and the font's height: its first line, or, when
// more follows or it is wider, as much as leaves room for ellipsis (null:
// none) and then ellipsis, dropping words as the box's last line does.
// Yields the number of the text's bytes drawn.
std::int32_t txbDrawCut(Font* font, std::int32_t x, std::int32_t y, std::int32_t width, const char* text,
                        std::int32_t length, const char* ellipsis);

#endif
