// grprim.cpp - screen size, display pixels and software images.
//
// Call tree of a put, row back end (the default):
//   grPutImage(Part) -> grPutImage(Part)Rows -> hwSetRect / hwSetRectKeyed -> _hwTarget[y] + x, row by row
//   grPutImages -> grPutImagesRows -> hwSetSpans / hwSetSpansKeyed, up to GR_PUT_IMAGES_BATCH images a call
//   grFillRect, grClearScreen -> hwFillRect
// and per pixel (built with TROVASK_GR_BACKEND=legacy):
//   grPutImage(Part) -> grPutImage(Part)Legacy -> grSetPixel -> hwSetPixel -> _hwTarget[y][x]
//   grPutImages -> grPutImagesLegacy -> grPutImageLegacy for each image in turn
//   grFillRect, grClearScreen -> grSetPixel for each pixel
// _hwTarget is the display's row table, or an off-screen buffer's
// (grSetTarget): coordinates stay the display's and are clipped to the
// target's rectangle, whose corner the port's calls are given from.
// Both give the same display: whatever a put writes into a screen pixel is
// the value the pixel ends with (the desk's loops may write a pixel twice and
// write a key pixel back with its own value) and nothing else runs
// meanwhile, so the order of the writes cannot show;
// grPutImages keeps the order of its images, so where two overlap the later
// one shows in both.
#include "grprim.h"

#include "hw.h"
#include "tap.h"

static std::int32_t _globxScreen;
static std::int32_t _globyScreen;
// What drawing is clipped to, in display coordinates: the opened screen, or
// a rectangle of the off-screen buffer named by grSetTarget, whose row table
// the port then writes through with (_originX, _originY) its pixel (0, 0);
// 0 on the display. The clip's right and bottom edges fit in 32 bits.
static GrRect _clip;
static std::int32_t _originX;
static std::int32_t _originY;
static bool _offScreen;
// The row back end's spans of one grPutImages batch, here and not on the
// stack, which is small on the receiver; nothing is kept in them between calls.
static HwSpan _spans[GR_PUT_IMAGES_BATCH];

// Of a run of w columns (or rows) from x, *first ... *end - 1 lie within
// the clip's lo ... lo + size - 1; false when none does. Held within 32 bits
// whatever x: x lies in lo - w + 1 ... lo + size - 1, size + w - 1 positions,
// exactly when one unsigned compare says so, and lo - x and lo + size - x
// are exact there (the latter as an unsigned difference).
static bool grClipRun(std::int32_t x, std::int32_t w, std::int32_t lo, std::int32_t size, std::int32_t* first,
                      std::int32_t* end) {
    if (w <= 0 || size <= 0) return false;
    const auto uw = static_cast<std::uint32_t>(w);
    if (static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(lo) + uw - 1u >= static_cast<std::uint32_t>(size) + uw - 1u)
        return false;
    *first = x < lo ? lo - x : 0;
    const std::uint32_t room = static_cast<std::uint32_t>(lo) + static_cast<std::uint32_t>(size) - static_cast<std::uint32_t>(x);
    *end = room < uw ? static_cast<std::int32_t>(room) : w;
    return true;
}

// The image columns [i0, i1) and rows [j0, j1) that a put at (x, y) shows.
struct GrClip {
    std::int32_t i0, i1, j0, j1;
};

// Clips a put at (x, y) to the target; false when nothing shows.
static bool grClipPut(std::int32_t x, std::int32_t y, const Image* image, GrClip* c) {
    return grClipRun(x, image->width, _clip.x, _clip.width, &c->i0, &c->i1) &&
           grClipRun(y, image->height, _clip.y, _clip.height, &c->j0, &c->j1);
}

// Hands n spans of rows top ... top + rows - 1 (display coordinates) to the port.
static void grPutSpans(std::int32_t top, std::int32_t rows, const HwSpan* spans, std::int32_t n, bool keyed,
                       std::int32_t key) {
    if (keyed)
        hwSetSpansKeyed(top - _originY, rows, spans, n, key);
    else
        hwSetSpans(top - _originY, rows, spans, n);
}

// The clipped rectangle of a put: n columns and rows rows from (left, top)
// on the target, from the image's pixel first on.
struct GrPart {
    std::int32_t left, top, n, rows;
    const std::int32_t* first;
};

// Puts a clipped rectangle of image: by the port's rectangles, or pixel by
// pixel through grSetPixel, column by column, in the Legacy back end.
static void grPutPartRows(const GrPart* p, const Image* image) {
    if (image->transparent == 0)
        hwSetRect(p->left - _originX, p->top - _originY, p->n, p->rows, p->first, image->width);
    else
        hwSetRectKeyed(p->left - _originX, p->top - _originY, p->n, p->rows, p->first, image->width,
                       image->transparentColor);
}

static void grPutPartLegacy(const GrPart* p, const Image* image) {
    const std::int32_t w = image->width;
    if (image->transparent == 0) {
        for (std::int32_t i = 0; i < p->n; ++i)
            for (std::int32_t j = 0; j < p->rows; ++j) grSetPixel(p->left + i, p->top + j, p->first[j * w + i]);
    } else {
        const std::int32_t key = image->transparentColor;
        for (std::int32_t i = 0; i < p->n; ++i) {
            for (std::int32_t j = 0; j < p->rows; ++j) {
                const std::int32_t v = p->first[j * w + i];
                if (v != key) grSetPixel(p->left + i, p->top + j, v);
            }
        }
    }
}

// The part of a put at (x, y) of image that shows; false when none does.
static bool grPartOfPut(std::int32_t x, std::int32_t y, const Image* image, GrPart* p) {
    GrClip c;
    if (!grClipPut(x, y, image, &c)) return false;
    *p = GrPart{x + c.i0, y + c.j0, c.i1 - c.i0, c.j1 - c.j0, image->pixels + c.j0 * image->width + c.i0};
    return true;
}

// The part of a put of image's columns sx ... sx + w - 1 and rows sy ... sy
// + h - 1 at (x, y) that lies within the image and shows; false when none does.
static bool grPartOfPartPut(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy,
                            std::int32_t w, std::int32_t h, GrPart* p) {
    std::int32_t a0, a1, b0, b1;
    if (!grClipRun(sx, w, 0, image->width, &a0, &a1) || !grClipRun(sy, h, 0, image->height, &b0, &b1)) return false;
    // The part's first pixel within the image lands a0 columns and b0 rows
    // on from (x, y); beyond the 32-bit coordinates nothing shows.
    const std::int64_t left = std::int64_t{x} + a0, top = std::int64_t{y} + b0;
    if (left > INT32_MAX || top > INT32_MAX) return false;
    std::int32_t i0, i1, j0, j1;
    if (!grClipRun(static_cast<std::int32_t>(left), a1 - a0, _clip.x, _clip.width, &i0, &i1) ||
        !grClipRun(static_cast<std::int32_t>(top), b1 - b0, _clip.y, _clip.height, &j0, &j1))
        return false;
    *p = GrPart{static_cast<std::int32_t>(left) + i0, static_cast<std::int32_t>(top) + j0, i1 - i0, j1 - j0,
                image->pixels + (sy + b0 + j0) * image->width + sx + a0 + i0};
    return true;
}

// The clipped rectangle of a fill, as a part (first unused); false when empty.
static bool grPartOfFill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, GrPart* p) {
    std::int32_t i0, i1, j0, j1;
    if (!grClipRun(x, w, _clip.x, _clip.width, &i0, &i1) || !grClipRun(y, h, _clip.y, _clip.height, &j0, &j1))
        return false;
    *p = GrPart{x + i0, y + j0, i1 - i0, j1 - j0, nullptr};
    return true;
}

// The source rows of a move from (x, y) to (x, toY) whose source and
// destination both lie within the clip, as a part (first unused): the
// clipped source; false when none.
static bool grPartOfMove(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY, GrPart* p) {
    std::int32_t i0, i1, j0, j1, k0, k1;
    if (!grClipRun(x, w, _clip.x, _clip.width, &i0, &i1) || !grClipRun(y, h, _clip.y, _clip.height, &j0, &j1) ||
        !grClipRun(toY, h, _clip.y, _clip.height, &k0, &k1))
        return false;
    const std::int32_t first = j0 > k0 ? j0 : k0, end = j1 < k1 ? j1 : k1;
    if (first >= end) return false;
    *p = GrPart{x + i0, y + first, i1 - i0, end - first, nullptr};
    return true;
}

void grOpen(std::int32_t width, std::int32_t height) {
    _globxScreen = width;
    _globyScreen = height;
    if (!_offScreen) _clip = GrRect{0, 0, width, height};
    hwOpen();
}

std::int32_t grGetScreenX(void) { return _globxScreen; }
std::int32_t grGetScreenY(void) { return _globyScreen; }

void grSetTarget(std::uint16_t* const* rows, std::int32_t x, std::int32_t y, const GrRect* clip) {
    _offScreen = rows != nullptr;
    _originX = _offScreen ? x : 0;
    _originY = _offScreen ? y : 0;
    _clip = _offScreen ? *clip : GrRect{0, 0, _globxScreen, _globyScreen};
    hwSetTarget(rows);
}

const GrRect* grGetClip(void) { return &_clip; }

// The test of grClipRun without its results: a few compares per image, so
// that drawing pays little for what it leaves out.
bool grImageShows(std::int32_t x, std::int32_t y, const Image* image) {
    const auto w = static_cast<std::uint32_t>(image->width), h = static_cast<std::uint32_t>(image->height);
    return image->width > 0 && image->height > 0 && _clip.width > 0 && _clip.height > 0 &&
           static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(_clip.x) + w - 1u <
               static_cast<std::uint32_t>(_clip.width) + w - 1u &&
           static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(_clip.y) + h - 1u <
               static_cast<std::uint32_t>(_clip.height) + h - 1u;
}

// True when (x, y) lies within the clip, whatever the coordinates.
static bool grInClip(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(_clip.x) < static_cast<std::uint32_t>(_clip.width) &&
           static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(_clip.y) < static_cast<std::uint32_t>(_clip.height);
}

// On the display the pixel goes straight to the port, unchecked; into an
// off-screen buffer only when it lies within, which keeps a stray pixel out
// of the heap around it.
void grSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
    if (!_offScreen) {
        hwSetPixel(x, y, colour);
        return;
    }
    if (grInClip(x, y)) hwSetPixel(x - _originX, y - _originY, colour);
}

std::int32_t grGetPixel(std::int32_t x, std::int32_t y) {
    if (!_offScreen) return hwGetPixel(x, y);
    return grInClip(x, y) ? hwGetPixel(x - _originX, y - _originY) : 0;
}

void grUpdate(void) { hwUpdate(); }

#ifdef TROVASK_GR_LEGACY
void grPutImage(std::int32_t x, std::int32_t y, Image* image) { grPutImageLegacy(x, y, image); }
void grPutImages(std::int32_t y, const ImagePlace* places, std::int32_t count) { grPutImagesLegacy(y, places, count); }
void grPutImagePart(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                    std::int32_t h) {
    grPutImagePartLegacy(x, y, image, sx, sy, w, h);
}
void grFillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    grFillRectLegacy(x, y, w, h, colour);
}
void grMoveRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY) {
    grMoveRectLegacy(x, y, w, h, toY);
}
void grClearScreen(std::int32_t colour) { grClearScreenLegacy(colour); }
#else
void grPutImage(std::int32_t x, std::int32_t y, Image* image) { grPutImageRows(x, y, image); }
void grPutImages(std::int32_t y, const ImagePlace* places, std::int32_t count) { grPutImagesRows(y, places, count); }
void grPutImagePart(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                    std::int32_t h) {
    grPutImagePartRows(x, y, image, sx, sy, w, h);
}
void grFillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    grFillRectRows(x, y, w, h, colour);
}
void grMoveRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY) {
    grMoveRectRows(x, y, w, h, toY);
}
void grClearScreen(std::int32_t colour) { grClearScreenRows(colour); }
#endif

Image* grCreateImage(std::int32_t width, std::int32_t height, std::int32_t colour) {
    return grCreateImageLegacy(width, height, colour);
}

void grDeleteImage(Image* image) { grDeleteImageLegacy(image); }

void grSetImageTransparency(Image* image, std::uint8_t flag, std::int32_t colour) {
    image->transparent = flag;
    image->transparentColor = colour;
}

void grSetPixelOnImage(Image* image, std::int32_t x, std::int32_t y, std::int32_t colour) {
    grSetPixelOnImageLegacy(image, x, y, colour);
}

std::int32_t grGetPixelOnImage(Image* image, std::int32_t x, std::int32_t y) {
    return grGetPixelOnImageLegacy(image, x, y);
}

void grPutImageRows(std::int32_t x, std::int32_t y, Image* image) {
    GrPart p;
    if (grPartOfPut(x, y, image, &p)) grPutPartRows(&p, image);
}

void grPutImagePartRows(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy,
                        std::int32_t w, std::int32_t h) {
    GrPart p;
    if (grPartOfPartPut(x, y, image, sx, sy, w, h, &p)) grPutPartRows(&p, image);
}

void grFillRectRows(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    GrPart p;
    if (grPartOfFill(x, y, w, h, &p)) hwFillRect(p.left - _originX, p.top - _originY, p.n, p.rows, colour);
}

void grMoveRectRows(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY) {
    GrPart p;
    if (grPartOfMove(x, y, w, h, toY, &p))
        hwMoveRows(p.left - _originX, p.top - _originY, p.n, p.rows, toY + (p.top - y) - _originY);
}

// Places whose visible parts share their screen rows and transparency (all
// of a font's images) go to the port together, GR_PUT_IMAGES_BATCH at a
// time; the port keeps their order, so the later of two overlapping ones
// shows, as with one put after the other. The rows are clipped again only
// when an image's height differs from the one before.
void grPutImagesRows(std::int32_t y, const ImagePlace* places, std::int32_t count) {
    HwSpan* const spans = _spans;
    std::int32_t n = 0;
    std::int32_t height = -1, j0 = 0, j1 = 0;
    std::int32_t key = 0;
    bool keyed = false;
    for (const ImagePlace* place = places; place != places + count; ++place) {
        const Image* image = place->image;
        if (image->height != height) {
            if (n > 0) {
                grPutSpans(y + j0, j1 - j0, spans, n, keyed, key);
                n = 0;
            }
            height = image->height;
            if (!grClipRun(y, height, _clip.y, _clip.height, &j0, &j1)) j0 = j1 = 0;
        }
        std::int32_t i0, i1;
        if (j0 >= j1 || !grClipRun(place->x, image->width, _clip.x, _clip.width, &i0, &i1)) continue;
        const bool isKeyed = image->transparent != 0;
        const std::int32_t isKey = isKeyed ? image->transparentColor : 0;
        if (n == GR_PUT_IMAGES_BATCH || (n > 0 && (isKeyed != keyed || isKey != key))) {
            grPutSpans(y + j0, j1 - j0, spans, n, keyed, key);
            n = 0;
        }
        keyed = isKeyed;
        key = isKey;
        spans[n++] = HwSpan{place->x + i0 - _originX, i1 - i0, image->pixels + j0 * image->width + i0, image->width};
    }
    if (n > 0) grPutSpans(y + j0, j1 - j0, spans, n, keyed, key);
}

void grClearScreenRows(std::int32_t colour) {
    hwFillRect(_clip.x - _originX, _clip.y - _originY, _clip.width, _clip.height, colour);
}

void grPutImageLegacy(std::int32_t x, std::int32_t y, Image* image) {
    GrPart p;
    if (grPartOfPut(x, y, image, &p)) grPutPartLegacy(&p, image);
}

void grPutImagePartLegacy(std::int32_t x, std::int32_t y, const Image* image, std::int32_t sx, std::int32_t sy,
                          std::int32_t w, std::int32_t h) {
    GrPart p;
    if (grPartOfPartPut(x, y, image, sx, sy, w, h, &p)) grPutPartLegacy(&p, image);
}

void grFillRectLegacy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    GrPart p;
    if (!grPartOfFill(x, y, w, h, &p)) return;
    for (std::int32_t i = 0; i < p.n; ++i)
        for (std::int32_t j = 0; j < p.rows; ++j) grSetPixel(p.left + i, p.top + j, colour);
}

// Row by row in the order that reads each before it is written.
void grMoveRectLegacy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t toY) {
    GrPart p;
    if (!grPartOfMove(x, y, w, h, toY, &p) || toY == y) return;
    const std::int32_t step = toY < y ? 1 : -1, to = toY + (p.top - y);
    for (std::int32_t j = step > 0 ? 0 : p.rows - 1; j >= 0 && j < p.rows; j += step)
        for (std::int32_t i = 0; i < p.n; ++i) grSetPixel(p.left + i, to + j, grGetPixel(p.left + i, p.top + j));
}

void grPutImagesLegacy(std::int32_t y, const ImagePlace* places, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) grPutImageLegacy(places[k].x, y, places[k].image);
}

Image* grCreateImageLegacy(std::int32_t width, std::int32_t height, std::int32_t colour) {
    if (width < 0 || height < 0) return nullptr;
    // The array size must fit the heap's 32-bit request.
    const std::uint64_t count = std::uint64_t(width) * std::uint64_t(height);
    if (count > 0xFFFFFFFFu / sizeof(std::int32_t)) return nullptr;
    const std::uint32_t bytes = static_cast<std::uint32_t>(count * sizeof(std::int32_t));

    auto* image = static_cast<Image*>(TAP_MemAlloc(sizeof(Image)));
    if (image == nullptr) return nullptr;
    auto* pixels = static_cast<std::int32_t*>(TAP_MemAlloc(bytes));
    if (pixels == nullptr && bytes != 0) {
        TAP_MemFree(image);
        return nullptr;
    }
    image->pixels = pixels;
    image->width = width;
    image->height = height;
    image->transparent = 0;
    for (std::uint32_t k = 0; k < count; ++k) pixels[k] = colour;
    return image;
}

void grDeleteImageLegacy(Image* image) {
    if (image->pixels != nullptr) TAP_MemFree(image->pixels);
    TAP_MemFree(image);
}

void grSetPixelOnImageLegacy(Image* image, std::int32_t x, std::int32_t y, std::int32_t colour) {
    image->pixels[y * image->width + x] = colour;
}

std::int32_t grGetPixelOnImageLegacy(Image* image, std::int32_t x, std::int32_t y) {
    return image->pixels[y * image->width + x];
}

void grClearScreenLegacy(std::int32_t colour) {
    for (std::int32_t i = 0; i < _clip.width; ++i)
        for (std::int32_t j = 0; j < _clip.height; ++j) grSetPixel(_clip.x + i, _clip.y + j, colour);
}
