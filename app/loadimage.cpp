// loadimage.cpp - pictures and font strips of the receiver's disk turned into images and fonts.
//
// One read per size byte, then one read per row into a single row buffer that
// every row reuses; the only per-pixel work is the conversion and one store.
// What a read yields is never used: hosts differ in it and promise nothing.
#include "loadimage.h"

#include "tap.h"

// The row buffer holds one row and this many bytes to spare.
static const std::uint32_t ROW_SLACK = 20;

// The 16-bit size field, high byte first. The host promises nothing about
// what its read yields, so it is not looked at: a byte the file does not have
// stays 0, as long as the host leaves the byte alone.
static std::int32_t readSize(TapFile* file) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    TAP_Hdd_Fread(&high, 1, 1, file);
    TAP_Hdd_Fread(&low, 1, 1, file);
    return high * 256 + low;
}

// Colour of one file pixel: the top 5 bits of each byte under the opaque bit;
// near-black becomes clear when asked for.
static std::int32_t convertPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t transparency) {
    if (transparency != 0 && r < 8 && g < 8 && b < 8) return 0;
    return 0x8000 + (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3);
}

Image* LoadImage(const char* fileName, std::uint8_t transparency) {
    TapFile* file = TAP_Hdd_Fopen(fileName);
    if (file == nullptr) return nullptr;

    const std::int32_t width = readSize(file);
    const std::int32_t height = readSize(file);

    const std::uint32_t rowBytes = static_cast<std::uint32_t>(width) * 3;
    auto* row = static_cast<std::uint8_t*>(TAP_MemAlloc(rowBytes + ROW_SLACK));
    if (row == nullptr) {
        TAP_Hdd_Fclose(file);
        return nullptr;
    }
    Image* image = grCreateImage(width, height, 0x8000);
    if (image == nullptr) {
        TAP_Hdd_Fclose(file);
        TAP_MemFree(row);
        return nullptr;
    }

    for (std::int32_t y = 0; y < height; ++y) {
        // Cleared before every read, so bytes a short file lacks are black
        // where the host leaves the buffer alone past the file's end; a host
        // may write anything there (the simulated one writes junk), and the
        // row before never shows through either way.
        for (std::uint32_t k = 0; k < rowBytes; ++k) row[k] = 0;
        TAP_Hdd_Fread(row, rowBytes, 1, file);
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            grSetPixelOnImage(image, x, y, convertPixel(p[0], p[1], p[2], transparency));
        }
    }

    TAP_Hdd_Fclose(file);
    TAP_MemFree(row);
    return image;
}

Font* LoadFontStrip(const char* fileName, const char* charset) {
    Image* picture = LoadImage(fileName, 0);
    if (picture == nullptr) return nullptr;
    Font* font = nullptr;
    // An empty picture has no pixel (0, 0) to take the background from.
    if (picture->width > 0 && picture->height > 0) {
        font = fntConvertImage2Font(picture, charset);
        if (font != nullptr) {
            fntSetFontTransparency(font, 1, grGetPixelOnImage(picture, 0, 0));
            // Letters of a strip drawn without gaps would touch.
            if (font->spacing < 1) fntSetSpacing(font, 1);
        }
    }
    grDeleteImage(picture);
    return font;
}
