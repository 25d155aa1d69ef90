// fuzz_chrtext.cpp - any bytes decoded as a broadcast string or UTF-8 and
// turned into a code page's font codes, line by line, into buffers of any
// size. The input and every buffer are exactly as long as they are said to
// be, so a read or write past them is the sanitizers' to see; beyond that,
// every character decoded is one the table can give (its bytes' and pairs'
// characters, a Unicode scalar value in UTF-8 and 16-bit text) or the
// replacement, valid UTF-8 and 16-bit text comes back as it went in, and
// every code written is the page's code of a character (and a glyph of the
// font, when one is given) or the replacement.
//
// Input: a mode byte (bit 0: UTF-8 rather than a broadcast string; bit 1: a
// font of a few glyphs; bits 2 ... 7: the table given, 0 as sent), the page
// (mod the pages), the replacement code, the buffer's size (mod 40), then the text.
#include "chrprim.h"
#include "fntprim.h"
#include "fuzzkit.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr std::int32_t kTables[] = {CHR_TABLE_AS_SENT, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15,
                                    CHR_TABLE_LATIN, CHR_TABLE_UTF16, CHR_TABLE_UTF8, CHR_TABLE_NONE, 12, 99};

bool isScalar(std::int32_t c) { return c >= 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// What a single-byte or the default table can give: its bytes' characters
// and (the default table) its accent pairs'; made once per table.
const std::set<std::int32_t>& charactersOf(std::int32_t table) {
    static std::set<std::int32_t> sets[CHR_TABLE_NONE + 1];
    static bool made[CHR_TABLE_NONE + 1];
    std::set<std::int32_t>& s = sets[table];
    if (made[table]) return s;
    made[table] = true;
    for (int a = 0; a < 256; ++a) {
        // After a letter, so that the default table takes no selector.
        const std::uint8_t one[2] = {'A', std::uint8_t(a)};
        std::int32_t out[3];
        const std::int32_t n = chrDecodeBroadcast(one, 2, table, out, 3, nullptr);
        for (std::int32_t k = 0; k < n; ++k) s.insert(out[k]);
        if (table != CHR_TABLE_LATIN || a < 0xC1 || a > 0xCF) continue;
        for (int b = 0; b < 256; ++b) {
            const std::uint8_t two[3] = {'A', std::uint8_t(a), std::uint8_t(b)};
            const std::int32_t m = chrDecodeBroadcast(two, 3, table, out, 3, nullptr);
            for (std::int32_t k = 0; k < m; ++k) s.insert(out[k]);
        }
    }
    return s;
}

void appendUtf8(std::vector<std::uint8_t>& out, std::int32_t c) {
    if (c < 0x80) {
        out.push_back(std::uint8_t(c));
    } else if (c < 0x800) {
        out.insert(out.end(), {std::uint8_t(0xC0 | c >> 6), std::uint8_t(0x80 | (c & 0x3F))});
    } else if (c < 0x10000) {
        out.insert(out.end(), {std::uint8_t(0xE0 | c >> 12), std::uint8_t(0x80 | (c >> 6 & 0x3F)),
                               std::uint8_t(0x80 | (c & 0x3F))});
    } else {
        out.insert(out.end(), {std::uint8_t(0xF0 | c >> 18), std::uint8_t(0x80 | (c >> 12 & 0x3F)),
                               std::uint8_t(0x80 | (c >> 6 & 0x3F)), std::uint8_t(0x80 | (c & 0x3F))});
    }
}

void appendUtf16(std::vector<std::uint8_t>& out, std::int32_t c) {
    if (c >= 0x80 && c < 0xA0) c += 0xE000;  // the control codes' 16-bit form
    if (c >= 0x10000) {
        appendUtf16(out, 0xD800 + ((c - 0x10000) >> 10));
        c = 0xDC00 + ((c - 0x10000) & 0x3FF);
    }
    out.push_back(std::uint8_t(c >> 8));
    out.push_back(std::uint8_t(c));
}

// A font with glyphs for a few codes, made once per process.
Font* smallFont() {
    static Font* font = nullptr;
    if (font != nullptr) return font;
    Image* picture = grCreateImage(11, 4, 0x8000);
    for (std::int32_t x = 0; x < 11; x += 2) grSetPixelOnImage(picture, x, 1, 0xFFFF);
    // A, e, ?, the 8859 and Latin-1 e acute, and a code of the project's page's letters.
    font = fntConvertImage2Font(picture, "Ae?\xE9\x0B\xC8");
    grDeleteImage(picture);
    return font;
}

// The codes of a line: each the page's code of a character (with a glyph in
// font, when given) or the replacement; the terminator where it is said to be.
void checkLine(const char* out, std::int32_t size, std::int32_t n, const ChrPage* page, Font* font,
               std::uint8_t replacement) {
    fuzzkit::check(size <= 0 ? n == 0 : n >= 0 && n < size, "codes written within the buffer");
    if (size <= 0) return;
    fuzzkit::check(out[n] == '\0', "terminator after the codes");
    for (std::int32_t k = 0; k < n; ++k) {
        const auto code = static_cast<std::uint8_t>(out[k]);
        if (code == replacement) continue;
        fuzzkit::check(code != 0 && chrPageCharacter(page, code) != 0, "every code is a character of the page");
        fuzzkit::check(font == nullptr || font->glyphs[code] != nullptr, "every code has a glyph of the font");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    const std::uint8_t mode = in.byte();
    std::int32_t pages = 0;
    while (chrPageAt(pages) != nullptr) ++pages;
    const ChrPage* page = chrPageAt(in.byte() % pages);
    const std::uint8_t replacement = in.byte();
    const std::int32_t bufferSize = in.byte() % 40;
    const bool utf8 = (mode & 1) != 0;
    Font* font = (mode & 2) != 0 ? smallFont() : nullptr;
    std::int32_t table = kTables[(mode >> 2) % (sizeof kTables / sizeof kTables[0])];
    if (table == 12 || table == 99) table = CHR_TABLE_NONE;  // no such table: read as one it lacks

    const std::size_t length = in.left();
    std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[length]);
    for (std::size_t k = 0; k < length; ++k) text[k] = in.byte();
    const auto len = static_cast<std::int32_t>(length);

    // Decoding: at most one character a byte (one for a table it lacks).
    std::unique_ptr<std::int32_t[]> chars(new std::int32_t[length + 1]);
    ChrReport report;
    const std::int32_t n = utf8 ? chrDecodeUtf8(text.get(), len, chars.get(), len + 1, &report)
                                : chrDecodeBroadcast(text.get(), len, table, chars.get(), len + 1, &report);
    fuzzkit::check(n >= 0 && n <= len, "at most a character a byte");
    ChrReader reader;
    if (utf8)
        chrOpenUtf8(&reader, text.get(), len);
    else
        chrOpenBroadcast(&reader, text.get(), len, table);
    const std::int32_t read = reader.table;
    std::int32_t replacements = 0;
    // 16-bit text may send a control code in either form: such text is not compared.
    bool comparable = true;
    std::vector<std::uint8_t> again;
    if (!utf8 && read != CHR_TABLE_NONE) again.assign(text.get(), text.get() + reader.at);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t c = chars[k];
        if (c == CHR_REPLACEMENT) ++replacements;
        if (read == CHR_TABLE_UTF8 || read == CHR_TABLE_UTF16) {
            fuzzkit::check(isScalar(c), "a Unicode scalar value");
            if (read == CHR_TABLE_UTF16 && c >= 0x80 && c < 0xA0) comparable = false;
            if (read == CHR_TABLE_UTF8) appendUtf8(again, c); else appendUtf16(again, c);
        } else if (read != CHR_TABLE_NONE) {
            fuzzkit::check(c == CHR_REPLACEMENT || charactersOf(read).count(c) != 0, "a character of the table");
        } else {
            fuzzkit::check(c == CHR_REPLACEMENT && n == 1, "a table it lacks is one replacement");
        }
    }
    fuzzkit::check(report.characters == n && report.replacements == replacements, "the decoding's report");
    if ((read == CHR_TABLE_UTF8 || read == CHR_TABLE_UTF16) && replacements == 0 && comparable)
        fuzzkit::check(again.size() == length && (length == 0 || std::memcmp(again.data(), text.get(), length) == 0),
                       "valid text comes back as it went in");

    // Lines of font codes into a buffer exactly bufferSize long, until the
    // text ends or a character cannot fit; the first line as the decoded
    // characters give it.
    std::unique_ptr<char[]> out(new char[std::size_t(bufferSize > 0 ? bufferSize : 1)]);
    bool first = true;
    for (;;) {
        const std::int32_t at = reader.at;
        ChrReport line;
        const std::int32_t written = chrReadLine(&reader, page, font, replacement, out.get(), bufferSize, &line);
        checkLine(out.get(), bufferSize, written, page, font, replacement);
        fuzzkit::check(line.written == written && line.fallbacks <= line.characters, "the line's report");
        fuzzkit::check(reader.at >= at && reader.at <= reader.length, "the reader stays within the text");
        if (first) {
            std::unique_ptr<char[]> same(new char[std::size_t(bufferSize > 0 ? bufferSize : 1)]);
            ChrReport viaChars;
            const std::int32_t m = chrToFont(chars.get(), n, page, font, replacement, same.get(), bufferSize, &viaChars);
            fuzzkit::check(m == written && (bufferSize <= 0 || std::memcmp(same.get(), out.get(), std::size_t(m) + 1) == 0),
                           "a line from the reader is the line from its characters");
            first = false;
        }
        if (reader.at == at || reader.at >= reader.length) break;
    }
    return 0;
}
