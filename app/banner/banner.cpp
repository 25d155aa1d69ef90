// banner.cpp - entry point, pass loop and event handler of the now/next banner.
//
// What a pass draws: the progress bar's columns that changed (most passes
// none), the clock when its minute changes, a message's step; a key
// composes the panel of a new channel off-screen, which the next pass
// draws its steps into and shows, or scrolls the description. A message lies above the panel, so
// nothing the panel draws meanwhile is under it.
#include "banner.h"

#include "charset.h"
#include "curprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "msgprim.h"
#include "numprim.h"
#include "prgprim.h"
#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"
#include "txbprim.h"

static const char* const ELLIPSIS = "...";
static const std::int32_t DAY = 24 * 3600;
static const std::int32_t CLOCK_W = 96;

static Font* _font;
static Image* _panel;
static Surface* _panelSurface;   // where the panel is composed when drawn whole
static bool _panelDue;           // composed, not shown yet
static bool _composeDue;         // a panel is asked for, not composed yet
static std::int32_t _wanted;     // the channel asked for
static TextBox* _description;
static TextBox* _clock;
static ProgressBar* _bar;
static Message* _message;
static std::int32_t _channel;
static std::int32_t _time;          // seconds since midnight
static BannerProgramme _now;
static bool _recordingDue;          // a recording started while a message was up
static bool _descriptionDue;        // OK asked for the description
static std::int32_t _recordings;    // recordings started so far
static char _text[BANNER_DESC_SIZE];

static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b) { return 0x8000 | (r << 10) | (g << 5) | b; }

// ---- pictures ------------------------------------------------------------------

// The panel's colours: a border and a vertical gradient inside it.
static const std::int32_t PANEL_TOP = 0x8000 | (6 << 10) | (8 << 5) | 15;
static const std::int32_t PANEL_BOTTOM = 0x8000 | (1 << 10) | (2 << 5) | 6;
static const std::int32_t PANEL_BORDER = 0x8000 | (12 << 10) | (14 << 5) | 22;
static const std::int32_t PANEL_EDGE = 2;

// The gradient's colour in row y of the panel.
static std::int32_t panelColour(std::int32_t y) {
    const std::int32_t h = BANNER_H, top = PANEL_TOP, bottom = PANEL_BOTTOM;
    const std::int32_t r = ((top >> 10 & 31) * (h - 1 - y) + (bottom >> 10 & 31) * y) / (h - 1);
    const std::int32_t g = ((top >> 5 & 31) * (h - 1 - y) + (bottom >> 5 & 31) * y) / (h - 1);
    const std::int32_t b = ((top & 31) * (h - 1 - y) + (bottom & 31) * y) / (h - 1);
    return rgb(r, g, b);
}

// The panel as an image, for what erases parts of it (the clock, the
// description when it scrolls).
static Image* makePanel(void) {
    Image* panel = grCreateImage(BANNER_W, BANNER_H, PANEL_BORDER);
    if (panel == nullptr) return nullptr;
    for (std::int32_t y = PANEL_EDGE; y < BANNER_H - PANEL_EDGE; ++y) {
        const std::int32_t c = panelColour(y);
        for (std::int32_t x = PANEL_EDGE; x < BANNER_W - PANEL_EDGE; ++x) grSetPixelOnImage(panel, x, y, c);
    }
    return panel;
}

// The panel drawn whole, the same as the image: the border, then a fill for
// each run of the gradient's rows of one colour (far cheaper than a put).
static void fillPanel(void) {
    grFillRect(BANNER_X, BANNER_Y, BANNER_W, BANNER_H, PANEL_BORDER);
    for (std::int32_t y = PANEL_EDGE; y < BANNER_H - PANEL_EDGE;) {
        const std::int32_t c = panelColour(y);
        std::int32_t rows = 1;
        while (y + rows < BANNER_H - PANEL_EDGE && panelColour(y + rows) == c) ++rows;
        grFillRect(BANNER_X + PANEL_EDGE, BANNER_Y + y, BANNER_W - 2 * PANEL_EDGE, rows, c);
        y += rows;
    }
}

// Draws box's text over the panel drawn just before, without erasing it first.
static void drawOverPanel(TextBox* box) {
    txbSetBackdrop(box, nullptr, 0, 0);
    txbDraw(box);
    if (_panel != nullptr) txbSetBackdrop(box, _panel, box->x - BANNER_X, box->y - BANNER_Y);
}

// Everything but the panel's place is left clear, where the receiver shows
// the television under the display: each pixel written once, the panel's
// place left to the panel, drawn next.
static void clearAroundPanel(void) {
    grFillRect(0, 0, TAP_SCREEN_WIDTH, BANNER_Y, 0);
    grFillRect(0, BANNER_Y, BANNER_X, BANNER_H, 0);
    grFillRect(BANNER_X + BANNER_W, BANNER_Y, TAP_SCREEN_WIDTH - BANNER_X - BANNER_W, BANNER_H, 0);
    grFillRect(0, BANNER_Y + BANNER_H, TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT - BANNER_Y - BANNER_H, 0);
}

// ---- the panel -------------------------------------------------------------------

// Sets the clock's text; draws it over the panel when it was just drawn, else erasing its place.
static void drawClock(bool overPanel) {
    if (_clock == nullptr) return;
    char text[8];
    numClock(text, sizeof text, _time / 60);
    txbSetText(_clock, text, -1);
    if (overPanel)
        drawOverPanel(_clock);
    else
        txbDraw(_clock);
}

// Draws the whole panel for the channel and the programme on air.
static void drawPanel(void) {
    fillPanel();
    char text[BANNER_TITLE_SIZE];
    if (_font != nullptr) {
        numPadded(text, sizeof text, _channel + 1, 3, '0');
        fntDrawString(_font, BANNER_TEXT_X, BANNER_ROW_NAME, text);
        bannerChannelName(_channel, text, sizeof text);
        fntDrawString(_font, BANNER_TEXT_X + 72, BANNER_ROW_NAME, text);
        // The programme's start and end at the right, its title in what is left.
        numSpan(text, sizeof text, _now.start, _now.end);
        const std::int32_t spanW = fntGetFontWidth(_font, text);
        fntDrawString(_font, BANNER_TEXT_X + BANNER_TEXT_W - spanW, BANNER_ROW_TITLE, text);
        bannerTitle(_channel, _now.index, text, sizeof text);
        txbDrawCut(_font, BANNER_TEXT_X, BANNER_ROW_TITLE, BANNER_TEXT_W - spanW - 16, text, -1, ELLIPSIS);
        // The next programme: its start, then its title.
        const BannerProgramme next = bannerNext(_channel, _now);
        const std::int32_t at = BANNER_TEXT_X + fntGetFontWidth(_font, "NEXT") + 16;
        fntDrawString(_font, BANNER_TEXT_X, BANNER_ROW_NEXT, "NEXT");
        numClock(text, sizeof text, next.start);
        const std::int32_t titleX = at + fntGetFontWidth(_font, text) + 16;
        fntDrawString(_font, at, BANNER_ROW_NEXT, text);
        bannerTitle(_channel, next.index, text, sizeof text);
        txbDrawCut(_font, titleX, BANNER_ROW_NEXT, BANNER_TEXT_X + BANNER_TEXT_W - titleX, text, -1, ELLIPSIS);
    }
    drawClock(true);
    if (_bar != nullptr) {
        const std::int32_t length = (_now.end - _now.start) * 60;
        prgSetTotal(_bar, length);
        // A mark every quarter of an hour of the programme.
        std::int32_t marks[PRG_MAX_MARKS];
        std::int32_t count = 0;
        for (std::int32_t m = 15 * 60; m < length && count < PRG_MAX_MARKS; m += 15 * 60) marks[count++] = m;
        prgSetMarks(_bar, marks, count, rgb(2, 3, 8));
        prgSetPosition(_bar, _time - _now.start * 60);
        prgDraw(_bar);
    }
    if (_description != nullptr) {
        bannerDescription(_channel, _now.index, _text, sizeof _text);
        // Refused, the box keeps the text it had: shown empty rather than another programme's.
        if (txbSetText(_description, _text, -1) < 0) txbSetText(_description, "", 0);
        drawOverPanel(_description);
    }
}

// The wanted channel (_wanted) and its programme on air: the whole panel
// composed off-screen, to be shown in one go at the end of the next pass
// (composing and showing it in one pass would take more than a field).
static void compose(void) {
    _channel = (_wanted % BANNER_CHANNELS + BANNER_CHANNELS) % BANNER_CHANNELS;
    _wanted = _channel;
    _now = bannerProgrammeAt(_channel, _time);
    srfBegin(_panelSurface);
    drawPanel();
    srfEnd();
    _panelDue = _panelSurface != nullptr;
    _composeDue = false;
}

// Asks for channel n's panel: composed at the end of a pass that shows no
// panel, so that no pass both shows one and composes the next.
static void tune(std::int32_t n) {
    _wanted = n;
    _composeDue = true;
}

// Shows the panel composed in the pass before, if any.
static void showPanel(void) {
    if (_panelDue) srfShow(_panelSurface);
    _panelDue = false;
}

// ---- messages ------------------------------------------------------------------------

static void openDescription(void) {
    _descriptionDue = false;
    if (_font == nullptr) return;
    bannerDescription(_channel, _now.index, _text, sizeof _text);
    _message = msgCreate(BANNER_INFO_X, BANNER_INFO_Y, BANNER_INFO_W, BANNER_INFO_H, _font, _text, 0);
    if (_message != nullptr) msgShow(_message);
}

// A recording of the programme on air on a channel of its own choosing.
static void openRecording(void) {
    _recordingDue = false;
    if (_font == nullptr) return;
    const std::int32_t n = (_recordings * 37 + 11) % BANNER_CHANNELS;
    ++_recordings;
    char title[BANNER_TITLE_SIZE];
    bannerTitle(n, bannerProgrammeAt(n, _time).index, title, sizeof title);
    _text[0] = '\0';
    const char* parts[] = {"Recording started: ", title};
    std::int32_t k = 0;
    for (const char* part : parts)
        for (std::int32_t j = 0; part[j] != '\0' && k < BANNER_DESC_SIZE - 1; ++j) _text[k++] = part[j];
    _text[k] = '\0';
    _message = msgCreate(BANNER_REC_X, BANNER_REC_Y, BANNER_REC_W, BANNER_REC_H, _font, _text, BANNER_REC_PASSES);
    if (_message != nullptr) msgShow(_message);
}

// One pass of the message up, with the pass's key; true while it stays.
static bool stepMessage(std::int32_t key) {
    if (msgStep(_message, key) == MSG_UP) return true;
    msgFree(_message);
    _message = nullptr;
    return false;
}

// ---- a pass --------------------------------------------------------------------

static void handleKey(std::int32_t key) {
    switch (key) {
    case RKEY_CH_UP:
    case RKEY_RIGHT: tune(_wanted + 1); break;
    case RKEY_CH_DOWN:
    case RKEY_LEFT: tune(_wanted - 1); break;
    case RKEY_UP:
    case RKEY_DOWN:
        if (_description != nullptr) txbDoKey(_description, key);
        break;
    case RKEY_OK: _descriptionDue = true; break;
    default: break;
    }
}

// The clock one second on: the bar, the clock's minute, the next programme, a recording.
static void tick(void) {
    const std::int32_t minute = _time / 60;
    _time = (_time + 1) % DAY;
    if (_time / 60 >= _now.end || _time == 0) {
        tune(_wanted);
    } else if (!_composeDue) {
        if (_bar != nullptr) prgSetPosition(_bar, _time - _now.start * 60);
        if (_time / 60 != minute) drawClock(false);
    }
    if (_time % 600 == 0) _recordingDue = true;
}

// ---- entry points ----------------------------------------------------------------

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    // A key that arrived before the banner was up is not for it.
    curGetKey();

    _font = LoadFontStrip("label.fnt", APP_CHARSET);
    _panel = makePanel();
    _panelSurface = srfCreate(BANNER_X, BANNER_Y, BANNER_W, BANNER_H);
    _bar = prgCreate(BANNER_TEXT_X, BANNER_BAR_Y, BANNER_TEXT_W, BANNER_BAR_H, 1);
    if (_bar != nullptr) prgSetColours(_bar, rgb(31, 24, 4), rgb(4, 5, 10));
    _description = nullptr;
    _clock = nullptr;
    if (_font != nullptr) {
        const std::int32_t line = fntGetFontHeight(_font);
        _description = txbCreate(BANNER_TEXT_X, BANNER_DESC_Y, BANNER_TEXT_W, BANNER_DESC_ROWS * line, _font);
        if (_description != nullptr) txbSetEllipsis(_description, ELLIPSIS);
        _clock = txbCreate(BANNER_TEXT_X + BANNER_TEXT_W - CLOCK_W, BANNER_ROW_NAME, CLOCK_W, line, _font);
        if (_clock != nullptr) txbSetAlign(_clock, TXB_ALIGN_RIGHT);
    }
    // The boxes erase with the panel under them.
    if (_description != nullptr && _panel != nullptr)
        txbSetBackdrop(_description, _panel, BANNER_TEXT_X - BANNER_X, BANNER_DESC_Y - BANNER_Y);
    if (_clock != nullptr && _panel != nullptr)
        txbSetBackdrop(_clock, _panel, _clock->x - BANNER_X, _clock->y - BANNER_Y);
    _message = nullptr;
    _recordingDue = false;
    _descriptionDue = false;
    _recordings = 0;
    _time = BANNER_START;

    clearAroundPanel();
    _panelDue = false;
    tune(0);
    compose();
    showPanel();

    for (;;) {
        TAP_SystemProc();
        std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        // With a panel composed and not shown yet, what the pass draws on
        // the panel goes into it, which the pass's end shows.
        const bool shows = _panelDue;
        if (shows) srfBegin(_panelSurface);
        tick();
        srfEnd();
        // A message takes the pass's key; the banner gets it when none is up.
        bool scrolled = false;
        if (_message != nullptr) {
            scrolled = key != 0;
            stepMessage(key);
            key = 0;
        }
        const bool scroll = key == RKEY_UP || key == RKEY_DOWN;
        scrolled = scrolled || scroll;
        if (shows && scroll) srfBegin(_panelSurface);
        if (key != 0) handleKey(key);
        srfEnd();
        showPanel();
        // The pass's one large piece of work, if it has drawn none: a panel
        // composed, else a message opened; two would take it past a field.
        if (!shows && !scrolled) {
            if (_composeDue)
                compose();
            else if (_descriptionDue && _message == nullptr)
                openDescription();
            else if (_recordingDue && _message == nullptr)
                openRecording();
        }
    }

    TAP_EnterNormal();
    msgFree(_message);
    _message = nullptr;
    txbFree(_description);
    txbFree(_clock);
    _description = nullptr;
    _clock = nullptr;
    prgFree(_bar);
    _bar = nullptr;
    srfFree(_panelSurface);
    _panelSurface = nullptr;
    if (_panel != nullptr) grDeleteImage(_panel);
    _panel = nullptr;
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
