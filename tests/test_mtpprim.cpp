// Multi-tap: the cycles each language gives a font (only its characters,
// accented letters after the plain ones), and a table of key sequences
// against the text, cursor and mark they leave: cycles round, ended by a
// pause, by another key and by the right arrow, case and digit modes,
// overwrite, a full field.
#include "letprim.h"
#include "edtprim.h"
#include "entrykit.h"
#include "mtpprim.h"
#include "remote_keys.h"
#include "testkit.h"

#include "charset.h"

#include <string>

namespace {

constexpr EditColours kColours = {0x8000, 0xFFFF, 0xFFE0};
constexpr std::int32_t kPause = 3;
// The applications' characters and a few of Latin-1: German's letters, e
// with an acute.
const std::string kCharset = std::string(APP_CHARSET) + "\xE4\xF6\xFC\xDF\xC4\xD6\xDC\xE9\xC9";

class MultiTapTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        font = entrykit::fontOf(kCharset, 12);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (tap != nullptr) mtpFree(tap);
        if (field != nullptr) edtFree(field);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    void make(std::int32_t language, std::int32_t maxLength = 16) {
        if (tap != nullptr) mtpFree(tap);
        if (field != nullptr) edtFree(field);
        tap = mtpCreate(font, language, kPause, RKEY_GREEN, RKEY_YELLOW);
        field = edtCreate(40, 40, 400, 24, font, maxLength, &kColours);
        ASSERT_NE(tap, nullptr);
        ASSERT_NE(field, nullptr);
    }
    // Hands each key of script to the tap, one a pass ("-": a pass without a
    // key); the keys it leaves are the caller's, as an application handles
    // them: left and right move, red deletes, "ovr" turns overwrite on.
    void press(const std::string& script) {
        for (const std::string& w : entrykit::wordsOf(script)) {
            if (w == "ovr") {
                edtSetOverwrite(field, 1);
                continue;
            }
            const std::int32_t key = entrykit::keyOf(w);
            ASSERT_NE(key, -1) << w;
            if (mtpDoKey(tap, field, key) != 0) continue;
            if (key == RKEY_LEFT) edtMoveLeft(field);
            if (key == RKEY_RIGHT) edtMoveRight(field);
            if (key == RKEY_RED) edtDeleteLeft(field);
        }
    }
    std::string cycle(std::int32_t digit, std::int32_t upper) {
        std::int32_t n = 0;
        const std::uint8_t* codes = mtpGetCycle(tap, digit, upper, &n);
        return std::string(codes, codes + n);
    }

    Font* font = nullptr;
    MultiTap* tap = nullptr;
    EditField* field = nullptr;
};

TEST_F(MultiTapTest, CyclesHoldTheLanguagesCharactersTheFontHasThenTheDigitThenItsOtherLetters) {
    make(MTP_ENGLISH);
    EXPECT_EQ(cycle(2, 0), "abc2\xE4");  // a-umlaut is not English: after the digit
    EXPECT_EQ(cycle(2, 1), "ABC2\xC4");
    EXPECT_EQ(cycle(3, 0), "def3\xE9");
    EXPECT_EQ(cycle(3, 1), "DEF3\xC9");
    EXPECT_EQ(cycle(7, 0), "pqrs7\xDF");
    EXPECT_EQ(cycle(7, 1), "PQRS7\xDF");  // no capital sharp s in the font's code page
    EXPECT_EQ(cycle(9, 0), "wxyz9");
    EXPECT_EQ(cycle(0, 0), " 0");
    // The punctuation the font has, in the order offered, the digit, then
    // the font's symbols that are on no key.
    EXPECT_EQ(cycle(1, 0), ".?!-()@/:+*=<>$1^\xB0");
    make(MTP_GERMAN);
    EXPECT_EQ(cycle(2, 0), "abc\xE4" "2");
    EXPECT_EQ(cycle(6, 1), "MNO\xD6" "6");
    EXPECT_EQ(cycle(7, 0), "pqrs\xDF" "7");
    EXPECT_EQ(cycle(8, 0), "tuv\xFC" "8");
    make(MTP_FRENCH);
    EXPECT_EQ(cycle(3, 0), "def\xE9" "3");  // of French e's, the font has e-acute alone
    EXPECT_EQ(cycle(2, 0), "abc2\xE4");
}

// A font without b (but with B), without C and without digits: what it
// lacks is never offered, and its B stands in for b.
TEST_F(MultiTapTest, NothingTheFontLacksIsOffered) {
    fntFreeFontMemory(font);
    font = entrykit::fontOf("acABxyz", 12);
    ASSERT_NE(font, nullptr);
    make(MTP_ENGLISH);
    EXPECT_EQ(cycle(2, 0), "aBc");
    EXPECT_EQ(cycle(2, 1), "ABc");  // the capital of c is missing: c stays small
    EXPECT_EQ(cycle(9, 0), "xyz");
    EXPECT_EQ(cycle(1, 0), "");
    EXPECT_EQ(cycle(0, 0), " ");
    EXPECT_EQ(cycle(4, 0), "");
    press("4 4");
    EXPECT_EQ(entrykit::shown(field), "|");
}

// Every code of every cycle of every language is one the font shows, and
// no cycle holds a code twice.
TEST_F(MultiTapTest, EveryLanguagesCyclesHoldOnlyTheFontsCodesOnceEach) {
    std::string latin1;
    for (int c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || c >= 0xA1) latin1 += static_cast<char>(c);
    fntFreeFontMemory(font);
    font = entrykit::fontOf(latin1, 12, 2);
    ASSERT_NE(font, nullptr);
    for (std::int32_t language = 0; language < MTP_LANGUAGES; ++language) {
        SCOPED_TRACE(language);
        make(language);
        for (std::int32_t digit = 0; digit < 10; ++digit)
            for (std::int32_t upper = 0; upper < 2; ++upper) {
                const std::string codes = cycle(digit, upper);
                for (std::size_t k = 0; k < codes.size(); ++k) {
                    EXPECT_TRUE(letFontHas(font, static_cast<std::uint8_t>(codes[k])));
                    EXPECT_EQ(codes.find(codes[k]), k) << "twice on " << digit;
                }
            }
    }
    EXPECT_EQ(mtpCreate(font, MTP_LANGUAGES, kPause, RKEY_GREEN, RKEY_YELLOW), nullptr);
    EXPECT_EQ(mtpCreate(font, -1, kPause, RKEY_GREEN, RKEY_YELLOW), nullptr);
}

struct TapCase {
    const char* name;
    std::int32_t language;
    std::int32_t maxLength;
    const char* keys;
    const char* expected;  // entrykit::shown
};

const TapCase kTapCases[] = {
    {"FirstPressTypesTheFirstCharacterMarked", MTP_ENGLISH, 16, "2", "[A]|"},
    {"FurtherPressesGoOn", MTP_ENGLISH, 16, "2 2", "[B]|"},
    {"TheDigitEndsTheLetters", MTP_ENGLISH, 16, "2 2 2 2", "[2]|"},
    {"RoundTheCycle", MTP_ENGLISH, 16, "2 2 2 2 2 2", "[A]|"},
    {"APauseEndsTheCycle", MTP_ENGLISH, 16, "2 - - -", "A|"},
    {"AShorterPauseDoesNot", MTP_ENGLISH, 16, "2 - - 2", "[B]|"},
    {"AfterThePauseTheSameKeyStartsAgain", MTP_ENGLISH, 16, "2 2 - - - 2", "B[a]|"},
    {"AnotherKeyEndsTheCycle", MTP_ENGLISH, 16, "2 3 3", "A[e]|"},
    {"RightEndsTheCycleAndDoesNothingElse", MTP_ENGLISH, 16, "2 2 right 2", "B[a]|"},
    {"RightWithNoCycleMoves", MTP_ENGLISH, 16, "2 3 left right - - - right", "Ad|"},
    {"ASpaceStartsAWord", MTP_ENGLISH, 16, "4 4 4 0 4", "I [G]|"},
    {"TheSpaceCycle", MTP_ENGLISH, 16, "0 0", "[0]|"},
    {"PunctuationOnOne", MTP_ENGLISH, 16, "5 1 1 1", "J[!]|"},
    {"CaseKeyToCapitals", MTP_ENGLISH, 16, "green 2 3", "A[D]|"},
    {"CaseKeyToSmallLetters", MTP_ENGLISH, 16, "green green 2 0 2", "a [a]|"},
    {"CaseKeyRoundToWordCapitals", MTP_ENGLISH, 16, "green green green 2 2 - - - 2", "B[a]|"},
    {"CaseKeyEndsTheCycle", MTP_ENGLISH, 16, "2 green 2", "A[A]|"},
    {"DigitMode", MTP_ENGLISH, 16, "yellow 2 2 3", "223|"},
    {"DigitModeOffAgain", MTP_ENGLISH, 16, "yellow 2 yellow 2", "2[a]|"},
    {"DigitModeEndsTheCycle", MTP_ENGLISH, 16, "6 yellow 6", "M6|"},
    {"OverwriteReplacesUnderTheCursor", MTP_ENGLISH, 16, "2 3 left left ovr 7 7", "[Q]|d"},
    {"OverwriteCyclesInPlace", MTP_ENGLISH, 16, "2 3 3 left ovr 6 6 6 6", "A[6]|"},
    {"AFullFieldTakesNoNewCycle", MTP_ENGLISH, 2, "2 3 4", "Ad|"},
    {"AFullFieldStillCyclesTheLast", MTP_ENGLISH, 2, "2 3 3", "A[e]|"},
    {"NoRoomAtAll", MTP_ENGLISH, 0, "2 2 yellow 2", "|"},
    {"ADeleteEndsTheCycle", MTP_ENGLISH, 16, "2 red 2", "[A]|"},
    {"GermanUmlautAfterItsLetters", MTP_GERMAN, 16, "2 2 2 2", "[\\xC4]|"},
    {"GermanSharpSHasNoCapital", MTP_GERMAN, 16, "7 7 7 7 7", "[\\xDF]|"},
    {"GermanSmallUmlaut", MTP_GERMAN, 16, "green green 8 8 8 8", "[\\xFC]|"},
    {"EnglishOffersTheFontsOtherAccentsLast", MTP_ENGLISH, 16, "3 3 3 3 3", "[\\xC9]|"},
};

TEST_F(MultiTapTest, KeySequencesGiveTheirTextCursorAndMark) {
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        make(c.language, c.maxLength);
        press(c.keys);
        EXPECT_EQ(entrykit::shown(field), c.expected);
    }
}

// A field changed behind the tap's back (here: a delete and a code typed)
// does not go on with the open cycle: the next press starts a new one.
TEST_F(MultiTapTest, AFieldChangedMeanwhileStartsANewCycle) {
    make(MTP_ENGLISH);
    press("2 2");
    edtDeleteLeft(field);
    edtInsert(field, 'x');
    press("2");
    EXPECT_EQ(entrykit::shown(field), "x[a]|");
    mtpEnd(tap, field);
    EXPECT_EQ(entrykit::shown(field), "xa|");
}

TEST_F(MultiTapTest, KeysThatAreNotItsOwnAreLeftToTheCaller) {
    make(MTP_ENGLISH);
    EXPECT_EQ(mtpDoKey(tap, field, 0), 1);
    EXPECT_EQ(mtpDoKey(tap, field, RKEY_5), 1);
    EXPECT_EQ(mtpDoKey(tap, field, RKEY_RIGHT), 1);  // ends the cycle
    EXPECT_EQ(mtpDoKey(tap, field, RKEY_RIGHT), 0);  // no cycle: the caller's
    for (std::int32_t key : {RKEY_LEFT, RKEY_UP, RKEY_OK, RKEY_RED, RKEY_EXIT}) EXPECT_EQ(mtpDoKey(tap, field, key), 0);
    EXPECT_EQ(mtpDoKey(tap, field, RKEY_GREEN), 1);
    EXPECT_EQ(mtpGetCase(tap), MTP_CASE_UPPER);
    EXPECT_EQ(mtpDoKey(tap, field, RKEY_YELLOW), 1);
    EXPECT_EQ(mtpGetDigits(tap), 1);
    mtpSetCase(tap, 7);
    EXPECT_EQ(mtpGetCase(tap), MTP_CASE_WORDS);
}

TEST_F(MultiTapTest, EndsCleanWhenMemoryRunsOut) {
    mtpFree(nullptr);
    const std::uint64_t n = testkit::sweepAllocations("mtpCreate", [&](std::uint64_t, std::uint64_t) {
        MultiTap* t = mtpCreate(font, MTP_GERMAN, kPause, RKEY_GREEN, RKEY_YELLOW);
        if (t != nullptr) mtpFree(t);
    });
    EXPECT_EQ(n, 1u);
}

}  // namespace
