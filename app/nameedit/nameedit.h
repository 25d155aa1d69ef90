// nameedit.h - the name editor: a name of up to NAMEEDIT_MAX_LENGTH
// characters typed into an edit field both ways the library offers, with
// multi-tap on the digit keys and with the on-screen keyboard under it;
// done shows the name in the result box, in the next pass without a key.
//
// Multi-tap (the start): the digit keys type (a pause of NAMEEDIT_PAUSE
// passes, another key or the right arrow ends a character's cycle), green
// goes round the cases, yellow turns digits on and off, left and right move
// the cursor, red deletes, OK is done, blue goes to the keyboard. On the
// keyboard: the arrows move, OK types, red deletes, green the case, yellow
// a space, channel up and down turn its pages, blue (or its done cell) is
// done and goes back to multi-tap. Exit ends the editor. The texts need the
// disk's font picture "label.fnt"; without it nothing is typed or drawn but
// the boxes.
#ifndef TROVASK_APP_NAMEEDIT_H
#define TROVASK_APP_NAMEEDIT_H

#include <cstdint>

constexpr std::int32_t NAMEEDIT_MAX_LENGTH = 24;
constexpr std::int32_t NAMEEDIT_PAUSE = 40;
// The field's, the keyboard's and the result box's places on the display.
constexpr std::int32_t NAMEEDIT_FIELD_X = 60;
constexpr std::int32_t NAMEEDIT_FIELD_Y = 96;
constexpr std::int32_t NAMEEDIT_FIELD_W = 300;
constexpr std::int32_t NAMEEDIT_FIELD_H = 40;
constexpr std::int32_t NAMEEDIT_KB_X = 60;
constexpr std::int32_t NAMEEDIT_KB_Y = 170;
constexpr std::int32_t NAMEEDIT_KB_COLUMNS = 10;
constexpr std::int32_t NAMEEDIT_KB_ROWS = 4;
constexpr std::int32_t NAMEEDIT_CELL_W = 44;
constexpr std::int32_t NAMEEDIT_CELL_H = 40;
constexpr std::int32_t NAMEEDIT_RESULT_X = 160;
constexpr std::int32_t NAMEEDIT_RESULT_Y = 386;
constexpr std::int32_t NAMEEDIT_RESULT_W = 300;
constexpr std::int32_t NAMEEDIT_RESULT_H = 40;

#endif
