// benchkit.h - shared pieces of the benchmarks and the instruction counter:
// test pictures, and the hand-written loops that the library is measured
// against. Every loop writes in the per-pixel back end's order (column by
// column, each column from the top) straight into the two field planes:
//   - handPut/handClear reach each row through a row table of their own, the
//     per-pixel work the port prescribes (one lookup, one 16-bit store) with
//     no layers around it, so they show what the layering costs;
//   - walkPut/walkClear step down each column with one pointer per plane and
//     no table at all, the least work that order allows, so they show what
//     the row table itself costs.
#ifndef TROVASK_BENCH_BENCHKIT_H
#define TROVASK_BENCH_BENCHKIT_H

#include "fntprim.h"
#include "grprim.h"

#include <cstdint>

namespace benchkit {

// The key colour of keyed test images.
constexpr std::int32_t kKey = 0x801F;

// A line of 40 characters, 775 pixels wide in the default font.
constexpr const char* kLine = "Quilmaro 0123456789 draws (x+y)*2 = 42!?";

// Opens the 720 x 576 screen on the simulated display and builds the hand
// loops' row table (idempotent).
void openScreen();

// A new image of w x h pseudo-random opaque colours. With keyed set, every
// pixel of an 8 x 8 block whose block coordinates sum to a multiple of 4
// holds kKey (a quarter of a large image) and transparency is on with that key.
// The caller deletes it with grDeleteImage.
Image* makeImage(std::int32_t w, std::int32_t h, bool keyed);

// The visible part [i0, i1) x [j0, j1) of an image put at (x, y) on the
// 720 x 576 screen; false when nothing shows.
bool clipToScreen(std::int32_t x, std::int32_t y, const Image* image, std::int32_t* i0, std::int32_t* i1,
                  std::int32_t* j0, std::int32_t* j1);
// Address of the first pixel of display row y in its plane.
std::uint16_t* displayRow(std::int32_t y);
// The row table openScreen builds: entry y is displayRow(y).
std::uint16_t* const* rowTable();

// A new image of what fntDrawString(font, x, y, text) paints, to be put at
// (x, y): fntGetFontWidth(font, text) x font->height pixels; where a
// transparent font paints nothing, its key, with transparency on. Null when
// memory runs out; the caller deletes it with grDeleteImage.
Image* lineImage(Font* font, const char* text);

// Number of image pixels a put of image at (x, y) covers after clipping,
// and the number of those it writes (key pixels left out) in *written.
std::int64_t pixelsCovered(std::int32_t x, std::int32_t y, const Image* image, std::int64_t* written);

// grPutImage's contract written out by hand (clipped to 720 x 576, column by
// column, key pixels skipped when the image is transparent), rows through a
// row table; after openScreen.
void handPut(std::int32_t x, std::int32_t y, const Image* image);
// grClearScreen's contract for 720 x 576, rows through a row table.
void handClear(std::int32_t colour);
// As handPut and handClear, one pointer per plane walking down each column.
void walkPut(std::int32_t x, std::int32_t y, const Image* image);
void walkClear(std::int32_t colour);

// Each suite registers its benchmarks; names are "<group>/<case>/<what>",
// where <what> is "trovask" for the library and names the reference else.
void registerGrBenchmarks();
void registerTextBenchmarks();
void registerAppBenchmarks();
void registerMenuBenchmarks();

}  // namespace benchkit

#endif
