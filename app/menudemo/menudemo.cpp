// menudemo.cpp - entry point, key loop and event handler of the menu
// demonstration.
//
// Every button shares three images: the cold look, the hot look and the
// badge of the chosen entry. They have the same rounded outline, so a cold
// look put over a hot one covers it wholly: the menu erases nothing, and the
// demonstration never has to.
#include "menudemo.h"

#include "charset.h"
#include "curprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "menprim.h"
#include "remote_keys.h"
#include "tap.h"

std::int32_t _panelX;
std::int32_t _panelY;
std::int32_t _panelW;
std::int32_t _panelH;

static const std::int32_t ENTRIES = 6;
static const std::int32_t COLUMNS = 3;
static const std::int32_t MARGIN = 12;
static const std::int32_t GAP = 8;
static const std::int32_t BADGE = 12;
static const char* const _labels[ENTRIES] = {"TV", "RADIO", "FILMS", "MUSIC", "PHOTOS", "SETUP"};
static const char* const HINT = "ARROWS 1-6 RED OK";
static const char* const TITLE = "MENU DEMO";

static Menu* _menu;
static Font* _font;
static Image* _panel;
static Image* _statusPatch;
static Image* _cold;
static Image* _hot;
static Image* _badge;
static std::int32_t _tileW;
static std::int32_t _tileH;
static std::int32_t _statusY;
static std::int32_t _chosen;
static char _status[48];

// ---- pictures ------------------------------------------------------------

static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b) {
    return 0x8000 | (r << 10) | (g << 5) | b;
}

static std::int32_t channel(std::int32_t colour, std::int32_t shift) { return (colour >> shift) & 31; }

// The colour t / span of the way from a to b, channel by channel.
static std::int32_t blend(std::int32_t a, std::int32_t b, std::int32_t t, std::int32_t span) {
    if (span <= 0) return a;
    std::int32_t c[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t from = channel(a, 10 - 5 * k), to = channel(b, 10 - 5 * k);
        c[k] = from + (to - from) * t / span;
    }
    return rgb(c[0], c[1], c[2]);
}

static std::int32_t lighter(std::int32_t colour, std::int32_t by) {
    std::int32_t c[3];
    for (std::int32_t k = 0; k < 3; ++k) {
        c[k] = channel(colour, 10 - 5 * k) + by;
        if (c[k] > 31) c[k] = 31;
    }
    return rgb(c[0], c[1], c[2]);
}

// Whether pixel (x, y) lies inside a w x h rectangle with corners rounded to
// radius r; measured at the pixel's centre, in half pixels to stay integral.
static bool insideRounded(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t r) {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const std::int32_t ex = x < r ? 2 * r - 2 * x - 1 : (x >= w - r ? 2 * x + 1 - 2 * (w - r) : 0);
    const std::int32_t ey = y < r ? 2 * r - 2 * y - 1 : (y >= h - r ? 2 * y + 1 - 2 * (h - r) : 0);
    if (ex <= 0 || ey <= 0) return true;
    return ex * ex + ey * ey <= 4 * r * r;
}

// A rounded box: a one-pixel border, a vertical gradient from top to bottom,
// with gloss its upper half a shade lighter; outside the outline clear and keyed out.
static Image* roundedBox(std::int32_t w, std::int32_t h, std::int32_t r, std::int32_t top, std::int32_t bottom,
                         std::int32_t border, bool gloss) {
    Image* box = grCreateImage(w, h, 0);
    if (box == nullptr) return nullptr;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            if (!insideRounded(x, y, w, h, r)) continue;
            std::int32_t colour = border;
            if (insideRounded(x - 1, y - 1, w - 2, h - 2, r - 1)) {
                colour = blend(top, bottom, y, h - 1);
                if (gloss && y < h / 2) colour = lighter(colour, 2);
            }
            grSetPixelOnImage(box, x, y, colour);
        }
    }
    grSetImageTransparency(box, 1, 0);
    return box;
}

// The badge of the chosen entry: a green disc with a white ring and tick.
static Image* makeBadge(void) {
    Image* badge = roundedBox(BADGE, BADGE, BADGE / 2, rgb(6, 26, 8), rgb(2, 16, 4), rgb(31, 31, 31), false);
    if (badge == nullptr) return nullptr;
    static const std::int8_t tick[][2] = {{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4},
                                          {3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}};
    for (const auto& p : tick) grSetPixelOnImage(badge, p[0], p[1], rgb(31, 31, 31));
    return badge;
}

static Image* makePanel(void) {
    Image* panel = roundedBox(_panelW, _panelH, 10, rgb(4, 5, 10), rgb(1, 2, 5), rgb(11, 13, 21), false);
    if (panel == nullptr || _font == nullptr) return panel;
    // A thin rule under the title.
    const std::int32_t ruleY = MARGIN / 2 + fntGetFontHeight(_font) + 3;
    for (std::int32_t x = MARGIN; x < _panelW - MARGIN; ++x) grSetPixelOnImage(panel, x, ruleY, rgb(9, 11, 18));
    return panel;
}

// The panel's own pixels under the status line, put to wipe the line.
static Image* makeStatusPatch(void) {
    if (_font == nullptr) return nullptr;
    const std::int32_t w = _panelW - 2 * MARGIN, h = fntGetFontHeight(_font);
    Image* patch = grCreateImage(w, h, rgb(1, 2, 5));
    if (patch == nullptr || _panel == nullptr) return patch;
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x)
            grSetPixelOnImage(patch, x, y, grGetPixelOnImage(_panel, MARGIN + x, _statusY + y));
    return patch;
}

// ---- layout and menu -------------------------------------------------------

static void layOut(void) {
    const std::int32_t fh = _font != nullptr ? fntGetFontHeight(_font) : 0;
    _tileW = 88;
    _tileH = fh + 12 > 32 ? fh + 12 : 32;
    for (std::int32_t e = 0; _font != nullptr && e < ENTRIES; ++e) {
        const std::int32_t w = fntGetFontWidth(_font, _labels[e]) + 2 * (BADGE + 8);
        if (w > _tileW) _tileW = w;
    }
    const std::int32_t gridY = MARGIN + (fh > 0 ? fh + 8 : 0);
    _statusY = gridY + 2 * _tileH + GAP + 6;
    _panelW = 2 * MARGIN + COLUMNS * _tileW + (COLUMNS - 1) * GAP;
    _panelH = _statusY + fh + MARGIN;
    _panelX = (grGetScreenX() - _panelW) / 2;
    _panelY = (grGetScreenY() - _panelH) / 2;
}

static std::int32_t tileX(std::int32_t e) { return _panelX + MARGIN + e % COLUMNS * (_tileW + GAP); }

static std::int32_t tileY(std::int32_t e) {
    const std::int32_t fh = _font != nullptr ? fntGetFontHeight(_font) : 0;
    return _panelY + MARGIN + (fh > 0 ? fh + 8 : 0) + e / COLUMNS * (_tileH + GAP);
}

// Each entry: its cold and hot button, the label over either, and the badge
// shown while it is the chosen one; addInfo keeps the entry's grid position.
static void fillMenu(void) {
    for (std::int32_t e = 0; e < ENTRIES; ++e) {
        const char* name = _labels[e];
        const std::int32_t x = tileX(e), y = tileY(e);
        menuAddItem(_menu, name, x, y, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, _cold, nullptr, e);
        menuAddItem(_menu, name, x, y, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, _hot, nullptr, e);
        if (_font != nullptr) {
            const std::int32_t lx = x + (_tileW - fntGetFontWidth(_font, name)) / 2;
            const std::int32_t ly = y + (_tileH - fntGetFontHeight(_font)) / 2;
            menuAddItem(_menu, name, lx, ly, 1, MENU_TRIGGER_COLD, MENU_CONTENT_TEXT, _font, name, e);
            menuAddItem(_menu, name, lx, ly, 1, MENU_TRIGGER_HOT, MENU_CONTENT_TEXT, _font, name, e);
        }
        menuAddItem(_menu, name, x + _tileW - BADGE - 4, y + 4, 2, MENU_TRIGGER_EXTRA, MENU_CONTENT_IMAGE, _badge,
                    nullptr, e);
    }
    // Entries whose items could all not be added have no ID; paths to them
    // and from them come out -1 and change nothing.
    std::int32_t ids[ENTRIES];
    for (std::int32_t e = 0; e < ENTRIES; ++e) ids[e] = menuName2ID(_menu, _labels[e]);
    for (std::int32_t e = 0; e < ENTRIES; ++e) {
        const std::int32_t up = e >= COLUMNS ? ids[e - COLUMNS] : -1;
        const std::int32_t down = e < COLUMNS ? ids[e + COLUMNS] : -1;
        const std::int32_t left = ids[(e + ENTRIES - 1) % ENTRIES];
        const std::int32_t right = ids[(e + 1) % ENTRIES];
        menuSetKeyPath(_menu, ids[e], up, down, left, right);
        menuSetHotkeys(_menu, ids[e], RKEY_1 + e, e == ENTRIES - 1 ? RKEY_RED : -1, -1);
    }
}

// ---- steps -----------------------------------------------------------------

// The remote's arrows are the menu's navigation keys 1 ... 4; every other key
// goes to the menu as it is, for the hotkeys.
static std::int32_t menuKey(std::int32_t key) {
    switch (key) {
    case RKEY_UP: return 1;
    case RKEY_DOWN: return 2;
    case RKEY_LEFT: return 3;
    case RKEY_RIGHT: return 4;
    default: return key;
    }
}

static void showStatus(const char* text) {
    if (_font == nullptr) return;
    if (_statusPatch != nullptr) grPutImage(_panelX + MARGIN, _panelY + _statusY, _statusPatch);
    fntDrawString(_font, _panelX + MARGIN, _panelY + _statusY, text);
}

static void appendText(char* buffer, std::int32_t size, const char* text) {
    std::int32_t n = 0;
    while (n < size - 1 && buffer[n] != '\0') ++n;
    for (std::int32_t k = 0; n < size - 1 && text[k] != '\0'; ++k) buffer[n++] = text[k];
    buffer[n] = '\0';
}

// One input step of the menu; the chosen entry then shows its badge over
// whichever look the step left on its button.
static void step(std::int32_t key) {
    if (_menu == nullptr) return;
    menuDoMenu(_menu, -1, -1, key);
    if (_chosen != -1) {
        menuSetState(_menu, _chosen, MENU_TRIGGER_EXTRA);
        menuDrawMenu(_menu);
    }
}

static void choose(void) {
    if (_menu == nullptr) return;
    // Before the first key the first hot item's entry stands for the selection.
    const std::int32_t id = _menu->currentID != -1 ? _menu->currentID : menuGetFirstHotItem(_menu);
    char name[MENU_NAME_SIZE];
    if (menuID2Name(_menu, id, name) == nullptr) return;
    _chosen = id;
    _status[0] = '\0';
    appendText(_status, sizeof _status, "CHOSEN: ");
    appendText(_status, sizeof _status, name);
    showStatus(_status);
}

// ---- entry points ------------------------------------------------------------

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    // A key that arrived before the menu was up is not for it.
    curGetKey();
    _chosen = -1;

    _font = LoadFontStrip("label.fnt", APP_CHARSET);

    layOut();
    _cold = roundedBox(_tileW, _tileH, 8, rgb(7, 10, 17), rgb(3, 5, 10), rgb(12, 16, 24), true);
    _hot = roundedBox(_tileW, _tileH, 8, rgb(31, 21, 5), rgb(26, 11, 0), rgb(31, 31, 28), true);
    _badge = makeBadge();
    _panel = makePanel();
    _statusPatch = makeStatusPatch();

    if (_panel != nullptr) grPutImage(_panelX, _panelY, _panel);
    if (_font != nullptr) fntDrawString(_font, _panelX + MARGIN, _panelY + MARGIN / 2, TITLE);
    showStatus(HINT);

    _menu = menuCreateMenu("demo");
    if (_menu != nullptr) fillMenu();
    step(0);

    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (key == 0) continue;
        if (key == RKEY_EXIT) break;
        if (key == RKEY_OK) choose();
        step(menuKey(key));
    }

    TAP_EnterNormal();
    if (_menu != nullptr) {
        menuRemoveAll(_menu);
        TAP_MemFree(_menu);
        _menu = nullptr;
    }
    Image** images[] = {&_cold, &_hot, &_badge, &_panel, &_statusPatch};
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
