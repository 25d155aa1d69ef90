// Characters: a table of kinds, cases and base letters against their
// hand-written values, and the pairs of capitals and small letters going
// both ways over every character the module knows.
#include "letprim.h"
#include "entrykit.h"
#include "testkit.h"

namespace {

struct CharCase {
    std::uint16_t ch;
    std::int32_t kind;
    std::uint16_t upper, lower, base;
};

const CharCase kChars[] = {
    {'a', LET_LETTER, 'A', 'a', 'a'},
    {'Z', LET_LETTER, 'Z', 'z', 'Z'},
    {'5', LET_DIGIT, '5', '5', '5'},
    {' ', LET_SPACE, ' ', ' ', ' '},
    {'.', LET_SYMBOL, '.', '.', '.'},
    {0x0A, LET_NONE, 0x0A, 0x0A, 0x0A},
    {0x85, LET_NONE, 0x85, 0x85, 0x85},
    {0xB0, LET_SYMBOL, 0xB0, 0xB0, 0xB0},      // degree sign
    {0xD7, LET_SYMBOL, 0xD7, 0xD7, 0xD7},      // multiplication sign, among the capitals
    {0xE9, LET_LETTER, 0xC9, 0xE9, 'e'},       // e acute
    {0xC9, LET_LETTER, 0xC9, 0xE9, 'E'},
    {0xDF, LET_LETTER, 0xDF, 0xDF, 's'},       // sharp s: no capital in these tables
    {0xFF, LET_LETTER, 0x0178, 0xFF, 'y'},     // y diaeresis: its capital is in Latin Extended-A
    {0x0178, LET_LETTER, 0x0178, 0xFF, 'Y'},
    {0x00C6, LET_LETTER, 0x00C6, 0x00E6, 'A'}, // AE under its first letter
    {0x0105, LET_LETTER, 0x0104, 0x0105, 'a'}, // a ogonek: capitals on even codes
    {0x0141, LET_LETTER, 0x0141, 0x0142, 'L'}, // L stroke: capitals on odd codes there
    {0x017E, LET_LETTER, 0x017D, 0x017E, 'z'}, // z caron
    {0x0131, LET_LETTER, 0x0131, 0x0131, 'i'}, // dotless i: no partner
    {0x03B1, LET_LETTER, 0x0391, 0x03B1, 0x03B1},  // alpha
    {0x03AC, LET_LETTER, 0x0386, 0x03AC, 0x03B1},  // alpha tonos
    {0x03C2, LET_LETTER, 0x03C2, 0x03C2, 0x03C2},  // final sigma
    {0x038F, LET_LETTER, 0x038F, 0x03CE, 0x03A9},  // Omega tonos
    {0x0436, LET_LETTER, 0x0416, 0x0436, 0x0436},  // zhe
    {0x0451, LET_LETTER, 0x0401, 0x0451, 0x0435},  // io, an e with diaeresis
    {0x0409, LET_LETTER, 0x0409, 0x0459, 0x0409},  // lje, a letter of its own
    {0x0457, LET_LETTER, 0x0407, 0x0457, 0x0456},  // yi, an i with diaeresis
    {0x20AC, LET_SYMBOL, 0x20AC, 0x20AC, 0x20AC},  // euro sign
};

TEST(LetTest, KindsCasesAndBaseLetters) {
    for (const CharCase& c : kChars) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << c.ch);
        EXPECT_EQ(letKind(c.ch), c.kind);
        EXPECT_EQ(letUpper(c.ch), c.upper);
        EXPECT_EQ(letLower(c.ch), c.lower);
        EXPECT_EQ(letBase(c.ch), c.base);
    }
}

// A letter's other case is a letter whose other case is the first one
// again, and a base letter is a plain letter, of the same case where the
// letter has a case.
TEST(LetTest, CasesPairBothWaysAndBaseLettersArePlain) {
    int pairs = 0;
    for (std::uint32_t ch = 0; ch < 0x500; ++ch) {
        const auto c = static_cast<std::uint16_t>(ch);
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << ch);
        const std::uint16_t up = letUpper(c), low = letLower(c);
        ASSERT_TRUE(up == c || low == c);
        if (up != c) {
            ASSERT_EQ(letKind(up), LET_LETTER);
            ASSERT_EQ(letLower(up), c);
            ++pairs;
        }
        if (low != c) {
            ASSERT_EQ(letKind(low), LET_LETTER);
            ASSERT_EQ(letUpper(low), c);
        }
        const std::uint16_t base = letBase(c);
        if (base != c) {
            ASSERT_EQ(letKind(c), LET_LETTER);
            ASSERT_EQ(letBase(base), base);
            if (up != c || low != c) {
                ASSERT_EQ(low != c, letLower(base) != base);
            }
        }
    }
    // 26 plain Latin; 31 of Latin-1 (y diaeresis with its capital in
    // Latin Extended-A), 61 of Latin Extended-A, 33 Greek, 48 Cyrillic.
    EXPECT_EQ(pairs, 26 + 31 + 61 + 33 + 48);
}

TEST(LetTest, FontCodesAreLatin1) {
    EXPECT_EQ(letCodeOf(0xE9), 0xE9);
    EXPECT_EQ(letOfCode(0xE9), 0xE9);
    EXPECT_EQ(letCodeOf(0x0105), 0);
    EXPECT_EQ(letCodeOf(0x20AC), 0);
}

// With a code page set, codes are that page's: a letter Latin-1 lacks has a
// code, and every code of the page comes back as the character it shows.
TEST(LetTest, FontCodesFollowTheCodePageSet) {
    const ChrPage* europe = chrFindPage("europe");
    ASSERT_NE(europe, nullptr);
    letSetPage(europe);
    for (const std::uint16_t ch : {std::uint16_t{'a'}, std::uint16_t{0x0105}, std::uint16_t{0x010C}, std::uint16_t{0x00E9}}) {
        const std::uint8_t code = letCodeOf(ch);
        EXPECT_NE(code, 0) << std::hex << ch;
        EXPECT_EQ(code, chrPageCode(europe, ch)) << std::hex << ch;
        EXPECT_EQ(letOfCode(code), ch) << std::hex << ch;
    }
    for (std::int32_t code = 1; code < 256; ++code) {
        const std::int32_t ch = chrPageCharacter(europe, static_cast<std::uint8_t>(code));
        if (ch != 0) {
            EXPECT_EQ(letCodeOf(letOfCode(static_cast<std::uint8_t>(code))), code) << code;
        }
    }
    letSetPage(nullptr);
    EXPECT_EQ(letCodeOf(0x0105), 0);
    EXPECT_EQ(letOfCode(0xE9), 0xE9);
}

class LetFontTest : public testkit::SimTest {};

TEST_F(LetFontTest, AFontHasItsGlyphsAndTheSpace) {
    Font* font = entrykit::fontOf("ab", 6);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(letFontHas(font, 'a'));
    EXPECT_TRUE(letFontHas(font, ' '));
    EXPECT_FALSE(letFontHas(font, 'c'));
    EXPECT_FALSE(letFontHas(font, 0));
    fntFreeFontMemory(font);
}

}  // namespace
