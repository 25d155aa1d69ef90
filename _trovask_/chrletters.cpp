// chrletters.cpp - letters and their fallbacks (chrprim.h): the letter
// without its accents, the same letter in another form, and the spelling in
// plain letters and signs of what a page may lack.
#include "chrprim.h"

namespace {

struct ChrPair {
    std::uint16_t character;
    std::uint16_t other;
};

struct ChrSpelt {
    std::uint16_t character;
    const char* spelling;
};

}  // namespace

// The base letter of U+00C0 ... U+017F ('-': none). A stroke or a bar counts
// as an accent (Ø, Ł, Đ, Ħ); ligatures and Þ are spelt, not stripped.
static const char _latinBase[] =
    "AAAAAA-CEEEEIIIIDNOOOOO-OUUUUY--"   // U+00C0
    "aaaaaa-ceeeeiiiidnooooo-ouuuuy-y"   // U+00E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // U+0100
    "GgGgHhHhIiIiIiIiIi--JjKkkLlLlLlL"   // U+0120
    "lLlNnNnNnnNnOoOoOo--RrRrRrSsSsSs"   // U+0140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz-";  // U+0160

// Base letters beyond: Latin Extended-B, Welsh W and Y, Greek with tonos
// and dialytika, Cyrillic with accents and breve. In order of character.
static const ChrPair _otherBase[] = {
    {0x01CD, 0x0041}, {0x01CE, 0x0061}, {0x01CF, 0x0049}, {0x01D0, 0x0069}, {0x01D1, 0x004F}, {0x01D2, 0x006F},  // ǍA ǎa ǏI ǐi ǑO ǒo
    {0x01D3, 0x0055}, {0x01D4, 0x0075}, {0x01D5, 0x0055}, {0x01D6, 0x0075}, {0x01D7, 0x0055}, {0x01D8, 0x0075},  // ǓU ǔu ǕU ǖu ǗU ǘu
    {0x01D9, 0x0055}, {0x01DA, 0x0075}, {0x01DB, 0x0055}, {0x01DC, 0x0075}, {0x01FA, 0x0041}, {0x01FB, 0x0061},  // ǙU ǚu ǛU ǜu ǺA ǻa
    {0x01FE, 0x00D8}, {0x01FF, 0x00F8}, {0x0218, 0x0053}, {0x0219, 0x0073}, {0x021A, 0x0054}, {0x021B, 0x0074},  // ǾØ ǿø ȘS șs ȚT țt
    {0x0386, 0x0391}, {0x0388, 0x0395}, {0x0389, 0x0397}, {0x038A, 0x0399}, {0x038C, 0x039F}, {0x038E, 0x03A5},  // ΆΑ ΈΕ ΉΗ ΊΙ ΌΟ ΎΥ
    {0x038F, 0x03A9}, {0x0390, 0x03B9}, {0x03AA, 0x0399}, {0x03AB, 0x03A5}, {0x03AC, 0x03B1}, {0x03AD, 0x03B5},  // ΏΩ ΐι ΪΙ ΫΥ άα έε
    {0x03AE, 0x03B7}, {0x03AF, 0x03B9}, {0x03B0, 0x03C5}, {0x03CA, 0x03B9}, {0x03CB, 0x03C5}, {0x03CC, 0x03BF},  // ήη ίι ΰυ ϊι ϋυ όο
    {0x03CD, 0x03C5}, {0x03CE, 0x03C9}, {0x0400, 0x0415}, {0x0401, 0x0415}, {0x0403, 0x0413}, {0x0407, 0x0406},  // ύυ ώω ЀЕ ЁЕ ЃГ ЇІ
    {0x040C, 0x041A}, {0x040D, 0x0418}, {0x040E, 0x0423}, {0x0419, 0x0418}, {0x0439, 0x0438}, {0x0450, 0x0435},  // ЌК ЍИ ЎУ ЙИ йи ѐе
    {0x0451, 0x0435}, {0x0453, 0x0433}, {0x0457, 0x0456}, {0x045C, 0x043A}, {0x045D, 0x0438}, {0x045E, 0x0443},  // ёе ѓг їі ќк ѝи ўу
    {0x1E80, 0x0057}, {0x1E81, 0x0077}, {0x1E82, 0x0057}, {0x1E83, 0x0077}, {0x1E84, 0x0057}, {0x1E85, 0x0077},  // ẀW ẁw ẂW ẃw ẄW ẅw
    {0x1EF2, 0x0059}, {0x1EF3, 0x0079},  // ỲY ỳy
};

// Letters that pages hold in one form or the other.
static const ChrPair _sameLetter[] = {
    {0x0110, 0x00D0}, {0x015E, 0x0218}, {0x015F, 0x0219}, {0x0162, 0x021A},  // Đ Ð, Ş Ș, ş ș, Ţ Ț
    {0x0163, 0x021B}, {0x0218, 0x015E}, {0x0219, 0x015F}, {0x021A, 0x0162},  // ţ ț, Ș Ş, ș ş, Ț Ţ
    {0x021B, 0x0163},                                                        // ț ţ
};

// Plain spellings of the general punctuation U+2000 ... U+203F: spaces,
// dashes, quotes, the ellipsis (null: none). Looked up without a search,
// since typographic quotes and dashes are the most frequent fallbacks.
static const char* const _punctuation[64] = {
    " ", " ", " ", " ", " ", " ", " ", " ",  // U+2000
    " ", " ", " ", "", "", "", nullptr, nullptr,  // U+2008
    "-", "-", "-", "-", "-", "-", nullptr, nullptr,  // U+2010
    "'", "'", "'", "'", "\"", "\"", "\"", "\"",  // U+2018
    nullptr, nullptr, "*", nullptr, nullptr, nullptr, "...", nullptr,  // U+2020
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, " ",  // U+2028
    nullptr, nullptr, "'", "\"", nullptr, nullptr, nullptr, nullptr,  // U+2030
    nullptr, "'", "'", nullptr, nullptr, nullptr, nullptr, nullptr,  // U+2038
};

// The other plain spellings, in order of character.
static const ChrSpelt _spelt[] = {
    {0x00A0, " "},   {0x00A1, "!"},   {0x00A9, "(C)"}, {0x00AA, "a"},   {0x00AB, "\""},  {0x00AD, ""},
    {0x00AE, "(R)"}, {0x00B2, "2"},   {0x00B3, "3"},   {0x00B7, "."},   {0x00B9, "1"},   {0x00BA, "o"},
    {0x00BB, "\""},  {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"}, {0x00BF, "?"},   {0x00C6, "AE"},
    {0x00D7, "x"},   {0x00DE, "TH"},  {0x00DF, "ss"},  {0x00E6, "ae"},  {0x00FE, "th"},  {0x0132, "IJ"},
    {0x0133, "ij"},  {0x0152, "OE"},  {0x0153, "oe"},  {0x1E9E, "SS"},  {0x2060, ""},    {0x20AC, "EUR"},
    {0x2122, "TM"},  {0x2212, "-"},   {0x3000, " "},   {0xFEFF, ""},
};

static const ChrPair* findPair(const ChrPair* pairs, std::int32_t count, std::int32_t character);

std::int32_t chrBaseLetter(std::int32_t character) {
    std::int32_t c = character;
    // Twice at most: a letter with a stroke and an accent (U+01FE) has a base with a stroke.
    for (std::int32_t step = 0; step < 2; ++step) {
        std::int32_t base = 0;
        if (c >= 0xC0 && c < 0x180) {
            base = _latinBase[c - 0xC0] == '-' ? 0 : _latinBase[c - 0xC0];
        } else if (c >= _otherBase[0].character && c <= _otherBase[sizeof _otherBase / sizeof _otherBase[0] - 1].character) {
            const ChrPair* p = findPair(_otherBase, sizeof _otherBase / sizeof _otherBase[0], c);
            base = p != nullptr ? p->other : 0;
        }
        if (base == 0) break;
        c = base;
    }
    return c;
}

std::int32_t chrSameLetter(std::int32_t character) {
    if (character < _sameLetter[0].character || character > _sameLetter[sizeof _sameLetter / sizeof _sameLetter[0] - 1].character)
        return 0;
    const ChrPair* p = findPair(_sameLetter, sizeof _sameLetter / sizeof _sameLetter[0], character);
    return p != nullptr ? p->other : 0;
}

const char* chrSpelling(std::int32_t character) {
    if (character >= 0x2000 && character < 0x2040) return _punctuation[character - 0x2000];
    std::int32_t lo = 0, hi = sizeof _spelt / sizeof _spelt[0];
    while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (_spelt[mid].character == character) return _spelt[mid].spelling;
        if (_spelt[mid].character < character)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

// The pair of character in pairs (in order of character), null for none.
static const ChrPair* findPair(const ChrPair* pairs, std::int32_t count, std::int32_t character) {
    std::int32_t lo = 0, hi = count;
    while (lo < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (pairs[mid].character == character) return &pairs[mid];
        if (pairs[mid].character < character)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}
