// The default disk in data/: the font picture gives every character of the
// application's set its glyph, its header block is its own, and the pictures
// fit where the application puts them.
#include "charset.h"
#include "chrprim.h"
#include "fntprim.h"
#include "loadimage.h"
#include "testkit.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kCharset = APP_CHARSET;

std::string slurp(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class DefaultDiskTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(testkit::sourceDir() / "data");
    }
};

TEST_F(DefaultDiskTest, FontPicturesGiveEveryCharacterAGlyph) {
    for (const char* file : {"font.fnt", "label.fnt"}) {
        for (std::uint8_t transparency : {std::uint8_t{0}, std::uint8_t{1}}) {
            SCOPED_TRACE(file);
            Image* picture = LoadImage(file, transparency);
            ASSERT_NE(picture, nullptr);
            Font* font = fntConvertImage2Font(picture, kCharset.c_str());
            ASSERT_NE(font, nullptr);
            std::int32_t lastStart = -1;
            for (unsigned char code : kCharset) {
                ASSERT_NE(font->glyphs[code], nullptr) << "code " << int(code);
                EXPECT_GT(font->startColumns[code], lastStart) << "code " << int(code);
                lastStart = font->startColumns[code];
            }
            // On a 576-line screen a line of 20 ... 48 rows reads well.
            EXPECT_GE(font->height, 20);
            EXPECT_LE(font->height, 48);
            fntFreeFontMemory(font);
            grDeleteImage(picture);
        }
    }
}

// The font for text drawn transparent has no bridge pixel (the background a
// step off in blue), which would show as a dot under the text.
TEST_F(DefaultDiskTest, LabelFontHasNoBridgePixels) {
    Image* picture = LoadImage("label.fnt", 0);
    ASSERT_NE(picture, nullptr);
    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    int bridges = 0;
    for (std::int32_t y = 0; y < picture->height; ++y)
        for (std::int32_t x = 0; x < picture->width; ++x) {
            const std::int32_t p = grGetPixelOnImage(picture, x, y);
            bridges += p == background + 1 || p == background - 1;
        }
    EXPECT_EQ(bridges, 0);
    grDeleteImage(picture);
}

TEST_F(DefaultDiskTest, HeaderBlockIsTheFontPicturesOwn) {
    Image* picture = LoadImage("font.fnt", 0);
    ASSERT_NE(picture, nullptr);
    Font* font = fntConvertImage2Font(picture, kCharset.c_str());
    std::int32_t length = 0;
    std::uint8_t* block = fntGetHeader(font, &length);
    const std::string stored = slurp(testkit::sourceDir() / "data" / "font.hdr");
    EXPECT_EQ(stored, std::string(reinterpret_cast<const char*>(block), std::size_t(length)))
        << "data/font.hdr does not match data/font.fnt: run scripts/make-data.sh";
    TAP_MemFree(block);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

TEST_F(DefaultDiskTest, PicturesFitWhereTheApplicationPutsThem) {
    Image* still = LoadImage("rockhouse.img", 0);
    ASSERT_NE(still, nullptr);
    EXPECT_LE(100 + still->width, 720);  // put at (100, 300)
    EXPECT_LE(300 + still->height, 576);
    grDeleteImage(still);

    // The figure stands on pure black: its corners come out clear, its middle not.
    Image* figure = LoadImage("conan.img", 1);
    ASSERT_NE(figure, nullptr);
    EXPECT_LE(620 + figure->width, 720);  // scrolls at y = 200 from x = 620
    EXPECT_LE(200 + figure->height, 576);
    const std::int32_t w = figure->width, h = figure->height;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(grGetPixelOnImage(figure, x, y), 0) << x << "," << y;
    EXPECT_NE(grGetPixelOnImage(figure, w / 2, h / 2), 0);
    grDeleteImage(figure);
}

// europe.fnt holds every code of the project's code page, one glyph each,
// in the order of the codes, as chrPageCharset gives them.
TEST_F(DefaultDiskTest, EuropeFontHoldsEveryCodeOfItsPage) {
    char charset[256];
    const std::int32_t codes = chrPageCharset(chrFindPage("europe"), charset, sizeof charset);
    Image* picture = LoadImage("europe.fnt", 0);
    ASSERT_NE(picture, nullptr);
    Font* font = fntConvertImage2Font(picture, charset);
    ASSERT_NE(font, nullptr);
    std::int32_t lastStart = -1;
    for (std::int32_t k = 0; k < codes; ++k) {
        const auto code = static_cast<std::uint8_t>(charset[k]);
        ASSERT_NE(font->glyphs[code], nullptr) << "code " << int(code);
        EXPECT_GT(font->startColumns[code], lastStart) << "code " << int(code);
        lastStart = font->startColumns[code];
    }
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

}  // namespace
