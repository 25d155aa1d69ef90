// epgparts.h - what the programme guide grid's two files share: a span
// asked of the entry function and the drawing of cells and rows
// (epgdraw.cpp). Not for applications: epgprim.h is the module's interface.
#ifndef TROVASK_EPGPARTS_H
#define TROVASK_EPGPARTS_H

#include "epgprim.h"

#include <cstdint>

// Asks the entry function for the span on channel at time and cuts it to
// hold time and to lie within the day; yields whether it is a programme.
bool epgLookup(const EpgGrid* grid, std::int32_t channel, std::int32_t time, EpgProgramme* programme);
// Draws span (a programme when onProgramme) in row as a cell, the current
// one when hot, with the part of the present time's line that crosses it.
void epgDrawCell(const EpgGrid* grid, std::int32_t row, const EpgProgramme* span, bool onProgramme, bool hot);
// Draws every row's cells, and the names and the header when asked.
void epgDrawRows(const EpgGrid* grid, bool names, bool header);
// Redraws the header and the cells where the present time's line was (at
// before) and where it is now.
void epgDrawNowMoved(const EpgGrid* grid, std::int32_t before);

#endif
