// fonttool.cpp - what the commands of trovask-font share (fonttool.h).
#include "fonttool.h"

#include "charset.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>

namespace fonttool {

const std::string kDefaultCharset = APP_CHARSET;

bool colourOption(const Args& args, const std::string& name, glyphfx::Rgb fallback, glyphfx::Rgb& colour,
                  std::string& error) {
    const auto text = args.value(name);
    if (!text) {
        colour = fallback;
        return true;
    }
    return glyphfx::parseColour(*text, colour) ||
           fail(error, "--" + name + " must be a colour RRGGBB in hex, not \"" + *text + "\"");
}

bool pairOption(const Args& args, const std::string& name, int lo, int hi, int& x, int& y, std::string& error) {
    const auto text = args.value(name);
    if (!text) return true;
    auto number = [&](const std::string& part, int& v) {
        char* end = nullptr;
        errno = 0;
        const long n = std::strtol(part.c_str(), &end, 10);
        v = static_cast<int>(n);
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

// A character of the set as a person reads it: the character itself in UTF-8
// where it prints, its code otherwise.
std::string shown(std::uint8_t code) {
    if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
    if (code >= 0xA0) return std::string("'") + char(0xC0 | code >> 6) + char(0x80 | (code & 0x3F)) + "'";
    return "0x" + hexByte(code);
}

// UTF-8 text as bytes: each code point U+0001 ... U+00FF becomes one byte.
bool latin1Bytes(const std::string& text, const std::string& what, std::string& bytes, std::string& error) {
    bytes.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        unsigned cp = 0;
        std::size_t len = 1;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
            cp = (b0 & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            len = 2;
            if (cp < 0x80) return fail(error, what + " is not valid UTF-8");
        } else if (b0 >= 0xE0 && b0 < 0xF5) {
            return fail(error, what + " holds a character beyond U+00FF; a font has codes 1 ... 255 only");
        } else {
            return fail(error, what + " is not valid UTF-8");
        }
        if (cp == 0) return fail(error, what + " holds a zero byte");
        bytes.push_back(static_cast<char>(cp));
        i += len;
    }
    return true;
}

namespace {

// The charset's characters each once, and no space: the font makes its own
// space glyph, which would replace the glyph the space took from the picture.
bool checkCharsetForOwnGlyphs(const std::string& charset, std::string& error) {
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

// --charset, or the default set; false unless every character can have a glyph of its own.
bool charsetOf(const Args& args, std::string& charset, std::string& error) {
    const auto text = args.value("charset");
    if (!text) {
        charset = kDefaultCharset;
        return true;
    }
    if (!latin1Bytes(*text, "--charset", charset, error)) return false;
    if (charset.empty()) return fail(error, "--charset is empty");
    return checkCharsetForOwnGlyphs(charset, error);
}

bool buildFont(Image* picture, const std::string& charset, toolkit::FontPtr& font, std::string& error) {
    font.reset(fntConvertImage2Font(picture, charset.c_str()));
    return font != nullptr || fail(error, "the library could not build the font (no pixels, or no memory)");
}

namespace {

// How many glyphs the library cuts from the picture: it is given the set and
// then every other code, and names a glyph with each until the picture's
// glyphs run out. atLeast: the codes ran out first.
bool countGlyphs(Image* picture, const std::string& charset, int& glyphs, bool& atLeast, std::string& error) {
    std::string codes = charset;
    for (int c = 1; c < 256; ++c)
        if (c != ' ' && charset.find(static_cast<char>(c)) == std::string::npos) codes.push_back(static_cast<char>(c));
    toolkit::FontPtr probe;
    if (!buildFont(picture, codes, probe, error)) return false;
    glyphs = 0;
    for (char ch : codes) glyphs += probe->glyphs[static_cast<std::uint8_t>(ch)] != nullptr;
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
