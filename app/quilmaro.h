// quilmaro.h - the test application of the library: a sprite down the
// diagonal, a scrolling picture with clear parts and its position as a number,
// until the first key.
#ifndef TROVASK_APP_QUILMARO_H
#define TROVASK_APP_QUILMARO_H

#include "fntprim.h"

#include <cstdint>

// 1 once a key event arrived; the frame loop ends on it. Nothing resets it.
extern std::int32_t _exitFlag;
// The shown number, formatted.
extern char _strBuf[40];

// Yields a new font cut from the font picture fileName of the disk; null when
// the file cannot be loaded, holds no pixels, or memory runs out. The caller
// frees it with fntFreeFontMemory.
Font* LoadFont(const char* fileName, std::uint8_t transparency);

#endif
