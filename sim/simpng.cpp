// simpng.cpp - pictures of the display and pictures read from files, through
// the stb codecs (compiled once, in stbcodec.cpp).
#include "simpng.h"

#include "simhost.h"
#include "stbcodec.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace sim {
namespace {

// The codecs take an int for the length of their input.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Appends v high byte first on any host, so a colour held as 0xRRGGBBAA lands as the bytes R, G,
// B, A, the order of Picture::rgba.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A read past the end yields 0, so the walk below can follow lengths and counts a cut-off file
// promises without leaving the buffer.
std::uint8_t byteAt(const std::uint8_t* data, std::size_t size, std::size_t at) { return at < size ? data[at] : 0; }

// Debian's stb_image (2.27) takes a JPEG Huffman table of more than 256 codes
// and writes the table's values past its end, into the decoder's other
// tables. Such files are refused before they reach it: the segments are
// walked as the decoder walks them, the scans' data byte by byte, and every
// table of every table segment is counted the way the decoder reads it.
bool jpegTablesFit(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 1 < size) {
        if (data[at] != 0xFF || data[at + 1] == 0xFF) {  // scan data, or fill before a marker
            ++at;
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no segment follows
            at += 2;
            continue;
        }
        if (marker == 0xD9) return true;  // end of image
        // The length counts its own two bytes but not the marker: with a marker at 20 and length
        // 16, the next marker is looked for at 38.
        const std::size_t length = std::size_t(byteAt(data, size, at + 2)) * 256 + byteAt(data, size, at + 3);
        if (marker == 0xC4) {
            // A table is one byte of class and number, 16 counts of codes by length, then one
            // value per code, so the counts sit at table + 1 to table + 16. A segment of length 31
            // leaves 29 bytes: one table of 12 codes, 17 + 12.
            std::size_t table = at + 4;
            // Signed, since the last table may claim more than the segment has left; an unsigned
            // count would wrap and keep the loop going.
            for (std::ptrdiff_t left = std::ptrdiff_t(length) - 2; left > 0;) {
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += byteAt(data, size, table + i);
                if (codes > 256) return false;
                table += 17 + codes;
                left -= std::ptrdiff_t(17 + codes);
            }
        }
        // A length below 2 still moves on by 4 bytes, past the marker and the length field.
        at += 2 + std::max<std::size_t>(length, 2);
    }
    // Data that ends without an end marker passes too: this walk judges the tables alone, and a
    // cut-off picture is left to the decoder.
    return true;
}

// The decoder's reason for its last refusal; some refusals leave none.
std::string decoderReason() {
    const char* reason = stbi_failure_reason();
    return reason != nullptr && *reason != '\0' ? reason : "damaged data";
}

// The size is compared first, so memcmp does not read past a file shorter than the signature.
bool startsWith(const std::uint8_t* data, std::size_t size, const char* signature, std::size_t n) {
    return size >= n && std::memcmp(data, signature, n) == 0;
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, 16 becomes 128 | 4 = 132, 0 stays 0.
std::uint8_t widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

// The pixel is one opacity bit, then five bits each of red, green and blue: 0xFC00 gives
// 0xFF0000FF, opaque red. A clear pixel keeps its colour and gets alpha 0, which
// pictureOverCheckerboard looks for.
std::uint32_t rgbaOfPixel(std::uint16_t pixel) {
    const std::uint32_t r = widen5((pixel >> 10) & 31), g = widen5((pixel >> 5) & 31), b = widen5(pixel & 31);
    const std::uint32_t a = (pixel & 0x8000) ? 255 : 0;
    return (r << 24) | (g << 16) | (b << 8) | a;
}

// pixels must hold w * h values, row after row with no padding between rows.
Picture pictureOfPixels(const std::uint16_t* pixels, int w, int h) {
    Picture pic{w, h, {}};
    pic.rgba.reserve(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) putU32(pic.rgba, rgbaOfPixel(pixels[i]));
    return pic;
}

Picture pictureOfDisplay(int x, int y, int w, int h) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(std::size_t(w) * h);
    // Rows outside, columns inside: the row-by-row order pictureOfPixels expects.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) pixels.push_back(displayPixel(col, row));
    return pictureOfPixels(pixels.data(), w, h);
}

// The first picture sets the cell size; larger ones are cropped to it at the right and bottom,
// smaller ones leave background showing. columns must be at least 1, as it divides. No pictures
// give an empty sheet, which pngWrite refuses.
Picture pictureSheet(const std::vector<Picture>& pictures, int columns, int gap) {
    Picture sheet;
    if (pictures.empty()) return sheet;
    const int cw = pictures[0].width, ch = pictures[0].height;
    // Rounds up: 5 pictures in 2 columns take 3 rows. Fewer pictures than columns narrow the sheet
    // instead of leaving empty cells.
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    const int cols = std::min<int>(columns, int(pictures.size()));
    // A gap runs along both edges as well as between cells: 2 cells of 720 with a gap of 8 give
    // 1440 + 24 = 1464.
    sheet.width = cols * cw + (cols + 1) * gap;
    sheet.height = rows * ch + (rows + 1) * gap;
    sheet.rgba.reserve(std::size_t(sheet.width) * sheet.height * 4);
    for (std::size_t i = 0; i < std::size_t(sheet.width) * sheet.height; ++i) putU32(sheet.rgba, 0x202028FFu);
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const Picture& p = pictures[k];
        const int ox = gap + int(k % columns) * (cw + gap), oy = gap + int(k / columns) * (ch + gap);
        for (int y = 0; y < std::min(p.height, ch); ++y) {
            // Source rows are p.width apart and target rows sheet.width apart, so each row is
            // copied by itself.
            const auto src = p.rgba.begin() + std::ptrdiff_t(y) * p.width * 4;
            std::copy(src, src + std::min(p.width, cw) * 4,
                      sheet.rgba.begin() + (std::ptrdiff_t(oy + y) * sheet.width + ox) * 4);
        }
    }
    return sheet;
}

// A pixel that is not fully opaque is replaced by the board, not blended with it, and the result
// is opaque throughout. cell, the side of a square in pixels, must not be 0.
Picture pictureOverCheckerboard(const Picture& picture, int cell) {
    Picture out = picture;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = &out.rgba[(std::size_t(y) * picture.width + x) * 4];
            if (p[3] == 255) continue;
            const std::uint8_t grey = ((x / cell + y / cell) % 2 == 0) ? 0x66 : 0x99;
            p[0] = p[1] = p[2] = grey;
            p[3] = 255;
        }
    }
    return out;
}

const char* pictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Tga: return "TGA";
    }
    return "?";
}

// TGA has no signature at its start, so it is accepted only on the caller's word and after the
// others have failed to match. On false, *format is left as it was.
bool pictureFormatOf(const std::uint8_t* data, std::size_t size, bool tga, PictureFormat* format) {
    if (startsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) *format = PictureFormat::Png;
    else if (startsWith(data, size, "\xff\xd8\xff", 3)) *format = PictureFormat::Jpeg;
    else if (startsWith(data, size, "BM", 2)) *format = PictureFormat::Bmp;
    else if (startsWith(data, size, "GIF87a", 6) || startsWith(data, size, "GIF89a", 6)) *format = PictureFormat::Gif;
    else if (tga) *format = PictureFormat::Tga;
    else return false;
    return true;
}

bool pngWrite(const std::filesystem::path& file, const Picture& picture, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "cannot write " + file.string() + ": " + why;
        return false;
    };
    if (picture.width <= 0 || picture.height <= 0) return fail("the picture is empty");
    // The encoder trusts width and height, so a shorter pixel vector would make it read past the
    // end.
    if (picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return fail("the picture's pixels do not match its size");
    // Encoded in memory before the file is opened, so a failed encoding leaves an existing file as
    // it was.
    std::vector<std::uint8_t> bytes;
    if (!stbi_write_png_to_func(stbcodecAppendBytes, &bytes, picture.width, picture.height, 4, picture.rgba.data(),
                                picture.width * 4))
        return fail("out of memory");
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the check, because buffered bytes may reach the disk only here and a full disk
    // would otherwise go unnoticed.
    f.close();
    if (!f) return fail(std::strerror(errno));
    return true;
}

// Goes from cheap checks to costly ones: size, signature, JPEG tables, header, limits, then the
// pixels. *picture and *info are written only on success, and info may be null.
bool pictureDecode(const std::uint8_t* data, std::size_t size, bool tga, const PictureLimits& limits,
                   Picture* picture, PictureInfo* info, std::string& error) {
    auto fail = [&](const std::string& reason) {
        error = reason;
        return false;
    };
    if (size > std::size_t{kMaxFileBytes}) return fail("larger than the " + std::to_string(kMaxFileBytes >> 20) + " MiB a picture may have");
    PictureInfo read;
    if (!pictureFormatOf(data, size, tga, &read.format))
        return fail(tga ? "not a PNG, JPEG, BMP, GIF or TGA picture"
                        : "not a PNG, JPEG, BMP or GIF picture (a TGA picture needs a name ending in .tga)");
    // Fits an int, since the check above caps size at 2^30.
    const int length = static_cast<int>(size);
    auto unreadable = [&](const std::string& reason) {
        return fail(std::string("not a readable ") + pictureFormatName(read.format) + " picture: " + reason);
    };
    if (read.format == PictureFormat::Jpeg && !jpegTablesFit(data, size))
        return unreadable("a Huffman table of more than 256 codes");
    if (!stbcodecInfo(data, length, read.format, &read.width, &read.height, &read.channels))
        return unreadable(decoderReason());
    // Multiplied in 64 bits, as two int sides can overflow an int. The limits are applied to the
    // header's numbers, before memory for the pixels is taken.
    const std::uint64_t pixels = std::uint64_t(read.width) * std::uint64_t(read.height);
    if (read.width <= 0 || read.height <= 0 || read.width > limits.maxSide || read.height > limits.maxSide ||
        pixels > limits.maxPixels)
        return fail(std::string("a ") + pictureFormatName(read.format) + " picture of " + std::to_string(read.width) +
                    " x " + std::to_string(read.height) + " pixels, more than the " + std::to_string(limits.maxSide) +
                    " on a side and " + std::to_string(limits.maxPixels) + " pixels that are read");
    // Describes the file only: the load below yields 8 bits per channel either way.
    read.bitsPerChannel = stbi_is_16_bit_from_memory(data, length) ? 16 : 8;

    // The largest block a sound file needs is one 16-bit RGBA copy of its
    // pixels, padded to whole 32 x 32 blocks for JPEG; anything past that is
    // data that unpacks to more than the header promises.
    stbcodecSetBlockLimit(std::size_t(8 * (std::uint64_t(read.width) + 32) * (std::uint64_t(read.height) + 32)) +
                          (std::size_t{1} << 20));
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* decoded = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    // Set back before any of the returns below, so that no path leaves this picture's limit in
    // force for later decoding.
    stbcodecSetBlockLimit(0);
    if (decoded == nullptr) return unreadable(decoderReason());
    // The limits were checked against the header's size, so a different decoded size is refused.
    // The block belongs to the decoder and is freed on this path too.
    if (w != read.width || h != read.height) {
        stbi_image_free(decoded);
        return unreadable("its size changed while it was read");
    }
    picture->width = w;
    picture->height = h;
    picture->rgba.assign(decoded, decoded + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(decoded);
    if (info) *info = read;
    return true;
}

// Adds the file's name to each reason, including those of pictureDecode, which knows only bytes.
bool pictureRead(const std::filesystem::path& file, const PictureLimits& limits, Picture* picture,
                 PictureInfo* info, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail("no such file");
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec) return fail(ec.message());
    // Checked before reading, so an oversized file is not pulled into memory first.
    if (bytes > kMaxFileBytes) return fail("larger than the " + std::to_string(kMaxFileBytes >> 20) + " MiB a picture may have");
    std::ifstream f(file, std::ios::binary);
    if (!f) return fail(std::strerror(errno));
    const std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return fail("cannot be read");
    std::string ext = file.extension().string();
    // Lower-cased so that .TGA counts as well; the unsigned char parameter matters because tolower
    // is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string why;
    if (!pictureDecode(in.data(), in.size(), ext == ".tga", limits, picture, info, why)) return fail(why);
    return true;
}

bool pictureResize(const Picture& picture, int w, int h, Picture* resized) {
    // The result is built apart and moved in at the end, so resized may point to picture itself
    // and keeps its content on failure.
    Picture out{w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4)};
    // The zeros after the sizes mean rows without padding; 4 is the channel count and 3 the index
    // of alpha, which is scaled linearly while the colours go through sRGB.
    if (!stbir_resize_uint8_srgb(picture.rgba.data(), picture.width, picture.height, 0, out.rgba.data(), w, h, 0, 4, 3, 0))
        return false;
    *resized = std::move(out);
    return true;
}

}  // namespace sim
