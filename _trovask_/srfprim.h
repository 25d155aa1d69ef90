// srfprim.h - off-screen surfaces: a rectangle of the display drawn away
// from it, then shown in one go.
//
// A surface holds 16-bit pixels in the display's own format, row after row,
// stride pixels apart (the width rounded up to even, so every row starts on
// a 4-byte boundary as the display's do and is copied by 32-bit words). It
// covers a rectangle given in display coordinates, of any size, beyond the
// display too. Between srfBegin and srfEnd every drawing operation of the
// library (puts, fills, clears, pixels, text, the console, menus, list views)
// lands in the surface instead of the display, with the same coordinates,
// clipped to the surface's rectangle: a widget draws the same calls on- and
// off-screen. The screen's size (grGetScreenX, grGetScreenY, so the
// console's line width) stays the opened screen's; grClearScreen clears the
// whole surface. srfShow copies the surface to the display, each display
// pixel written once: a screen composed off-screen shows whole or not at all.
//
//   Surface* s = srfCreate(100, 80, 200, 40);     // null: no memory; its pixels are not set
//   srfGrab(s);                                   // what the display shows there, to draw over
//   srfBegin(s);
//   grFillRect(100, 80, 120, 40, 0x801F);         // a bar, display coordinates
//   fntDrawString(font, 104, 84, "42");           // and text over it, neither shown yet
//   srfEnd();
//   srfShow(s);                                   // the 200 x 40 pixels at once
//   srfFree(s);
#ifndef TROVASK_SRFPRIM_H
#define TROVASK_SRFPRIM_H

#include <cstdint>

// A surface; its fields are public for reading. The pixel for display (X, Y)
// is rows[Y - y][X - x], that is pixels[(Y - y) * stride + X - x].
struct Surface {
    std::int32_t x;             // the display rectangle it covers
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t stride;        // pixels from one row's start to the next: width rounded up to even
    std::uint16_t* pixels;      // height * stride pixels, after the row table
    std::uint16_t** rows;       // height row addresses into pixels: the surface's block
};

// Yields a new surface covering (x, y, width, height), its pixels not set;
// null for a negative size, one whose pixels or rows do not fit a 32-bit
// request, a rectangle reaching past the 32-bit coordinates, or no memory
// (nothing kept). The caller owns it.
Surface* srfCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// Returns the surface to the heap (ending its drawing if it is the target); null: nothing.
void srfFree(Surface* surface);
// Yields the bytes srfInit needs for a surface of width x height; 0 when it
// refuses that size (negative, a width of 2^31 - 1 whose even stride would
// not fit in 32 bits, or past a 32-bit request).
std::uint32_t srfBytes(std::int32_t width, std::int32_t height);
// Makes *surface a surface covering (x, y, width, height) in memory, a
// block of srfBytes(width, height) bytes aligned as TAP_MemAlloc's are, for
// a record that holds its surface within its own blocks; false (nothing set)
// when refused as srfCreate refuses. Record and memory stay the caller's:
// not for srfFree.
bool srfInit(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, void* memory);
// Makes the surface the drawing target, in place of the display or of another surface; null: srfEnd.
void srfBegin(Surface* surface);
// As srfBegin, drawing clipped to the part of the surface within the display
// rectangle (x, y, w, h), which may be empty.
void srfBeginRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// Makes the display the drawing target again.
void srfEnd(void);
// Yields the surface being drawn into; null while the display is the target.
Surface* srfTarget(void);
// Copies the surface to its rectangle of the display, clipped to the opened screen.
void srfShow(const Surface* surface);
// Copies the part of the surface within the display rectangle (x, y, w, h),
// clipped to the opened screen.
void srfShowRect(const Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// Fills the surface with what the display shows under it, where the opened
// screen is; its other pixels keep what they hold.
void srfGrab(Surface* surface);
// As srfGrab, within the display rectangle (x, y, w, h) only.
void srfGrabRect(Surface* surface, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// Places the surface with its top-left corner at (x, y), its pixels kept;
// cut so that its rectangle stays within the 32-bit coordinates. The
// target, it is then drawn into whole.
void srfMove(Surface* surface, std::int32_t x, std::int32_t y);

#endif
