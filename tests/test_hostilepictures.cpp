// Hostile picture files, the tools' input, case by case from a table: files
// that are cut short, lie about their size or unpack to far more than they
// promise.
// Every case must end without a crash, a live block or an open file, and
// with the sound result the case names.
#include "charset.h"
#include "fntprim.h"
#include "fontkit.h"
#include "hostiletest.h"
#include "loadimage.h"
#include "quilmaro.h"
#include "simpng.h"
#include "simrun.h"
#include "stbcodec.h"
#include "testkit.h"

#include "tap.h"

#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace hostiletest;

// ---- picture files --------------------------------------------------------------

// A w x h picture of a few colours in the kind write makes.
Bytes pictureFile(int w, int h, int (*write)(Bytes*, int, int, const std::uint8_t*)) {
    Bytes rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {std::uint8_t(i * 7), std::uint8_t(i * 3), 0x55, 0xFF});
    Bytes file;
    EXPECT_TRUE(write(&file, w, h, rgba.data()));
    return file;
}
int writePng(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_png_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px, w * 4); }
int writeJpg(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_jpg_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px, 90); }
int writeBmp(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_bmp_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px); }
int writeTga(Bytes* o, int w, int h, const std::uint8_t* px) { return stbi_write_tga_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px); }

Bytes cut(const Bytes& file, std::size_t n) { return Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)); }

Bytes patched(Bytes file, std::size_t at, const Bytes& with) {
    std::copy(with.begin(), with.end(), file.begin() + std::ptrdiff_t(at));
    return file;
}

// The JPEG with the code counts of its first Huffman table raised to 16 x 32.
Bytes jpegWithLargeTable(Bytes jpg) {
    for (std::size_t at = 2; at + 21 < jpg.size(); ++at)
        if (jpg[at] == 0xFF && jpg[at + 1] == 0xC4) {
            std::fill(jpg.begin() + std::ptrdiff_t(at + 5), jpg.begin() + std::ptrdiff_t(at + 21), 32);
            return jpg;
        }
    ADD_FAILURE() << "no Huffman table in the JPEG";
    return jpg;
}

enum class Outcome { Refused, Decoded, Either };

struct PictureCase {
    std::string name;
    Bytes file;
    bool tga;
    Outcome outcome;
    std::string reason;  // part of the reason when refused
};

TEST_F(HostileTest, DamagedPicturesAreRefusedWithAReasonOrDecodeWhole) {
    const Bytes png = pictureFile(9, 5, writePng), jpg = pictureFile(9, 5, writeJpg);
    const Bytes bmp = pictureFile(9, 5, writeBmp), tga = pictureFile(9, 5, writeTga);
    // A large black picture packs into a few kilobytes; with its header made
    // to say 8 x 8 its data unpacks to a thousand times what the header promises.
    const Bytes bomb = patched(pictureFile(1024, 1024, [](Bytes* o, int w, int h, const std::uint8_t*) {
                                   const Bytes black(std::size_t(w) * h * 4, 0);
                                   return writePng(o, w, h, black.data());
                               }),
                               16, {0, 0, 0, 8, 0, 0, 0, 8});
    std::vector<PictureCase> cases = {
        {"empty", {}, false, Outcome::Refused, "not a PNG, JPEG, BMP or GIF"},
        {"empty named .tga", {}, true, Outcome::Refused, "TGA"},
        {"signature only", cut(png, 8), false, Outcome::Refused, "not a readable PNG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, false, Outcome::Refused, "not a PNG"},
        {"an image file", header(2, 1) + pixels(2, 1, 2, 3), false, Outcome::Refused, "not a PNG"},
        {"PNG of 10000 x 10000", patched(png, 16, {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10}), false, Outcome::Refused,
         "10000 x 10000 pixels, more than"},
        {"PNG of 60000 x 60000", patched(png, 16, {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60}), false, Outcome::Refused,
         "too large"},
        {"PNG of 0 x 5", patched(png, 16, {0, 0, 0, 0}), false, Outcome::Refused, "not a readable PNG"},
        {"PNG that unpacks past its header", bomb, false, Outcome::Refused, "not a readable PNG"},
        {"PNG of bit depth 7", patched(png, 24, {7}), false, Outcome::Refused, "not a readable PNG"},
        {"PNG with a bad filter byte", patched(png, 41, {0xFF}), false, Outcome::Either, ""},
        {"JPEG cut in half", cut(jpg, jpg.size() / 2), false, Outcome::Either, ""},
        {"JPEG without its frame", cut(jpg, 20), false, Outcome::Refused, "not a readable JPEG"},
        {"JPEG with a Huffman table of 512 codes", jpegWithLargeTable(jpg), false, Outcome::Refused, "Huffman"},
        {"BMP of 60000 x 60000", patched(bmp, 18, {0x60, 0xEA, 0, 0, 0x60, 0xEA, 0, 0}), false, Outcome::Refused,
         "more than"},
        {"BMP cut short", cut(bmp, bmp.size() - 30), false, Outcome::Either, ""},
        {"BMP of 0 bits per pixel", patched(bmp, 28, {0, 0}), false, Outcome::Refused, "not a readable BMP"},
        {"GIF screen of 65535 x 65535", {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, false,
         Outcome::Refused, "more than"},
        {"GIF header only", {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0}, false, Outcome::Refused, "GIF"},
        {"TGA of 65535 x 65535", patched(tga, 12, {0xFF, 0xFF, 0xFF, 0xFF}), true, Outcome::Refused, "more than"},
        {"TGA cut short", cut(tga, tga.size() / 2), true, Outcome::Either, ""},
        {"TGA not named .tga", tga, false, Outcome::Refused, ".tga"},
        {"whole PNG", png, false, Outcome::Decoded, ""},
    };
    // A PNG cut anywhere before its last 4 bytes (the end chunk's check value,
    // which nothing reads) is refused.
    for (std::size_t n = 9; n + 4 < png.size(); n += 3)
        cases.push_back({"PNG cut to " + std::to_string(n) + " bytes", cut(png, n), false, Outcome::Refused, "PNG"});
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Picture picture{3, 1, Bytes(12, 0xAB)};
        sim::PictureInfo info;
        std::string why;
        const bool decoded = sim::pictureDecode(c.file.data(), c.file.size(), c.tga, sim::PictureLimits{}, &picture,
                                                &info, why);
        if (c.outcome != Outcome::Either) {
            EXPECT_EQ(decoded, c.outcome == Outcome::Decoded) << why;
        }
        if (decoded) {
            EXPECT_EQ(picture.width, 9);
            EXPECT_EQ(picture.height, 5);
            EXPECT_EQ(picture.rgba.size(), 9u * 5 * 4);
        } else {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << why;
            EXPECT_EQ(picture.width, 3) << "a refused picture leaves the old one alone";
            EXPECT_EQ(picture.rgba, Bytes(12, 0xAB));
        }
    }
}

}  // namespace
