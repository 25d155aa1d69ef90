// letprim.cpp - what a character is, its other case and its base letter.
//
// The Latin letters of U+00C0 ... U+017F carry their base letter in one
// table of 192 bytes; capitals and small letters pair by fixed distances
// (Latin-1, Greek, Cyrillic) or alternate code by code (Latin Extended-A).
#include "letprim.h"

// The base letter of U+00C0 + n; '*' for the two signs among them (x and
// the division sign). Thorn counts as a T, the ligatures under their first
// letter, sharp s as an s.
static const char _latinBase[] =
    "AAAAAAACEEEEIIII"
    "DNOOOOO*OUUUUYTs"
    "aaaaaaaceeeeiiii"
    "dnooooo*ouuuuyty"
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";

// Greek letters with tonos or dialytika, and their base letters.
static const std::uint16_t _greekAccented[][2] = {
    {0x0386, 0x0391}, {0x0388, 0x0395}, {0x0389, 0x0397}, {0x038A, 0x0399}, {0x038C, 0x039F}, {0x038E, 0x03A5},
    {0x038F, 0x03A9}, {0x0390, 0x03B9}, {0x03AA, 0x0399}, {0x03AB, 0x03A5}, {0x03AC, 0x03B1}, {0x03AD, 0x03B5},
    {0x03AE, 0x03B7}, {0x03AF, 0x03B9}, {0x03B0, 0x03C5}, {0x03CA, 0x03B9}, {0x03CB, 0x03C5}, {0x03CC, 0x03BF},
    {0x03CD, 0x03C5}, {0x03CE, 0x03C9},
};

// Cyrillic letters U+0400 ... U+040F that are an accented plain letter, and
// those letters; the rest of the row are letters of their own.
static const std::uint16_t _cyrillicAccented[][2] = {
    {0x0400, 0x0415}, {0x0401, 0x0415}, {0x0403, 0x0413}, {0x0407, 0x0406}, {0x040C, 0x041A}, {0x040D, 0x0418}, {0x040E, 0x0423},
};

static bool isGreekLetter(std::uint16_t ch);
static std::int32_t latinExtendedA(std::uint16_t ch);

std::int32_t letKind(std::uint16_t ch) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return LET_NONE;
    if (ch == ' ') return LET_SPACE;
    if (ch >= '0' && ch <= '9') return LET_DIGIT;
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return LET_LETTER;
    if (ch >= 0xC0 && ch <= 0x17F && ch != 0xD7 && ch != 0xF7) return LET_LETTER;
    if (isGreekLetter(ch) || (ch >= 0x0400 && ch <= 0x045F)) return LET_LETTER;
    return LET_SYMBOL;
}

std::uint16_t letUpper(std::uint16_t ch) {
    if (ch >= 'a' && ch <= 'z') return static_cast<std::uint16_t>(ch - 0x20);
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return static_cast<std::uint16_t>(ch - 0x20);
    if (ch == 0xFF) return 0x0178;
    if (ch >= 0x100 && ch <= 0x17F) {
        const std::int32_t pair = latinExtendedA(ch);
        return pair < 0 ? static_cast<std::uint16_t>(ch - 1) : ch;
    }
    if ((ch >= 0x03B1 && ch <= 0x03C9 && ch != 0x03C2) || ch == 0x03CA || ch == 0x03CB)
        return static_cast<std::uint16_t>(ch - 0x20);
    if (ch == 0x03AC) return 0x0386;
    if (ch >= 0x03AD && ch <= 0x03AF) return static_cast<std::uint16_t>(ch - 0x25);
    if (ch == 0x03CC) return 0x038C;
    if (ch == 0x03CD || ch == 0x03CE) return static_cast<std::uint16_t>(ch - 0x3F);
    if (ch >= 0x0430 && ch <= 0x044F) return static_cast<std::uint16_t>(ch - 0x20);
    if (ch >= 0x0450 && ch <= 0x045F) return static_cast<std::uint16_t>(ch - 0x50);
    return ch;
}

std::uint16_t letLower(std::uint16_t ch) {
    if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint16_t>(ch + 0x20);
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return static_cast<std::uint16_t>(ch + 0x20);
    if (ch == 0x0178) return 0xFF;
    if (ch >= 0x100 && ch <= 0x17F) {
        const std::int32_t pair = latinExtendedA(ch);
        return pair > 0 ? static_cast<std::uint16_t>(ch + 1) : ch;
    }
    if ((ch >= 0x0391 && ch <= 0x03A9 && ch != 0x03A2) || ch == 0x03AA || ch == 0x03AB)
        return static_cast<std::uint16_t>(ch + 0x20);
    if (ch == 0x0386) return 0x03AC;
    if (ch >= 0x0388 && ch <= 0x038A) return static_cast<std::uint16_t>(ch + 0x25);
    if (ch == 0x038C) return 0x03CC;
    if (ch == 0x038E || ch == 0x038F) return static_cast<std::uint16_t>(ch + 0x3F);
    if (ch >= 0x0410 && ch <= 0x042F) return static_cast<std::uint16_t>(ch + 0x20);
    if (ch >= 0x0400 && ch <= 0x040F) return static_cast<std::uint16_t>(ch + 0x50);
    return ch;
}

std::uint16_t letBase(std::uint16_t ch) {
    if (ch >= 0xC0 && ch <= 0x17F) {
        const char base = _latinBase[ch - 0xC0];
        return base == '*' ? ch : static_cast<std::uint16_t>(base);
    }
    for (const auto& pair : _greekAccented)
        if (pair[0] == ch) return pair[1];
    const bool small = ch >= 0x0450 && ch <= 0x045F;
    const std::uint16_t capital = small ? static_cast<std::uint16_t>(ch - 0x50) : ch;
    for (const auto& pair : _cyrillicAccented)
        if (pair[0] == capital) return small ? letLower(pair[1]) : pair[1];
    return ch;
}

// The code page of the fonts in use; null: Latin-1, whose codes are their characters.
static const ChrPage* _letPage;

void letSetPage(const ChrPage* page) { _letPage = page; }

std::uint16_t letOfCode(std::uint8_t code) {
    if (_letPage == nullptr) return code;
    const std::int32_t ch = chrPageCharacter(_letPage, code);
    return ch > 0 && ch <= 0xFFFF ? static_cast<std::uint16_t>(ch) : 0;
}

std::uint8_t letCodeOf(std::uint16_t ch) {
    if (_letPage == nullptr) return ch < 0x100 ? static_cast<std::uint8_t>(ch) : 0;
    const std::int32_t code = chrPageCode(_letPage, ch);
    return code > 0 && code < 0x100 ? static_cast<std::uint8_t>(code) : 0;
}

bool letFontHas(const Font* font, std::uint8_t code) {
    return code != 0 && (code == ' ' || font->glyphs[code] != nullptr);
}

static bool isGreekLetter(std::uint16_t ch) {
    return ch == 0x0386 || (ch >= 0x0388 && ch <= 0x03CE && ch != 0x038B && ch != 0x038D && ch != 0x03A2);
}

// In Latin Extended-A a capital and its small letter are neighbours: +1 for
// a capital (its small letter follows), -1 for a small letter, 0 for the
// letters with no partner there (dotted and dotless i, kra, n preceded by
// an apostrophe, long s; y with diaeresis pairs with U+00FF).
static std::int32_t latinExtendedA(std::uint16_t ch) {
    if (ch == 0x130 || ch == 0x131 || ch == 0x138 || ch == 0x149 || ch == 0x178 || ch == 0x17F) return 0;
    const bool odd = (ch & 1) != 0;
    const bool capitalOdd = (ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E);
    return odd == capitalOdd ? 1 : -1;
}
