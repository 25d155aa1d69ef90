// grprim.cpp - screen size, display pixels and software images.
//
// Call tree of a put, row back end (the default):
//   grPutImage -> grPutImageRows -> hwSetRect / hwSetRectKeyed -> _vAddr[y] + x, row by row
//   grPutImages -> grPutImagesRows -> hwSetSpans / hwSetSpansKeyed, up to GR_PUT_IMAGES_BATCH images a call
// and per pixel (built with TROVASK_GR_BACKEND=legacy):
//   grPutImage -> grPutImageLegacy -> grSetPixel -> hwSetPixel -> _vAddr[y][x]
//   grPutImages -> grPutImagesLegacy -> grPutImageLegacy for each image in turn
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
// The row back end's spans of one grPutImages batch, here and not on the
// stack, which is small on the receiver; nothing is kept in them between calls.
static HwSpan _spans[GR_PUT_IMAGES_BATCH];

static std::int32_t minOf(std::int64_t a, std::int64_t b) {
    return static_cast<std::int32_t>(a < b ? a : b);
}

// The image columns [i0, i1) and rows [j0, j1) that a put at (x, y) shows.
struct GrClip {
    std::int32_t i0, i1, j0, j1;
};

// Clips a put at (x, y) to the opened screen; false when nothing shows.
// 64-bit arithmetic keeps -x and screen - x exact for any 32-bit position.
static bool grClipPut(std::int32_t x, std::int32_t y, const Image* image, GrClip* c) {
    c->i0 = x < 0 ? minOf(-std::int64_t{x}, image->width) : 0;
    c->i1 = minOf(image->width, std::int64_t{_globxScreen} - x);
    c->j0 = y < 0 ? minOf(-std::int64_t{y}, image->height) : 0;
    c->j1 = minOf(image->height, std::int64_t{_globyScreen} - y);
    return c->i0 < c->i1 && c->j0 < c->j1;
}

// Hands n spans of rows top ... top + rows - 1 to the port.
static void grPutSpans(std::int32_t top, std::int32_t rows, const HwSpan* spans, std::int32_t n, bool keyed,
                       std::int32_t key) {
    if (keyed)
        hwSetSpansKeyed(top, rows, spans, n, key);
    else
        hwSetSpans(top, rows, spans, n);
}

void grOpen(std::int32_t width, std::int32_t height) {
    _globxScreen = width;
    _globyScreen = height;
    hwOpen();
}

std::int32_t grGetScreenX(void) { return _globxScreen; }
// The columns x ... x + w - 1 meet 0 ... screen - 1 when w > 0, screen > 0,
// x < screen and x > -w; each test stays within 32 bits, as -w does for w > 0,
// so drawing pays a few compares per image and not grClipPut's 64-bit work.
bool grImageShows(std::int32_t x, std::int32_t y, const Image* image) {
    const std::int32_t w = image->width, h = image->height;
    return w > 0 && h > 0 && _globxScreen > 0 && _globyScreen > 0 && x < _globxScreen && y < _globyScreen &&
           x > -w && y > -h;
}
std::int32_t grGetScreenY(void) { return _globyScreen; }

void grSetPixel(std::int32_t x, std::int32_t y, std::int32_t colour) { hwSetPixel(x, y, colour); }
std::int32_t grGetPixel(std::int32_t x, std::int32_t y) { return hwGetPixel(x, y); }
void grUpdate(void) { hwUpdate(); }

#ifdef TROVASK_GR_LEGACY
void grPutImage(std::int32_t x, std::int32_t y, Image* image) { grPutImageLegacy(x, y, image); }
void grPutImages(std::int32_t y, const ImagePlace* places, std::int32_t count) { grPutImagesLegacy(y, places, count); }
void grClearScreen(std::int32_t colour) { grClearScreenLegacy(colour); }
#else
void grPutImage(std::int32_t x, std::int32_t y, Image* image) { grPutImageRows(x, y, image); }
void grPutImages(std::int32_t y, const ImagePlace* places, std::int32_t count) { grPutImagesRows(y, places, count); }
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
    GrClip c;
    if (!grClipPut(x, y, image, &c)) return;
    const std::int32_t w = image->width;
    const std::int32_t n = c.i1 - c.i0;
    const std::int32_t left = x + c.i0;
    const std::int32_t* first = image->pixels + c.j0 * w + c.i0;
    if (image->transparent == 0)
        hwSetRect(left, y + c.j0, n, c.j1 - c.j0, first, w);
    else
        hwSetRectKeyed(left, y + c.j0, n, c.j1 - c.j0, first, w, image->transparentColor);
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
            j0 = y < 0 ? minOf(-std::int64_t{y}, height) : 0;
            j1 = minOf(height, std::int64_t{_globyScreen} - y);
        }
        // Columns as grClipPut has them, in 32 bits: with w > 0 and a
        // screen at least a column wide neither -x nor the right edge can
        // overflow once x lies in (-w, screen).
        const std::int32_t x = place->x, w = image->width, screen = _globxScreen;
        if (j0 >= j1 || w <= 0 || screen <= 0 || x >= screen || x <= -w) continue;
        const std::int32_t i0 = x < 0 ? -x : 0;
        const std::int32_t i1 = x > screen - w ? screen - x : w;
        const bool isKeyed = image->transparent != 0;
        const std::int32_t isKey = isKeyed ? image->transparentColor : 0;
        if (n == GR_PUT_IMAGES_BATCH || (n > 0 && (isKeyed != keyed || isKey != key))) {
            grPutSpans(y + j0, j1 - j0, spans, n, keyed, key);
            n = 0;
        }
        keyed = isKeyed;
        key = isKey;
        spans[n++] = HwSpan{x + i0, i1 - i0, image->pixels + j0 * w + i0, w};
    }
    if (n > 0) grPutSpans(y + j0, j1 - j0, spans, n, keyed, key);
}

void grClearScreenRows(std::int32_t colour) { hwFillRect(0, 0, _globxScreen, _globyScreen, colour); }

void grPutImageLegacy(std::int32_t x, std::int32_t y, Image* image) {
    // Clipped once here; the loops below assume valid ranges.
    GrClip c;
    if (!grClipPut(x, y, image, &c)) return;
    const std::int32_t i0 = c.i0, i1 = c.i1, j0 = c.j0, j1 = c.j1;

    const std::int32_t w = image->width;
    const std::int32_t* pixels = image->pixels;
    if (image->transparent == 0) {
        for (std::int32_t i = i0; i < i1; ++i)
            for (std::int32_t j = j0; j < j1; ++j) grSetPixel(x + i, y + j, pixels[j * w + i]);
    } else {
        const std::int32_t key = image->transparentColor;
        for (std::int32_t i = i0; i < i1; ++i) {
            for (std::int32_t j = j0; j < j1; ++j) {
                const std::int32_t v = pixels[j * w + i];
                if (v != key) grSetPixel(x + i, y + j, v);
            }
        }
    }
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
    for (std::int32_t x = 0; x < _globxScreen; ++x)
        for (std::int32_t y = 0; y < _globyScreen; ++y) grSetPixel(x, y, colour);
}
