// ttyprim.cpp - a character console on the screen: a cursor over cells of one
// font, newline and wrap at the right edge. It keeps no text and never scrolls.
//
// Call tree: ttyPrint -> fntDrawString -> grPutImage (clips what lies off screen)
//
// The cursor is moved with 32-bit wrap-around and the wrap test is made on
// exact sums, so any cell given to ttyLocate and any number of lines are defined.
#include "ttyprim.h"

#include "grprim.h"

static std::int32_t wrapAdd(std::int32_t a, std::int32_t b);
static void newLine(void);

static Font* _ttyfont;
static std::int32_t _ttycurx;
static std::int32_t _ttycury;
static std::int32_t _ttyxs;
static std::int32_t _ttyys;

void ttyInit(Font* font) {
    _ttyfont = font;
    _ttycurx = 0;
    _ttycury = 0;
    _ttyxs = fntGetFontWidthFixed(font, " ");
    _ttyys = fntGetFontHeight(font);
}

void ttyLocate(std::int32_t column, std::int32_t row) {
    _ttycurx = static_cast<std::int32_t>(static_cast<std::uint32_t>(column) * static_cast<std::uint32_t>(_ttyxs));
    _ttycury = static_cast<std::int32_t>(static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(_ttyys));
}

void ttyPrint(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        // Taken as a signed character: bytes 128 ... 255 are control bytes too.
        const auto c = static_cast<std::int8_t>(*p);
        if (c == '\n') {
            newLine();
        } else if (c >= 32) {
            const char one[2] = {*p, '\0'};
            fntDrawString(_ttyfont, _ttycurx, _ttycury, one);
            _ttycurx = wrapAdd(_ttycurx, _ttyxs);
        }
        // After every byte, printed or not: a cell ending exactly at the edge still fits.
        if (std::int64_t{_ttycurx} + _ttyxs > grGetScreenX()) newLine();
    }
}

static void newLine(void) {
    _ttycurx = 0;
    _ttycury = wrapAdd(_ttycury, _ttyys);
}

static std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
