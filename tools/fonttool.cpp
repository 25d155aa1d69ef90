// fonttool.cpp - what the commands of trovask-font share (fonttool.h).
#include "fonttool.h"

#include "charset.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace fonttool {

using toolkit::utf8Of;

const std::string kDefaultCharset = APP_CHARSET;

// Leaves colour holding either the fallback or the parsed value when it yields true. Without the
// option the fallback is taken as given and never goes through parseColour.
bool colourOption(const Args& args, const std::string& name, glyphfx::Rgb fallback, glyphfx::Rgb& colour,
                  std::string& error) {
    const auto text = args.value(name);
    if (!text) {
        colour = fallback;
        return true;
    }
    // fail yields false, so the || sets error only when parsing failed and passes that false on to
    // the caller.
    return glyphfx::parseColour(*text, colour) ||
           fail(error, "--" + name + " must be a colour RRGGBB in hex, not \"" + *text + "\"");
}

// "3,-2" with bounds -8 and 8 gives x = 3 and y = -2. The text is split at its first comma, so
// "1,2,3" leaves "2,3" as the second part and is refused because strtol stops at the second comma.
bool pairOption(const Args& args, const std::string& name, int lo, int hi, int& x, int& y, std::string& error) {
    const auto text = args.value(name);
    if (!text) return true;
    auto number = [&](const std::string& part, int& v) {
        char* end = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so an older
        // error would otherwise refuse a good number.
        errno = 0;
        const long n = std::strtol(part.c_str(), &end, 10);
        v = static_cast<int>(n);
        // The empty test is needed because strtol on "" also ends at the terminator and yields 0,
        // which would let "3," pass as 3,0.
        return !part.empty() && *end == '\0' && errno == 0 && n >= lo && n <= hi;
    };
    const std::size_t comma = text->find(',');
    if (comma == std::string::npos || !number(text->substr(0, comma), x) || !number(text->substr(comma + 1), y))
        return fail(error, "--" + name + " must be X,Y, two whole numbers from " + std::to_string(lo) + " to " +
                               std::to_string(hi) + ", not \"" + *text + "\"");
    return true;
}

bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

std::string hexByte(unsigned v) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", v);
    return text;
}

namespace {

// Null means that a code is its own character number. readPage sets this, and characterOf, shown
// and codesOf all depend on it, so a command must call readPage before them; charsetOf does so
// itself.
const ChrPage* _page = nullptr;

}  // namespace

bool readPage(const Args& args, std::string& error) {
    // Cleared first, so that neither an absent option nor an unknown name leaves an earlier page
    // in force.
    _page = nullptr;
    const auto name = args.value("codepage");
    if (!name) return true;
    _page = chrFindPage(name->c_str());
    if (_page != nullptr) return true;
    std::string names;
    // chrPageAt yields null past the last page, which ends the list for the message.
    for (std::int32_t k = 0; chrPageAt(k) != nullptr; ++k) names += std::string(k ? ", " : "") + chrPageAt(k)->name;
    return fail(error, "--codepage must be one of " + names + ", not \"" + *name + "\"");
}

const ChrPage* pageOf() { return _page; }

std::int32_t characterOf(std::uint8_t code) { return _page != nullptr ? chrPageCharacter(_page, code) : code; }

namespace {

// Four digits are a minimum: 0xE9 gives U+00E9, while a character beyond U+FFFF gets as many
// digits as it needs.
std::string numbered(std::int32_t c) {
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", unsigned(c));
    return number;
}

}  // namespace

// missingCharacters in the strip maker searches this text for "U+" to decide whether to add the
// number itself, so keep that form when changing the wording.
std::string shown(std::uint8_t code) {
    const std::int32_t c = characterOf(code);
    if (c > 32 && c < 127) return std::string("'") + char(c) + "'";
    // Without a page the character's number is the code itself, so it is not repeated. With a page
    // the two can differ, and the next line adds it.
    if (_page == nullptr && c >= 0xA0) return "'" + utf8Of(c) + "'";
    if (c >= 0xA0) return "'" + utf8Of(c) + "' (" + numbered(c) + ")";
    // Left for this are control characters, the space, 0x7F to 0x9F and codes the page has no
    // character for. The code is printed, not the character: a space shows as 0x20.
    return "0x" + hexByte(code);
}

bool codesOf(const std::string& text, const std::string& what, std::string& codes, std::string& error) {
    codes.clear();
    // UTF-8 spends at least one byte on a character, so the byte count bounds the result; the
    // extra element keeps the buffer non-empty for empty text.
    std::vector<std::int32_t> chars(text.size() + 1);
    ChrReport report;
    const std::int32_t n = chrDecodeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         static_cast<std::int32_t>(text.size()), chars.data(),
                                         static_cast<std::int32_t>(chars.size()), &report);
    if (report.replacements != 0) return fail(error, what + " is not valid UTF-8");
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t c = chars[std::size_t(k)];
        // buildFont hands the set on as a C string, which a zero code would cut short.
        if (c == 0) return fail(error, what + " holds a zero byte");
        const std::string named = "'" + utf8Of(c) + "' (" + numbered(c) + ")";
        if (_page == nullptr) {
            if (c > 0xFF)
                return fail(error, what + " holds " + named +
                                       ", beyond U+00FF: without --codepage a code is the character U+0001 ... U+00FF of "
                                       "its number; name a code page that has it with --codepage");
            codes.push_back(static_cast<char>(c));
            continue;
        }
        const std::int32_t code = chrPageCode(_page, c);
        if (code < 0) return fail(error, what + " holds " + named + ", which code page " + _page->name + " has no code for");
        codes.push_back(static_cast<char>(code));
    }
    return true;
}

namespace {

// The charset's characters each once, and no space: the font makes its own
// space glyph, which would replace the glyph the space took from the picture.
bool checkCharsetForOwnGlyphs(const std::string& charset, std::string& error) {
    // Indexed by the unsigned code: where char is signed, 0xE9 would otherwise be a negative
    // index. A repeat is refused because a font keeps one glyph per code.
    bool seen[256] = {};
    for (char ch : charset) {
        const auto code = static_cast<std::uint8_t>(ch);
        if (code == ' ') return fail(error, "the character set holds a space; the font makes its own space glyph");
        if (seen[code]) return fail(error, "the character set holds " + shown(code) + " twice");
        seen[code] = true;
    }
    return true;
}

}  // namespace

bool charsetOf(const Args& args, std::string& charset, std::string& error) {
    // Must come first, since both codesOf and the choice of default set depend on the page.
    if (!readPage(args, error)) return false;
    const auto text = args.value("charset");
    if (!text) {
        charset = kDefaultCharset;
        if (_page != nullptr) {
            char codes[256];
            // The returned count sets the length, so no terminator is needed; 256 bytes have room
            // for every one-byte code.
            charset.assign(codes, std::size_t(chrPageCharset(_page, codes, sizeof codes)));
        }
        return true;
    }
    if (!codesOf(*text, "--charset", charset, error)) return false;
    // codesOf accepts empty text and yields no codes, so the empty set has to be refused here.
    if (charset.empty()) return fail(error, "--charset is empty");
    return checkCharsetForOwnGlyphs(charset, error);
}

bool buildFont(Image* picture, const std::string& charset, toolkit::FontPtr& font, std::string& error) {
    // Any font held before is released here, and font is left null on failure. The picture stays
    // with the caller, who goes on to use it for the probe in countGlyphs.
    font.reset(fntConvertImage2Font(picture, charset.c_str()));
    return font != nullptr || fail(error, "the library could not build the font (no pixels, or no memory)");
}

namespace {

// How many glyphs the library cuts from the picture: it is given the set and
// then every other code, and names a glyph with each until the picture's
// glyphs run out. atLeast: the codes ran out first.
bool countGlyphs(Image* picture, const std::string& charset, int& glyphs, bool& atLeast, std::string& error) {
    std::string codes = charset;
    // Code 0 would end the C string, and the space has a glyph the font makes itself, which would
    // be counted without being in the picture. For the set "AB" and a picture of three glyphs, A,
    // B and code 1 get one each, so the count is 3.
    for (int c = 1; c < 256; ++c)
        if (c != ' ' && charset.find(static_cast<char>(c)) == std::string::npos) codes.push_back(static_cast<char>(c));
    toolkit::FontPtr probe;
    if (!buildFont(picture, codes, probe, error)) return false;
    glyphs = 0;
    for (char ch : codes) glyphs += probe->glyphs[static_cast<std::uint8_t>(ch)] != nullptr;
    // With every code used up, the picture may hold still more glyphs, so the count is only a
    // lower bound.
    atLeast = glyphs == static_cast<int>(codes.size());
    return true;
}

}  // namespace

// Fails unless the character set fits the font built from picture (named
// name): every character has a glyph, and the picture holds no glyph beyond
// the last character.
bool checkCharsetFits(Image* picture, Font* font, const std::string& charset, const std::string& name,
                      std::string& error) {
    int glyphs = 0;
    bool atLeast = false;
    // The font built from the set alone cannot show surplus glyphs, as it has no codes left to
    // name them. The count comes before the loop because both messages quote it.
    if (!countGlyphs(picture, charset, glyphs, atLeast, error)) return false;
    const std::string held = std::string(atLeast ? "at least " : "") + std::to_string(glyphs) +
                             (glyphs == 1 ? " glyph" : " glyphs");
    for (std::size_t j = 0; j < charset.size(); ++j) {
        const auto code = static_cast<std::uint8_t>(charset[j]);
        if (font->glyphs[code] == nullptr)
            return fail(error, name + " has no glyph for " + shown(code) + ", character " + std::to_string(j + 1) +
                                   " of " + std::to_string(charset.size()) + " of the set: it holds " + held);
    }
    if (glyphs > static_cast<int>(charset.size()))
        return fail(error, name + " holds " + held + ", more than the " + std::to_string(charset.size()) +
                               (charset.size() == 1 ? " character" : " characters") + " of the set");
    return true;
}

// The file as a font header block: FNT_HEADER_SIZE bytes beginning with the magic.
bool readHeaderBlock(const std::string& file, std::vector<std::uint8_t>& block, std::string& error) {
    if (!toolkit::readBytes(file, block, error)) return false;
    // Checking the size first keeps the magic comparison and the four bytes quoted in its message
    // within the block.
    if (block.size() != std::size_t(FNT_HEADER_SIZE))
        return fail(error, file + " is not a font header block: " + std::to_string(block.size()) + " bytes, not " +
                               std::to_string(FNT_HEADER_SIZE));
    if (!std::equal(FNT_HEADER_MAGIC, FNT_HEADER_MAGIC + 4, block.begin()))
        return fail(error, file + " is not a font header block: it does not begin with \"fnt0\" but with bytes " +
                               hexByte(block[0]) + " " + hexByte(block[1]) + " " + hexByte(block[2]) + " " +
                               hexByte(block[3]));
    return true;
}

}  // namespace fonttool
