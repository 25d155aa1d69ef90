// chrprim.cpp - broadcast strings and UTF-8 decoded to Unicode characters,
// and the code pages; the mapping to font codes is chrmap.cpp's. The tables
// of both are chrtables.h's, which only this file includes.
//
// Call tree:
//   chrOpenBroadcast -> chrSentTable
//   chrRead          -> readSingleByte, readLatin, readUtf16, readUtf8
//   chrDecodeBroadcast, chrDecodeUtf8 -> chrOpen..., decodeAll -> chrRead
//   chrPageCode -> codeOf
//
// A character's code is found without a search: ASCII is its own code in
// every page, and any other character is hashed into 256 slots of codes,
// filled when the library is compiled; the slot's code is checked against
// the page's table, and a taken slot sends the search to the next one.
//
// Every read tests the length before it touches a byte, so a string cut
// anywhere, even inside a selector or a sequence, reads nothing past its end.
#include "chrprim.h"

#include "chrtables.h"

namespace {

// Pairs of the default table by accent (0xC1 ... 0xCF) and letter ('A' ...
// 'z'): the character, 0 for none. Made when the library is compiled, so a
// pair costs one look-up and no search.
constexpr std::int32_t FIRST_LETTER = 'A';
constexpr std::int32_t LETTERS = 'z' - 'A' + 1;

struct ChrPairs {
    std::uint16_t character[15][LETTERS];
};

constexpr ChrPairs makePairs() {
    ChrPairs pairs{};
    for (std::int32_t a = 0; a < 15; ++a)
        for (std::int32_t k = 0; CHR_ACCENTS[a].letters[k] != '\0'; ++k)
            pairs.character[a][CHR_ACCENTS[a].letters[k] - FIRST_LETTER] = CHR_ACCENTS[a].results[k];
    return pairs;
}

constexpr ChrPairs PAIRS = makePairs();

// The character of code in a page of these tables; 0 for none. A no-break
// space and a soft hyphen draw no glyph of their own: no page holds them,
// and the fallbacks make them a space and nothing.
constexpr std::int32_t characterAt(const std::uint16_t* high, const std::uint16_t* low, std::int32_t code) {
    std::int32_t c = 0;
    if (code >= 0xA0)
        c = high[code - 0xA0];
    else if (code >= 0x20 && code < 0x7F)
        c = code;
    else if (code != 0 && low != nullptr)
        c = low[code < 0x20 ? code - 1 : code - 0x7F + 31];
    return c == 0xA0 || c == 0xAD ? 0 : c;
}

constexpr std::uint32_t slotOf(std::int32_t character) {
    return (static_cast<std::uint32_t>(character) * 0x9E3779B1u) >> 24;
}

struct ChrSlots {
    std::uint8_t code[256];
};

// Every code whose character is not ASCII, in the slot its character hashes
// to or the first free one after it.
constexpr ChrSlots makeSlots(const std::uint16_t* high, const std::uint16_t* low) {
    ChrSlots slots{};
    for (std::int32_t code = 1; code < 256; ++code) {
        const std::int32_t c = characterAt(high, low, code);
        if (c < 0x80) continue;
        std::uint32_t s = slotOf(c);
        while (slots.code[s] != 0) s = (s + 1) & 0xFF;
        slots.code[s] = static_cast<std::uint8_t>(code);
    }
    return slots;
}

constexpr ChrSlots S_LATIN1 = makeSlots(LATIN1.character, nullptr);
constexpr ChrSlots S_2 = makeSlots(CHR_8859_2, nullptr);
constexpr ChrSlots S_3 = makeSlots(CHR_8859_3, nullptr);
constexpr ChrSlots S_4 = makeSlots(CHR_8859_4, nullptr);
constexpr ChrSlots S_5 = makeSlots(CHR_8859_5, nullptr);
constexpr ChrSlots S_7 = makeSlots(CHR_8859_7, nullptr);
constexpr ChrSlots S_9 = makeSlots(CHR_8859_9, nullptr);
constexpr ChrSlots S_10 = makeSlots(CHR_8859_10, nullptr);
constexpr ChrSlots S_13 = makeSlots(CHR_8859_13, nullptr);
constexpr ChrSlots S_14 = makeSlots(CHR_8859_14, nullptr);
constexpr ChrSlots S_15 = makeSlots(CHR_8859_15, nullptr);
constexpr ChrSlots S_EUROPE = makeSlots(EUROPE_HIGH, EUROPE_LOW);

}  // namespace

// The single-byte tables by 8859 part; null for part 1 (code n is U+00nn)
// and for 12, which does not exist.
static const std::uint16_t* const _parts[16] = {
    nullptr,     nullptr,     CHR_8859_2,  CHR_8859_3,  CHR_8859_4,  CHR_8859_5,  CHR_8859_6,  CHR_8859_7,
    CHR_8859_8,  CHR_8859_9,  CHR_8859_10, CHR_8859_11, nullptr,     CHR_8859_13, CHR_8859_14, CHR_8859_15,
};


// Arabic, Hebrew and Thai (8859-6, -8, -11) are decoded but have no page:
// fonts drawn left to right, a glyph per code, cannot show them.
static const ChrPage _pages[] = {
    {"latin-1", LATIN1.character, nullptr, S_LATIN1.code}, {"8859-2", CHR_8859_2, nullptr, S_2.code},
    {"8859-3", CHR_8859_3, nullptr, S_3.code},             {"8859-4", CHR_8859_4, nullptr, S_4.code},
    {"8859-5", CHR_8859_5, nullptr, S_5.code},             {"8859-7", CHR_8859_7, nullptr, S_7.code},
    {"8859-9", CHR_8859_9, nullptr, S_9.code},             {"8859-10", CHR_8859_10, nullptr, S_10.code},
    {"8859-13", CHR_8859_13, nullptr, S_13.code},          {"8859-14", CHR_8859_14, nullptr, S_14.code},
    {"8859-15", CHR_8859_15, nullptr, S_15.code},          {"europe", EUROPE_HIGH, EUROPE_LOW, S_EUROPE.code},
};
static constexpr std::int32_t PAGES = sizeof _pages / sizeof _pages[0];

static bool isPart(std::int32_t table);
static std::int32_t readSingleByte(ChrReader* reader);
static std::int32_t readLatin(ChrReader* reader);
static std::int32_t readUtf16(ChrReader* reader);
static std::int32_t readUtf8(ChrReader* reader);
static std::int32_t decodeAll(ChrReader* reader, std::int32_t* out, std::int32_t size, ChrReport* report);
static std::int32_t codeOf(const ChrPage* page, std::int32_t c);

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

std::int32_t chrRead(ChrReader* reader) {
    if (reader->at >= reader->length) return -1;
    const std::int32_t table = reader->table;
    if (table == CHR_TABLE_LATIN) return readLatin(reader);
    if (isPart(table)) return readSingleByte(reader);
    if (table == CHR_TABLE_UTF8) return readUtf8(reader);
    if (table == CHR_TABLE_UTF16) return readUtf16(reader);
    reader->at = reader->length;
    return CHR_REPLACEMENT;
}

std::int32_t chrDecodeBroadcast(const std::uint8_t* bytes, std::int32_t length, std::int32_t table,
                                std::int32_t* out, std::int32_t size, ChrReport* report) {
    ChrReader reader;
    chrOpenBroadcast(&reader, bytes, length, table);
    return decodeAll(&reader, out, size, report);
}

std::int32_t chrDecodeUtf8(const std::uint8_t* bytes, std::int32_t length, std::int32_t* out, std::int32_t size,
                           ChrReport* report) {
    ChrReader reader;
    chrOpenUtf8(&reader, bytes, length);
    return decodeAll(&reader, out, size, report);
}

const ChrPage* chrFindPage(const char* name) {
    for (std::int32_t k = 0; k < PAGES; ++k) {
        const char* a = _pages[k].name;
        const char* b = name;
        while (*a != '\0' && *a == *b) {
            ++a;
            ++b;
        }
        if (*a == '\0' && *b == '\0') return &_pages[k];
    }
    return nullptr;
}

const ChrPage* chrPageAt(std::int32_t k) { return k >= 0 && k < PAGES ? &_pages[k] : nullptr; }

std::int32_t chrPageCharacter(const ChrPage* page, std::uint8_t code) {
    return characterAt(page->high, page->low, code);
}

std::int32_t chrPageCode(const ChrPage* page, std::int32_t character) { return codeOf(page, character); }

static bool isPart(std::int32_t table) { return table == 1 || (table >= 2 && table <= 15 && _parts[table] != nullptr); }

// Codes below 0xA0 are ASCII and the control codes in every part.
static std::int32_t readSingleByte(ChrReader* reader) {
    const std::int32_t b = reader->bytes[reader->at++];
    if (b < 0xA0 || reader->table == 1) return b;
    const std::int32_t c = _parts[reader->table][b - 0xA0];
    return c != 0 ? c : CHR_REPLACEMENT;
}

// An accent takes the next byte with it when the two make a character; an
// accent that cannot, the last byte included, is one malformed piece and the
// byte after it is read on its own.
static std::int32_t readLatin(ChrReader* reader) {
    const std::int32_t b = reader->bytes[reader->at++];
    if (b < 0xA0) return b;
    if (b >= 0xC1 && b <= 0xCF) {
        if (reader->at >= reader->length) return CHR_REPLACEMENT;
        const std::int32_t next = reader->bytes[reader->at];
        const std::int32_t accent = b - 0xC1;
        std::int32_t c = 0;
        if (next == ' ')
            c = CHR_ACCENTS[accent].spacing;
        else if (next >= FIRST_LETTER && next < FIRST_LETTER + LETTERS)
            c = PAIRS.character[accent][next - FIRST_LETTER];
        if (c == 0) return CHR_REPLACEMENT;
        ++reader->at;
        return c;
    }
    const std::int32_t c = CHR_LATIN[b - 0xA0];
    return c != 0 ? c : CHR_REPLACEMENT;
}

// High byte first; 0xE080 ... 0xE09F are the control codes 0x80 ... 0x9F.
static std::int32_t readUtf16(ChrReader* reader) {
    const std::uint8_t* p = reader->bytes + reader->at;
    if (reader->length - reader->at < 2) {
        reader->at = reader->length;
        return CHR_REPLACEMENT;
    }
    const std::int32_t u = p[0] << 8 | p[1];
    reader->at += 2;
    if (u >= 0xE080 && u <= 0xE09F) return u - 0xE000;
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u >= 0xDC00 || reader->length - reader->at < 2) return CHR_REPLACEMENT;
    const std::int32_t low = p[2] << 8 | p[3];
    if (low < 0xDC00 || low > 0xDFFF) return CHR_REPLACEMENT;
    reader->at += 2;
    return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
}

// A malformed sequence gives one replacement for its longest start that
// could still have become a character, and reading goes on after it: a cut
// sequence is one piece, a stray continuation byte another.
static std::int32_t readUtf8(ChrReader* reader) {
    const std::uint8_t* p = reader->bytes;
    const std::int32_t b = p[reader->at++];
    if (b < 0x80) return b;
    std::int32_t more = 0, c = 0, lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        c = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;  // overlong below
        if (b == 0xED) hi = 0x9F;  // surrogates above
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        c = b & 0x07;
        if (b == 0xF0) lo = 0x90;  // overlong below
        if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF above
    } else {
        return CHR_REPLACEMENT;
    }
    for (std::int32_t k = 0; k < more; ++k) {
        if (reader->at >= reader->length) return CHR_REPLACEMENT;
        const std::int32_t next = p[reader->at];
        if (next < lo || next > hi) return CHR_REPLACEMENT;
        c = c << 6 | (next & 0x3F);
        ++reader->at;
        lo = 0x80;
        hi = 0xBF;
    }
    return c;
}

static std::int32_t decodeAll(ChrReader* reader, std::int32_t* out, std::int32_t size, ChrReport* report) {
    std::int32_t n = 0, replacements = 0;
    while (n < size) {
        const std::int32_t c = chrRead(reader);
        if (c < 0) break;
        if (c == CHR_REPLACEMENT) ++replacements;
        out[n++] = c;
    }
    if (report != nullptr) {
        report->characters = n;
        report->replacements = replacements;
        report->written = 0;
        report->fallbacks = 0;
        report->controls = 0;
        report->lineBreak = 0;
    }
    return n;
}

// The page's code of c, -1 for none.
static std::int32_t codeOf(const ChrPage* page, std::int32_t c) {
    std::int32_t code = -1;
    if (c >= 0x20 && c < 0x7F) {
        code = c;
    } else if (c >= 0xA0 && c <= 0xFFFF) {
        std::uint32_t s = slotOf(c);
        for (;;) {
            const std::int32_t k = page->slots[s];
            if (k == 0) return -1;
            if (characterAt(page->high, page->low, k) == c) {
                code = k;
                break;
            }
            s = (s + 1) & 0xFF;
        }
    } else {
        return -1;
    }
    return code;
}
