// displayparts.h - parts of the simulated display saved, put back and
// compared, and a shadow of the whole display that takes the parts a check
// has verified: a drawing that writes outside the parts it may reach leaves
// the display unlike its shadow, which one compare of the whole display shows.
//
//   std::vector<displayparts::Rect> parts;
//   displayparts::Rect part;
//   if (displayparts::onDisplay(700, 570, 40, 40, &part)) parts.push_back(part);  // 20 x 6 of it
//   displayparts::shadowReset();
//   std::vector<std::uint16_t> before;
//   displayparts::save(parts, before);
//   grSetPixel(710, 572, 0x801F);
//   bool changed = !displayparts::holds(parts, before);       // true
//   bool outside = !displayparts::shadowIsDisplay();          // true until the shadow takes it
//   displayparts::shadowTake(parts);
//   bool clean = displayparts::shadowIsDisplay();             // true
#ifndef TROVASK_FUZZ_DISPLAYPARTS_H
#define TROVASK_FUZZ_DISPLAYPARTS_H

#include <cstdint>
#include <vector>

namespace displayparts {

// Columns x0 ... x1 - 1 of display rows y0 ... y1 - 1, all on the display.
struct Rect {
    std::int32_t x0, y0, x1, y1;
};

// True, with *part set, when anything of w x h pixels at (x, y) is on the
// display (in 64 bits: any 32-bit position and size); *part is what is.
bool onDisplay(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, Rect* part);

// Copies the display's pixels in parts, part by part and row by row, to
// pixels, which is sized to hold them.
void save(const std::vector<Rect>& parts, std::vector<std::uint16_t>& pixels);

// Puts pixels, as save left them for parts, back on the display.
void restore(const std::vector<Rect>& parts, const std::vector<std::uint16_t>& pixels);

// True when the display's pixels in parts are pixels, as save leaves them.
bool holds(const std::vector<Rect>& parts, const std::vector<std::uint16_t>& pixels);

// The shadow becomes the display as it is.
void shadowReset();

// True when the display equals the shadow in parts.
bool shadowHolds(const std::vector<Rect>& parts);

// The display's pixels in parts go to the shadow.
void shadowTake(const std::vector<Rect>& parts);

// True when the whole display equals the shadow; false before any shadowReset.
bool shadowIsDisplay();

}  // namespace displayparts

#endif
