// app.cpp - a first application: a framed card with the disk's picture
// "logo.img" in it, which the arrow keys move over the screen; the exit key
// ends it and leaves the screen clear.
#include "curprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "remote_keys.h"
#include "tap.h"

// Colours: opaque bit, then 5 bits each of red, green and blue.
static const std::int32_t kFrame = 0x8000 | (31 << 10) | (24 << 5) | 4;
static const std::int32_t kCard = 0x8000 | (4 << 10) | (6 << 5) | 14;
static const std::int32_t kCardW = 160;
static const std::int32_t kCardH = 120;
static const std::int32_t kStep = 40;

// The card: a frame three pixels wide round a plain field. Null without memory.
static Image* makeCard(void) {
    Image* card = grCreateImage(kCardW, kCardH, kFrame);
    if (card == nullptr) return nullptr;
    for (std::int32_t y = 3; y < kCardH - 3; ++y)
        for (std::int32_t x = 3; x < kCardW - 3; ++x) grSetPixelOnImage(card, x, y, kCard);
    return card;
}

// Clears the screen and draws the card at (x, y) with the picture centred on it.
static void drawCard(Image* card, Image* picture, std::int32_t x, std::int32_t y) {
    grClearScreen(0);
    if (card != nullptr) grPutImage(x, y, card);
    if (picture != nullptr) grPutImage(x + (kCardW - picture->width) / 2, y + (kCardH - picture->height) / 2, picture);
}

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();  // a key from before the start is not for this screen

    Image* card = makeCard();
    // Its black parts become colour 0, which the put then skips: the card shows through.
    Image* picture = LoadImage("logo.img", 1);
    if (picture != nullptr) grSetImageTransparency(picture, 1, 0);
    std::int32_t x = 80;
    std::int32_t y = 80;
    drawCard(card, picture, x, y);

    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        const std::int32_t oldX = x;
        const std::int32_t oldY = y;
        if (key == RKEY_LEFT && x >= kStep) x -= kStep;
        if (key == RKEY_RIGHT && x + kCardW + kStep <= 720) x += kStep;
        if (key == RKEY_UP && y >= kStep) y -= kStep;
        if (key == RKEY_DOWN && y + kCardH + kStep <= 576) y += kStep;
        if (x != oldX || y != oldY) drawCard(card, picture, x, y);
    }

    TAP_EnterNormal();
    if (picture != nullptr) grDeleteImage(picture);
    if (card != nullptr) grDeleteImage(card);
    grClearScreen(0);
    return 0;
}

// Keys go to the port, where curGetKey hands each out once; every other event
// goes back to the receiver untouched.
std::uint32_t TAP_EventHandler(std::uint16_t code, std::uint32_t value) {
    if (code == TAP_EVENT_KEY) {
        _lastkey = static_cast<std::int32_t>(value);
        return 0;
    }
    return value;
}
