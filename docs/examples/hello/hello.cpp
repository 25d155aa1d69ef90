// hello.cpp - the smallest complete application for the receiver: a title in
// the disk's font, a coloured box that shows the code of the last key, two
// lines of the text console; the exit key ends it.
#include "charset.h"
#include "curprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "hw.h"
#include "loadimage.h"
#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"
#include "ttyprim.h"

static const std::int32_t BOX_X = 60;
static const std::int32_t BOX_Y = 110;
static const std::int32_t BOX_W = 300;
static const std::int32_t BOX_H = 56;
// Opaque bit, then red, green and blue, 5 bits each: a deep teal.
static const std::int32_t BOX_COLOUR = 0x8000 | (2 << 10) | (12 << 5) | 16;

// The font of "label.fnt" is drawn transparent, so the file is one made with
// trovask-font strip --tight.
static Font* loadFont(const char* fileName) {
    Image* picture = LoadImage(fileName, 0);
    if (picture == nullptr) return nullptr;
    // The column scan reads pixel (0, 0) for the background: an empty picture has none.
    Font* font = nullptr;
    if (picture->width > 0 && picture->height > 0) {
        font = fntConvertImage2Font(picture, APP_CHARSET);
        // Only the ink is drawn: the picture's background colour is the key.
        if (font != nullptr) fntSetFontTransparency(font, 1, grGetPixelOnImage(picture, 0, 0));
    }
    grDeleteImage(picture);  // the font shares no pixels with its picture
    return font;
}

// The box wipes the previous code, the text goes over it, both into the
// surface over the box: it is shown in one go, so the box never shows
// without its text (without a surface they go straight onto the display).
// TAP_SPrint formats "%d" and one integer, nothing more: the number is
// formatted alone and drawn after the label, where the label's width ends.
static void showKey(Font* font, Image* box, Surface* shown, std::int32_t key) {
    srfBegin(shown);
    if (box != nullptr) grPutImage(BOX_X, BOX_Y, box);
    if (font != nullptr) {
        const std::int32_t y = BOX_Y + (BOX_H - fntGetFontHeight(font)) / 2;
        char number[16] = "none";
        if (key != 0) TAP_SPrint(number, "%d", key);
        fntDrawString(font, BOX_X + 12, y, "Key: ");
        fntDrawString(font, BOX_X + 12 + fntGetFontWidth(font, "Key: "), y, number);
    }
    srfEnd();
    if (shown != nullptr) srfShow(shown);
}

std::int32_t TAP_Main(void) {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();  // a key that arrived before the screen was up is not for it

    Font* font = loadFont("label.fnt");
    Image* box = grCreateImage(BOX_W, BOX_H, BOX_COLOUR);
    // The box covers every pixel of the surface, which needs one only with a box.
    Surface* shown = box != nullptr ? srfCreate(BOX_X, BOX_Y, BOX_W, BOX_H) : nullptr;

    if (font != nullptr) {
        fntDrawString(font, BOX_X, 50, "Hello from TROVASK");
        ttyInit(font);
        ttyLocate(2, 6);
        ttyPrint("Press a key.");
        ttyLocate(2, 7);
        ttyPrint("Exit ends.");
    }
    showKey(font, box, shown, 0);

    for (;;) {
        TAP_SystemProc();
        const std::int32_t key = curGetKey();
        if (key == RKEY_EXIT) break;
        if (key != 0) showKey(font, box, shown, key);
    }

    TAP_EnterNormal();
    srfFree(shown);
    if (box != nullptr) grDeleteImage(box);
    if (font != nullptr) fntFreeFontMemory(font);
    grClearScreen(0);
    return 0;
}

std::uint32_t TAP_EventHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != TAP_EVENT_KEY) return param1;
    _lastkey = static_cast<std::int32_t>(param1);
    return 0;
}
