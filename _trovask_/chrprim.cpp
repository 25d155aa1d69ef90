// chrprim.cpp - the hot paths of text (chrprim.h): broadcast strings and
// UTF-8 decoded, and decoded into a code page's font codes, and the pages
// themselves. Opening strings, the fallbacks and what the pages tell of
// their letters are chrmap.cpp's and chrletters.cpp's. The tables are
// chrtables.h's, which only this file includes.
//
// Call tree:
//   chrRead            -> a reader's next (SingleByte, Latin, Utf16, Utf8)
//   chrDecodeBroadcast -> chrOpenBroadcast, decodeAll -> decodeWith<reader>
//   chrReadLine        -> lineWith<reader> -> next, codeOf; chrCodesOf for the rare rest
//   chrToFont          -> lineWith<Chars>
//
// Each kind of string has a reader of its own, a few words the compiler
// keeps in registers, and the loops are made once per reader: a character
// costs its table look-up and the test of its code, not a call.
//
// A character's code is found without a search: ASCII is its own code in
// every page, and any other character is hashed into 256 slots of
// characters and their codes, filled when the library is compiled; a slot
// taken by another character sends the search to the next one.
//
// Every read tests the length before it touches a byte, so a string cut
// anywhere, even inside a selector or a sequence, reads nothing past its end.
#include "chrprim.h"

#include "chrtables.h"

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

// A slot holds a character and its code; 0 and 0: free.
struct ChrSlots {
    std::uint16_t character[256];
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
        while (slots.character[s] != 0) s = (s + 1) & 0xFF;
        slots.character[s] = static_cast<std::uint16_t>(c);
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

// The single-byte tables by 8859 part; null for 12, which does not exist.
static const std::uint16_t* const _parts[16] = {
    nullptr,     LATIN1.character, CHR_8859_2,  CHR_8859_3,  CHR_8859_4,  CHR_8859_5,  CHR_8859_6,  CHR_8859_7,
    CHR_8859_8,  CHR_8859_9,  CHR_8859_10, CHR_8859_11, nullptr,     CHR_8859_13, CHR_8859_14, CHR_8859_15,
};

// Arabic, Hebrew and Thai (8859-6, -8, -11) are decoded but have no page:
// fonts drawn left to right, a glyph per code, cannot show them.
static const ChrPage _pages[] = {
    {"latin-1", LATIN1.character, nullptr, S_LATIN1.character, S_LATIN1.code},
    {"8859-2", CHR_8859_2, nullptr, S_2.character, S_2.code},
    {"8859-3", CHR_8859_3, nullptr, S_3.character, S_3.code},
    {"8859-4", CHR_8859_4, nullptr, S_4.character, S_4.code},
    {"8859-5", CHR_8859_5, nullptr, S_5.character, S_5.code},
    {"8859-7", CHR_8859_7, nullptr, S_7.character, S_7.code},
    {"8859-9", CHR_8859_9, nullptr, S_9.character, S_9.code},
    {"8859-10", CHR_8859_10, nullptr, S_10.character, S_10.code},
    {"8859-13", CHR_8859_13, nullptr, S_13.character, S_13.code},
    {"8859-14", CHR_8859_14, nullptr, S_14.character, S_14.code},
    {"8859-15", CHR_8859_15, nullptr, S_15.character, S_15.code},
    {"europe", EUROPE_HIGH, EUROPE_LOW, S_EUROPE.character, S_EUROPE.code},
};
static constexpr std::int32_t PAGES = sizeof _pages / sizeof _pages[0];

namespace {

// The readers: the bytes, the next one and the end; next() reads one
// character (CHR_REPLACEMENT for a malformed piece) while at < length.
struct SingleByte {
    const std::uint8_t* p;
    std::int32_t at, length;
    const std::uint16_t* high;  // codes 0xA0 ... 0xFF
    std::int32_t next() {
        const std::int32_t b = p[at++];
        if (b < 0xA0) return b;
        const std::int32_t c = high[b - 0xA0];
        return c != 0 ? c : CHR_REPLACEMENT;
    }
    // A page of this very table takes each byte as its code.
    bool readsAsCodesOf(const ChrPage* page) const { return page->high == high && page->low == nullptr; }
};

// An accent takes the next byte with it when the two make a character; an
// accent that cannot, the last byte included, is one malformed piece and the
// byte after it is read on its own.
struct Latin {
    const std::uint8_t* p;
    std::int32_t at, length;
    std::int32_t next() {
        const std::int32_t b = p[at++];
        if (b < 0xA0) return b;
        if (b < 0xC1 || b > 0xCF) {
            const std::int32_t c = CHR_LATIN[b - 0xA0];
            return c != 0 ? c : CHR_REPLACEMENT;
        }
        if (at >= length) return CHR_REPLACEMENT;
        const std::int32_t letter = p[at];
        std::int32_t c = 0;
        if (letter == ' ')
            c = CHR_ACCENTS[b - 0xC1].spacing;
        else if (letter >= FIRST_LETTER && letter < FIRST_LETTER + LETTERS)
            c = PAIRS.character[b - 0xC1][letter - FIRST_LETTER];
        if (c == 0) return CHR_REPLACEMENT;
        ++at;
        return c;
    }
    bool readsAsCodesOf(const ChrPage*) const { return false; }
};

// High byte first; 0xE080 ... 0xE09F are the control codes 0x80 ... 0x9F.
struct Utf16 {
    const std::uint8_t* p;
    std::int32_t at, length;
    std::int32_t next() {
        if (length - at < 2) {
            at = length;
            return CHR_REPLACEMENT;
        }
        const std::int32_t u = p[at] << 8 | p[at + 1];
        at += 2;
        if (u < 0xD800) return u;
        if (u >= 0xE080 && u <= 0xE09F) return u - 0xE000;
        if (u > 0xDFFF) return u;
        if (u >= 0xDC00 || length - at < 2) return CHR_REPLACEMENT;
        const std::int32_t low = p[at] << 8 | p[at + 1];
        if (low < 0xDC00 || low > 0xDFFF) return CHR_REPLACEMENT;
        at += 2;
        return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
    }
    bool readsAsCodesOf(const ChrPage*) const { return false; }
};

// A malformed sequence gives one replacement for its longest start that
// could still have become a character, and reading goes on after it: a cut
// sequence is one piece, a stray continuation byte another.
struct Utf8 {
    const std::uint8_t* p;
    std::int32_t at, length;
    std::int32_t next() {
        const std::int32_t b = p[at++];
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
        for (; more > 0; --more) {
            if (at >= length) return CHR_REPLACEMENT;
            const std::int32_t next = p[at];
            if (next < lo || next > hi) return CHR_REPLACEMENT;
            c = c << 6 | (next & 0x3F);
            ++at;
            lo = 0x80;
            hi = 0xBF;
        }
        return c;
    }
    bool readsAsCodesOf(const ChrPage*) const { return false; }
};

// Characters decoded before, or typed.
struct Chars {
    const std::int32_t* p;
    std::int32_t at, length;
    std::int32_t next() { return p[at++]; }
    bool readsAsCodesOf(const ChrPage*) const { return false; }
};

}  // namespace

static bool isPart(std::int32_t table);
static std::int32_t codeOf(const ChrPage* page, std::int32_t c);
template <typename Reader>
static std::int32_t decodeWith(Reader r, ChrReader* reader, std::int32_t* out, std::int32_t size, ChrReport* report);
template <typename Reader>
static std::int32_t lineWith(Reader r, ChrReader* reader, const ChrPage* page, Font* font, std::uint8_t replacement,
                             char* out, std::int32_t size, ChrReport* report);
static void clearReport(ChrReport* report);

std::int32_t chrRead(ChrReader* reader) {
    if (reader->at >= reader->length) return -1;
    const std::int32_t table = reader->table;
    std::int32_t c = CHR_REPLACEMENT;
    if (table == CHR_TABLE_LATIN) {
        Latin r{reader->bytes, reader->at, reader->length};
        c = r.next();
        reader->at = r.at;
    } else if (isPart(table)) {
        SingleByte r{reader->bytes, reader->at, reader->length, _parts[table]};
        c = r.next();
        reader->at = r.at;
    } else if (table == CHR_TABLE_UTF8) {
        Utf8 r{reader->bytes, reader->at, reader->length};
        c = r.next();
        reader->at = r.at;
    } else if (table == CHR_TABLE_UTF16) {
        Utf16 r{reader->bytes, reader->at, reader->length};
        c = r.next();
        reader->at = r.at;
    } else {
        reader->at = reader->length;
    }
    return c;
}

// A table the decoder lacks is one replacement, whatever the string holds.
std::int32_t chrDecodeBroadcast(const std::uint8_t* bytes, std::int32_t length, std::int32_t table,
                                std::int32_t* out, std::int32_t size, ChrReport* report) {
    ChrReader reader;
    chrOpenBroadcast(&reader, bytes, length, table);
    const std::uint8_t* p = reader.bytes;
    const std::int32_t t = reader.table;
    if (t == CHR_TABLE_LATIN) return decodeWith(Latin{p, reader.at, reader.length}, &reader, out, size, report);
    if (isPart(t)) return decodeWith(SingleByte{p, reader.at, reader.length, _parts[t]}, &reader, out, size, report);
    if (t == CHR_TABLE_UTF8) return decodeWith(Utf8{p, reader.at, reader.length}, &reader, out, size, report);
    if (t == CHR_TABLE_UTF16) return decodeWith(Utf16{p, reader.at, reader.length}, &reader, out, size, report);
    const std::int32_t replaced = reader.at < reader.length && size > 0 ? 1 : 0;
    if (replaced == 1) out[0] = CHR_REPLACEMENT;
    if (report != nullptr) {
        clearReport(report);
        report->characters = report->replacements = replaced;
    }
    return replaced;
}

std::int32_t chrDecodeUtf8(const std::uint8_t* bytes, std::int32_t length, std::int32_t* out, std::int32_t size,
                           ChrReport* report) {
    ChrReader reader;
    chrOpenUtf8(&reader, bytes, length);
    return decodeWith(Utf8{reader.bytes, reader.at, reader.length}, &reader, out, size, report);
}

std::int32_t chrReadLine(ChrReader* reader, const ChrPage* page, Font* font, std::uint8_t replacement, char* out,
                         std::int32_t size, ChrReport* report) {
    const std::uint8_t* p = reader->bytes;
    const std::int32_t t = reader->table, at = reader->at, length = reader->length;
    if (t == CHR_TABLE_LATIN)
        return lineWith(Latin{p, at, length}, reader, page, font, replacement, out, size, report);
    if (isPart(t))
        return lineWith(SingleByte{p, at, length, _parts[t]}, reader, page, font, replacement, out, size, report);
    if (t == CHR_TABLE_UTF8) return lineWith(Utf8{p, at, length}, reader, page, font, replacement, out, size, report);
    if (t == CHR_TABLE_UTF16)
        return lineWith(Utf16{p, at, length}, reader, page, font, replacement, out, size, report);
    // A table the decoder lacks: its one replacement, as chrRead gives it.
    const std::int32_t replaced[1] = {CHR_REPLACEMENT};
    ChrReport counts;
    const std::int32_t n = lineWith(Chars{replaced, at < length ? 0 : 1, 1}, nullptr, page, font, replacement, out,
                                    size, &counts);
    if (counts.characters > 0) reader->at = length;
    if (report != nullptr) *report = counts;
    return n;
}

std::int32_t chrToFont(const std::int32_t* text, std::int32_t count, const ChrPage* page, Font* font,
                       std::uint8_t replacement, char* out, std::int32_t size, ChrReport* report) {
    return lineWith(Chars{text, 0, count < 0 ? 0 : count}, nullptr, page, font, replacement, out, size, report);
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

// The page's code of c, -1 for none.
static std::int32_t codeOf(const ChrPage* page, std::int32_t c) {
    if (c >= 0x20 && c < 0x7F) return c;
    if (c < 0xA0 || c > 0xFFFF) return -1;
    for (std::uint32_t s = slotOf(c);; s = (s + 1) & 0xFF) {
        const std::int32_t found = page->slotCharacters[s];
        if (found == c) return page->slotCodes[s];
        if (found == 0) return -1;
    }
}

template <typename Reader>
static std::int32_t decodeWith(Reader r, ChrReader* reader, std::int32_t* out, std::int32_t size, ChrReport* report) {
    std::int32_t n = 0, replacements = 0;
    while (n < size && r.at < r.length) {
        const std::int32_t c = r.next();
        replacements += c == CHR_REPLACEMENT;
        out[n++] = c;
    }
    reader->at = r.at;
    if (report != nullptr) {
        clearReport(report);
        report->characters = n;
        report->replacements = replacements;
    }
    return n;
}

// The line's codes: a character its page (and font) has takes its code at
// once, most often from the first slot it hashes to; line breaks, controls
// and what falls back take the rest of the loop.
template <typename Reader>
static std::int32_t lineWith(Reader r, ChrReader* reader, const ChrPage* page, Font* font, std::uint8_t replacement,
                             char* out, std::int32_t size, ChrReport* report) {
    std::int32_t n = 0, characters = 0, replacements = 0, fallbacks = 0, controls = 0, lineBreak = 0;
    const std::int32_t last = size - 1;
    const std::uint16_t* const slotCharacters = page->slotCharacters;
    const std::uint8_t* const slotCodes = page->slotCodes;
    const bool direct = r.readsAsCodesOf(page);
    while (size > 0 && r.at < r.length) {
        const std::int32_t mark = r.at;
        const std::int32_t c = r.next();
        std::int32_t code = -1;
        if (c >= 0x20 && c < 0x7F) {
            code = c;
        } else if (direct && c >= 0xA0) {
            // The byte read; the page holds no no-break space, soft hyphen or hole, which fall back.
            code = c == 0xA0 || c == 0xAD || c == CHR_REPLACEMENT ? -1 : r.p[mark];
        } else if (c >= 0xA0) {
            const std::uint32_t s = slotOf(c);
            code = slotCharacters[s] == c ? slotCodes[s] : codeOf(page, c);
        }
        if (code >= 0 && (font == nullptr || font->glyphs[code] != nullptr)) {
            if (n >= last) {
                r.at = mark;
                break;
            }
            out[n++] = static_cast<char>(code);
            ++characters;
            continue;
        }
        if (c == CHR_LINE_BREAK || c == '\n' || c == 0x2028 || c == 0x2029) {
            ++characters;
            lineBreak = 1;
            break;
        }
        // C0 and C1 control codes: emphasis, carriage returns, anything reserved.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            ++characters;
            ++controls;
            continue;
        }
        std::uint8_t codes[CHR_LONGEST_SPELLING];
        std::int32_t fellBack = 0;
        const std::int32_t k = chrCodesOf(page, font, c, replacement, codes, &fellBack);
        if (n + k > last) {
            r.at = mark;
            break;
        }
        for (std::int32_t j = 0; j < k; ++j) out[n++] = static_cast<char>(codes[j]);
        ++characters;
        fallbacks += fellBack;
        replacements += c == CHR_REPLACEMENT;
    }
    if (size > 0) out[n] = '\0';
    if (reader != nullptr) reader->at = r.at;
    if (report != nullptr) {
        report->characters = characters;
        report->replacements = replacements;
        report->written = n;
        report->fallbacks = fallbacks;
        report->controls = controls;
        report->lineBreak = lineBreak;
    }
    return n;
}

static void clearReport(ChrReport* report) {
    report->characters = 0;
    report->replacements = 0;
    report->written = 0;
    report->fallbacks = 0;
    report->controls = 0;
    report->lineBreak = 0;
}
