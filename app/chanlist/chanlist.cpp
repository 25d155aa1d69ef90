// chanlist.cpp - entry point, key loop and event handler of the channel list.
//
// The channels are never stored: number, name, logo and details of channel
// n are worked out from n whenever a row or the details box shows it, so the
// list of 3,000 costs the heap only what its 14 rows and 12 logos cost. The
// first channels' names are sent as broadcasters send them, each in its
// table, and decoded into the codes of the font's code page as they are shown.
// Names the user gave in channels.dat, a packed data file of the disk,
// stand in for those of their channels (rename.h).
#include "chanlist.h"

#include "chrprim.h"
#include "curprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "lstprim.h"
#include "remote_keys.h"
#include "srfprim.h"
#include "rename.h"
#include "tap.h"

// Builds the font, bars and logos, hands them with channelEntry to a list view, then polls for
// keys until exit. TAP_EventHandler leaves a key in _lastkey, the loop fetches it through
// curGetKey and passes it to lstDoList, and any result but -1 goes to showDetails. Rows and
// details box work from the same index functions, so they agree on a channel's name and logo. The
// pictures and the font are shared statics: they are made before the view and released after it.
static const std::int32_t LOGOS = 12;
static const std::int32_t LOGO_W = 40;
static const std::int32_t LOGO_H = 22;
static const char* const TITLE = "CHANNELS";
static const char* const HINT = "ARROWS  P+ P-  OK  EXIT";

static ListView* _view;
static Font* _font;
static Image* _cold;
static Image* _hot;
static Image* _box;
static Image* _logos[LOGOS];
// The details box, composed here and shown in one go.
static Surface* _details;

// Each part must be 0 ... 31, as nothing is masked here; 0x8000 is the opaque bit.
static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    return 0x8000 | (r << 10) | (g << 5) | b;
}

// ---- the channels, from their index ------------------------------------------

// Names as broadcasters send them: a selector byte choosing the table,
// then the text in it, each with the table's name for the details box.
struct SentName {
    const char* table;
    std::uint8_t length;
    std::uint8_t bytes[36];
};

static const SentName _sent[CHANLIST_SENT_NAMES] = {
    {"8859-2", 9, {0x10, 0x00, 0x02, 0xC8, 'T', '1', ' ', 'H', 'D'}},  // ČT1 HD
    {"8859-2", 11, {0x10, 0x00, 0x02, 'T', 'V', 'P', ' ', 0xA3, 0xF3, 'd', 0xBC}},  // TVP Łódź
    {"6937", 15, {'O', 'R', 'F', ' ', 0xC8, 'O', 's', 't', 'e', 'r', 'r', 'e', 'i', 'c', 'h'}},  // ORF Österreich
    {"6937", 13, {'F', 'r', 'a', 'n', 'c', 'e', ' ', 'T', 0xC2, 'e', 'l', 0xC2, 'e'}},  // France Télé
    {"8859-9", 9, {0x05, 'T', 'R', 'T', ' ', 'T', 0xFC, 'r', 'k'}},  // TRT Türk
    {"8859-9", 7, {0x05, 0xDE, 'o', 'v', ' ', 'T', 'V'}},  // Şov TV
    {"UTF-8", 11, {0x15, 'T', 'V', 'R', ' ', 0xC8, 0x98, 't', 'i', 'r', 'i'}},  // TVR Știri
    {"8859-13", 10, {0x09, 'L', 'T', 'V', ' ', 'Z', 'i', 0xF2, 'a', 's'}},  // LTV Ziņas
    {"16-bit", 35, {0x11, 0x00, 'P', 0x00, 'o', 0x00, 'l', 0x00, 's', 0x00, 'a', 0x00, 't', 0x00, ' ', 0x00, 'W', 0x00, 'i', 0x00, 'a', 0x00, 'd', 0x00, 'o', 0x00, 'm', 0x00, 'o', 0x01, '[', 0x00, 'c', 0x00, 'i'}},  // Polsat Wiadomości
    {"8859-1", 15, {0x10, 0x00, 0x01, 'R', 0xDA, 'V', ' ', 0xCD, 0xFE, 'r', 0xF3, 't', 't', 'i', 'r'}},  // RÚV Íþróttir
    {"8859-15", 10, {0x0B, 'S', 'V', 'T', ' ', 'V', 0xE4, 'x', 'j', 0xF6}},  // SVT Växjö
    {"UTF-8", 16, {0x15, 'T', 'V', 'M', ' ', 'A', 0xC4, 0xA7, 'b', 'a', 'r', 'i', 'j', 'i', 'e', 't'}},  // TVM Aħbarijiet
    {"8859-2", 16, {0x10, 0x00, 0x02, 'M', 'a', 'r', 'k', 0xED, 'z', 'a', ' ', 0xA9, 'p', 'o', 'r', 't'}},  // Markíza Šport
    {"6937", 12, {'L', 'a', ' ', '1', ' ', 'E', 's', 'p', 'a', 0xC4, 'n', 'a'}},  // La 1 España
    {"8859-2", 13, {0x10, 0x00, 0x02, 'D', 'u', 'n', 'a', ' ', 'M', 0xFB, 's', 'o', 'r'}},  // Duna Műsor
};

static const char* const _syllables[16] = {"NOR", "TEL", "VIA", "STAR", "ONE", "SAT", "MAX", "KINO",
                                           "NEWS", "SPORT", "ARTE", "MUZ", "BEL", "RIO", "TRO", "ZED"};

// Appends text to the string in buffer (size bytes), cut to fit.
static void append(char* buffer, std::int32_t size, const char* text) {
    // Both loops stop at size - 1, which leaves room for the terminator; size must be at least 1
    // and buffer already a string.
    std::int32_t n = 0;
    while (n < size - 1 && buffer[n] != '\0') ++n;
    for (std::int32_t k = 0; n < size - 1 && text[k] != '\0'; ++k) buffer[n++] = text[k];
    buffer[n] = '\0';
}

// Appends value (not negative) in decimal.
static void appendNumber(char* buffer, std::int32_t size, std::int32_t value) {
    // Room for 11 digits and the terminator; the largest 32-bit value needs 10.
    char digits[12];
    std::int32_t n = 11;
    digits[n] = '\0';
    // Digits come out lowest first, so they fill the array from its end; testing after the first
    // digit makes 0 print as "0".
    do {
        digits[--n] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    append(buffer, size, digits + n);
}

void chanlistName(std::int32_t n, char* name, std::int32_t size) {
    if (n < CHANLIST_SENT_NAMES) {
        ChrReader reader;
        chrOpenBroadcast(&reader, _sent[n].bytes, _sent[n].length, CHR_TABLE_AS_SENT);
        chrReadLine(&reader, chrFindPage("europe"), _font, '?', name, size, nullptr);
        return;
    }
    name[0] = '\0';
    append(name, size, _syllables[n % 16]);
    append(name, size, _syllables[(n / 16 + 3 * n) % 16]);
    // Either mark, never both: the longest name stays inside its bar.
    if (n % 5 == 0) {
        append(name, size, " HD");
    } else if (n % 7 == 3) {
        append(name, size, " ");
        appendNumber(name, size, n % 9 + 1);
    }
}

// 5 and 12 share no factor, so each block of 12 channels starting at a multiple of 12 shows all 12
// logos once; n / 12 shifts the order from block to block.
static std::int32_t logoOf(std::int32_t n) { return (n * 5 + n / 12) % LOGOS; }

// The list view's entry function: number, logo and name of channel n.
static Image* channelEntry(void*, std::int32_t n, std::int32_t column, char* text) {
    if (column == 1) return _logos[logoOf(n)];
    if (column == 0)
        appendNumber(text, LST_TEXT_SIZE, n + 1);
    else if (!renameLookup(n, text, LST_TEXT_SIZE))
        chanlistName(n, text, LST_TEXT_SIZE);
    return nullptr;
}

// ---- pictures ------------------------------------------------------------------

// A bar of a row: a border and a vertical gradient from top to bottom.
static Image* makeBar(std::int32_t w, std::int32_t h, std::int32_t top, std::int32_t bottom, std::int32_t border) {
    Image* bar = grCreateImage(w, h, border);
    if (bar == nullptr) return nullptr;
    // The border is the fill colour left standing, so only the inside is painted. Row y weighs top
    // by h - 1 - y and bottom by y: red from 5 to 2 over h = 30 gives 142 / 29 = 4 at y = 1 and 61
    // / 29 = 2 at y = 28.
    for (std::int32_t y = 1; y < h - 1; ++y) {
        const std::int32_t r = ((top >> 10 & 31) * (h - 1 - y) + (bottom >> 10 & 31) * y) / (h - 1);
        const std::int32_t g = ((top >> 5 & 31) * (h - 1 - y) + (bottom >> 5 & 31) * y) / (h - 1);
        const std::int32_t b = ((top & 31) * (h - 1 - y) + (bottom & 31) * y) / (h - 1);
        for (std::int32_t x = 1; x < w - 1; ++x) grSetPixelOnImage(bar, x, y, rgb(r, g, b));
    }
    return bar;
}

// Logo k: a field in its own colour with a band, a disc or stripes on it.
static Image* makeLogo(std::int32_t k) {
    static const std::int32_t fields[LOGOS][3] = {{28, 4, 4}, {4, 16, 28}, {4, 22, 8}, {30, 22, 2}, {20, 4, 24}, {2, 24, 24},
                                                  {31, 12, 0}, {10, 10, 12}, {26, 26, 26}, {0, 10, 20}, {24, 0, 12}, {14, 24, 2}};
    const std::int32_t field = rgb(fields[k][0], fields[k][1], fields[k][2]);
    Image* logo = grCreateImage(LOGO_W, LOGO_H, field);
    if (logo == nullptr) return nullptr;
    // Field 8 is light grey, on which a white mark would hardly show.
    const std::int32_t mark = k == 8 ? rgb(4, 4, 10) : rgb(31, 31, 31);
    for (std::int32_t y = 0; y < LOGO_H; ++y) {
        for (std::int32_t x = 0; x < LOGO_W; ++x) {
            // Doubled distances from the centre, which lies between pixels: dx runs over the odd
            // numbers -39 ... 39, so the disc's limit of 14 is a radius of 7 pixels.
            const std::int32_t dx = 2 * x - LOGO_W + 1, dy = 2 * y - LOGO_H + 1;
            bool on = false;
            if (k % 3 == 0) on = y >= 8 && y < 14;
            if (k % 3 == 1) on = dx * dx + dy * dy <= 14 * 14;
            // Diagonal stripes 4 pixels wide with gaps as wide, kept off the left and right edges.
            if (k % 3 == 2) on = (x + y) / 4 % 2 == 0 && x > 4 && x < LOGO_W - 4;
            if (on) grSetPixelOnImage(logo, x, y, mark);
        }
    }
    return logo;
}

// ---- steps ---------------------------------------------------------------------

static void drawDetails(std::int32_t n);

// The box, then the logo and the lines over it, off-screen: the box shows
// whole at once (drawn on the display when there was no memory for it).
static void showDetails(std::int32_t n) {
    srfBegin(_details);
    drawDetails(n);
    srfEnd();
    if (_details != nullptr) srfShow(_details);
}

static void drawDetails(std::int32_t n) {
    const std::int32_t x = CHANLIST_DETAILS_X, y = CHANLIST_DETAILS_Y;
    if (_box != nullptr) grPutImage(x, y, _box);
    if (_logos[logoOf(n)] != nullptr) grPutImage(x + CHANLIST_DETAILS_W - LOGO_W - 12, y + 12, _logos[logoOf(n)]);
    if (_font == nullptr) return;
    const std::int32_t line = fntGetFontHeight(_font) + 4;
    char text[48];
    text[0] = '\0';
    append(text, sizeof text, "CH ");
    appendNumber(text, sizeof text, n + 1);
    fntDrawString(_font, x + 12, y + 12, text);
    if (!renameLookup(n, text, sizeof text)) chanlistName(n, text, sizeof text);
    fntDrawString(_font, x + 12, y + 12 + line, text);
    text[0] = '\0';
    append(text, sizeof text, "SENT IN ");
    append(text, sizeof text, n < CHANLIST_SENT_NAMES ? _sent[n].table : "6937");
    fntDrawString(_font, x + 12, y + 12 + 5 * line, text);
    text[0] = '\0';
    appendNumber(text, sizeof text, 10700 + (n * 37) % 2050);
    append(text, sizeof text, " MHz");
    fntDrawString(_font, x + 12, y + 12 + 2 * line, text);
    text[0] = '\0';
    append(text, sizeof text, "SR ");
    appendNumber(text, sizeof text, n % 2 == 0 ? 27500 : 22000);
    fntDrawString(_font, x + 12, y + 12 + 3 * line, text);
    fntDrawString(_font, x + 12, y + 12 + 4 * line, n % 5 == 0 ? "HD  16:9" : "SD  16:9");
}

// ---- entry points ----------------------------------------------------------------

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    // A key that arrived before the list was up is not for it.
    curGetKey();

    // Every code of the project's page, in order, as trovask-font strip drew them.
    char charset[256];
    chrPageCharset(chrFindPage("europe"), charset, sizeof charset);
    _font = LoadFontStrip("europe.fnt", charset);
    _cold = makeBar(CHANLIST_ROW_W, CHANLIST_ROW_H, rgb(5, 7, 13), rgb(2, 3, 7), rgb(3, 4, 8));
    _hot = makeBar(CHANLIST_ROW_W, CHANLIST_ROW_H, rgb(31, 21, 5), rgb(26, 11, 0), rgb(31, 31, 28));
    _box = makeBar(CHANLIST_DETAILS_W, CHANLIST_DETAILS_H, rgb(5, 7, 13), rgb(2, 3, 7), rgb(11, 13, 21));
    for (std::int32_t k = 0; k < LOGOS; ++k) _logos[k] = makeLogo(k);
    renameOpen(_font, 0);
    renameLoad("channels.dat");

    _details = srfCreate(CHANLIST_DETAILS_X, CHANLIST_DETAILS_Y, CHANLIST_DETAILS_W, CHANLIST_DETAILS_H);
    // The first screen is composed off-screen and shown whole (drawn on the
    // display when there is no memory for it).
    Surface* screen = srfCreate(0, 0, 720, 576);
    srfBegin(screen);
    grClearScreen(0);
    const std::int32_t fh = _font != nullptr ? fntGetFontHeight(_font) : 0;
    if (_font != nullptr) {
        fntDrawString(_font, CHANLIST_LIST_X, CHANLIST_LIST_Y - fh - 12, TITLE);
        fntDrawString(_font, CHANLIST_LIST_X, CHANLIST_LIST_Y + CHANLIST_ROWS * CHANLIST_ROW_H + 12, HINT);
    }
    const std::int32_t textY = (CHANLIST_ROW_H - fh) / 2;
    const ListColumn columns[] = {{MENU_CONTENT_TEXT, 12, textY, _font},
                                  {MENU_CONTENT_IMAGE, 92, (CHANLIST_ROW_H - LOGO_H) / 2, nullptr},
                                  {MENU_CONTENT_TEXT, 146, textY, _font}};
    _view = lstCreateList(CHANLIST_LIST_X, CHANLIST_LIST_Y, CHANLIST_ROWS, CHANLIST_ROW_H, _cold, _hot, columns, 3,
                          channelEntry, nullptr, CHANLIST_CHANNELS);
    if (_view != nullptr) lstDoList(_view, 0);
    srfEnd();
    if (screen != nullptr) srfShow(screen);
    srfFree(screen);

    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (renameActive()) {
            const std::int32_t renamed = renameKey(key);
            if (renamed != -1) {
                lstSetCount(_view, CHANLIST_CHANNELS);
                lstDoList(_view, 0);
                showDetails(renamed);
            }
            continue;
        }
        if (key == 0) continue;
        if (key == RKEY_EXIT) break;
        if (_view == nullptr) continue;
        if (key == RKEY_RED) {
            char name[LST_TEXT_SIZE];
            const std::int32_t n = lstGetCurrent(_view);
            if (!renameLookup(n, name, sizeof name)) chanlistName(n, name, sizeof name);
            renameStart(n, name);
            continue;
        }
        const std::int32_t chosen = lstDoList(_view, key);
        if (chosen != -1) showDetails(chosen);
    }

    TAP_EnterNormal();
    renameClose();
    lstFreeList(_view);
    _view = nullptr;
    srfFree(_details);
    _details = nullptr;
    Image** images[] = {&_cold, &_hot, &_box};
    for (Image** image : images) {
        if (*image != nullptr) grDeleteImage(*image);
        *image = nullptr;
    }
    for (Image*& logo : _logos) {
        if (logo != nullptr) grDeleteImage(logo);
        logo = nullptr;
    }
    if (_font != nullptr) fntFreeFontMemory(_font);
    _font = nullptr;
    grClearScreen(0);
    return 0;
}

std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    // Holds a single key: a second one arriving before the loop reads it replaces the first.
    // Returning 0 keeps the key from being passed on, while other events hand param1 back
    // unchanged.
    _lastkey = static_cast<std::int32_t>(param1);
    return 0;
}
