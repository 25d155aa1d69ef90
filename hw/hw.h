// hw.h - the hardware port: the only code that touches display memory and
// the input state.
//
// Frame buffer: the display is 720 x 576 pixels in two interlaced field
// planes (even rows in one, odd rows in the other). hwOpen builds a table of
// row addresses, so a pixel access costs one lookup and one 16-bit access,
// and a rectangle of pixels is written row by row from each row's address
// with the widest stores the machine offers; a row of rectangles (a line of
// text) goes in one call.
// The pixel, rectangle and span operations store into and read from the
// drawing target: the display's table, or the row table of an off-screen
// buffer of 16-bit pixels that hwSetTarget names (coordinates are then that
// table's rows and columns). hwShowRect and hwGrabRect always copy to and
// from the display, whatever the target.
// Coordinates are not checked: within the target's rows and columns (the
// display's: 0 <= x < 720 and 0 <= y < 576) is the caller's duty.
//
// Input: the pointer stays at (0, 0) and the trigger reads 0 on this host;
// keys arrive through the application's event handler, which stores them in
// _lastkey, and hwGetKey hands each out once.
#ifndef TROVASK_HW_HW_H
#define TROVASK_HW_HW_H

#include "tap.h"

#include <cstdint>

// Base information of the display as the host reported it; zero until hwOpen.
extern TapOsdBaseInfo osdBaseInfo;
// Address of the first pixel of each display row; null until hwOpen.
extern std::uint16_t* _vAddr[TAP_SCREEN_HEIGHT];
// The drawing target's row table: from hwOpen on, _vAddr unless hwSetTarget named another.
extern std::uint16_t* const* _hwTarget;

// Pointer position (never written on this host) and the last key not yet
// handed out (0 = none), written by the application's event handler.
extern std::int32_t _x;
extern std::int32_t _y;
extern std::int32_t _lastkey;

// Asks the host for the plane addresses and builds the 576-row table.
void hwOpen(void);
// Makes rows (entry k: the address of row k's first pixel; rows 4-byte
// aligned alike, as the display's are in each plane) the drawing target;
// null makes the display the target again. The table stays the caller's.
void hwSetTarget(std::uint16_t* const* rows);
// Stores the low 16 bits of colour as the pixel at (x, y).
void hwSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour);
// Yields the pixel at (x, y), zero-extended: 0 ... 65535.
std::int32_t hwGetPixel(std::int32_t x, std::int32_t y);
// Stores the low 16 bits of colours as the pixels (x, y) ... (x + n - 1, y)
// and of the rows below it down to row y + rows - 1: row k takes
// colours[k * stride] ... colours[k * stride + n - 1]. n <= 0 or rows <= 0
// writes nothing. The pixels must lie on the display.
void hwSetRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
               std::int32_t stride);
// As hwSetRect, but a colour equal to key in all 32 bits leaves its pixel as it was.
void hwSetRectKeyed(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                    std::int32_t stride, std::int32_t key);
// Stores the low 16 bits of colour as the n pixels from (x, y) of rows y ... y + rows - 1.
void hwFillRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour);
// The receiver's own code of the three operations above, with the same
// results: two neighbouring pixels per 32-bit store, a key pixel never
// written, display memory never read. On the receiver the operations above
// are these; every other host compiles them too, so its tests run them.
// hwSetRect by paired stores.
void hwSetRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                     std::int32_t stride);
// hwSetRectKeyed by paired stores: a pair with a key pixel stores the other pixel alone.
void hwSetRectKeyedPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                          const std::int32_t* colours, std::int32_t stride, std::int32_t key);
// hwFillRect by paired stores.
void hwFillRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour);
// One rectangle of a row of them for hwSetSpans: n columns from column x;
// row k takes colours[k * stride] ... colours[k * stride + n - 1].
struct HwSpan {
    std::int32_t x;
    std::int32_t n;
    const std::int32_t* colours;
    std::int32_t stride;
};
// Stores spans[0] ... spans[count - 1] in rows y ... y + rows - 1, each as
// hwSetRect would, in that order: where two overlap the later one shows.
// One call for a row of rectangles, such as the images of a line of text.
void hwSetSpans(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count);
// As hwSetSpans, but a colour equal to key in all 32 bits leaves its pixel as it was.
void hwSetSpansKeyed(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count, std::int32_t key);
// hwSetSpans by paired stores (the receiver's code, compiled everywhere).
void hwSetSpansPaired(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count);
// hwSetSpansKeyed by paired stores: a key pixel is never written, the display never read.
void hwSetSpansKeyedPaired(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                           std::int32_t key);
// Copies n 16-bit pixels a row into the display from (x, y), rows y ...
// y + rows - 1, row k from pixels[k * stride] on; whatever the target. n <= 0
// or rows <= 0 copies nothing. The pixels must lie on the display.
void hwShowRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                std::int32_t stride);
// Copies the display's n pixels a row from (x, y), rows y ... y + rows - 1,
// into pixels[k * stride] on for row k; whatever the target.
void hwGrabRect(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                std::int32_t stride);
// Copies n pixels a row from (x, y), rows y ... y + rows - 1 of the target,
// to the rows from toY, same columns, as if every row were read before any
// is written (a scroll by toY - y rows).
void hwMoveRows(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY);
// The receiver's code of the three copies: a 32-bit word of two pixels per
// load and store where the display's address is 4-byte aligned.
void hwShowRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                      std::int32_t stride);
void hwGrabRectPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                      std::int32_t stride);
void hwMoveRowsPaired(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY);
// Brings the display up to date; nothing to do, pixels show as written.
void hwUpdate(void);

// What one store into the display means, as a watch sees it: rows y ... y +
// rows - 1, columns from x. A watch applies it pixel by pixel in the
// operation's order (spans one after the other, the later showing where two
// overlap), whatever the back end's loops physically write.
enum HwStoreKind : std::int32_t {
    HW_STORE_FILL,   // n pixels a row take colour (hwSetPixel: n = rows = 1; hwFillRect)
    HW_STORE_RECT,   // n pixels a row, row k from colours[k * stride] (hwSetRect, hwSetRectKeyed)
    HW_STORE_SPANS,  // spans[0] ... spans[count - 1] in turn, each as a RECT (hwSetSpans, hwSetSpansKeyed)
    HW_STORE_COPY,   // n 16-bit pixels a row, row k from pixels[k * stride]: a copy of display pixels
};
struct HwStore {
    std::int32_t kind;             // an HwStoreKind
    std::int32_t x;                // FILL, RECT, COPY: the first column
    std::int32_t y;
    std::int32_t n;                // FILL, RECT, COPY: columns; n <= 0 stores nothing
    std::int32_t rows;             // rows <= 0 stores nothing
    std::int32_t colour;           // FILL
    const std::int32_t* colours;   // RECT
    const std::uint16_t* pixels;   // COPY
    std::int32_t stride;           // RECT, COPY: elements from one row's first to the next row's
    const HwSpan* spans;           // SPANS
    std::int32_t count;            // SPANS
    std::int32_t keyed;            // RECT, SPANS, COPY: 1 when a pixel whose source equals key is not stored
    std::int32_t key;              // compared in all 32 bits (COPY: in its 16)
};
// A watch over every store into the display: called with what the store
// means just before it is made, from hwSetPixel, hwFillRect, hwSetRect,
// hwSetRectKeyed, hwSetSpans and hwSetSpansKeyed while the display is the
// target (stores into an off-screen buffer are not the display's), and from
// hwShowRect (HW_STORE_COPY) whatever the target; hwMoveRows on the
// display, as a COPY per row from the row it reads, each just before it. Null (no watch, one test
// per operation) unless the desk's simulator sets it; nothing sets it on the
// receiver. The record and what it points to are the caller's, for the call.
extern void (*_hwWatch)(const HwStore* store);

// Stores the pointer position in *x and *y.
void hwGetCursor(std::int32_t* x, std::int32_t* y);
// Stores the trigger state, always 0 on this host, in *trigger.
void hwGetTrigger(std::int32_t* trigger);
// Yields the last key and clears it: every key is handed out once; 0 = none.
std::int32_t hwGetKey(void);

#endif
