// nameedit.cpp - entry point, key loop and event handler of the name editor.
//
// One field, typed into by multi-tap or by the keyboard; a label beside the
// field tells which of the two has the keys and the case they type.
#include "nameedit.h"

#include "charset.h"
#include "curprim.h"
#include "edtprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "mtpprim.h"
#include "oskprim.h"
#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"
#include "txbprim.h"

static const std::int32_t MODE_X = NAMEEDIT_FIELD_X + NAMEEDIT_FIELD_W + 20;
static const std::int32_t MODE_W = 180;
static const std::int32_t MODE_H = 28;
static const std::int32_t MODE_Y = NAMEEDIT_FIELD_Y + (NAMEEDIT_FIELD_H - MODE_H) / 2;
static const char* const TITLE = "NAME";
static const char* const DONE = "DONE";
static const char* const HINTS[2] = {"GREEN Abc  YELLOW 123  RED DEL  OK",
                                     "BLUE KEYBOARD  P+ P- PAGES  EXIT"};

static Font* _font;
static EditField* _field;
static MultiTap* _tap;
static Keyboard* _kb;
static TextBox* _result;
static Surface* _modeSurface;
static Surface* _resultSurface;
static bool _onKeyboard;
static bool _resultStale;  // done was chosen: the result box is to show the name
static bool _modeStale;    // the mode label is to be drawn again

static std::int32_t rgb(std::int32_t r, std::int32_t g, std::int32_t b) { return 0x8000 | (r << 10) | (g << 5) | b; }

// Appends text to the string in buffer (size bytes), cut to fit.
static void append(char* buffer, std::int32_t size, const char* text) {
    std::int32_t n = 0;
    while (n < size - 1 && buffer[n] != '\0') ++n;
    for (std::int32_t k = 0; n < size - 1 && text[k] != '\0'; ++k) buffer[n++] = text[k];
    buffer[n] = '\0';
}

// Who has the keys, and the case (or digits) they type: composed in the
// label's surface and shown in one go.
static void showMode(void) {
    if (_font == nullptr || _modeSurface == nullptr) return;
    const std::int32_t y = MODE_Y;
    srfBegin(_modeSurface);
    grFillRect(MODE_X, y, MODE_W, MODE_H, rgb(3, 4, 9));
    static const char* const cases[3] = {"Abc", "ABC", "abc"};
    char text[24] = "";
    if (_onKeyboard) {
        append(text, sizeof text, "KEYS ");
        if (_kb != nullptr) append(text, sizeof text, cases[_kb->caseMode]);
    } else {
        append(text, sizeof text, "TAP ");
        if (_tap != nullptr) append(text, sizeof text, mtpGetDigits(_tap) != 0 ? "123" : cases[mtpGetCase(_tap)]);
    }
    fntDrawString(_font, MODE_X + 6, y + (MODE_H - fntGetFontHeight(_font)) / 2, text);
    srfEnd();
    srfShow(_modeSurface);
}

// Shows text in the result box, composed in its surface where it has one.
static void showResult(const char* text) {
    if (_result == nullptr || txbSetText(_result, text, -1) == -1) return;
    srfBegin(_resultSurface);
    txbDraw(_result);
    srfEnd();
    if (_resultSurface != nullptr) srfShow(_resultSurface);
}

// Everything but the background, over the screen cleared in the pass before.
static void drawScreen(void) {
    if (_font != nullptr) {
        fntDrawString(_font, NAMEEDIT_FIELD_X, NAMEEDIT_FIELD_Y - fntGetFontHeight(_font) - 12, TITLE);
        fntDrawString(_font, NAMEEDIT_FIELD_X, NAMEEDIT_RESULT_Y + (NAMEEDIT_RESULT_H - fntGetFontHeight(_font)) / 2, DONE);
        for (std::int32_t k = 0; k < 2; ++k)
            fntDrawString(_font, NAMEEDIT_FIELD_X, 478 + k * (fntGetFontHeight(_font) + 4), HINTS[k]);
    }
    if (_field != nullptr) edtDraw(_field);
    if (_kb != nullptr) oskDraw(_kb);
    showMode();
    showResult("");
}

// A pass without a key: multi-tap counts it towards its pause; then one
// piece of what is left to draw, the result, the mode or the keyboard's
// page, so that no pass draws more than a key step does.
static void idle(void) {
    if (!_onKeyboard && _tap != nullptr) mtpDoKey(_tap, _field, 0);
    if (_resultStale) {
        _resultStale = false;
        showResult(edtGetText(_field));
    } else if (_modeStale) {
        _modeStale = false;
        showMode();
    } else if (_kb != nullptr) {
        oskDoKey(_kb, _field, 0);
    }
}

// A key while multi-tap has the keys.
static void tapKey(std::int32_t key) {
    if (_tap != nullptr && mtpDoKey(_tap, _field, key) != 0) {
        if (key == RKEY_GREEN || key == RKEY_YELLOW) showMode();
        return;
    }
    switch (key) {
    case RKEY_LEFT: edtMoveLeft(_field); break;
    case RKEY_RIGHT: edtMoveRight(_field); break;
    case RKEY_RED: edtDeleteLeft(_field); break;
    case RKEY_OK: _resultStale = true; break;
    case RKEY_BLUE:
        if (_kb != nullptr) {
            _onKeyboard = true;
            showMode();
        }
        break;
    default: break;
    }
    edtDraw(_field);
}

// A key while the keyboard has them.
static void keyboardKey(std::int32_t key) {
    const std::int32_t caseMode = _kb->caseMode;
    if (oskDoKey(_kb, _field, key) == OSK_DONE) {
        _onKeyboard = false;
        _resultStale = true;
        _modeStale = true;
    } else if (_kb->caseMode != caseMode) {
        showMode();
    }
}

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    // A key that arrived before the editor was up is not for it.
    curGetKey();
    _onKeyboard = false;
    _resultStale = false;
    _modeStale = false;
    _font = LoadFontStrip("label.fnt", APP_CHARSET);
    _field = nullptr;
    _tap = nullptr;
    _kb = nullptr;
    _result = nullptr;
    _modeSurface = srfCreate(MODE_X, MODE_Y, MODE_W, MODE_H);
    _resultSurface = srfCreate(NAMEEDIT_RESULT_X, NAMEEDIT_RESULT_Y, NAMEEDIT_RESULT_W, NAMEEDIT_RESULT_H);
    if (_font != nullptr) {
        const EditColours fieldColours = {rgb(2, 3, 8), rgb(14, 17, 26), rgb(31, 24, 4)};
        _field = edtCreate(NAMEEDIT_FIELD_X, NAMEEDIT_FIELD_Y, NAMEEDIT_FIELD_W, NAMEEDIT_FIELD_H, _font,
                           NAMEEDIT_MAX_LENGTH, &fieldColours);
        _tap = mtpCreate(_font, MTP_ENGLISH, NAMEEDIT_PAUSE, RKEY_GREEN, RKEY_YELLOW);
        const KeyboardColours keyColours = {rgb(1, 2, 5), rgb(5, 7, 13), rgb(31, 21, 5)};
        _kb = oskCreate(NAMEEDIT_KB_X, NAMEEDIT_KB_Y, NAMEEDIT_KB_COLUMNS, NAMEEDIT_KB_ROWS, NAMEEDIT_CELL_W,
                        NAMEEDIT_CELL_H, _font, &keyColours);
        _result = txbCreate(NAMEEDIT_RESULT_X, NAMEEDIT_RESULT_Y, NAMEEDIT_RESULT_W, NAMEEDIT_RESULT_H, _font);
        if (_result != nullptr) txbSetFill(_result, rgb(3, 4, 9));
    }
    // The first pass shows the cleared screen alone, the second everything
    // over it, its key's work included: each pixel is written once a pass.
    grClearScreen(rgb(1, 2, 5));
    bool drawn = false;
    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        if (_field != nullptr) {
            if (key == 0)
                idle();
            else if (_onKeyboard)
                keyboardKey(key);
            else
                tapKey(key);
        }
        if (!drawn) drawScreen();
        drawn = true;
    }

    TAP_EnterNormal();
    txbFree(_result);
    oskFree(_kb);
    mtpFree(_tap);
    edtFree(_field);
    _result = nullptr;
    _kb = nullptr;
    _tap = nullptr;
    _field = nullptr;
    srfFree(_modeSurface);
    srfFree(_resultSurface);
    _modeSurface = nullptr;
    _resultSurface = nullptr;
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
