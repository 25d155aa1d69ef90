// prgprim.h - a progress bar: a position out of a total shown as the filled
// part of a rectangle, drawn from two colours or two images, with optional
// marks.
//
// Column c of the bar is filled when c < position x width / total (rounded
// down, in 64 bits, so any total up to 2^31 - 1 and any width work). The
// filled columns show the done colour or the done image's column c, the
// others the rest colour or image; a mark is one column of its colour over
// the whole height. Moving the position draws only the columns whose fill
// changed, each pixel once: a step of one pixel's worth writes one column.
// The bar owns its record, never its images.
//
//   ProgressBar* bar = prgCreate(100, 500, 300, 8, 90 * 60);  // a 90-minute programme, in seconds; null: no memory
//   prgSetColours(bar, 0x8000 | 0x7FE0, 0x8000 | 0x0842);     // yellow done, grey rest
//   const std::int32_t quarters[] = {90 * 15, 90 * 30, 90 * 45};
//   prgSetMarks(bar, quarters, 3, 0x8000);                     // a black mark at every quarter
//   prgSetPosition(bar, 25 * 60);                              // 25 minutes in: nothing drawn yet
//   prgDraw(bar);                                              // the whole bar: 83 columns filled
//   prgSetPosition(bar, 25 * 60 + 18);                         // 18 s on: column 83 drawn, alone
//   prgFree(bar);
#ifndef TROVASK_PRGPRIM_H
#define TROVASK_PRGPRIM_H

#include "grprim.h"

#include <cstdint>

// Most marks a bar shows.
constexpr std::int32_t PRG_MAX_MARKS = 16;

// A progress bar. Members are for reading; change them through the operations.
struct ProgressBar {
    std::int32_t x, y, width, height;    // the rectangle on the display
    std::int32_t total;                  // below 1 the bar shows empty
    std::int32_t position;               // 0 ... total
    std::int32_t filled;                 // columns filled when last drawn; -1 before prgDraw
    std::int32_t doneColour, restColour;
    Image* doneImage;                    // null: the done colour; not owned
    Image* restImage;                    // null: the rest colour; not owned
    std::int32_t markColour;
    std::int32_t markCount;
    std::int32_t marks[PRG_MAX_MARKS];   // the marks' columns, left to right
};

// Yields a new bar of width x height at (x, y) over total, at position 0,
// done white and rest black, no marks; null when memory runs out, a size
// is below 1 or the bar reaches past the 32-bit coordinates. Draws nothing.
ProgressBar* prgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t total);
// Releases the bar; it is dead afterwards. Null: nothing.
void prgFree(ProgressBar* bar);
// Sets the colours of the filled and the other columns (and drops the images); draws nothing.
void prgSetColours(ProgressBar* bar, std::int32_t done, std::int32_t rest);
// Shows column c of done (filled) or rest (the others), its rows from 0,
// at column c of the bar; null: that part's colour. What an image does not
// cover is not drawn. Not owned; draws nothing.
void prgSetImages(ProgressBar* bar, Image* done, Image* rest);
// Sets marks at the given positions out of the total (copied, the first
// PRG_MAX_MARKS; count below 1: none), each one column of colour; draws nothing.
void prgSetMarks(ProgressBar* bar, const std::int32_t* positions, std::int32_t count, std::int32_t colour);
// Sets a new total and the position cut to it; the marks stay where they
// are. Draws nothing: the next prgDraw shows it.
void prgSetTotal(ProgressBar* bar, std::int32_t total);
// Draws the whole bar.
void prgDraw(ProgressBar* bar);
// Sets the position (cut to 0 ... total); once the bar is drawn, draws the
// columns whose fill changed and nothing else.
void prgSetPosition(ProgressBar* bar, std::int32_t position);
// Yields the columns of width filled at position out of total: position x
// width / total rounded down, 0 for a total below 1 or a position below 1,
// width from total on.
std::int32_t prgColumns(std::int32_t position, std::int32_t total, std::int32_t width);

#endif
