// glyphfx.h - glyphs for a font drawn transparent over a picture: hard edges
// from the coverage, an outline round the ink and a drop shadow. Every pixel
// comes out ink, outline, shadow, a blend of ink with outline or shadow, or
// the background (the key): never a blend with the background, which would
// show as a fringe round each letter.
//
//   glyphfx::Effects fx;
//   fx.outline = 1;
//   const glyphfx::Palette colours = {{255, 255, 255}, {255, 0, 255}, {0, 0, 0}, {0, 0, 0}};
//   std::string error, note;
//   glyphfx::Palette kept;
//   if (!glyphfx::checkPalette(fx, colours, kept, note, error)) std::fprintf(stderr, "%s\n", error.c_str());
//   const glyphfx::Reach reach = glyphfx::reachOf(fx);  // one column and row each way
//   glyphfx::Coverage box{1 + reach.left + reach.right, 1 + reach.top + reach.bottom, {}};
//   box.values.assign(std::size_t(box.width) * std::size_t(box.height), 0);
//   box.values[std::size_t(reach.top) * std::size_t(box.width) + std::size_t(reach.left)] = 255;
//   const std::vector<glyphfx::Rgb> pixels = glyphfx::paint(fx, kept, box);  // a white dot in a ring of 080808
#ifndef TROVASK_TOOLS_GLYPHFX_H
#define TROVASK_TOOLS_GLYPHFX_H

#include <cstdint>
#include <string>
#include <vector>

namespace glyphfx {

// A colour of 8-bit channels, as the strip's picture holds it.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
bool operator==(Rgb a, Rgb b);
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// The receiver's opaque colour for c, as its picture loader makes it: the top
// 5 bits of each channel.
std::int32_t receiverColour(Rgb c);
// The colour a / 255 of the way from one colour to another.
Rgb blend(Rgb from, Rgb to, std::uint8_t a);
// "RRGGBB" or "#RRGGBB" in hex into colour; false for anything else.
bool parseColour(const std::string& text, Rgb& colour);
// The colour as "RRGGBB".
std::string hexOf(Rgb c);

struct Effects {
    bool hard = false;     // ink where the coverage reaches the threshold, background elsewhere
    int threshold = 128;   // 1 ... 255: the coverage from which a pixel is ink
    int outline = 0;       // 0, 1 or 2 pixels round the ink
    int shadowX = 0;       // the drop shadow's offset; both 0 for none
    int shadowY = 0;
    bool shadow() const { return shadowX != 0 || shadowY != 0; }
    // False for the plain glyph: ink blended over the background.
    bool any() const { return hard || outline > 0 || shadow(); }
};

struct Palette {
    Rgb ink, background, outline, shadow;
};

// Columns and rows the effects reach beyond the ink on each side: the
// outline's width all round, and the shadow's offset on its side.
struct Reach {
    int left = 0, right = 0, top = 0, bottom = 0;
};
Reach reachOf(const Effects& fx);

// A glyph's coverage 0 ... 255 over its box, row after row.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;
    std::uint8_t at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Whether a pixel of this coverage is ink under the effects.
inline bool isInk(const Effects& fx, std::uint8_t coverage) { return coverage >= fx.threshold; }

// The pixels of the box, row after row, painted from back to front:
// background; the shadow, the shape of ink and outline moved by the offset;
// the outline, the ink grown by its width (1: the 8 neighbours, 2: a 5 x 5
// square less its corners); the ink. With hard, the ink is its colour alone;
// without, it is blended by its coverage over the outline or shadow beneath
// it, and the outline's outermost pixels stay the outline colour. Ink,
// outline and shadow that reach beyond the box are cut off: give the box the
// reach round the ink.
std::vector<Rgb> paint(const Effects& fx, const Palette& colours, const Coverage& box);

// False with a one-line reason when the colours cannot work for the effects:
// an outline or shadow in the background's colour (the key, so it would not
// be drawn) or in the ink's (it would only make the letters bolder or
// smeared), each compared at the receiver's 5 bits. Otherwise kept holds the
// colours to paint with: ink, outline and shadow whose three bytes are all
// below 8, which the loader's transparency flag turns into the clear colour,
// are lifted to 8, 8, 8, and note says so (empty when nothing was lifted).
bool checkPalette(const Effects& fx, const Palette& colours, Palette& kept, std::string& note, std::string& error);

}  // namespace glyphfx

#endif
