// msgprim.cpp - a message box that keeps and gives back what it covers.
//
// Call tree:
//   msgCreate -> txbMeasure, txbCreate, txbSetText, srfCreate
//   msgShow   -> srfGrab;  draw -> grFillRect, txbDraw
//   msgStep   -> txbDoKey | msgHide -> srfShow
//
// What the rectangle shows is kept in a surface of its size, grabbed from
// the display and shown again: the display's own 16-bit pixels, copied.
#include "msgprim.h"

#include "remote_keys.h"
#include "srfprim.h"
#include "tap.h"

#include <cstdint>

static void draw(Message* msg);
static void fillRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int32_t colour);

Message* msgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                   const char* text, std::int32_t passes) {
    const std::int32_t inset = MSG_BORDER + MSG_PADDING;
    if (std::int64_t{x} + width > INT32_MAX || std::int64_t{y} + height > INT32_MAX) return nullptr;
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
    msg->saved = srfCreate(x, y, width, height);
    if (msg->box == nullptr || msg->saved == nullptr || txbSetText(msg->box, text, -1) < 0) {
        txbFree(msg->box);
        srfFree(msg->saved);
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
    srfFree(msg->saved);
    TAP_MemFree(msg);
}

void msgSetColours(Message* msg, std::int32_t frame, std::int32_t fill) {
    msg->frameColour = frame;
    msg->fillColour = fill;
    txbSetFill(msg->box, fill);
    if (msg->shown) draw(msg);
}

void msgShow(Message* msg) {
    if (!msg->shown) srfGrab(msg->saved);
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
    srfShow(msg->saved);
    msg->shown = false;
    msg->result = MSG_HIDDEN;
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

// Sets the pixels of the rectangle to colour; nothing for an empty one.
static void fillRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int32_t colour) {
    if (w > 0 && h > 0)
        grFillRect(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
                   static_cast<std::int32_t>(h), colour);
}
