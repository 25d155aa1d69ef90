// tvguide.h - the programme guide: 1,000 generated channels, each with a day
// of generated programmes (5 minutes to 3 hours, titles of every length), in
// a guide grid of TVGUIDE_ROWS rows over two hours; the current programme is
// highlighted, a line marks the present time, OK shows the programme's
// details in a box under the grid.
//
// Keys: left and right move to the previous and the next programme (the
// window follows in time), up and down to the channel above and below,
// channel up and down by a page, 0 back to the present time, OK the
// details, exit ends the guide. The present time starts at 20:10 and moves
// on a minute every 3,000 passes (a minute at 50 passes a second). The texts
// need the disk's font picture "label.fnt" (drawn transparent); without it
// the grid shows its cells alone. Programmes are never stored: the
// programmes of channel n are worked out from n whenever the grid asks.
#ifndef TROVASK_APP_TVGUIDE_H
#define TROVASK_APP_TVGUIDE_H

#include "epgprim.h"

#include <cstdint>

constexpr std::int32_t TVGUIDE_CHANNELS = 1000;
constexpr std::int32_t TVGUIDE_ROWS = 8;
// The present time at the start, in minutes of the day.
constexpr std::int32_t TVGUIDE_NOW = 20 * 60 + 10;
// Passes of TAP_SystemProc to a minute.
constexpr std::int32_t TVGUIDE_PASSES_A_MINUTE = 3000;
// The grid's rectangle on the display, and the details box's.
constexpr std::int32_t TVGUIDE_GRID_X = 40;
constexpr std::int32_t TVGUIDE_GRID_Y = 56;
constexpr std::int32_t TVGUIDE_GRID_W = 640;
constexpr std::int32_t TVGUIDE_NAME_W = 130;
constexpr std::int32_t TVGUIDE_HEADER_H = 36;
constexpr std::int32_t TVGUIDE_ROW_H = 38;
constexpr std::int32_t TVGUIDE_BOX_X = 40;
constexpr std::int32_t TVGUIDE_BOX_Y = 446;
constexpr std::int32_t TVGUIDE_BOX_W = 640;
constexpr std::int32_t TVGUIDE_BOX_H = 128;

// The guide's entry function: the programme (or the free span) on channel
// (0 <= channel < TVGUIDE_CHANNELS) at time (0 <= time < 1440); context unused.
bool tvguideProgramme(void* context, std::int32_t channel, std::int32_t time, EpgProgramme* programme);
// Writes channel's number and name into name (EPG_NAME_SIZE bytes).
void tvguideChannelName(void* context, std::int32_t channel, char* name);

#endif
