// app.cpp - a first application: a framed card with the disk's picture
// "logo.img" on it, which the arrow keys move over the screen; the exit key
// ends it and leaves the screen clear.
//
// Nothing half-drawn ever shows: the receiver's display is read while a pass
// draws, so each pass writes every pixel it changes once, with its final
// value. The card is composed with its picture once, off the display, and
// put in one go; a move puts it at its new place and clears only the band
// it left.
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

// The card: a frame three pixels wide round a plain field, the picture
// centred on it, its key pixels letting the field show. Null without memory.
static Image* makeCard(Image* picture) {
    Image* card = grCreateImage(kCardW, kCardH, kFrame);
    if (card == nullptr) return nullptr;
    for (std::int32_t y = 3; y < kCardH - 3; ++y)
        for (std::int32_t x = 3; x < kCardW - 3; ++x) grSetPixelOnImage(card, x, y, kCard);
    if (picture == nullptr) return card;
    const std::int32_t left = (kCardW - picture->width) / 2, top = (kCardH - picture->height) / 2;
    for (std::int32_t y = 0; y < picture->height; ++y) {
        for (std::int32_t x = 0; x < picture->width; ++x) {
            const std::int32_t colour = grGetPixelOnImage(picture, x, y);
            const bool onCard = left + x >= 0 && left + x < kCardW && top + y >= 0 && top + y < kCardH;
            if (colour != 0 && onCard) grSetPixelOnImage(card, left + x, top + y, colour);
        }
    }
    return card;
}

// Shows the card at (x, y) on a clear screen: the first draw.
static void showCard(Image* card, Image* picture, std::int32_t x, std::int32_t y) {
    grClearScreen(0);
    if (card != nullptr) grPutImage(x, y, card);
    else if (picture != nullptr) grPutImage(x + (kCardW - picture->width) / 2, y + (kCardH - picture->height) / 2, picture);
}

// Moves the card from (oldX, oldY) to (x, y), one step along one axis: the
// card at its new place, then the band it uncovered cleared, which leaves
// the new place alone. Without a card the screen is drawn afresh.
static void moveCard(Image* card, Image* picture, std::int32_t oldX, std::int32_t oldY, std::int32_t x, std::int32_t y) {
    if (card == nullptr) {
        showCard(card, picture, x, y);
        return;
    }
    grPutImage(x, y, card);
    if (x != oldX) grFillRect(x > oldX ? oldX : x + kCardW, y, kStep, kCardH, 0);
    if (y != oldY) grFillRect(x, y > oldY ? oldY : y + kCardH, kCardW, kStep, 0);
}

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();  // a key from before the start is not for this screen

    // Its black parts become colour 0, which the card's field shows through.
    Image* picture = LoadImage("logo.img", 1);
    if (picture != nullptr) grSetImageTransparency(picture, 1, 0);
    Image* card = makeCard(picture);
    std::int32_t x = 80;
    std::int32_t y = 80;
    showCard(card, picture, x, y);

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
        if (x != oldX || y != oldY) moveCard(card, picture, oldX, oldY, x, y);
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
