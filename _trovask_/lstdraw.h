// lstdraw.h - what the list view's model (lstprim.cpp), its drawing
// (lstdraw.cpp) and its composing (lstcompose.cpp) share: the drawing's
// memory, its steps and the composing of a box.
#ifndef TROVASK_LSTDRAW_H
#define TROVASK_LSTDRAW_H

#include "lstprim.h"

#include <cstdint>

// Bytes the drawing takes for a view of rows rows of columns cells,
// rowHeight apart, in the view's block after its cells' table.
std::uint64_t lstDrawBytes(std::int32_t rows, std::int32_t columns, std::int32_t rowHeight);
// Sets the view's drawing up in memory (lstDrawBytes bytes, aligned for
// pointers): nothing drawn yet.
void lstDrawInit(ListView* view, std::int32_t rowHeight, void* memory);
// Draws what changed since the view last drew on the display: the rows of a
// moved cursor, every row after a move of the window; everything when the
// display no longer shows what the view left, or when a surface is the target.
void lstDrawStep(ListView* view);
// The rows' contents may have changed: the next step draws every row.
void lstDrawForget(ListView* view);

// A box in display coordinates: columns x0 ... x1 - 1, rows y0 ... y1 - 1;
// empty when x0 >= x1 or y0 >= y1.
struct LstBox {
    std::int64_t x0, y0, x1, y1;
};

// Starts a step's composing: what it learnt of fonts is forgotten.
void lstComposeStart(void);
// Composes the box (clipped to the screen) as a whole drawing of the view
// leaves it, from the items' rectangles measured in view->rects. In a step
// (the display showing what the view last drew, its moved rows in
// view->moved), the rows an unchanged image cell settles are not shown again.
void lstComposeBox(ListView* view, LstBox box, bool step);
// True when the two rectangles share a pixel; never for an empty one.
inline bool lstMeets(const GrRect* a, const GrRect* b) {
    return a->width > 0 && b->width > 0 && a->x < b->x + b->width && b->x < a->x + a->width && a->y < b->y + b->height &&
           b->y < a->y + a->height;
}

#endif
