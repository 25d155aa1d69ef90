// The pictures the simulated receiver writes and reads: pixels widened, written
// pictures read back, every kind of picture read as RGBA, and resizing.
#include "simpng.h"
#include "stbcodec.h"
#include "testkit.h"

#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

namespace {

// A pixel is one opacity bit above five bits each of red, green and blue; the result is red,
// green, blue, alpha from the top byte down. 0x8421 has 1 in each colour, which widens to 8, and
// 31 widens to the full 255, where a shift by three alone would stop at 248. 0x7FFF is white with
// the opacity bit clear: the colour stays and alpha is 0.
TEST(SimPng, PixelsWidenAndClearPixelsGetNoAlpha) {
    EXPECT_EQ(sim::rgbaOfPixel(0xFFFF), 0xFFFFFFFFu);
    EXPECT_EQ(sim::rgbaOfPixel(0x8000), 0x000000FFu);
    EXPECT_EQ(sim::rgbaOfPixel(0xFC00), 0xFF0000FFu);
    EXPECT_EQ(sim::rgbaOfPixel(0x8421), 0x080808FFu);
    EXPECT_EQ(sim::rgbaOfPixel(0x7FFF), 0xFFFFFF00u);
    EXPECT_EQ(sim::rgbaOfPixel(0), 0u);
}

TEST(SimPng, WrittenPictureReadsBackExactly) {
    sim::TempFolder dir;
    std::vector<std::uint16_t> pixels(300 * 70);
    // The multiplication comes before the shift, and the cast keeps bits 7 to 22 of the product.
    // Those are the same whether size_t has 32 or 64 bits, so each host writes the same picture.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    const sim::Picture pic = sim::pictureOfPixels(pixels.data(), 300, 70);
    std::string why;
    ASSERT_TRUE(sim::pngWrite(dir.path() / "p.png", pic, why)) << why;
    sim::Picture back;
    sim::PictureInfo info;
    ASSERT_TRUE(sim::pictureRead(dir.path() / "p.png", sim::PictureLimits{}, &back, &info, why)) << why;
    EXPECT_EQ(back.width, 300);
    EXPECT_EQ(back.height, 70);
    EXPECT_EQ(back.rgba, pic.rgba);
    EXPECT_EQ(info.format, sim::PictureFormat::Png);
    EXPECT_EQ(info.channels, 4);

    // Both failures come back as false with a reason: a picture without pixels, and a folder that
    // is not there, which the writer does not create.
    EXPECT_FALSE(sim::pngWrite(dir.path() / "empty.png", sim::Picture{}, why));
    EXPECT_FALSE(sim::pngWrite(dir.path() / "nofolder" / "p.png", pic, why));
    EXPECT_NE(why.find("nofolder"), std::string::npos) << why;
}

// Pictures in every kind the codec's own writer makes read back as written:
// exactly where the kind is lossless, within a few steps for JPEG.
TEST(SimPng, EveryKindOfPictureReadsAsRgba) {
    // Being constexpr, w and h can be used in the lambdas below without a capture. A lambda with a
    // capture would not convert to the plain function pointer in Case.
    constexpr int w = 16, h = 8;
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Flat 8 x 8 blocks, so that JPEG keeps them nearly exactly.
            const bool left = x < 8;
            rgba.insert(rgba.end(), {std::uint8_t(left ? 200 : 20), std::uint8_t(left ? 40 : 180), 90,
                                     std::uint8_t(left ? 255 : 0)});
        }
    // tolerance is the largest difference allowed per byte, and alpha tells whether the kind
    // stores opacity. write appends the finished file to its vector and returns 0 on failure, as
    // the codec's writers do.
    struct Case {
        const char* name;
        sim::PictureFormat format;
        int channels;
        int tolerance;
        bool alpha;
        int (*write)(std::vector<std::uint8_t>*, const std::vector<std::uint8_t>& rgba);
    };
    // Each writer gets the same four-channel pixels; JPEG has no place for alpha, so its file
    // reads back as three channels. The capitals in p.TGA show that the case of the ending does
    // not matter.
    const Case cases[] = {
        {"p.png", sim::PictureFormat::Png, 4, 0, true,
         [](std::vector<std::uint8_t>* o, const std::vector<std::uint8_t>& px) { return stbi_write_png_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px.data(), w * 4); }},
        {"p.bmp", sim::PictureFormat::Bmp, 4, 0, true,
         [](std::vector<std::uint8_t>* o, const std::vector<std::uint8_t>& px) { return stbi_write_bmp_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px.data()); }},
        {"p.TGA", sim::PictureFormat::Tga, 4, 0, true,
         [](std::vector<std::uint8_t>* o, const std::vector<std::uint8_t>& px) { return stbi_write_tga_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px.data()); }},
        {"p.jpg", sim::PictureFormat::Jpeg, 3, 3, false,
         [](std::vector<std::uint8_t>* o, const std::vector<std::uint8_t>& px) { return stbi_write_jpg_to_func(sim::stbcodecAppendBytes, o, w, h, 4, px.data(), 100); }},
    };
    sim::TempFolder dir;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(c.write(&file, rgba)) << c.name;
        dir.write(c.name, file);
        sim::Picture pic;
        sim::PictureInfo info;
        std::string why;
        ASSERT_TRUE(sim::pictureRead(dir.path() / c.name, sim::PictureLimits{}, &pic, &info, why)) << why;
        EXPECT_EQ(info.format, c.format) << c.name;
        EXPECT_EQ(info.channels, c.channels) << c.name;
        ASSERT_EQ(pic.width, w) << c.name;
        ASSERT_EQ(pic.height, h) << c.name;
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // A kind without alpha must read as opaque. The right half has alpha 0, so 0 is wanted
            // from the PNG but 255 from the JPEG.
            const int want = i % 4 == 3 && !c.alpha ? 255 : rgba[i];
            EXPECT_NEAR(pic.rgba[i], want, c.tolerance) << c.name << " byte " << i;
        }
    }
    // A TGA file is recognised by its name alone: under another name it is refused.
    sim::Picture pic;
    std::string why;
    // The bytes are the same and only the name differs, so the refusal can come from nothing but
    // the ending. The reason has to mention .tga, and no PictureInfo is asked for this time.
    std::filesystem::copy_file(dir.path() / "p.TGA", dir.path() / "p.img");
    EXPECT_FALSE(sim::pictureRead(dir.path() / "p.img", sim::PictureLimits{}, &pic, nullptr, why));
    EXPECT_NE(why.find(".tga"), std::string::npos) << why;
}

TEST(SimPng, ResizeKeepsFlatColoursAndClearPixelsDoNotBleed) {
    // Left half opaque red, right half clear with a green that must not show.
    sim::Picture pic{16, 4, {}};
    // The clear half carries full green under alpha 0. Averaging the colours without weighting
    // them by alpha would mix that green into the pixels at the edge.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            pic.rgba.insert(pic.rgba.end(), x < 8 ? std::initializer_list<std::uint8_t>{255, 0, 0, 255}
                                                  : std::initializer_list<std::uint8_t>{0, 255, 0, 0});
    sim::Picture half;
    ASSERT_TRUE(sim::pictureResize(pic, 8, 2, &half));
    ASSERT_EQ(half.width, 8);
    ASSERT_EQ(half.rgba.size(), 8u * 2 * 4);
    for (int y = 0; y < 2; ++y) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        const std::uint8_t* first = &half.rgba[std::size_t(y * 8) * 4];
        EXPECT_EQ(first[0], 255);
        EXPECT_EQ(first[3], 255);
        // Wherever anything shows, it is the opaque red alone.
        for (int x = 0; x < 8; ++x) {
            // Four bytes a pixel in rows of 8: pixel 4 of row 1 starts at (8 + 4) * 4 = 48. Only
            // pixels with some alpha are checked, since the colour of a fully clear one is not
            // seen.
            const std::uint8_t* p = &half.rgba[std::size_t(y * 8 + x) * 4];
            if (p[3] != 0) {
                EXPECT_EQ(p[1], 0) << "green bled in at " << x;
            }
        }
        // Columns 0 to 3 come from the red half and 4 to 7 from the clear one. The filter reaches
        // over the border into column 4, while column 7 is too far away to get any red.
        EXPECT_GT(half.rgba[std::size_t(y * 8 + 4) * 4 + 3], 0);  // the edge is softened, not cut
        EXPECT_EQ(half.rgba[std::size_t(y * 8 + 7) * 4 + 3], 0);
    }
}

}  // namespace
