// Characters: a table of kinds, cases and base letters against their
// hand-written values, and the pairs of capitals and small letters going
// both ways over every character the module knows.
#include "chrprim.h"
#include "entrykit.h"
#include "testkit.h"

namespace {

struct CharCase {
    std::uint16_t ch;
    std::int32_t kind;
    std::uint16_t upper, lower, base;
};

const CharCase kChars[] = {
    {'a', CHR_LETTER, 'A', 'a', 'a'},
    {'Z', CHR_LETTER, 'Z', 'z', 'Z'},
    {'5', CHR_DIGIT, '5', '5', '5'},
    {' ', CHR_SPACE, ' ', ' ', ' '},
    {'.', CHR_SYMBOL, '.', '.', '.'},
    {0x0A, CHR_NONE, 0x0A, 0x0A, 0x0A},
    {0x85, CHR_NONE, 0x85, 0x85, 0x85},
    {0xB0, CHR_SYMBOL, 0xB0, 0xB0, 0xB0},      // degree sign
    {0xD7, CHR_SYMBOL, 0xD7, 0xD7, 0xD7},      // multiplication sign, among the capitals
    {0xE9, CHR_LETTER, 0xC9, 0xE9, 'e'},       // e acute
    {0xC9, CHR_LETTER, 0xC9, 0xE9, 'E'},
    {0xDF, CHR_LETTER, 0xDF, 0xDF, 's'},       // sharp s: no capital in these tables
    {0xFF, CHR_LETTER, 0x0178, 0xFF, 'y'},     // y diaeresis: its capital is in Latin Extended-A
    {0x0178, CHR_LETTER, 0x0178, 0xFF, 'Y'},
    {0x00C6, CHR_LETTER, 0x00C6, 0x00E6, 'A'}, // AE under its first letter
    {0x0105, CHR_LETTER, 0x0104, 0x0105, 'a'}, // a ogonek: capitals on even codes
    {0x0141, CHR_LETTER, 0x0141, 0x0142, 'L'}, // L stroke: capitals on odd codes there
    {0x017E, CHR_LETTER, 0x017D, 0x017E, 'z'}, // z caron
    {0x0131, CHR_LETTER, 0x0131, 0x0131, 'i'}, // dotless i: no partner
    {0x03B1, CHR_LETTER, 0x0391, 0x03B1, 0x03B1},  // alpha
    {0x03AC, CHR_LETTER, 0x0386, 0x03AC, 0x03B1},  // alpha tonos
    {0x03C2, CHR_LETTER, 0x03C2, 0x03C2, 0x03C2},  // final sigma
    {0x038F, CHR_LETTER, 0x038F, 0x03CE, 0x03A9},  // Omega tonos
    {0x0436, CHR_LETTER, 0x0416, 0x0436, 0x0436},  // zhe
    {0x0451, CHR_LETTER, 0x0401, 0x0451, 0x0435},  // io, an e with diaeresis
    {0x0409, CHR_LETTER, 0x0409, 0x0459, 0x0409},  // lje, a letter of its own
    {0x0457, CHR_LETTER, 0x0407, 0x0457, 0x0456},  // yi, an i with diaeresis
    {0x20AC, CHR_SYMBOL, 0x20AC, 0x20AC, 0x20AC},  // euro sign
};

TEST(ChrTest, KindsCasesAndBaseLetters) {
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.ch);
        EXPECT_EQ(chrKind(c.ch), c.kind);
        EXPECT_EQ(chrUpper(c.ch), c.upper);
        EXPECT_EQ(chrLower(c.ch), c.lower);
        EXPECT_EQ(chrBase(c.ch), c.base);
    }
}

// A letter's other case is a letter whose other case is the first one
// again, and a base letter is a plain letter, of the same case where the
// letter has a case.
TEST(ChrTest, CasesPairBothWaysAndBaseLettersArePlain) {
    int pairs = 0;
    for (std::uint32_t ch = 0; ch < 0x500; ++ch) {
        const auto c = static_cast<std::uint16_t>(ch);
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << ch);
        const std::uint16_t up = chrUpper(c), low = chrLower(c);
        ASSERT_TRUE(up == c || low == c);
        if (up != c) {
            ASSERT_EQ(chrKind(up), CHR_LETTER);
            ASSERT_EQ(chrLower(up), c);
            ++pairs;
        }
        if (low != c) {
            ASSERT_EQ(chrKind(low), CHR_LETTER);
            ASSERT_EQ(chrUpper(low), c);
        }
        const std::uint16_t base = chrBase(c);
        if (base != c) {
            ASSERT_EQ(chrKind(c), CHR_LETTER);
            ASSERT_EQ(chrBase(base), base);
            if (up != c || low != c) {
                ASSERT_EQ(low != c, chrLower(base) != base);
            }
        }
    }
    // 26 plain Latin; 31 of Latin-1 (y diaeresis with its capital in
    // Latin Extended-A), 61 of Latin Extended-A, 33 Greek, 48 Cyrillic.
    EXPECT_EQ(pairs, 26 + 31 + 61 + 33 + 48);
}

TEST(ChrTest, FontCodesAreLatin1) {
    EXPECT_EQ(chrCodeOf(0xE9), 0xE9);
    EXPECT_EQ(chrOfCode(0xE9), 0xE9);
    EXPECT_EQ(chrCodeOf(0x0105), 0);
    EXPECT_EQ(chrCodeOf(0x20AC), 0);
}

class ChrFontTest : public testkit::SimTest {};

TEST_F(ChrFontTest, AFontHasItsGlyphsAndTheSpace) {
    Font* font = entrykit::fontOf("ab", 6);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(chrFontHas(font, 'a'));
    EXPECT_TRUE(chrFontHas(font, ' '));
    EXPECT_FALSE(chrFontHas(font, 'c'));
    EXPECT_FALSE(chrFontHas(font, 0));
    fntFreeFontMemory(font);
}

}  // namespace
