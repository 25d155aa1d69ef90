// chrprim.h's usage example: a channel name sent in 8859-2 drawn with a
// font of the project's code page.
#include "chrprim.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "testkit.h"

#include <string>

namespace {

using ChrprimExample = testkit::SimTest;

TEST_F(ChrprimExample, TheNameSentIn8859Dash2IsDrawnInTheFontsCodes) {
    grOpen(720, 576);
    // A font of five glyphs: 'C', 'Č' (its code in the page), 'T', '1', '?'.
    const std::string charset = {'C', static_cast<char>(chrPageCode(chrFindPage("europe"), 0x010C)), 'T', '1', '?'};
    Image* picture = fontkit::picture("#.#.#.#.#");
    Font* font = fntConvertImage2Font(picture, charset.c_str());
    ASSERT_NE(font, nullptr);
#include "examples/chrprim.inc"
    EXPECT_EQ(std::string(codes), std::string({'C', charset[1], 'T', ' ', '1'}));
    // Drawn as it stands: the first glyph at x = 100, the band of the opaque font beside it.
    EXPECT_EQ(sim::displayPixel(100, 102), fontkit::inkAt(0, 2) & 0xFFFF);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

}  // namespace
