// menudemo.h - the menu demonstration: a panel of six rounded buttons in a
// 3 x 2 grid, each entry a cold and a hot look with its label on a higher
// layer, driven by the remote's keys until the exit key.
//
// Keys: the arrows move along the key paths (up, down, left, right are the
// menu's navigation keys 1 ... 4; left and right wrap round the six entries),
// the digits 1 ... 6 and the red key (SETUP) are hotkeys, OK marks the
// selected entry as chosen (a badge on its button and a line under the grid),
// exit ends the demonstration. Labels, title and status line need the font
// picture "label.fnt" of the disk, drawn transparent, so a font made with
// trovask-font strip --tight (no bridge pixels to show as dots); without it
// the buttons are shown alone.
#ifndef TROVASK_APP_MENUDEMO_H
#define TROVASK_APP_MENUDEMO_H

#include <cstdint>

// The panel's rectangle on the display, set when TAP_Main lays it out; it
// depends only on the font's height and label widths.
extern std::int32_t _panelX;
extern std::int32_t _panelY;
extern std::int32_t _panelW;
extern std::int32_t _panelH;

#endif
