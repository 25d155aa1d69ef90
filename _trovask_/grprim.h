// grprim.h - screen size, display pixels and software images.
//
// Colours are signed 32-bit values whose low 16 bits are the display pixel
// (opaque bit 0x8000, then 5 bits each of red, green, blue). Images keep all
// 32 bits; the display keeps the low 16. The puts, grFillRect and
// grClearScreen clip, against the size given to grOpen; the pixel operations
// on the display trust their coordinates. The public operations forward to
// the hardware port (pixels) or to the software back end of the same name
// with the suffix Legacy, which draws only through grSetPixel. The puts,
// grFillRect and grClearScreen go to the row back end instead (suffix Rows),
// which clips the same way and hands the visible rectangles to the port at
// once; a build with TROVASK_GR_BACKEND=legacy sends them to the Legacy
// operations. Both leave the same display.
// Drawing goes to the drawing target: the display, or an off-screen surface
// (srfprim.h) between srfBegin and srfEnd. Coordinates stay the display's
// and everything is clipped to the surface's rectangle instead of the
// screen, the pixel operations too; grGetScreenX and grGetScreenY keep
// yielding the opened screen's size, and grClearScreen clears the whole
// surface.
//
//   grOpen(720, 576);
//   Image* img = grCreateImage(20, 20, 0x801F);   // blue; null when memory runs out
//   grSetPixelOnImage(img, 10, 10, 0x8000);       // one black pixel,
//   grSetImageTransparency(img, 1, 0x8000);       // which the key leaves out
//   grPutImage(-5, 10, img);                      // clipped at the left edge: 15 x 20 shown
//   grDeleteImage(img);
#ifndef TROVASK_GRPRIM_H
#define TROVASK_GRPRIM_H

#include <cstdint>

// A software image. width and height are public for reading; everything else
// goes through the gr operations. Element y * width + x of pixels is (x, y).
struct Image {
    std::int32_t width;
    std::int32_t height;
    std::int32_t* pixels;
    std::int32_t transparentColor;  // the key, read only while transparent != 0
    std::uint8_t transparent;       // 0: every pixel is put; else key pixels are skipped
};

// An image and the column where grPutImages puts its left edge.
struct ImagePlace {
    std::int32_t x;
    Image* image;
};

// Places grPutImages hands to the port in one call; a longer list goes in several.
constexpr std::int32_t GR_PUT_IMAGES_BATCH = 16;

// A rectangle in display coordinates: columns x ... x + width - 1, rows y ... y + height - 1.
struct GrRect {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// Records the screen size (at most 720 x 576) and has the port build its row table.
void grOpen(std::int32_t width, std::int32_t height);
// Yields the width given to grOpen; 0 before.
std::int32_t grGetScreenX(void);
// Yields the height given to grOpen; 0 before.
std::int32_t grGetScreenY(void);
// Makes the off-screen buffer of row table rows, whose pixel (0, 0) stands
// for display pixel (x, y), the drawing target, clipped to *clip (copied; it
// must lie within the buffer); null rows make the display the target again.
// srfBegin and srfEnd's means: applications use those.
void grSetTarget(std::uint16_t* const* rows, std::int32_t x, std::int32_t y, const GrRect* clip);
// Yields the rectangle drawing is clipped to: the opened screen's, or the
// surface's while one is the target. The record is this module's; read it only.
const GrRect* grGetClip(void);
// Sets the pixel at (x, y): on the display not clipped; in a surface left out beyond its edges.
void grSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour);
// Yields the pixel at (x, y), 0 ... 65535: on the display not clipped; 0 beyond a surface's edges.
std::int32_t grGetPixel(std::int32_t x, std::int32_t y);
// Brings the display up to date (pixels already show as written).
void grUpdate(void);
// Puts the image with its top-left corner at (x, y), clipped to the screen,
// skipping key pixels of a transparent image; before grOpen nothing is drawn.
void grPutImage(std::int32_t x, std::int32_t y, Image* image);
// Yields true when a put of image at (x, y) would show any of its pixels on
// the target; false before grOpen. Callers skip what cannot show.
bool grImageShows(std::int32_t x, std::int32_t y, const Image* image);
// Puts places[0] ... places[count - 1] at (x, y) each, in that order, as
// grPutImage of each in turn would: where two overlap the later one shows.
void grPutImages(std::int32_t y, const ImagePlace* places, std::int32_t count);
// Yields a new image of width x height filled with colour, transparency off;
// null when a size is negative or memory runs out. The caller owns it.
Image* grCreateImage(std::int32_t width, std::int32_t height, std::int32_t colour);
// Returns the image and its pixels to the heap; the image is dead afterwards.
void grDeleteImage(Image* image);
// Sets the image's transparency flag and key; pixels are not touched.
void grSetImageTransparency(Image* image, std::uint8_t flag, std::int32_t colour);
// Stores all 32 bits of colour at (x, y) of the image, not checked.
void grSetPixelOnImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t colour);
// Yields the colour stored at (x, y) of the image, not checked.
std::int32_t grGetPixelOnImage(Image* image, std::int32_t x, std::int32_t y);
// Sets every pixel of the opened screen (or of the surface drawn into) to colour; before grOpen nothing.
void grClearScreen(std::int32_t colour);
// Puts columns sx ... sx + w - 1 and rows sy ... sy + h - 1 of the image
// with (sx, sy) at (x, y), the part within the image, clipped to the screen
// and keyed as grPutImage.
void grPutImagePart(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                    std::int32_t h);
// Sets the w x h pixels from (x, y) to colour, clipped to the screen.
void grFillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour);
// Moves the w x h pixels from (x, y) to (x, toY), as if every one were read
// before any is written: the rows whose source and destination both lie on
// the screen, clipped to its columns. A scroll of what is drawn there.
void grMoveRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY);

// Software back end of the forwarders above, same contracts.
void grPutImageLegacy(std::int32_t x, std::int32_t y, Image* image);
void grPutImagesLegacy(std::int32_t y, const ImagePlace* places, std::int32_t count);
Image* grCreateImageLegacy(std::int32_t width, std::int32_t height, std::int32_t colour);
void grDeleteImageLegacy(Image* image);
void grSetPixelOnImageLegacy(Image* image, std::int32_t x, std::int32_t y, std::int32_t colour);
std::int32_t grGetPixelOnImageLegacy(Image* image, std::int32_t x, std::int32_t y);
void grClearScreenLegacy(std::int32_t colour);
void grPutImagePartLegacy(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy,
                          std::int32_t w, std::int32_t h);
void grFillRectLegacy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour);
void grMoveRectLegacy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY);

// Row back end of the puts, grFillRect, grMoveRect and grClearScreen, same contracts
// and results. grPutImagesRows clips every image once and hands runs of
// those that share their rows and transparency to the port in one call.
void grPutImageRows(std::int32_t x, std::int32_t y, Image* image);
void grPutImagesRows(std::int32_t y, const ImagePlace* places, std::int32_t count);
void grClearScreenRows(std::int32_t colour);
void grPutImagePartRows(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy,
                        std::int32_t w, std::int32_t h);
void grFillRectRows(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour);
void grMoveRectRows(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY);

#endif
