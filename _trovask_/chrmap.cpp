// chrmap.cpp - code pages, and Unicode characters turned into a page's
// font codes with the declared fallbacks (chrprim.h). Letters and
// fallbacks are chrletters.cpp's, the single-byte tables chrtables.h's.
//
// Call tree:
//   chrReadLine, chrToFont -> mapCharacter -> codeOf (the page's slots)
//                                          -> fallback -> chrSameLetter, chrBaseLetter, chrSpelling
//   chrPageCode -> codeOf;  chrPageBase -> chrPageCharacter, chrBaseLetter, codeOf
//
// A character's code is found without a search: ASCII is its own code in
// every page, and any other character is hashed into 256 slots of codes,
// filled when the library is compiled; the slot's code is checked against
// the page's table, and a taken slot sends the search to the next one.
#include "chrprim.h"

#include "chrtables.h"

namespace {

// Codes 0xA0 ... 0xFF of "latin-1": code n is U+00nn.
struct ChrHigh {
    std::uint16_t character[96];
};

constexpr ChrHigh makeLatin1() {
    ChrHigh high{};
    for (std::int32_t k = 0; k < 96; ++k) high.character[k] = static_cast<std::uint16_t>(0xA0 + k);
    return high;
}

constexpr ChrHigh LATIN1 = makeLatin1();

// "europe": ASCII, Latin-1's letters and seven of its signs where Latin-1
// has them, the euro where 8859-15 has it, and 90 letters of Latin
// Extended-A and -B in the codes left (0x01 ... 0x1F but the line feed,
// 0x7F ... 0xBF, and the places of x and / in Latin-1), in Unicode order.
constexpr std::uint16_t EUROPE_LOW[64] = {
    0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107,  // Ā ā Ă ă Ą ą Ć ć
    0x010A, 0x0000, 0x010B, 0x010C, 0x010D, 0x010E, 0x010F, 0x0110,  // Ċ - ċ Č č Ď ď Đ
    0x0111, 0x0112, 0x0113, 0x0116, 0x0117, 0x0118, 0x0119, 0x011A,  // đ Ē ē Ė ė Ę ę Ě
    0x011B, 0x011E, 0x011F, 0x0120, 0x0121, 0x0122, 0x0123, 0x0126,  // ě Ğ ğ Ġ ġ Ģ ģ Ħ  (0x7F last)
    0x0127, 0x012A, 0x012B, 0x012E, 0x012F, 0x0130, 0x0131, 0x0136,  // ħ Ī ī Į į İ ı Ķ  (0x80 ...)
    0x0137, 0x0139, 0x013A, 0x013B, 0x013C, 0x013D, 0x013E, 0x0141,  // ķ Ĺ ĺ Ļ ļ Ľ ľ Ł
    0x0142, 0x0143, 0x0144, 0x0145, 0x0146, 0x0147, 0x0148, 0x0150,  // ł Ń ń Ņ ņ Ň ň Ő
    0x0151, 0x0152, 0x0153, 0x0158, 0x0159, 0x015A, 0x015B, 0x015E,  // ő Œ œ Ř ř Ś ś Ş
};
constexpr std::uint16_t EUROPE_HIGH[96] = {
    0x015F, 0x00A1, 0x0160, 0x00A3, 0x20AC, 0x0161, 0x0164, 0x0165,  // ş ¡ Š £ € š Ť ť
    0x016A, 0x016B, 0x016E, 0x00AB, 0x016F, 0x0170, 0x0171, 0x0172,  // Ū ū Ů « ů Ű ű Ų
    0x00B0, 0x0173, 0x0174, 0x0175, 0x0176, 0x0177, 0x0179, 0x017A,  // ° ų Ŵ ŵ Ŷ ŷ Ź ź
    0x017B, 0x017C, 0x017D, 0x00BB, 0x017E, 0x0218, 0x0219, 0x00BF,  // Ż ż Ž » ž Ș ș ¿
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // À Á Â Ã Ä Å Æ Ç
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // È É Ê Ë Ì Í Î Ï
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x021A,  // Ð Ñ Ò Ó Ô Õ Ö Ț
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // Ø Ù Ú Û Ü Ý Þ ß
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // à á â ã ä å æ ç
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // è é ê ë ì í î ï
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x021B,  // ð ñ ò ó ô õ ö ț
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // ø ù ú û ü ý þ ÿ
};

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

static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c);
static bool isLineBreak(std::int32_t c);
static bool isControl(std::int32_t c);
static std::int32_t mapCharacter(const ChrPage* page, Font* font, std::int32_t c, std::uint8_t replacement,
                                 std::uint8_t* codes, bool* fellBack);
static void clearReport(ChrReport* report);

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

std::int32_t chrPageCode(const ChrPage* page, std::int32_t character) { return codeOf(page, nullptr, character); }

std::uint8_t chrPageBase(const ChrPage* page, std::uint8_t code) {
    const std::int32_t c = chrPageCharacter(page, code);
    const std::int32_t base = chrBaseLetter(c);
    const std::int32_t k = base != c ? codeOf(page, nullptr, base) : -1;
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

std::int32_t chrReadLine(ChrReader* reader, const ChrPage* page, Font* font, std::uint8_t replacement, char* out,
                         std::int32_t size, ChrReport* report) {
    ChrReport r;
    clearReport(&r);
    std::int32_t n = 0;
    while (size > 0) {
        const std::int32_t mark = reader->at;
        const std::int32_t c = chrRead(reader);
        if (c < 0) break;
        if (isLineBreak(c)) {
            ++r.characters;
            r.lineBreak = 1;
            break;
        }
        std::uint8_t codes[CHR_LONGEST_SPELLING];
        bool fellBack = false;
        const std::int32_t k = isControl(c) ? 0 : mapCharacter(page, font, c, replacement, codes, &fellBack);
        if (n + k > size - 1) {
            reader->at = mark;
            break;
        }
        for (std::int32_t j = 0; j < k; ++j) out[n++] = static_cast<char>(codes[j]);
        ++r.characters;
        if (c == CHR_REPLACEMENT) ++r.replacements;
        if (isControl(c)) ++r.controls;
        if (fellBack) ++r.fallbacks;
    }
    if (size > 0) out[n] = '\0';
    r.written = n;
    if (report != nullptr) *report = r;
    return n;
}

std::int32_t chrToFont(const std::int32_t* text, std::int32_t count, const ChrPage* page, Font* font,
                       std::uint8_t replacement, char* out, std::int32_t size, ChrReport* report) {
    ChrReport r;
    clearReport(&r);
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < count && size > 0; ++i) {
        const std::int32_t c = text[i];
        if (isLineBreak(c)) {
            ++r.characters;
            r.lineBreak = 1;
            break;
        }
        std::uint8_t codes[CHR_LONGEST_SPELLING];
        bool fellBack = false;
        const std::int32_t k = isControl(c) ? 0 : mapCharacter(page, font, c, replacement, codes, &fellBack);
        if (n + k > size - 1) break;
        for (std::int32_t j = 0; j < k; ++j) out[n++] = static_cast<char>(codes[j]);
        ++r.characters;
        if (c == CHR_REPLACEMENT) ++r.replacements;
        if (isControl(c)) ++r.controls;
        if (fellBack) ++r.fallbacks;
    }
    if (size > 0) out[n] = '\0';
    r.written = n;
    if (report != nullptr) *report = r;
    return n;
}

// The page's code of c, -1 for none; with a font, a code without a glyph is none.
static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c) {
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
    if (font != nullptr && font->glyphs[code] == nullptr) return -1;
    return code;
}

static bool isLineBreak(std::int32_t c) { return c == CHR_LINE_BREAK || c == '\n' || c == 0x2028 || c == 0x2029; }

// C0 and C1 control codes: emphasis, carriage returns, tabs, anything
// reserved. Never drawn.
static bool isControl(std::int32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The codes that show c (at most CHR_LONGEST_SPELLING); *fellBack when that
// is not c's own code.
static std::int32_t mapCharacter(const ChrPage* page, Font* font, std::int32_t c, std::uint8_t replacement,
                                 std::uint8_t* codes, bool* fellBack) {
    std::int32_t k = codeOf(page, font, c);
    if (k >= 0) {
        codes[0] = static_cast<std::uint8_t>(k);
        return 1;
    }
    *fellBack = true;
    const std::int32_t same = chrSameLetter(c);
    k = same != 0 ? codeOf(page, font, same) : -1;
    const std::int32_t base = chrBaseLetter(c);
    if (k < 0 && base != c) k = codeOf(page, font, base);
    if (k >= 0) {
        codes[0] = static_cast<std::uint8_t>(k);
        return 1;
    }
    const char* spelling = chrSpelling(c);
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

static void clearReport(ChrReport* report) {
    report->characters = 0;
    report->replacements = 0;
    report->written = 0;
    report->fallbacks = 0;
    report->controls = 0;
    report->lineBreak = 0;
}
