// msgprim.cpp - a message box that keeps and gives back what it covers.
//
// Call tree:
//   msgCreate -> txbMeasure, txbCreate, txbSetText, grCreateImage
//   msgShow   -> keep -> grGetPixel;  draw -> fillRect, txbDraw
//   msgStep   -> txbDoKey | msgHide -> grPutImage
//
// What the rectangle shows is kept in an image of its size (all of it on
// the screen read with grGetPixel), and put back with one grPutImage: the
// display keeps the low 16 bits of what is put, which are the pixels read.
#include "msgprim.h"

#include "remote_keys.h"
#include "tap.h"

// One row of a fill, and the one-row view it is put through; nothing is kept between calls.
static std::int32_t _fillRow[TAP_SCREEN_WIDTH];
static Image _rowView;

static void keep(Message* msg);
static void draw(Message* msg);
static void fillRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int32_t colour);

Message* msgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                   const char* text, std::int32_t passes) {
    const std::int32_t inset = MSG_BORDER + MSG_PADDING;
    if (font == nullptr || width <= 2 * inset || height - 2 * inset < fntGetFontHeight(font)) return nullptr;
    const std::int32_t innerW = width - 2 * inset, innerH = height - 2 * inset;
    const std::int32_t lineHeight = fntGetFontHeight(font) < 1 ? 1 : fntGetFontHeight(font);
    // The text's block in the middle: as high as its lines, at most the inside.
    const std::int32_t lines = txbMeasure(font, innerW, text, -1);
    const std::int32_t rows = innerH / lineHeight;
    const std::int32_t boxH = (lines < 1 ? 1 : lines < rows ? lines : rows) * lineHeight;
    auto* msg = static_cast<Message*>(TAP_MemAlloc(sizeof(Message)));
    if (msg == nullptr) return nullptr;
    msg->box = txbCreate(x + inset, y + inset + (innerH - boxH) / 2, innerW, boxH, font);
    msg->saved = grCreateImage(width, height, 0);
    if (msg->box == nullptr || msg->saved == nullptr || txbSetText(msg->box, text, -1) < 0) {
        txbFree(msg->box);
        if (msg->saved != nullptr) grDeleteImage(msg->saved);
        TAP_MemFree(msg);
        return nullptr;
    }
    txbSetAlign(msg->box, TXB_ALIGN_CENTRE);
    msg->x = x;
    msg->y = y;
    msg->width = width;
    msg->height = height;
    msg->passes = passes < 0 ? 0 : passes;
    msg->left = 0;
    msg->result = MSG_HIDDEN;
    msg->shown = false;
    msgSetColours(msg, 0xFFFF, 0x8000 | 0x0008);
    return msg;
}

void msgFree(Message* msg) {
    if (msg == nullptr) return;
    txbFree(msg->box);
    grDeleteImage(msg->saved);
    TAP_MemFree(msg);
}

void msgSetColours(Message* msg, std::int32_t frame, std::int32_t fill) {
    msg->frameColour = frame;
    msg->fillColour = fill;
    txbSetFill(msg->box, fill);
    if (msg->shown) draw(msg);
}

void msgShow(Message* msg) {
    if (!msg->shown) keep(msg);
    msg->shown = true;
    msg->left = msg->passes;
    msg->result = MSG_UP;
    draw(msg);
}

std::int32_t msgStep(Message* msg, std::int32_t key) {
    if (!msg->shown) return msg->result;
    if (key > 0) {
        const bool scrolls = txbGetLines(msg->box) > txbGetRows(msg->box);
        const bool scrollKey = key == RKEY_UP || key == RKEY_DOWN || key == RKEY_CH_UP || key == RKEY_CH_DOWN;
        if (scrolls && scrollKey) {
            txbDoKey(msg->box, key);
            msg->left = msg->passes;
            return MSG_UP;
        }
        msgHide(msg);
        msg->result = key;
        return key;
    }
    if (msg->passes > 0 && --msg->left <= 0) {
        msgHide(msg);
        msg->result = MSG_TIMED_OUT;
    }
    return msg->result;
}

void msgHide(Message* msg) {
    if (!msg->shown) return;
    grPutImage(msg->x, msg->y, msg->saved);
    msg->shown = false;
    msg->result = MSG_HIDDEN;
}

// Reads what the rectangle shows on the screen into the kept image; what
// lies off the screen is never put back, as the put is clipped.
static void keep(Message* msg) {
    const std::int32_t w = msg->width;
    for (std::int32_t j = 0; j < msg->height; ++j) {
        const std::int64_t y = std::int64_t{msg->y} + j;
        if (y < 0 || y >= grGetScreenY()) continue;
        for (std::int32_t i = 0; i < w; ++i) {
            const std::int64_t x = std::int64_t{msg->x} + i;
            if (x >= 0 && x < grGetScreenX())
                msg->saved->pixels[j * w + i] = grGetPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        }
    }
}

// The frame's four sides, the inside around the text box, then the box;
// each pixel but the text's written once.
static void draw(Message* msg) {
    const std::int64_t x = msg->x, y = msg->y, w = msg->width, h = msg->height, b = MSG_BORDER;
    fillRect(x, y, w, b, msg->frameColour);
    fillRect(x, y + h - b, w, b, msg->frameColour);
    fillRect(x, y + b, b, h - 2 * b, msg->frameColour);
    fillRect(x + w - b, y + b, b, h - 2 * b, msg->frameColour);
    const TextBox* box = msg->box;
    fillRect(x + b, y + b, w - 2 * b, box->y - (y + b), msg->fillColour);
    fillRect(x + b, std::int64_t{box->y} + box->height, w - 2 * b, y + h - b - (std::int64_t{box->y} + box->height),
             msg->fillColour);
    fillRect(x + b, box->y, box->x - (x + b), box->height, msg->fillColour);
    fillRect(std::int64_t{box->x} + box->width, box->y, x + w - b - (std::int64_t{box->x} + box->width), box->height,
             msg->fillColour);
    txbDraw(msg->box);
}

// Sets the pixels of the rectangle that lie on the screen to colour, a row at a time.
static void fillRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int32_t colour) {
    std::int64_t left = x < 0 ? 0 : x, right = x + w > grGetScreenX() ? grGetScreenX() : x + w;
    std::int64_t top = y < 0 ? 0 : y, bottom = y + h > grGetScreenY() ? grGetScreenY() : y + h;
    if (left >= right || top >= bottom) return;
    for (std::int64_t k = 0; k < right - left; ++k) _fillRow[k] = colour;
    _rowView.width = static_cast<std::int32_t>(right - left);
    _rowView.height = 1;
    _rowView.pixels = _fillRow;
    _rowView.transparent = 0;
    for (std::int64_t row = top; row < bottom; ++row)
        grPutImage(static_cast<std::int32_t>(left), static_cast<std::int32_t>(row), &_rowView);
}
