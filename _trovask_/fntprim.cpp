// fntprim.cpp - proportional bitmap fonts cut from a picture strip, text
// measuring and drawing, and the font header block.
//
// Call tree:
//   fntConvertImage2Font      -> columnIsBlank, cutGlyph -> grCreateImage, grGet/SetPixelOnImage
//   fntConvertImageWithHeader -> headerFits, cutGlyph, fntSetFontTransparency
//   fntDrawString(Fixed)      -> grImageShows (a string above the top edge), addPlace -> grPutImages, a batch
//                                of glyph and spacing images at a time
//
// A build that cannot get memory part-way hands everything back through
// fntFreeFontMemory and yields null, so a font is either whole or absent.
// Pen positions and widths are added with 32-bit wrap-around: widths and
// spacing from a header block may be anything, and the sums must stay defined.
#include "fntprim.h"

#include "tap.h"

#include <cstring>

// The code of the space glyph, which every build makes itself.
static constexpr std::int32_t SPACE = ' ';

// The places of the images a string puts, a batch at a time; here and not
// on the stack, which is small on the receiver. Nothing is kept in them
// between calls.
static ImagePlace _places[GR_PUT_IMAGES_BATCH];

static Font* newEmptyFont(void);
static bool columnIsBlank(Image* picture, std::int32_t x, std::int32_t background);
static Image* cutGlyph(Image* picture, std::int32_t start, std::int32_t width);
static void replaceGlyph(Font* font, std::uint8_t code, Image* glyph);
static std::int32_t nextRunningWidth(std::int32_t r, std::int32_t w);
static std::int32_t wrapAdd(std::int32_t a, std::int32_t b);
static void addPlace(ImagePlace* places, std::int32_t* n, std::int32_t x, std::int32_t y, Image* image);
static bool shows(std::int32_t x, const Image* image, const GrRect* clip, bool above, std::int32_t y);
static bool headerFits(Image* picture, const std::uint8_t* header);
static void putInt32(std::uint8_t* block, std::int32_t offset, std::int32_t value);
static std::int32_t getInt32(const std::uint8_t* block, std::int32_t offset);

Font* fntConvertImage2Font(Image* picture, const char* charset) {
    if (picture->width <= 0 || picture->height <= 0) return nullptr;

    Font* font = newEmptyFont();
    if (font == nullptr) return nullptr;
    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    const std::int32_t height = picture->height;
    const std::size_t length = std::strlen(charset);

    std::size_t j = 0;
    bool open = false;
    std::int32_t r = 0;
    std::int32_t m = 0;
    std::uint8_t code = 0;
    std::int32_t x = 0;
    // One extra step at the right edge closes a glyph that runs up to it.
    while (j < length && x <= picture->width) {
        code = static_cast<std::uint8_t>(charset[j]);
        const bool blank = x == picture->width || columnIsBlank(picture, x, background);
        if (!open && !blank) {
            font->startColumns[code] = x;
            open = true;
        } else if (open && blank) {
            const std::int32_t w = x - font->startColumns[code];
            Image* glyph = cutGlyph(picture, font->startColumns[code], w);
            if (glyph == nullptr) {
                fntFreeFontMemory(font);
                return nullptr;
            }
            replaceGlyph(font, code, glyph);
            font->widths[code] = w;
            r = nextRunningWidth(r, w);
            if (m < w) m = w;
            open = false;
            ++j;
        }
        ++x;
    }

    const std::int32_t space = r - r / 2;
    Image* spaceGlyph = grCreateImage(space, height, background);
    if (spaceGlyph == nullptr) {
        fntFreeFontMemory(font);
        return nullptr;
    }
    replaceGlyph(font, ' ', spaceGlyph);
    font->widths[SPACE] = space;

    font->spacing = r / 10;
    font->spacingImage = grCreateImage(font->spacing, height, background);
    if (font->spacingImage == nullptr) {
        fntFreeFontMemory(font);
        return nullptr;
    }
    font->maxWidth = m;
    font->height = height;
    return font;
}

void fntSetSpacing(Font* font, std::int32_t spacing) { font->spacing = spacing; }

void fntSetFontTransparency(Font* font, std::uint8_t flag, std::int32_t key) {
    font->transparent = flag;
    grSetImageTransparency(font->spacingImage, flag, key);
    for (std::int32_t c = 0; c < 256; ++c)
        if (font->glyphs[c] != nullptr) grSetImageTransparency(font->glyphs[c], flag, key);
}

void fntFreeFontMemory(Font* font) {
    for (std::int32_t c = 0; c < 256; ++c)
        if (font->glyphs[c] != nullptr) grDeleteImage(font->glyphs[c]);
    if (font->spacingImage != nullptr) grDeleteImage(font->spacingImage);
    TAP_MemFree(font);
}

std::int32_t fntGetFontWidth(Font* font, const char* text) {
    std::int32_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        width = wrapAdd(width, font->widths[static_cast<std::uint8_t>(*p)]);
        width = wrapAdd(width, font->spacing);
    }
    return width;
}

std::int32_t fntGetFontWidthFixed(Font* font, const char* text) {
    const std::uint32_t cell = static_cast<std::uint32_t>(wrapAdd(font->maxWidth, font->spacing));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strlen(text)) * cell);
}

std::int32_t fntGetFontHeight(Font* font) { return font->height; }

// The images a string puts, in string order, go to grPutImages a batch at a
// time: the display is that of one grPutImage per image, with one call to
// the port per batch. A string below the target is not walked at all (every
// image of it starts at row y); of one that starts above the top edge, the
// images that end above it are left out of the batch. Beside the screen the
// row back end skips an image at the cost of a test; testing every image
// here too would cost more on a line that shows than it saves. Into a part
// of a surface narrower than the screen (a list view composing what changed
// in a row) most of a line lies beside it, and every image is tested.
void fntDrawString(Font* font, std::int32_t x, std::int32_t y, const char* text) {
    const GrRect* clip = grGetClip();
    if (y >= clip->y + clip->height) return;
    const bool above = y < clip->y;
    const bool cull = above || clip->x > 0 || clip->width < grGetScreenX();
    const bool withSpacingImage = font->transparent != 1;
    ImagePlace* const places = _places;
    std::int32_t n = 0;
    std::int32_t pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const std::uint8_t c = static_cast<std::uint8_t>(*p);
        Image* glyph = font->glyphs[c];
        if (glyph != nullptr && (!cull || shows(pen, glyph, clip, above, y))) addPlace(places, &n, pen, y, glyph);
        pen = wrapAdd(pen, font->widths[c]);
        if (withSpacingImage && (!cull || shows(pen, font->spacingImage, clip, above, y)))
            addPlace(places, &n, pen, y, font->spacingImage);
        pen = wrapAdd(pen, font->spacing);
    }
    if (n > 0) grPutImages(y, places, n);
}

void fntDrawStringFixed(Font* font, std::int32_t x, std::int32_t y, const char* text) {
    const GrRect* clip = grGetClip();
    if (y >= clip->y + clip->height) return;
    const bool above = y < clip->y;
    const bool cull = above || clip->x > 0 || clip->width < grGetScreenX();
    ImagePlace* const places = _places;
    std::int32_t n = 0;
    std::int32_t pen = x;
    for (const char* p = text; *p != '\0'; ++p) {
        const std::uint8_t c = static_cast<std::uint8_t>(*p);
        Image* glyph = font->glyphs[c];
        if (glyph != nullptr && (!cull || shows(pen, glyph, clip, above, y))) addPlace(places, &n, pen, y, glyph);
        pen = wrapAdd(pen, font->maxWidth);
    }
    if (n > 0) grPutImages(y, places, n);
}

std::uint8_t* fntGetHeader(Font* font, std::int32_t* length) {
    auto* block = static_cast<std::uint8_t*>(TAP_MemAlloc(FNT_HEADER_SIZE));
    if (block == nullptr) {
        *length = 0;
        return nullptr;
    }
    for (std::int32_t k = 0; k < 4; ++k) block[k] = FNT_HEADER_MAGIC[k];
    putInt32(block, FNT_HEADER_HEIGHT, font->height);
    putInt32(block, FNT_HEADER_MAX_WIDTH, font->maxWidth);
    putInt32(block, FNT_HEADER_SPACING, font->spacing);
    putInt32(block, FNT_HEADER_RESERVED_VALUE, font->reservedValue);
    block[FNT_HEADER_TRANSPARENT] = font->transparent;
    block[FNT_HEADER_RESERVED_BYTE] = font->reservedByte;
    for (std::int32_t c = 0; c < 256; ++c) {
        putInt32(block, FNT_HEADER_START_COLUMNS + 4 * c, font->startColumns[c]);
        putInt32(block, FNT_HEADER_WIDTHS + 4 * c, font->widths[c]);
    }
    *length = FNT_HEADER_SIZE;
    return block;
}

Font* fntConvertImageWithHeader(Image* picture, const std::uint8_t* header) {
    for (std::int32_t k = 0; k < 4; ++k)
        if (header[k] != FNT_HEADER_MAGIC[k]) return nullptr;
    // The block comes from outside: every column it names is checked before
    // anything is taken, so bad columns cost nothing and read nothing wild.
    // The spacing is taken as it stands, since any spacing a font may have
    // can be written: a huge one asks the heap for a spacing image that wide
    // (height x spacing pixels), and the font is null when the heap refuses.
    if (picture->width <= 0 || picture->height <= 0 || !headerFits(picture, header)) return nullptr;

    Font* font = newEmptyFont();
    if (font == nullptr) return nullptr;
    font->height = getInt32(header, FNT_HEADER_HEIGHT);
    font->maxWidth = getInt32(header, FNT_HEADER_MAX_WIDTH);
    font->spacing = getInt32(header, FNT_HEADER_SPACING);
    font->reservedValue = getInt32(header, FNT_HEADER_RESERVED_VALUE);
    font->transparent = header[FNT_HEADER_TRANSPARENT];
    font->reservedByte = header[FNT_HEADER_RESERVED_BYTE];
    for (std::int32_t c = 0; c < 256; ++c) {
        font->startColumns[c] = getInt32(header, FNT_HEADER_START_COLUMNS + 4 * c);
        font->widths[c] = getInt32(header, FNT_HEADER_WIDTHS + 4 * c);
    }

    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    const std::int32_t height = picture->height;
    std::int32_t r = 0;
    for (std::int32_t c = 0; c < 256; ++c) {
        if (c == ' ' || font->widths[c] <= 0) continue;
        font->glyphs[c] = cutGlyph(picture, font->startColumns[c], font->widths[c]);
        if (font->glyphs[c] == nullptr) {
            fntFreeFontMemory(font);
            return nullptr;
        }
        r = nextRunningWidth(r, font->widths[c]);
    }

    const std::int32_t space = r - r / 2;
    font->glyphs[SPACE] = grCreateImage(space, height, background);
    font->widths[SPACE] = space;
    // A negative spacing still moves the pen back; its image is merely empty.
    font->spacingImage = grCreateImage(font->spacing < 0 ? 0 : font->spacing, height, background);
    if (font->glyphs[SPACE] == nullptr || font->spacingImage == nullptr) {
        fntFreeFontMemory(font);
        return nullptr;
    }
    if (font->transparent == 1) fntSetFontTransparency(font, 1, background);
    font->height = height;
    return font;
}

// A font record with no images, widths and columns 0, flags and reserves 0.
static Font* newEmptyFont(void) {
    auto* font = static_cast<Font*>(TAP_MemAlloc(sizeof(Font)));
    if (font == nullptr) return nullptr;
    font->height = 0;
    font->maxWidth = 0;
    for (std::int32_t c = 0; c < 256; ++c) {
        font->glyphs[c] = nullptr;
        font->widths[c] = 0;
        font->startColumns[c] = 0;
    }
    font->spacingImage = nullptr;
    font->spacing = 0;
    font->transparent = 0;
    font->reservedByte = 0;
    font->reservedValue = 0;
    return font;
}

static bool columnIsBlank(Image* picture, std::int32_t x, std::int32_t background) {
    for (std::int32_t y = 0; y < picture->height; ++y)
        if (grGetPixelOnImage(picture, x, y) != background) return false;
    return true;
}

// A copy of columns start ... start + width - 1 of the picture over all its
// rows, background pixels included; null when memory runs out.
static Image* cutGlyph(Image* picture, std::int32_t start, std::int32_t width) {
    Image* glyph = grCreateImage(width, picture->height, 0);
    if (glyph == nullptr) return nullptr;
    for (std::int32_t gx = 0; gx < width; ++gx)
        for (std::int32_t gy = 0; gy < picture->height; ++gy)
            grSetPixelOnImage(glyph, gx, gy, grGetPixelOnImage(picture, start + gx, gy));
    return glyph;
}

// A repeated code, or code 32 making way for the space glyph, would otherwise
// strand the earlier image.
static void replaceGlyph(Font* font, std::uint8_t code, Image* glyph) {
    if (font->glyphs[code] != nullptr) grDeleteImage(font->glyphs[code]);
    font->glyphs[code] = glyph;
}

// Each new width halves the weight of all earlier ones; not the mean.
static std::int32_t nextRunningWidth(std::int32_t r, std::int32_t w) { return r == 0 ? w : (r + w) / 2; }

static std::int32_t wrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// grImageShows of an image put at (x, y) of a string, its rows tested only
// when the string starts above the clip (it never starts below it): the
// test of every image of a line beside the clip, where most of them are.
static bool shows(std::int32_t x, const Image* image, const GrRect* clip, bool above, std::int32_t y) {
    const auto w = static_cast<std::uint32_t>(image->width);
    if (image->width <= 0 || image->height <= 0 || clip->width <= 0 ||
        static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(clip->x) + w - 1u >=
            static_cast<std::uint32_t>(clip->width) + w - 1u)
        return false;
    return !above || std::int64_t{y} + image->height > clip->y;
}

// Adds the image at column x to the batch of places, putting the batch
// first when it is full.
static void addPlace(ImagePlace* places, std::int32_t* n, std::int32_t x, std::int32_t y, Image* image) {
    if (*n == GR_PUT_IMAGES_BATCH) {
        grPutImages(y, places, *n);
        *n = 0;
    }
    places[*n] = ImagePlace{x, image};
    ++*n;
}

// True when every glyph the block names (positive width, code 32 aside, as
// that one is made anew) lies within the picture's columns.
static bool headerFits(Image* picture, const std::uint8_t* header) {
    for (std::int32_t c = 0; c < 256; ++c) {
        const std::int32_t width = getInt32(header, FNT_HEADER_WIDTHS + 4 * c);
        if (c == ' ' || width <= 0) continue;
        const std::int64_t start = getInt32(header, FNT_HEADER_START_COLUMNS + 4 * c);
        if (start < 0 || start + width > picture->width) return false;
    }
    return true;
}

// Big-endian, byte by byte: the fields from offset 22 on are not aligned.
static void putInt32(std::uint8_t* block, std::int32_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    block[offset] = static_cast<std::uint8_t>(u >> 24);
    block[offset + 1] = static_cast<std::uint8_t>(u >> 16);
    block[offset + 2] = static_cast<std::uint8_t>(u >> 8);
    block[offset + 3] = static_cast<std::uint8_t>(u);
}

static std::int32_t getInt32(const std::uint8_t* block, std::int32_t offset) {
    const std::uint32_t u = std::uint32_t{block[offset]} << 24 | std::uint32_t{block[offset + 1]} << 16 |
                            std::uint32_t{block[offset + 2]} << 8 | std::uint32_t{block[offset + 3]};
    return static_cast<std::int32_t>(u);
}
