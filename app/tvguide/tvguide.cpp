// tvguide.cpp - entry point, key loop and event handler of the programme guide.
//
// The programmes are never stored: the day of each channel is cut into
// blocks of three hours, and each block into programmes whose lengths,
// titles and flags follow from the channel, the block and the programme's
// place in it, so the grid's question "what is on at this time" walks one
// block, whatever the number of channels. Every pass writes each pixel that
// changes once: the grid composes its cells off the display, and the frame
// around it and the details box are composed in a surface of their own.
#include "tvguide.h"

#include "charset.h"
#include "curprim.h"
#include "epgprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "numprim.h"
#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"
#include "txbprim.h"

static const char* const TITLE = "PROGRAMME GUIDE";
static const char* const HINT = "ARROWS  P+ P-  0 NOW  OK  EXIT";
static const std::int32_t BLOCK = 180;
static const std::int32_t FLAG_W = 12;
// The details box's margins around its text.
static const std::int32_t MARGIN_X = 12;
static const std::int32_t MARGIN_Y = 8;

static EpgGrid* _grid;
static TextBox* _box;
static Font* _font;
static Image* _flag;
// The details box's margins: a band for its top and bottom, one for its sides.
static Image* _band;
static Image* _side;
// Where the title, the hint and the details box are composed before they are
// shown: a band as wide as the screen and as high as the box.
static Surface* _frame;
static std::int32_t _passes;
// The details box's text, written afresh for each programme chosen.
static char _details[320];

static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    return 0x8000 | (r << 10) | (g << 5) | b;
}

// ---- the programmes, from the channel and the time -----------------------------

static const std::int32_t _lengths[] = {5, 10, 15, 20, 25, 30, 30, 35, 45, 45, 50, 55, 60, 60, 75, 90, 105, 120, 150, 180};
static const char* const _titles[] = {"News",
                                      "Weather",
                                      "The Late Show",
                                      "Football: Final",
                                      "Cooking with Marta",
                                      "Night Train to Lisbon",
                                      "Documentary: Life in the Deep Ocean",
                                      "Quiz Night",
                                      "Cartoons",
                                      "The Mountain Railway Stories",
                                      "Film: The Last Summer of the Lighthouse Keeper",
                                      "Jazz at Midnight",
                                      "Sport Today",
                                      "Travel Diary: Iceland",
                                      "History of Bridges",
                                      "Comedy Hour",
                                      "Market Report",
                                      "Science Now",
                                      "Concert: Symphony No. 5",
                                      "Detective Ferro",
                                      "World Cup Highlights",
                                      "Talk",
                                      "Gardening Tips",
                                      "Q"};
static const char* const _sentences[] = {"Live from the studio. ", "With guests from all over Europe. ",
                                         "New episode. ", "A story of friendship and courage on a very long journey. ",
                                         "Presented by Ana Ruiz. ", "Subtitles on page 888. ",
                                         "Repeated on Sunday morning. ", "Recorded last spring in front of an audience. "};

static std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

static void append(char* buffer, std::int32_t size, const char* text) {
    std::int32_t n = 0;
    while (n < size - 1 && buffer[n] != '\0') ++n;
    for (std::int32_t k = 0; n < size - 1 && text[k] != '\0'; ++k) buffer[n++] = text[k];
    buffer[n] = '\0';
}

static void appendNumber(char* buffer, std::int32_t size, std::int32_t value) {
    char digits[NUM_MAX_WIDTH + 1];
    if (numPadded(digits, sizeof digits, value, 0, ' ') > 0) append(buffer, size, digits);
}

static void appendClock(char* buffer, std::int32_t size, std::int32_t minute) {
    char text[6];
    if (numClock(text, sizeof text, minute) > 0) append(buffer, size, text);
}

bool tvguideProgramme(void*, std::int32_t channel, std::int32_t time, EpgProgramme* programme) {
    // One channel in 97 carries nothing all day.
    if (channel % 97 == 41) {
        programme->start = 0;
        programme->end = 1440;
        return false;
    }
    const std::int32_t block = time / BLOCK;
    std::int32_t start = block * BLOCK;
    const std::int32_t blockEnd = start + BLOCK;
    const auto c = static_cast<std::uint32_t>(channel), b = static_cast<std::uint32_t>(block);
    for (std::uint32_t k = 0;; ++k) {
        const std::uint32_t h = mix(c, b, k);
        std::int32_t end = start + _lengths[h % 20];
        if (end > blockEnd) end = blockEnd;
        if (time < end) {
            programme->start = start;
            programme->end = end;
            // One in 29 is a span without a programme.
            if (h / 20 % 29 == 0) return false;
            programme->title[0] = '\0';
            append(programme->title, EPG_TITLE_SIZE, _titles[h / 580 % 24]);
            if (h / 13920 % 4 == 0) {
                append(programme->title, EPG_TITLE_SIZE, " (");
                appendNumber(programme->title, EPG_TITLE_SIZE, static_cast<std::int32_t>(h >> 24) % 6 + 1);
                append(programme->title, EPG_TITLE_SIZE, "/6)");
            }
            programme->flag = h >> 28 == 0 ? _flag : nullptr;
            return true;
        }
        start = end;
    }
}

static const char* const _syllables[16] = {"NOR", "TEL", "VIA", "STAR", "ONE", "SAT", "MAX", "KINO",
                                           "NEWS", "SPORT", "ARTE", "MUZ", "BEL", "RIO", "TRO", "ZED"};

void tvguideChannelName(void*, std::int32_t channel, char* name) {
    name[0] = '\0';
    appendNumber(name, EPG_NAME_SIZE, channel + 1);
    append(name, EPG_NAME_SIZE, " ");
    append(name, EPG_NAME_SIZE, _syllables[channel % 16]);
    append(name, EPG_NAME_SIZE, _syllables[(channel / 16 + 5 * channel) % 16]);
}

// ---- pictures and the details box -------------------------------------------------

// A "live" mark: a red disc with a white ring.
static Image* makeFlag(void) {
    Image* flag = grCreateImage(FLAG_W, FLAG_W, 0);
    if (flag == nullptr) return nullptr;
    grSetImageTransparency(flag, 1, 0);
    for (std::int32_t y = 0; y < FLAG_W; ++y)
        for (std::int32_t x = 0; x < FLAG_W; ++x) {
            const std::int32_t dx = 2 * x - FLAG_W + 1, dy = 2 * y - FLAG_W + 1, d = dx * dx + dy * dy;
            if (d <= (FLAG_W - 1) * (FLAG_W - 1)) grSetPixelOnImage(flag, x, y, d <= 64 ? rgb(31, 4, 2) : rgb(31, 31, 31));
        }
    return flag;
}

static void showDetails(std::int32_t channel, const EpgProgramme* programme) {
    if (_box == nullptr) return;
    if (_frame != nullptr) {
        srfMove(_frame, 0, TVGUIDE_BOX_Y);
        srfBegin(_frame);
    }
    if (_band != nullptr) {
        grPutImage(TVGUIDE_BOX_X, TVGUIDE_BOX_Y, _band);
        grPutImage(TVGUIDE_BOX_X, TVGUIDE_BOX_Y + TVGUIDE_BOX_H - MARGIN_Y, _band);
    }
    if (_side != nullptr) {
        grPutImage(TVGUIDE_BOX_X, TVGUIDE_BOX_Y + MARGIN_Y, _side);
        grPutImage(TVGUIDE_BOX_X + TVGUIDE_BOX_W - MARGIN_X, TVGUIDE_BOX_Y + MARGIN_Y, _side);
    }
    char name[EPG_NAME_SIZE];
    tvguideChannelName(nullptr, channel, name);
    _details[0] = '\0';
    append(_details, sizeof _details, "CH ");
    append(_details, sizeof _details, name);
    append(_details, sizeof _details, "  ");
    appendClock(_details, sizeof _details, programme->start);
    append(_details, sizeof _details, " - ");
    appendClock(_details, sizeof _details, programme->end % 1440);
    append(_details, sizeof _details, "\n");
    append(_details, sizeof _details, programme->title);
    append(_details, sizeof _details, "\n");
    const std::uint32_t h = mix(static_cast<std::uint32_t>(channel), static_cast<std::uint32_t>(programme->start), 7);
    for (std::uint32_t k = 0; k < 2 + h % 3; ++k) append(_details, sizeof _details, _sentences[(h >> (3 * k)) % 8]);
    if (txbSetText(_box, _details, -1) != -1) txbDraw(_box);
    srfEnd();
    if (_frame != nullptr) srfShowRect(_frame, TVGUIDE_BOX_X, TVGUIDE_BOX_Y, TVGUIDE_BOX_W, TVGUIDE_BOX_H);
}

// The screen around the grid, every pixel once: the title's band and the
// hint's composed in the frame and shown, the rest filled.
static void drawFrame(std::int32_t background) {
    const std::int32_t gridBottom = TVGUIDE_GRID_Y + TVGUIDE_HEADER_H + TVGUIDE_ROWS * TVGUIDE_ROW_H;
    const std::int32_t right = TVGUIDE_GRID_X + TVGUIDE_GRID_W;
    const std::int32_t bands[2][2] = {{0, TVGUIDE_GRID_Y}, {gridBottom, TVGUIDE_BOX_Y}};
    const char* const texts[2] = {TITLE, HINT};
    for (std::int32_t k = 0; k < 2; ++k) {
        const std::int32_t top = bands[k][0], h = bands[k][1] - bands[k][0];
        if (_frame != nullptr) {
            srfMove(_frame, 0, top);
            srfBegin(_frame);
        }
        grFillRect(0, top, 720, h, background);
        if (_font != nullptr) fntDrawString(_font, TVGUIDE_GRID_X, top + (k == 0 ? 12 : 6), texts[k]);
        srfEnd();
        if (_frame != nullptr) srfShowRect(_frame, 0, top, 720, h);
    }
    grFillRect(0, TVGUIDE_GRID_Y, TVGUIDE_GRID_X, gridBottom - TVGUIDE_GRID_Y, background);
    grFillRect(right, TVGUIDE_GRID_Y, 720 - right, gridBottom - TVGUIDE_GRID_Y, background);
    grFillRect(0, TVGUIDE_BOX_Y, 720, 576 - TVGUIDE_BOX_Y, background);
}

// ---- entry points ----------------------------------------------------------------

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    // A key that arrived before the guide was up is not for it.
    curGetKey();
    _passes = 0;
    _font = LoadFontStrip("label.fnt", APP_CHARSET);
    _flag = makeFlag();

    _frame = srfCreate(0, TVGUIDE_BOX_Y, 720, TVGUIDE_BOX_H);
    drawFrame(rgb(1, 2, 5));
    EpgConfig c = {};
    c.x = TVGUIDE_GRID_X;
    c.y = TVGUIDE_GRID_Y;
    c.width = TVGUIDE_GRID_W;
    c.nameWidth = TVGUIDE_NAME_W;
    c.headerHeight = TVGUIDE_HEADER_H;
    c.rows = TVGUIDE_ROWS;
    c.rowHeight = TVGUIDE_ROW_H;
    c.channels = TVGUIDE_CHANNELS;
    c.dayStart = 0;
    c.dayEnd = 1440;
    c.window = 120;
    c.step = 30;
    c.start = TVGUIDE_NOW;
    c.now = TVGUIDE_NOW;
    c.entry = tvguideProgramme;
    c.name = tvguideChannelName;
    c.context = nullptr;
    c.style = {_font,          rgb(1, 2, 5),  rgb(5, 7, 13), rgb(3, 3, 5), rgb(29, 19, 4), rgb(3, 4, 9),
               rgb(4, 6, 12), rgb(31, 6, 4)};
    _grid = epgCreateGrid(&c);
    if (_grid != nullptr)
        epgDrawGrid(_grid);
    else
        grFillRect(TVGUIDE_GRID_X, TVGUIDE_GRID_Y, TVGUIDE_GRID_W, TVGUIDE_HEADER_H + TVGUIDE_ROWS * TVGUIDE_ROW_H, rgb(1, 2, 5));
    const std::int32_t boxColour = rgb(3, 4, 9);
    _box = _font != nullptr ? txbCreate(TVGUIDE_BOX_X + MARGIN_X, TVGUIDE_BOX_Y + MARGIN_Y, TVGUIDE_BOX_W - 2 * MARGIN_X,
                                        TVGUIDE_BOX_H - 2 * MARGIN_Y, _font)
                            : nullptr;
    _band = grCreateImage(TVGUIDE_BOX_W, MARGIN_Y, boxColour);
    _side = grCreateImage(MARGIN_X, TVGUIDE_BOX_H - 2 * MARGIN_Y, boxColour);
    if (_box != nullptr) {
        txbSetFill(_box, boxColour);
        txbSetEllipsis(_box, "...");
        // A text as long as any the box will show, so that its copy's block
        // holds every later one and no OK asks the heap again.
        for (std::uint32_t k = 0; k < sizeof _details - 1; ++k) _details[k] = ' ';
        _details[sizeof _details - 1] = '\0';
        txbSetText(_box, _details, -1);
    }

    for (;;) {
        TAP_SystemProc();
        ++_passes;
        const std::int32_t key = curGetKey();
        // The line moves in a pass without a key: a step and the line in one
        // pass would show some pixels twice.
        if (key == 0) {
            const std::int32_t now = TVGUIDE_NOW + _passes / TVGUIDE_PASSES_A_MINUTE;
            if (_grid != nullptr && now != _grid->now) epgSetNow(_grid, now);
            continue;
        }
        if (key == RKEY_EXIT) break;
        if (_grid == nullptr) continue;
        const std::int32_t chosen = epgDoGrid(_grid, key);
        if (chosen != -1) showDetails(chosen, epgGetCurrent(_grid));
    }

    TAP_EnterNormal();
    epgFreeGrid(_grid);
    _grid = nullptr;
    txbFree(_box);
    _box = nullptr;
    srfFree(_frame);
    _frame = nullptr;
    Image** images[] = {&_flag, &_band, &_side};
    for (Image** image : images) {
        if (*image != nullptr) grDeleteImage(*image);
        *image = nullptr;
    }
    if (_font != nullptr) fntFreeFontMemory(_font);
    _font = nullptr;
    grClearScreen(0);
    return 0;
}

std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    _lastkey = static_cast<std::int32_t>(param1);
    return 0;
}
