// chanlist.h - the channel list: 3,000 generated channels, each with its
// number, a logo and a name, in a list view of CHANLIST_ROWS rows; the
// current channel is highlighted and OK shows its details beside the list,
// over television: the display is clear around the list and its texts.
//
// Keys: up and down move by one channel (round from the last to the first),
// channel up and down by a page, OK shows the details of the current
// channel, red renames it (rename.h), exit ends the list. The first
// CHANLIST_SENT_NAMES channels' names come as broadcasters send them, in the
// tables of several countries, and are shown in the codes of the project's
// code page "europe" (chrprim.h). The texts need the disk's font picture
// "europe.fnt", every code of that page, drawn transparent; without it the
// list shows its bars and logos alone.
#ifndef TROVASK_APP_CHANLIST_H
#define TROVASK_APP_CHANLIST_H

#include <cstdint>

constexpr std::int32_t CHANLIST_CHANNELS = 3000;
constexpr std::int32_t CHANLIST_ROWS = 14;
constexpr std::int32_t CHANLIST_SENT_NAMES = 15;
// The list's rectangle on the display and the details box's.
constexpr std::int32_t CHANLIST_LIST_X = 40;
constexpr std::int32_t CHANLIST_LIST_Y = 64;
constexpr std::int32_t CHANLIST_ROW_W = 404;
constexpr std::int32_t CHANLIST_ROW_H = 30;
constexpr std::int32_t CHANLIST_DETAILS_X = 456;
constexpr std::int32_t CHANLIST_DETAILS_Y = 64;
constexpr std::int32_t CHANLIST_DETAILS_W = 248;
constexpr std::int32_t CHANLIST_DETAILS_H = 200;

// Writes channel n's name (0 <= n < CHANLIST_CHANNELS) into name in the
// codes of the page "europe", at most size - 1 codes and a terminator.
void chanlistName(std::int32_t n, char* name, std::int32_t size);

#endif
