// fontcoverage.cpp - trovask-font coverage: which characters of a code page
// a font draws as themselves, and what becomes of each character of a text:
// drawn as itself, a fallback (chrprim's chain, with the font's glyphs), or
// nothing at all. The font is a font picture, built as the receiver builds
// it, or a TrueType/OpenType file, before it is made into one.
#include "fonttool.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <vector>

namespace fonttool {

using toolkit::kFailed;
using toolkit::kUsage;
using toolkit::utf8Of;

namespace {

// A face FreeType opened, or none.
class Face {
public:
    // A failure at either step leaves face_ null, and open() reports just that, so a file FreeType
    // can't read is not an error here: the caller goes on to try it as a font picture. Index 0
    // takes the first face of a file that holds several.
    explicit Face(const std::string& file) {
        if (FT_Init_FreeType(&lib_) != 0) {
            // Null keeps the destructor from releasing a library that was never set up.
            lib_ = nullptr;
            return;
        }
        if (FT_New_Face(lib_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
        if (face_ != nullptr) FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
    }
    // The face goes before the library: FT_Done_FreeType frees the faces still open in it, so the
    // other order would release the face twice.
    ~Face() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (lib_ != nullptr) FT_Done_FreeType(lib_);
    }
    // A copy would hold the same two handles, and both destructors would release them.
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    bool open() const { return face_ != nullptr; }
    // FreeType gives index 0 to a character the font lacks. Call this only when open() is true, as
    // face_ is passed on unchecked.
    bool has(std::int32_t c) const { return FT_Get_Char_Index(face_, static_cast<FT_ULong>(c)) != 0; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// The font picture's font: by --header, or cut by the character set.
bool pictureFont(const Args& args, const std::string& in, toolkit::ImagePtr& picture, toolkit::FontPtr& font,
                 std::string& error) {
    if (!toolkit::loadImageFile(in, 0, picture, error)) return false;
    const auto header = args.value("header");
    if (!header) {
        std::string charset;
        // The chain stops at the first step that fails, with the reason left in error; the fit
        // check comes last because it needs the built font.
        return charsetOf(args, charset, error) && buildFont(picture.get(), charset, font, error) &&
               checkCharsetFits(picture.get(), font.get(), charset, in, error);
    }
    std::vector<std::uint8_t> block;
    if (!readHeaderBlock(*header, block, error)) return false;
    font.reset(fntConvertImageWithHeader(picture.get(), block.data()));
    return font != nullptr || fail(error, "the library refuses " + *header + " for " + in);
}

// Pads to four hex digits, so 0xE9 gives "U+00E9"; eight digits, the longest possible, still fit
// the buffer.
std::string numbered(std::int32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
    return text;
}

}  // namespace

// Yields kUsage for options that are wrong or clash and kFailed for a file that gives no font.
// Characters found missing are a result, not a failure, so the status is then still 0.
int coverageCommand(const Args& args, std::string& error) {
    const std::string in = args.words()[1];
    if (!readPage(args, error)) return kUsage;
    if (args.has("header") && args.has("charset")) {
        error = "give --header or --charset, not both";
        return kUsage;
    }
    std::vector<std::int32_t> text;
    if (const auto t = args.value("text")) {
        // UTF-8 spends at least one byte on a character, so one element a byte is enough; the
        // decoder's count then cuts the vector to size. A two-byte "é" gets 3 elements and ends
        // with 1.
        text.resize(t->size() + 1);
        ChrReport report;
        text.resize(std::size_t(chrDecodeUtf8(reinterpret_cast<const std::uint8_t*>(t->data()),
                                              static_cast<std::int32_t>(t->size()), text.data(),
                                              static_cast<std::int32_t>(text.size()), &report)));
        if (report.replacements != 0) {
            error = "--text is not valid UTF-8";
            return kUsage;
        }
    }
    const ChrPage* page = pageOf() != nullptr ? pageOf() : chrFindPage("latin-1");
    // The content decides the kind of font, not the file's name: what FreeType opens is asked
    // directly, anything else must load as a font picture.
    const Face face(in);
    toolkit::ImagePtr picture;
    toolkit::FontPtr font;
    if (face.open() && (args.has("header") || args.has("charset"))) {
        error = in + " is a TrueType/OpenType font: --header and --charset are for font pictures";
        return kUsage;
    }
    // From here on exactly one source is usable: the open face, or font when there is no face.
    if (!face.open() && !pictureFont(args, in, picture, font, error)) return kFailed;
    // A face is asked by character, so the code goes through the page first; a font picture's
    // glyphs are indexed by the code itself.
    const auto hasGlyph = [&](std::uint8_t code) {
        return face.open() ? face.has(chrPageCharacter(page, code)) : font->glyphs[code] != nullptr;
    };

    // The page: every code with a character, the space (made by every font) apart.
    int held = 0, of = 0;
    std::string missing;
    for (int code = 1; code < 256; ++code) {
        const std::int32_t c = chrPageCharacter(page, std::uint8_t(code));
        if (c == 0 || code == ' ') continue;
        ++of;
        if (hasGlyph(std::uint8_t(code))) {
            ++held;
            continue;
        }
        missing += " '" + utf8Of(c) + "'";
        // Characters beyond ASCII also get their number, since they may look alike or not show on
        // a terminal.
        if (c >= 0x80) missing += " (" + numbered(c) + ")";
    }
    std::printf("%s: %d of the %d characters of code page %s have a glyph%s\n", in.c_str(), held, of, page->name,
                face.open() ? " in this TrueType/OpenType font" : "");
    if (!missing.empty()) std::printf("  without:%s\n", missing.c_str());

    if (args.has("text")) {
        int itself = 0, fellBack = 0, none = 0;
        for (std::int32_t c : text) {
            const std::string named = "'" + utf8Of(c) + "' (" + numbered(c) + ")";
            if (face.open()) {
                // With a face both conditions count: the page must have a code for the character
                // and the face a glyph. Fallbacks are not tried for a face, so fellBack stays 0.
                const std::int32_t code = chrPageCode(page, c);
                const bool drawn = code >= 0 && face.has(c);
                itself += drawn;
                none += !drawn;
                if (!drawn)
                    std::printf("  %s: %s\n", named.c_str(),
                                code < 0 ? "not in the code page" : "in the code page, but the font has no glyph");
                continue;
            }
            char codes[CHR_LONGEST_SPELLING + 1];
            ChrReport report;
            const std::int32_t n = chrToFont(&c, 1, page, font.get(), 0, codes, sizeof codes, &report);
            // Control codes enter none of the three counts, so the totals printed at the end can
            // add up to less than the number of characters.
            if (report.controls != 0 || report.lineBreak != 0) {
                std::printf("  %s: a control code, not drawn\n", named.c_str());
                continue;
            }
            if (report.fallbacks == 0) {
                ++itself;
                continue;
            }
            std::string as;
            for (std::int32_t k = 0; k < n; ++k) as += utf8Of(chrPageCharacter(page, static_cast<std::uint8_t>(codes[k])));
            char replaced[CHR_LONGEST_SPELLING + 1];
            // No codes alone does not settle it, as a fallback may also spell a character as
            // nothing. The second call offers '?': one code back means that the replacement
            // stepped in and the character has no fallback; otherwise it counts as a fallback,
            // shown as "".
            if (n == 0 && chrToFont(&c, 1, page, font.get(), '?', replaced, sizeof replaced, nullptr) == 1) {
                ++none;
                std::printf("  %s: nothing the font has; the application's replacement is drawn\n", named.c_str());
            } else {
                ++fellBack;
                std::printf("  %s: drawn as \"%s\"\n", named.c_str(), as.c_str());
            }
        }
        std::printf("--text: %zu character%s: %d drawn as themselves, %d as a fallback, %d with none\n", text.size(),
                    text.size() == 1 ? "" : "s", itself, fellBack, none);
    }
    return 0;
}

}  // namespace fonttool
