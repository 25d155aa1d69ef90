// msgprim.h - a message: a framed box with a wrapped text, shown over the
// screen for a number of passes or until a key, which gives back what it
// covered when it goes.
//
// The message keeps what its rectangle showed when it was shown and puts
// it back, pixel for pixel, when it ends: the display is then the one it
// covered. Its text is wrapped and centred by a text box (txbprim.h) in the
// frame, as many lines as fit, the text's block in the middle; when the
// text is longer than the box, up and down and channel up and down scroll
// it (and restart the count of passes), every other key ends the message.
// Everything is taken from the heap when the message is created, so
// showing it cannot fail. The message draws on the display, each pixel
// once (its text composed off-screen by its text box): show and hide it
// while no surface is the drawing target. It owns its record, its text box
// and what it keeps; never the font.
//
//   Message* msg = msgCreate(160, 200, 400, 120, font, "Recording started", 150);  // 3 s; null: no memory
//   msgShow(msg);                                  // drawn over what the display shows
//   // once a pass, with the pass's key (0 for none):
//   std::int32_t result = msgStep(msg, key);       // MSG_UP while it stays; the key, or MSG_TIMED_OUT
//   msgHide(msg);                                  // gone, if a pass did not end it: the display it covered
//   msgFree(msg);
#ifndef TROVASK_MSGPRIM_H
#define TROVASK_MSGPRIM_H

#include "fntprim.h"
#include "grprim.h"
#include "srfprim.h"
#include "txbprim.h"

#include <cstdint>

// What msgStep yields besides the key that ended the message.
constexpr std::int32_t MSG_UP = 0;           // still shown
constexpr std::int32_t MSG_TIMED_OUT = -1;   // its passes ran out
constexpr std::int32_t MSG_HIDDEN = -2;      // not shown: before msgShow, or after msgHide
// Pixels of the frame, and between the frame and the text.
constexpr std::int32_t MSG_BORDER = 2;
constexpr std::int32_t MSG_PADDING = 8;

// A message. Members are for reading; change them through the operations.
struct Message {
    std::int32_t x, y, width, height;  // the rectangle on the display
    TextBox* box;                      // the text inside the frame; owned
    Surface* saved;                    // what the rectangle showed when shown; owned
    std::int32_t passes;               // passes it stays without a key; 0: until a key
    std::int32_t left;                 // passes left while shown
    std::int32_t frameColour, fillColour;
    std::int32_t result;               // what msgStep yields now
    bool shown;
};

// Yields a new message of width x height at (x, y) with a copy of text (up
// to its zero byte) in font, centred, for passes passes (0 or below: until
// a key); a white frame on dark blue. What it keeps takes 2 bytes a pixel
// of the rectangle, its text box's surface as much of the inside. Null
// when memory runs out, font is null, the rectangle leaves no room for a
// line inside the frame and padding, or it reaches past the 32-bit
// coordinates. Draws nothing.
Message* msgCreate(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Font* font,
                   const char* text, std::int32_t passes);
// Releases the message, drawing nothing (what a message still shown covers
// stays as it is: msgHide first gives it back); it is dead afterwards. Null: nothing.
void msgFree(Message* msg);
// Sets the colours of the frame and of the inside; a message shown is drawn again.
void msgSetColours(Message* msg, std::int32_t frame, std::int32_t fill);
// Keeps what the rectangle shows, then draws the message over it and starts
// its passes; a message already shown is drawn again, its passes restarted.
void msgShow(Message* msg);
// One pass of a message shown, with the pass's key (0 or below: none): a
// scroll key of a text longer than the box scrolls it, any other key ends
// the message, and with no key one of its passes goes by. Yields MSG_UP while it is
// shown; once it ended, the key that ended it, or MSG_TIMED_OUT, and the
// display is the one it covered. Not shown: changes nothing, yields how it ended.
std::int32_t msgStep(Message* msg, std::int32_t key);
// Gives back what the message covers, now; it yields MSG_HIDDEN from then. Not shown: nothing.
void msgHide(Message* msg);

#endif
