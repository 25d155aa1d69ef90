// quilmaro.cpp - entry point, frame loop and event handler of the test application.
#include "quilmaro.h"

#include "charset.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "tap.h"
#include "ttyprim.h"

// Loads a font and two pictures, builds a small noise sprite and a patch of background colour,
// then redraws the moving parts once per pass. TAP_Main owns the font and the images and frees
// them after the loop. TAP_EventHandler reaches the loop through _exitFlag: a key event sets it,
// and the loop tests it before the next pass. A font or image that is null is left out of the
// drawing while the rest goes on.
std::int32_t _exitFlag;
char _strBuf[40];

// The sprite's colours come from a generator of our own, seeded afresh by each
// TAP_Main, so every run and every host shows the same sprite.
static std::uint32_t _randomState;

static std::uint32_t nextRandom(void) {
    // xorshift32: unsigned arithmetic only, identical on every CPU.
    std::uint32_t v = _randomState;
    // A state of 0 would stay 0 through all three shifts, so the seed must be nonzero.
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    _randomState = v;
    return v;
}

Font* LoadFont(const char* fileName, std::uint8_t transparency) {
    Image* picture = LoadImage(fileName, transparency);
    if (picture == nullptr) return nullptr;
    // The column scan reads pixel (0, 0) for the background: an empty picture has none.
    Font* font = nullptr;
    if (picture->width > 0 && picture->height > 0) font = fntConvertImage2Font(picture, APP_CHARSET);
    grDeleteImage(picture);
    return font;
}

std::int32_t TAP_Main(void) {
    std::uint32_t diagonal = 0;
    std::uint32_t previous = 0;

    TAP_ExitNormal();
    grOpen(720, 576);

    Font* font = LoadFont("font.fnt", 0);
    Image* still = LoadImage("rockhouse.img", 0);
    Image* scrolling = LoadImage("conan.img", 1);

    // Read before any picture is put, so the patch takes the colour of the opened screen at that
    // one pixel.
    const std::int32_t eraseColour = grGetPixel(10, 10);
    Image* sprite = grCreateImage(20, 20, 0x19000);
    Image* patch = grCreateImage(20, 20, eraseColour);
    _randomState = 0x2F6B3A91u;
    for (std::int32_t x = 0; x < 20; ++x) {
        for (std::int32_t y = 0; y < 20; ++y) {
            const std::uint32_t a = nextRandom(), b = nextRandom(), c = nextRandom(), d = nextRandom();
            if (sprite != nullptr) grSetPixelOnImage(sprite, x, y, static_cast<std::int32_t>(a * b * c * d));
            if (patch != nullptr) grSetPixelOnImage(patch, x, y, eraseColour);
        }
    }

    if (font != nullptr) ttyInit(font);
    std::int32_t scroll = 620;
    // Put only once: the sprite's last position, 251, ends at row 270, above row 300 where this
    // picture starts.
    if (still != nullptr) grPutImage(100, 300, still);

    while (_exitFlag == 0) {
        if (patch != nullptr) grPutImage(static_cast<std::int32_t>(previous), static_cast<std::int32_t>(previous), patch);
        ++diagonal;
        if (sprite != nullptr) grPutImage(static_cast<std::int32_t>(diagonal), static_cast<std::int32_t>(diagonal), sprite);
        // Saved before the wrap: after a put at 251 the next pass erases there and draws at 1.
        previous = diagonal;
        if (diagonal >= 251) diagonal = 0;
        if (font != nullptr) {
            TAP_SPrint(_strBuf, "%d", scroll);
            fntDrawString(font, 200, 100, _strBuf);
        }
        if (scrolling != nullptr) {
            grPutImage(scroll, 200, scrolling);
            // The picture is put at 620 down to 1, never at 0; the number drawn above is this
            // pass's position.
            if (--scroll == 0) scroll = 620;
        }
        TAP_SystemProc();
    }

    TAP_EnterNormal();
    if (font != nullptr) fntFreeFontMemory(font);
    if (sprite != nullptr) grDeleteImage(sprite);
    if (patch != nullptr) grDeleteImage(patch);
    if (still != nullptr) grDeleteImage(still);
    if (scrolling != nullptr) grDeleteImage(scrolling);
    grClearScreen(0);
    return 0;
}

std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event == TAP_EVENT_KEY) {
        _exitFlag = 1;
        _lastkey = static_cast<std::int32_t>(param1);
        return 0;
    }
    return param1;
}
