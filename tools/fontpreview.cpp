// fontpreview.cpp - trovask-font preview: text drawn with a font on the
// simulated receiver's screen, alone or transparent over a picture.
#include "fonttool.h"

#include "backdrop.h"

#include "tap.h"

#include <algorithm>
#include <cstdio>

namespace fonttool {

using toolkit::kFailed;
using toolkit::kUsage;

namespace {

// The font to preview: from the header block when --header is given, else cut
// by the character set, which must fit the picture.
bool previewFont(const Args& args, Image* picture, const std::string& in, toolkit::FontPtr& font,
                 std::string& error) {
    const auto header = args.value("header");
    if (!header) {
        std::string charset;
        // Each step needs the one before: the set cuts the font, and the built font is then
        // checked against the picture.
        return charsetOf(args, charset, error) && buildFont(picture, charset, font, error) &&
               checkCharsetFits(picture, font.get(), charset, in, error);
    }
    std::vector<std::uint8_t> block;
    if (!readHeaderBlock(*header, block, error)) return false;
    font.reset(fntConvertImageWithHeader(picture, block.data()));
    return font != nullptr || fail(error, "the library refuses " + *header + " for " + in);
}

// Fails unless every character of text has a glyph in font.
bool checkTextHasGlyphs(const std::string& text, Font* font, std::string& error) {
    // The cast matters where char is signed: code 0xE9 would otherwise be a negative index into
    // glyphs.
    for (char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (font->glyphs[code] == nullptr)
            return fail(error, "--text holds " + shown(code) + ", which has no glyph in the font");
    }
    return true;
}

// The text of --text; false for none, and for --header given with --charset.
bool previewOptions(const Args& args, std::string& text, std::string& error) {
    // On success text holds one-byte font codes rather than the UTF-8 of the command line;
    // checkTextHasGlyphs and the drawing calls index the font with them.
    const auto textOption = args.value("text");
    if (!textOption) return fail(error, "preview needs --text TEXT");
    if (!readPage(args, error) || !codesOf(*textOption, "--text", text, error)) return false;
    if (text.empty()) return fail(error, "--text is empty");
    if (args.has("at") && !args.has("over")) return fail(error, "--at needs --over");
    // True unless both options are given; only then does fail run and set the reason.
    return !(args.has("header") && args.has("charset")) || fail(error, "give --header or --charset, not both");
}

// The text drawn transparent over the picture of --over, the font picture's
// background as key, at --at or centred.
int previewOver(const Args& args, Image* picture, Font* font, const std::string& text, std::int32_t width,
                std::string& error) {
    // Reading --over without a check relies on previewCommand, which comes here only when the
    // option is present.
    const std::string out = args.words()[2], over = *args.value("over");
    toolkit::ImagePtr backdrop;
    if (!toolkit::loadBackdrop(over, backdrop, error)) return kFailed;
    // An image file may be larger than the screen, so the text is centred in the part that shows,
    // not in the whole backdrop.
    const int shownWidth = std::min(backdrop->width, TAP_SCREEN_WIDTH);
    const int shownHeight = std::min(backdrop->height, TAP_SCREEN_HEIGHT);
    // Text wider than the backdrop starts left of it: 300 pixels over 100 gives x = -100, so both
    // ends are cut alike.
    int x = (shownWidth - width) / 2, y = (shownHeight - fntGetFontHeight(font)) / 2;
    // x and y go in holding the centred position, which stands when --at is not given. Negative
    // values are allowed, so text can start off the screen.
    if (!pairOption(args, "at", -TAP_SCREEN_WIDTH, TAP_SCREEN_WIDTH, x, y, error)) return kUsage;
    // The key is the colour of the font picture's top-left pixel, so that pixel has to be
    // background: whatever shares its colour lets the backdrop through.
    const sim::Picture shown = toolkit::textOver(backdrop.get(), font, grGetPixelOnImage(picture, 0, 0), x, y, text,
                                                 args.has("fixed"));
    if (!toolkit::writePng(out, shown, args.has("force"), error)) return kFailed;
    std::printf("wrote %s (%d x %d): the text drawn transparent at %d,%d over %s\n", out.c_str(), shownWidth,
                shownHeight, x, y, over.c_str());
    return 0;
}

}  // namespace

int previewCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1], out = args.words()[2];
    const bool force = args.has("force");
    std::string text;
    if (!previewOptions(args, text, error)) return kUsage;
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
    // The order carries the data: the picture must be loaded before the font is cut from it, and
    // the font built before its glyphs are looked up. The output is checked first, so a refused
    // name costs no work.
    if (!toolkit::checkOutput(out, force, error) || !toolkit::loadImageFile(in, 0, picture, error) ||
        !previewFont(args, picture.get(), in, font, error) || !checkTextHasGlyphs(text, font.get(), error))
        return kFailed;
    const bool fixed = args.has("fixed");
    // Measured in the pitch it will be drawn in, since the two widths can differ and this one
    // sizes or centres the result.
    const std::int32_t width =
        fixed ? fntGetFontWidthFixed(font.get(), text.c_str()) : fntGetFontWidth(font.get(), text.c_str());
    const std::int32_t height = fntGetFontHeight(font.get());
    if (width <= 0 || height <= 0) {
        error = "the text has no width in this font";
        return kFailed;
    }
    if (args.has("over")) return previewOver(args, picture.get(), font.get(), text, width, error);
    // The display can hold no more than the screen, so a longer text is cut at the right edge, and
    // the closing message says so.
    const int shownWidth = std::min(width, TAP_SCREEN_WIDTH), shownHeight = std::min(height, TAP_SCREEN_HEIGHT);
    grOpen(TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT);
    // Clears the display after grOpen and before drawing, so the saved rectangle holds nothing but
    // this text.
    sim::displayFill(0);
    if (fixed)
        fntDrawStringFixed(font.get(), 0, 0, text.c_str());
    else
        fntDrawString(font.get(), 0, 0, text.c_str());
    // The text was drawn at 0,0, so the rectangle from that corner, as wide and high as the text,
    // takes in all of it that fits the screen.
    if (!toolkit::writePng(out, sim::pictureOfDisplay(0, 0, shownWidth, shownHeight), force, error)) return kFailed;
    std::printf("wrote %s (%d x %d)%s\n", out.c_str(), shownWidth, shownHeight,
                width > shownWidth ? ", the text cut at the screen's right edge" : "");
    return 0;
}

}  // namespace fonttool
