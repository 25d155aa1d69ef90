// chrmap.cpp - Unicode characters turned into a code page's font codes with
// the declared fallbacks (chrprim.h). The pages are chrprim.cpp's, the
// letters and fallbacks chrletters.cpp's.
//
// Call tree:
//   chrReadLine, chrToFont -> chrRead, mapCharacter -> codeOf -> chrPageCode
//                                               -> chrSameLetter, chrBaseLetter, chrSpelling
//   chrPageBase -> chrPageCharacter, chrBaseLetter, chrPageCode
#include "chrprim.h"


static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c);
static bool isLineBreak(std::int32_t c);
static bool isControl(std::int32_t c);
static std::int32_t mapCharacter(const ChrPage* page, Font* font, std::int32_t c, std::uint8_t replacement,
                                 std::uint8_t* codes, bool* fellBack);
static void clearReport(ChrReport* report);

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

// The page's code of c, -1 for none; with a font, a code without a glyph is
// none. ASCII is its own code in every page, without a call.
static std::int32_t codeOf(const ChrPage* page, Font* font, std::int32_t c) {
    const std::int32_t code = c >= 0x20 && c < 0x7F ? c : chrPageCode(page, c);
    if (code < 0 || (font != nullptr && font->glyphs[code] == nullptr)) return -1;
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
