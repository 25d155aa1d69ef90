// ttyprim.cpp - a character console on the screen: a cursor over cells of one
// font, newline and wrap at the right edge. It keeps no text and never scrolls.
//
// Call tree: ttyPrint -> fntDrawString -> grPutImages (clips what lies off screen)
//
// Cursor positions are exact sums held within 32 bits: a cell beyond what 32
// bits hold sits at the outermost position, off the screen like the cell
// itself, so any cell given to ttyLocate and any number of lines are defined
// and a cursor beyond the right edge always wraps.
#include "ttyprim.h"

#include "grprim.h"

static std::int32_t clamp32(std::int64_t value);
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
    _ttycurx = clamp32(std::int64_t{column} * _ttyxs);
    _ttycury = clamp32(std::int64_t{row} * _ttyys);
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
            _ttycurx = clamp32(std::int64_t{_ttycurx} + _ttyxs);
        }
        // After every byte, printed or not: a cell ending exactly at the edge still fits.
        if (std::int64_t{_ttycurx} + _ttyxs > grGetScreenX()) newLine();
    }
}

static void newLine(void) {
    _ttycurx = 0;
    _ttycury = clamp32(std::int64_t{_ttycury} + _ttyys);
}

static std::int32_t clamp32(std::int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
