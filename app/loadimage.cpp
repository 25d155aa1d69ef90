// loadimage.cpp - pictures of the receiver's disk turned into images.
//
// One read per size byte, then one read per row into a single row buffer that
// every row reuses; the only per-pixel work is the conversion and one store.
#include "loadimage.h"

#include "tap.h"

// The row buffer holds one row and this many bytes to spare.
static const std::uint32_t ROW_SLACK = 20;

// Yields the next byte of the file, or false when the file has none left.
static bool readByte(TapFile* file, std::uint8_t* byte) {
    return TAP_Hdd_Fread(byte, 1, 1, file) == 1;
}

// Yields the 16-bit size field (high byte first), false when the file ends
// inside it.
static bool readSize(TapFile* file, std::int32_t* size) {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!readByte(file, &high)) return false;
    if (!readByte(file, &low)) return false;
    *size = high * 256 + low;
    return true;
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

    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!readSize(file, &width) || !readSize(file, &height)) {
        TAP_Hdd_Fclose(file);
        return nullptr;
    }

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
        std::uint32_t got = TAP_Hdd_Fread(row, rowBytes, 1, file);
        // Past the end of a short file the pixels are black, never whatever
        // the buffer held from the row before.
        if (got > rowBytes) got = rowBytes;
        for (std::uint32_t k = got; k < rowBytes; ++k) row[k] = 0;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            grSetPixelOnImage(image, x, y, convertPixel(p[0], p[1], p[2], transparency));
        }
    }

    TAP_Hdd_Fclose(file);
    TAP_MemFree(row);
    return image;
}
