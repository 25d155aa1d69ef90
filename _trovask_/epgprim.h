// epgprim.h - a programme guide grid: a window of rows over many channels
// and a window of minutes over a day of programmes, one cell per programme
// as wide as its part inside the window.
//
// The application keeps its programmes as it likes; the grid asks an entry
// function for the programme on a channel at a time, and only for what it
// shows or moves onto, so a step costs what the window costs, whatever the
// number of channels. Times are minutes on the application's own scale (0 to
// 1440 for one day, or any other range). A channel's row is a run of spans,
// each a programme or a free span with no programme; the entry function's
// answers are trusted for nothing: a span is cut to the day and stretched to
// hold the time it was asked for, so reversed, empty or overlapping answers
// never stall a step nor draw outside the grid.
//
// Keys: left and right move to the previous and the next span on the channel
// (the window scrolls in time when that span lies outside it), up and down to
// the channel above and below (round the ends) onto the span under the
// current cell's left edge, channel up and down by a page of rows (stopping
// at the first and the last channel), EPG_KEY_NOW back to the present time
// on the current channel, OK chooses the current programme. A step redraws
// what changed: a move within the window the two cells, a scroll in time or
// by channels the rows, the line of the present time the cells it crosses.
// Every cell is composed off the display, in a surface of one row, and shown
// in one go: no step shows a pixel half-drawn. No step asks the heap for
// anything; building the grid takes one block, its record with that
// surface. The grid owns it, never the font, the flags or the context.
//
//   EpgConfig c = {};
//   c.x = 40; c.y = 64; c.width = 640; c.nameWidth = 120; c.headerHeight = 30;
//   c.rows = 8; c.rowHeight = 38;
//   c.channels = 1000; c.dayStart = 0; c.dayEnd = 1440;
//   c.window = 120; c.step = 30; c.start = 1200; c.now = 1210;   // 20:00 to 22:00, the line at 20:10
//   c.entry = programmeAt; c.name = channelName; c.context = nullptr;
//   c.style = {font, 0x8842, 0x9CE7, 0x8C63, 0xFE60, 0x8C63, 0x9084, 0xFC00};
//   EpgGrid* grid = epgCreateGrid(&c);            // null: no memory or a bad configuration
//   epgDrawGrid(grid);                            // the programme at 20:10 on channel 0 is current
//   epgDoGrid(grid, RKEY_RIGHT);                  // the next one: its cell and the last one redrawn
//   if (epgDoGrid(grid, RKEY_OK) == 0) showProgramme(epgGetCurrent(grid));
//   epgFreeGrid(grid);
#ifndef TROVASK_EPGPRIM_H
#define TROVASK_EPGPRIM_H

#include "fntprim.h"
#include "grprim.h"
#include "remote_keys.h"
#include "srfprim.h"

#include <cstdint>

// Bytes of a title, its terminator included: longer titles are cut.
constexpr std::int32_t EPG_TITLE_SIZE = 64;
// Bytes of a channel's name, its terminator included.
constexpr std::int32_t EPG_NAME_SIZE = 32;
// The key that brings the window and the current cell back to the present time.
constexpr std::int32_t EPG_KEY_NOW = RKEY_0;
// Columns of the line that marks the present time.
constexpr std::int32_t EPG_NOW_LINE_W = 2;
// Pixels between a cell's edges and its title.
constexpr std::int32_t EPG_PAD = 4;
// What a title cut short ends with.
constexpr const char EPG_ELLIPSIS[] = "...";

// A programme, or a free span: from start (included) to end (excluded) in
// minutes, its title in the font's codes, and an optional flag image drawn at
// the cell's right end (not owned).
struct EpgProgramme {
    std::int32_t start;
    std::int32_t end;
    Image* flag;
    char title[EPG_TITLE_SIZE];
};

// Writes the programme on channel at time into programme and yields true, or
// yields false when the channel has no programme then, with start and end
// set to the free span around time where known. Called with 0 <= channel <
// the channels and dayStart <= time < dayEnd, the programme holding
// start = time, end = time + 1, no flag and an empty title.
typedef bool (*EpgEntryFn)(void* context, std::int32_t channel, std::int32_t time, EpgProgramme* programme);
// Writes channel's name into name (EPG_NAME_SIZE bytes; "" when called).
typedef void (*EpgNameFn)(void* context, std::int32_t channel, char* name);

// Colours of the grid; font may be null (no text at all). Drawn transparent,
// a font shows its ink over the cells.
struct EpgStyle {
    Font* font;                 // titles, names and the times of the header; not owned
    std::int32_t background;    // the lines between cells and rows
    std::int32_t programme;     // a programme's cell
    std::int32_t free;          // a span without a programme
    std::int32_t current;       // the current cell
    std::int32_t header;        // the row of times above the cells
    std::int32_t names;         // the column of channel names
    std::int32_t now;           // the line of the present time
};

// What a grid is built from: its rectangle on the display (a column of names
// nameWidth wide, then the cells; a header row above the rows), the channels,
// the day and the window of minutes, the step the window moves to (its start
// is a multiple of step from dayStart), the first window's start and the
// present time.
struct EpgConfig {
    std::int32_t x, y, width, nameWidth, headerHeight, rows, rowHeight;
    std::int32_t channels;
    std::int32_t dayStart, dayEnd, window, step, start, now;
    EpgEntryFn entry;
    EpgNameFn name;             // may be null: no names
    void* context;              // handed to entry and name, never interpreted
    EpgStyle style;
};

struct EpgGrid {
    EpgConfig config;           // as given, but start and now as the grid holds them
    std::int32_t top;           // channel shown in row 0
    std::int32_t channel;       // the current channel; -1 without channels
    std::int32_t windowStart;   // the window's first minute
    std::int32_t now;           // the present time, cut to the day
    bool onProgramme;           // the current span is a programme, not a free span
    EpgProgramme current;       // the current span, cut to the day
    std::int32_t chosen;        // the channel last chosen with OK; -1 before
    Surface* surface;           // a band as wide as the grid and as high as a row or the header, in the grid's block
};

// Yields a new grid over config (copied) with the programme at the present
// time on channel 0 current and the window on the step before it, within the
// day (config.start is only where the first window would start, cut to the
// day and the step). Null when memory runs out or the configuration is bad:
// x or y beyond 2^20 either way, width above 2^12, rows, rowHeight or
// headerHeight above 2^12, rows or rowHeight below 1, headerHeight below 0,
// nameWidth outside 0 ... width - 1, a cell area wider than 2^11 pixels, channels below 0, a day (dayEnd - dayStart) below
// 1 or above 2^20 minutes, a window below 1 or longer than the day, step
// outside 1 ... window, or no entry function. Draws nothing.
EpgGrid* epgCreateGrid(const EpgConfig* config);
// Releases the grid, its surface with it; the grid is dead afterwards. Null: nothing.
void epgFreeGrid(EpgGrid* grid);
// One input step (the keys above; any other key changes nothing), drawing
// what changed onto the display (whatever surface the caller draws into). Yields the current channel when OK chose a programme in this
// step, else -1 (OK on a free span chooses nothing).
std::int32_t epgDoGrid(EpgGrid* grid, std::int32_t key);
// Draws the whole grid: header, names, every row and the line of the present time.
void epgDrawGrid(EpgGrid* grid);
// Moves the line of the present time to now (cut to the day) and redraws the
// cells it left and the cells it crosses now; the window stays.
void epgSetNow(EpgGrid* grid, std::int32_t now);
// Yields the current programme (the grid's; valid until the next step), or
// null on a free span or without channels.
const EpgProgramme* epgGetCurrent(const EpgGrid* grid);
// Yields the current channel; -1 without channels.
std::int32_t epgGetChannel(const EpgGrid* grid);
// Yields the window's first minute.
std::int32_t epgGetWindowStart(const EpgGrid* grid);
// Yields the display column of time in the window (not cut to it).
std::int32_t epgColumnOf(const EpgGrid* grid, std::int32_t time);

#endif
