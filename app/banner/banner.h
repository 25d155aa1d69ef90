// banner.h - the now/next banner: over television (the display clear around
// it), a panel with the channel's number and name, the clock, the programme
// on air (its title, start and end, how far it has run as a progress bar,
// its description in a text box that scrolls) and the next programme's
// title. The channels and their programmes are generated from their numbers
// and never stored.
//
// The clock starts at BANNER_START and runs one second a pass. Keys: channel
// up and down (and right and left) change the channel, up and down scroll
// the description, OK opens the whole description in a message (which a key
// closes), exit ends the banner. Every ten minutes of the clock a
// (generated) recording starts and a message says so for BANNER_REC_PASSES
// passes or until a key. The texts need the disk's "label.fnt"; without it
// the panel shows its bars alone.
#ifndef TROVASK_APP_BANNER_H
#define TROVASK_APP_BANNER_H

#include <cstdint>

constexpr std::int32_t BANNER_CHANNELS = 500;
// Seconds since midnight when the banner starts: 20:29:40.
constexpr std::int32_t BANNER_START = 20 * 3600 + 29 * 60 + 40;
constexpr std::int32_t BANNER_REC_PASSES = 150;

// The panel, and what lies on it, on the display.
constexpr std::int32_t BANNER_X = 40;
constexpr std::int32_t BANNER_Y = 312;
constexpr std::int32_t BANNER_W = 640;
constexpr std::int32_t BANNER_H = 240;
constexpr std::int32_t BANNER_TEXT_X = BANNER_X + 16;
constexpr std::int32_t BANNER_TEXT_W = BANNER_W - 32;
constexpr std::int32_t BANNER_ROW_NAME = BANNER_Y + 6;    // number, name, clock
constexpr std::int32_t BANNER_ROW_TITLE = BANNER_Y + 42;  // title, start and end
constexpr std::int32_t BANNER_BAR_Y = BANNER_Y + 80;
constexpr std::int32_t BANNER_BAR_H = 8;
constexpr std::int32_t BANNER_DESC_Y = BANNER_Y + 96;
constexpr std::int32_t BANNER_DESC_ROWS = 3;
constexpr std::int32_t BANNER_ROW_NEXT = BANNER_Y + 200;
// The messages: the whole description, and a recording's.
constexpr std::int32_t BANNER_INFO_X = 100, BANNER_INFO_Y = 56, BANNER_INFO_W = 520, BANNER_INFO_H = 200;
constexpr std::int32_t BANNER_REC_X = 160, BANNER_REC_Y = 110, BANNER_REC_W = 400, BANNER_REC_H = 100;

// Bytes of the longest title and description, terminators included.
constexpr std::int32_t BANNER_TITLE_SIZE = 64;
constexpr std::int32_t BANNER_DESC_SIZE = 1024;

// A programme of a channel: its place in the channel's day (0 first), its
// start and end in minutes since midnight.
struct BannerProgramme {
    std::int32_t index;
    std::int32_t start;
    std::int32_t end;
};

// Writes channel n's name (0 <= n < BANNER_CHANNELS), at most size - 1 characters.
void bannerChannelName(std::int32_t n, char* name, std::int32_t size);
// The programme of channel n on air at second t of the day (0 ... 86399).
BannerProgramme bannerProgrammeAt(std::int32_t n, std::int32_t t);
// The programme of channel n after the given one.
BannerProgramme bannerNext(std::int32_t n, BannerProgramme p);
// Writes programme k's title on channel n, at most size - 1 characters.
void bannerTitle(std::int32_t n, std::int32_t k, char* title, std::int32_t size);
// Writes programme k's description on channel n, at most size - 1
// characters: sentences, some hyphenated words, paragraphs apart by the
// line break.
void bannerDescription(std::int32_t n, std::int32_t k, char* text, std::int32_t size);

#endif
