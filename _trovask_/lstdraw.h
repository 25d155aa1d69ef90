// lstdraw.h - what the list view's model (lstprim.cpp) and its drawing
// (lstdraw.cpp) share: the drawing's memory and its steps.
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

#endif
