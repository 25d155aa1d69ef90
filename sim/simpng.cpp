// simpng.cpp - a dependency-free PNG writer and reader for display pictures.
#include "simpng.h"

#include "simhost.h"

#ifdef TROVASK_HAVE_ZLIB
#include <zlib.h>
#endif

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace sim {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kStoredMax = 65535;

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t getU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    putU32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> stored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kStoredMax, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    putU32(z, adler32(raw));
    return z;
}

// A compressed zlib stream; empty where zlib is not at hand.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> z;
#ifdef TROVASK_HAVE_ZLIB
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    z.resize(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    z.resize(size);
#else
    (void)raw;
#endif
    return z;
}

// The bytes of a zlib stream; false with the reason in why.
bool inflated(const std::vector<std::uint8_t>& z, std::size_t expected, std::vector<std::uint8_t>& raw, std::string& why) {
    if (z.size() < 6 || (z[0] & 0x0F) != 8) {
        why = "bad zlib stream";
        return false;
    }
#ifdef TROVASK_HAVE_ZLIB
    raw.resize(expected);
    uLongf size = static_cast<uLongf>(expected);
    if (uncompress(raw.data(), &size, z.data(), static_cast<uLong>(z.size())) != Z_OK || size != expected) {
        why = "damaged or wrong-sized picture data";
        return false;
    }
    return true;
#else
    std::size_t zi = 2;
    for (bool last = false; !last;) {
        if (z.size() - zi < 5) {
            why = "truncated deflate block";
            return false;
        }
        if ((z[zi] & 0x06) != 0) {
            why = "compressed deflate blocks are not read by this build";
            return false;
        }
        last = (z[zi] & 1) != 0;
        const std::size_t n = z[zi + 1] | (std::size_t{z[zi + 2]} << 8);
        zi += 5;
        if (n > z.size() - zi || raw.size() + n > expected) {
            why = "truncated or oversized deflate block";
            return false;
        }
        raw.insert(raw.end(), z.begin() + std::ptrdiff_t(zi), z.begin() + std::ptrdiff_t(zi + n));
        zi += n;
    }
    if (raw.size() != expected) {
        why = "picture data has the wrong size";
        return false;
    }
    return true;
#endif
}

std::uint8_t widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

std::uint32_t rgbaOfPixel(std::uint16_t pixel) {
    const std::uint32_t r = widen5((pixel >> 10) & 31), g = widen5((pixel >> 5) & 31), b = widen5(pixel & 31);
    const std::uint32_t a = (pixel & 0x8000) ? 255 : 0;
    return (r << 24) | (g << 16) | (b << 8) | a;
}

Picture pictureOfPixels(const std::uint16_t* pixels, int w, int h) {
    Picture pic{w, h, {}};
    pic.rgba.reserve(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) putU32(pic.rgba, rgbaOfPixel(pixels[i]));
    return pic;
}

Picture pictureOfDisplay(int x, int y, int w, int h) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(std::size_t(w) * h);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) pixels.push_back(displayPixel(col, row));
    return pictureOfPixels(pixels.data(), w, h);
}

Picture pictureSheet(const std::vector<Picture>& pictures, int columns, int gap) {
    Picture sheet;
    if (pictures.empty()) return sheet;
    const int cw = pictures[0].width, ch = pictures[0].height;
    const int rows = (int(pictures.size()) + columns - 1) / columns;
    const int cols = std::min<int>(columns, int(pictures.size()));
    sheet.width = cols * cw + (cols + 1) * gap;
    sheet.height = rows * ch + (rows + 1) * gap;
    sheet.rgba.reserve(std::size_t(sheet.width) * sheet.height * 4);
    for (std::size_t i = 0; i < std::size_t(sheet.width) * sheet.height; ++i) putU32(sheet.rgba, 0x202028FFu);
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const Picture& p = pictures[k];
        const int ox = gap + int(k % columns) * (cw + gap), oy = gap + int(k / columns) * (ch + gap);
        for (int y = 0; y < std::min(p.height, ch); ++y) {
            const auto src = p.rgba.begin() + std::ptrdiff_t(y) * p.width * 4;
            std::copy(src, src + std::min(p.width, cw) * 4,
                      sheet.rgba.begin() + (std::ptrdiff_t(oy + y) * sheet.width + ox) * 4);
        }
    }
    return sheet;
}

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

bool pngWrite(const std::filesystem::path& file, const Picture& picture, std::string* error, bool compress) {
    std::vector<std::uint8_t> raw;
    const std::size_t rowBytes = std::size_t(picture.width) * 4;
    raw.reserve((rowBytes + 1) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // filter: none
        const auto row = picture.rgba.begin() + std::ptrdiff_t(y * rowBytes);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(rowBytes));
    }
    std::vector<std::uint8_t> z = compress ? deflated(raw) : std::vector<std::uint8_t>{};
    if (z.empty()) z = stored(raw);

    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> ihdr;
    putU32(ihdr, static_cast<std::uint32_t>(picture.width));
    putU32(ihdr, static_cast<std::uint32_t>(picture.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IDAT", z);
    putChunk(out, "IEND", {});

    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!f) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool pngRead(const std::filesystem::path& file, Picture* picture, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file.string() + ": " + why;
        return false;
    };
    std::ifstream f(file, std::ios::binary);
    if (!f) return fail("cannot open");
    const std::vector<std::uint8_t> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (in.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), in.begin())) return fail("not a PNG file");
    std::size_t at = 8;
    std::vector<std::uint8_t> z;
    int w = -1, h = -1;
    bool ended = false;
    while (!ended) {
        if (in.size() - at < 12) return fail("truncated chunk");
        const std::uint32_t len = getU32(&in[at]);
        if (len > in.size() - at - 12) return fail("chunk runs past the end of the file");
        const std::uint8_t* type = &in[at + 4];
        const std::uint8_t* body = &in[at + 8];
        if (crc32(type, len + 4) != getU32(body + len)) return fail("chunk check value mismatch");
        const std::string name(type, type + 4);
        if (name == "IHDR") {
            if (len != 13) return fail("bad IHDR");
            w = static_cast<int>(getU32(body));
            h = static_cast<int>(getU32(body + 4));
            if (body[8] != 8 || body[9] != 6 || body[12] != 0 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
                return fail("only 8-bit RGBA pictures without interlace are read");
        } else if (name == "IDAT") {
            z.insert(z.end(), body, body + len);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + len;
    }
    if (w < 0) return fail("no IHDR");
    const std::size_t rowBytes = std::size_t(w) * 4;
    std::vector<std::uint8_t> raw;
    std::string why;
    if (!inflated(z, (rowBytes + 1) * std::size_t(h), raw, why)) return fail(why);
    Picture pic{w, h, {}};
    pic.rgba.reserve(rowBytes * h);
    for (int y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(y) * (rowBytes + 1);
        if (raw[row] != 0) return fail("only filter type 0 is read");
        pic.rgba.insert(pic.rgba.end(), raw.begin() + std::ptrdiff_t(row + 1), raw.begin() + std::ptrdiff_t(row + 1 + rowBytes));
    }
    *picture = std::move(pic);
    return true;
}

}  // namespace sim
