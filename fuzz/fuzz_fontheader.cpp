// fuzz_fontheader.cpp - a font rebuilt from an arbitrary header block and a
// small picture: refused without the magic or with a glyph outside the
// picture, else checked against the block, drawn with every code, and
// rebuilt again with its allocations failing in turn (fuzzkit::refuseRequests).
//
// Input: a mode byte (bit 0: the block is given whole rather than as entries;
// bit 1: the magic is forced), picture width - 1 (mod 40), height - 1 (mod 8),
// 2 bits per pixel, a draw position (x, y), then the block: either its 2070
// bytes (missing ones 0), or its first 22 bytes followed by entries of a code
// byte, a start column and a width. A number of an entry is one byte, signed,
// unless that byte has its top two bits 10, when the next four bytes give it.
#include "fntprim.h"
#include "fontmodel.h"
#include "fuzzkit.h"
#include "simhost.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 1u << 20;

std::int32_t entryNumber(fuzzkit::Bytes& in) {
    const std::uint8_t b = in.byte();
    if ((b & 0xC0) == 0x80) return static_cast<std::int32_t>(in.u32());
    return static_cast<std::int8_t>(b);
}

void putInt32(std::vector<std::uint8_t>& block, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int k = 0; k < 4; ++k) block[offset + k] = static_cast<std::uint8_t>(u >> (24 - 8 * k));
}

// Heap bytes a rebuilt font holds: the record, and a record and pixels per image.
std::uint64_t bytesOf(const fontmodel::Expected& e, std::int32_t height) {
    std::uint64_t columns = std::uint64_t(e.spaceWidth) + std::uint64_t(e.spacingImageWidth);
    std::uint64_t images = 2;
    for (int c = 0; c < 256; ++c)
        if (e.hasGlyph[c]) {
            columns += std::uint64_t(e.widths[c]);
            ++images;
        }
    return sizeof(Font) + images * sizeof(Image) + columns * std::uint64_t(height) * 4;
}

// The block to convert: its 2070 bytes from the input (mode bit 0), or its
// first 22 bytes and up to 64 entries; mode bit 1 writes the magic over it.
std::vector<std::uint8_t> headerBlock(fuzzkit::Bytes& in, std::uint8_t mode) {
    std::vector<std::uint8_t> block(FNT_HEADER_SIZE, 0);
    if (mode & 1) {
        for (std::uint8_t& b : block) b = in.byte();
    } else {
        for (std::size_t k = 0; k < 22; ++k) block[k] = in.byte();
        for (int n = 0; n < 64 && !in.empty(); ++n) {
            const std::uint8_t code = in.byte();
            putInt32(block, 22 + 4 * code, entryNumber(in));
            putInt32(block, 1046 + 4 * code, entryNumber(in));
        }
    }
    if (mode & 2) {
        block[0] = 'f';
        block[1] = 'n';
        block[2] = 't';
        block[3] = '0';
    }
    return block;
}

// Draws and measures every code but 0, proportional and fixed: whatever the
// block said, no glyph reaches outside its image or the screen, and the
// display is that of one per-pixel put per image.
void drawWithEveryCode(Font* font, std::int32_t x, std::int32_t y) {
    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    fontmodel::checkDrawing(font, x, y, every.c_str(), false, "every code");
    fontmodel::checkDrawing(font, x, y, every.c_str(), true, "every code, fixed pitch");
    fntGetFontWidth(font, every.c_str());
    fntGetFontWidthFixed(font, every.c_str());
}

// Written back, the block differs from the one read only in the height (the
// picture's) and the width of code 32 (the space glyph's).
void checkWrittenBack(const std::uint8_t* again, const std::vector<std::uint8_t>& block, std::int32_t height,
                      std::int32_t spaceWidth) {
    std::vector<std::uint8_t> want = block;
    putInt32(want, 4, height);
    putInt32(want, 1046 + 4 * 32, spaceWidth);
    fuzzkit::check(std::equal(want.begin(), want.end(), again), "header written back as read");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    const std::uint8_t mode = in.byte();
    const std::int32_t width = 1 + in.byte() % 40;
    const std::int32_t height = 1 + in.byte() % 8;

    fuzzkit::begin(kHeapLimit);
    fuzzkit::openScreen();
    Image* picture = fontmodel::picture(in, width, height);
    const std::int32_t x = in.range(-64, 760);
    const std::int32_t y = in.range(-16, 590);

    const std::vector<std::uint8_t> block = headerBlock(in, mode);
    const bool magic = block[0] == 'f' && block[1] == 'n' && block[2] == 't' && block[3] == '0';
    const bool fits = fontmodel::headerFits(picture, block.data());

    sim::heapFailAt(0);
    const std::uint64_t refusedBefore = sim::heapStats().refused;
    Font* font = fntConvertImageWithHeader(picture, block.data());
    const std::uint64_t requests = sim::heapRequests();
    if (!magic || !fits) {
        fuzzkit::check(font == nullptr, "a block without the magic or with a glyph outside the picture is refused");
        fuzzkit::check(requests == 0, "a refused block takes no memory");
    } else if (font == nullptr) {
        const std::uint64_t need = bytesOf(fontmodel::ofHeader(block.data()), height) + sim::heapStats().liveBytes;
        fuzzkit::check(need > kHeapLimit || sim::heapStats().refused > refusedBefore,
                       "a fitting block is refused only for want of memory");
    } else {
        const fontmodel::Expected expected = fontmodel::ofHeader(block.data());
        fontmodel::check(font, expected, picture, "rebuilt font");
        drawWithEveryCode(font, x, y);
        std::int32_t length = 0;
        const bool roomForBlock = sim::heapStats().liveBytes + FNT_HEADER_SIZE <= kHeapLimit;
        std::uint8_t* again = fntGetHeader(font, &length);
        fntFreeFontMemory(font);
        // A font that fills the heap leaves no room for its block.
        fuzzkit::check(again != nullptr ? length == FNT_HEADER_SIZE : !roomForBlock && length == 0,
                       "header block of 2070 bytes, or none for want of memory");
        if (again != nullptr) {
            checkWrittenBack(again, block, height, expected.spaceWidth);
            TAP_MemFree(again);
        }

        // Whatever allocation fails, the font is whole or absent and keeps nothing.
        fontmodel::sweepFailures(
            data, size, requests, [&] { return fntConvertImageWithHeader(picture, block.data()); },
            expected, picture, "font rebuilt despite a failed allocation");
    }

    grDeleteImage(picture);
    fuzzkit::end("fuzz_fontheader");
    return 0;
}
