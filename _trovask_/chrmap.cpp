// chrmap.cpp - opening broadcast strings and UTF-8, the fallback chain of a
// character a code page lacks, and what the pages tell of their codes
// (chrprim.h). The hot loops are chrprim.cpp's, the letters and spellings
// chrletters.cpp's.
//
// Call tree:
//   chrOpenBroadcast -> chrSentTable
//   chrCodesOf  -> chrPageCode, chrSameLetter, chrBaseLetter, chrSpelling
//   chrPageBase -> chrPageCharacter, chrBaseLetter, chrPageCode
#include "chrprim.h"

static bool isPart(std::int32_t table);
static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c);

std::int32_t chrSentTable(const std::uint8_t* bytes, std::int32_t length, std::int32_t* selector) {
    *selector = 0;
    if (length <= 0) return CHR_TABLE_LATIN;
    const std::int32_t first = bytes[0];
    if (first >= 0x20) return CHR_TABLE_LATIN;
    *selector = 1;
    if (first >= 0x01 && first <= 0x0B) {
        const std::int32_t part = first + 4;
        return isPart(part) ? part : CHR_TABLE_NONE;
    }
    if (first == 0x11) return CHR_TABLE_UTF16;
    if (first == 0x15) return CHR_TABLE_UTF8;
    if (first != 0x10) return CHR_TABLE_NONE;
    // 0x10 0x00 nn: a cut or unknown number names no table.
    *selector = length < 3 ? length : 3;
    if (length < 3 || bytes[1] != 0x00 || !isPart(bytes[2])) return CHR_TABLE_NONE;
    return bytes[2];
}

void chrOpenBroadcast(ChrReader* reader, const std::uint8_t* bytes, std::int32_t length, std::int32_t table) {
    std::int32_t selector = 0;
    const std::int32_t sent = chrSentTable(bytes, length, &selector);
    reader->bytes = bytes;
    reader->length = length < 0 ? 0 : length;
    reader->at = selector;
    reader->table = table == CHR_TABLE_AS_SENT ? sent : table;
    // A table the decoder lacks reads as one replacement, whatever follows.
    if (reader->table == CHR_TABLE_NONE) reader->at = 0;
}

void chrOpenUtf8(ChrReader* reader, const std::uint8_t* bytes, std::int32_t length) {
    reader->bytes = bytes;
    reader->length = length < 0 ? 0 : length;
    reader->at = 0;
    reader->table = CHR_TABLE_UTF8;
}

std::int32_t chrCodesOf(const ChrPage* page, Font* font, std::int32_t character, std::uint8_t replacement,
                        std::uint8_t* codes, std::int32_t* fallback) {
    *fallback = 0;
    std::int32_t k = codeOf(page, font, character);
    if (k >= 0) {
        codes[0] = static_cast<std::uint8_t>(k);
        return 1;
    }
    *fallback = 1;
    const std::int32_t same = chrSameLetter(character);
    k = same != 0 ? codeOf(page, font, same) : -1;
    const std::int32_t base = chrBaseLetter(character);
    if (k < 0 && base != character) k = codeOf(page, font, base);
    if (k >= 0) {
        codes[0] = static_cast<std::uint8_t>(k);
        return 1;
    }
    const char* spelling = chrSpelling(character);
    if (spelling != nullptr) {
        std::int32_t n = 0;
        for (; spelling[n] != '\0'; ++n) {
            const std::int32_t code = codeOf(page, font, static_cast<std::uint8_t>(spelling[n]));
            if (code < 0) break;
            codes[n] = static_cast<std::uint8_t>(code);
        }
        if (spelling[n] == '\0') return n;
    }
    if (replacement == 0) return 0;
    codes[0] = replacement;
    return 1;
}

std::uint8_t chrPageBase(const ChrPage* page, std::uint8_t code) {
    const std::int32_t c = chrPageCharacter(page, code);
    const std::int32_t base = chrBaseLetter(c);
    const std::int32_t k = base != c ? chrPageCode(page, base) : -1;
    return k >= 0 ? static_cast<std::uint8_t>(k) : code;
}

std::int32_t chrPageCharset(const ChrPage* page, char* out, std::int32_t size) {
    if (size <= 0) return 0;
    std::int32_t n = 0;
    for (std::int32_t code = 1; code < 256 && n < size - 1; ++code)
        if (code != ' ' && chrPageCharacter(page, static_cast<std::uint8_t>(code)) != 0)
            out[n++] = static_cast<char>(code);
    out[n] = '\0';
    return n;
}

static bool isPart(std::int32_t table) { return table >= 1 && table <= 15 && table != 12; }

// The page's code of c, -1 for none; with a font, a code without a glyph is none.
static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c) {
    const std::int32_t code = chrPageCode(page, c);
    if (code < 0 || (font != nullptr && font->glyphs[code] == nullptr)) return -1;
    return code;
}
