// mtpprim.cpp - multi-tap on the digit keys: the cycles of each language,
// built for a font, and the key steps over an edit field.
//
// Call tree:
//   mtpCreate -> buildCycles -> addChar (the language's, the digit), addOthers -> letKind, letBase, letFontHas
//   mtpDoKey  -> press (a digit) -> edtInsert, edtReplaceLeft, edtSetMark; mtpEnd; edtDraw
#include "mtpprim.h"

#include "letprim.h"
#include "remote_keys.h"
#include "tap.h"

// The punctuation on 1, in the order it is offered; every other symbol of
// the font follows the digit.
#define MTP_PUNCTUATION u".,?!'\"-()@/:;&+*=<>$%#_"

// A language's characters for the keys 0 ... 9, small letters.
struct Language {
    const char16_t* keys[10];
};

static const Language _languages[MTP_LANGUAGES] = {
    // English
    {{u" ", MTP_PUNCTUATION, u"abc", u"def", u"ghi", u"jkl", u"mno", u"pqrs", u"tuv", u"wxyz"}},
    // German
    {{u" ", MTP_PUNCTUATION, u"abc\u00E4", u"def", u"ghi", u"jkl", u"mno\u00F6", u"pqrs\u00DF", u"tuv\u00FC", u"wxyz"}},
    // French
    {{u" ", MTP_PUNCTUATION, u"abc\u00E0\u00E2\u00E7", u"def\u00E9\u00E8\u00EA\u00EB", u"ghi\u00EE\u00EF", u"jkl",
      u"mno\u00F4\u0153", u"pqrs", u"tuv\u00F9\u00FB\u00FC", u"wxyz\u00FF"}},
    // Spanish
    {{u" ", MTP_PUNCTUATION u"\u00BF\u00A1", u"abc\u00E1", u"def\u00E9", u"ghi\u00ED", u"jkl", u"mno\u00F1\u00F3",
      u"pqrs", u"tuv\u00FA\u00FC", u"wxyz"}},
    // Italian
    {{u" ", MTP_PUNCTUATION, u"abc\u00E0", u"def\u00E8\u00E9", u"ghi\u00EC", u"jkl", u"mno\u00F2", u"pqrs",
      u"tuv\u00F9", u"wxyz"}},
    // Portuguese
    {{u" ", MTP_PUNCTUATION, u"abc\u00E1\u00E0\u00E2\u00E3\u00E7", u"def\u00E9\u00EA", u"ghi\u00ED", u"jkl",
      u"mno\u00F3\u00F4\u00F5", u"pqrs", u"tuv\u00FA", u"wxyz"}},
    // Polish
    {{u" ", MTP_PUNCTUATION, u"abc\u0105\u0107", u"def\u0119", u"ghi", u"jkl\u0142", u"mno\u0144\u00F3",
      u"pqrs\u015B", u"tuv", u"wxyz\u017A\u017C"}},
    // Czech
    {{u" ", MTP_PUNCTUATION, u"abc\u00E1\u010D", u"def\u010F\u00E9\u011B", u"ghi\u00ED", u"jkl",
      u"mno\u0148\u00F3", u"pqrs\u0159\u0161", u"tuv\u0165\u00FA\u016F", u"wxyz\u00FD\u017E"}},
    // Greek
    {{u" ", MTP_PUNCTUATION, u"\u03B1\u03B2\u03B3\u03AC", u"\u03B4\u03B5\u03B6\u03AD",
      u"\u03B7\u03B8\u03B9\u03AE\u03AF\u03CA", u"\u03BA\u03BB\u03BC", u"\u03BD\u03BE\u03BF\u03CC",
      u"\u03C0\u03C1\u03C3\u03C2", u"\u03C4\u03C5\u03C6\u03CD\u03CB", u"\u03C7\u03C8\u03C9\u03CE"}},
    // Russian
    {{u" ", MTP_PUNCTUATION, u"\u0430\u0431\u0432\u0433", u"\u0434\u0435\u0451\u0436\u0437",
      u"\u0438\u0439\u043A\u043B", u"\u043C\u043D\u043E\u043F", u"\u0440\u0441\u0442\u0443",
      u"\u0444\u0445\u0446\u0447", u"\u0448\u0449\u044A\u044B", u"\u044C\u044D\u044E\u044F"}},
};

static void buildCycles(MultiTap* tap, const Font* font, const Language* language);
static void addCode(MultiTap* tap, std::int32_t digit, std::uint8_t code);
static void addOthers(MultiTap* tap, const Font* font, const Language* language, std::int32_t digit);
static bool onKey(const Language* language, std::int32_t digit, std::uint16_t ch);
static bool onAnyKey(const Language* language, std::uint16_t ch);
static std::int32_t press(MultiTap* tap, EditField* field, std::int32_t digit);
static bool startsWord(const EditField* field);

MultiTap* mtpCreate(const Font* font, std::int32_t language, std::int32_t pause, std::int32_t caseKey,
                    std::int32_t digitKey) {
    if (language < 0 || language >= MTP_LANGUAGES) return nullptr;
    auto* tap = static_cast<MultiTap*>(TAP_MemAlloc(sizeof(MultiTap)));
    if (tap == nullptr) return nullptr;
    buildCycles(tap, font, &_languages[language]);
    tap->key = -1;
    tap->upper = 0;
    tap->step = 0;
    tap->idle = 0;
    tap->pause = pause < 1 ? 1 : pause;
    tap->caseMode = MTP_CASE_WORDS;
    tap->digits = 0;
    tap->caseKey = caseKey;
    tap->digitKey = digitKey;
    return tap;
}

void mtpFree(MultiTap* tap) {
    if (tap != nullptr) TAP_MemFree(tap);
}

std::int32_t mtpDoKey(MultiTap* tap, EditField* field, std::int32_t key) {
    std::int32_t mine = 1;
    if (key == 0) {
        if (tap->key != -1 && ++tap->idle >= tap->pause) mtpEnd(tap, field);
    } else if (key >= RKEY_0 && key <= RKEY_9) {
        press(tap, field, key - RKEY_0);
    } else if (key == tap->caseKey) {
        mtpEnd(tap, field);
        tap->caseMode = tap->caseMode == MTP_CASE_LOWER ? MTP_CASE_WORDS : tap->caseMode + 1;
    } else if (key == tap->digitKey) {
        mtpEnd(tap, field);
        tap->digits = tap->digits == 0 ? 1 : 0;
    } else {
        mine = key == RKEY_RIGHT && tap->key != -1 ? 1 : 0;
        mtpEnd(tap, field);
    }
    edtDraw(field);
    return mine;
}

void mtpEnd(MultiTap* tap, EditField* field) {
    if (tap->key == -1) return;
    tap->key = -1;
    edtSetMark(field, -1);
}

std::int32_t mtpGetCase(const MultiTap* tap) { return tap->caseMode; }

void mtpSetCase(MultiTap* tap, std::int32_t caseMode) {
    tap->caseMode = caseMode == MTP_CASE_UPPER || caseMode == MTP_CASE_LOWER ? caseMode : MTP_CASE_WORDS;
}

std::int32_t mtpGetDigits(const MultiTap* tap) { return tap->digits; }

const std::uint8_t* mtpGetCycle(const MultiTap* tap, std::int32_t digit, std::int32_t upper, std::int32_t* length) {
    const std::int32_t u = upper != 0 ? 1 : 0;
    *length = tap->lengths[u][digit];
    return tap->cycles[u][digit];
}

// A digit key: the next character of its open cycle, or the first of a new
// one (the open one ended), or in digit mode its digit.
static std::int32_t press(MultiTap* tap, EditField* field, std::int32_t digit) {
    if (tap->digits != 0) {
        mtpEnd(tap, field);
        const std::uint8_t code = letCodeOf(static_cast<std::uint16_t>('0' + digit));
        return letFontHas(field->font, code) && edtInsert(field, code) ? 1 : 0;
    }
    // The cycle goes on only while the field still shows its character where
    // it was typed: anything that changed the field meanwhile ends it.
    if (tap->key == digit && field->cursor > 0 && field->mark == field->cursor - 1) {
        const std::uint8_t* cycle = tap->cycles[tap->upper][digit];
        if (field->text[field->cursor - 1] == cycle[tap->step]) {
            tap->step = (tap->step + 1) % tap->lengths[tap->upper][digit];
            edtReplaceLeft(field, cycle[tap->step]);
            tap->idle = 0;
            return 1;
        }
    }
    mtpEnd(tap, field);
    const std::int32_t upper =
        tap->caseMode == MTP_CASE_UPPER || (tap->caseMode == MTP_CASE_WORDS && startsWord(field)) ? 1 : 0;
    if (tap->lengths[upper][digit] == 0 || !edtInsert(field, tap->cycles[upper][digit][0])) return 0;
    tap->key = digit;
    tap->upper = upper;
    tap->step = 0;
    tap->idle = 0;
    edtSetMark(field, field->cursor - 1);
    return 1;
}

// The cursor is at the start of the text or after a space.
static bool startsWord(const EditField* field) {
    return field->cursor == 0 || letKind(letOfCode(field->text[field->cursor - 1])) == LET_SPACE;
}

// Every key's cycle in both cases: the language's characters the font has,
// the digit, then the font's other characters of the key.
static void buildCycles(MultiTap* tap, const Font* font, const Language* language) {
    for (std::int32_t digit = 0; digit < 10; ++digit) {
        tap->lengths[0][digit] = 0;
        tap->lengths[1][digit] = 0;
        for (const char16_t* p = language->keys[digit]; *p != 0; ++p) {
            // A font of capitals alone offers its capitals in both cases.
            const std::uint8_t small = letCodeOf(static_cast<std::uint16_t>(*p));
            const std::uint8_t capital = letCodeOf(letUpper(static_cast<std::uint16_t>(*p)));
            if (letFontHas(font, small))
                addCode(tap, digit, small);
            else if (letFontHas(font, capital))
                addCode(tap, digit, capital);
        }
        const std::uint8_t code = letCodeOf(static_cast<std::uint16_t>('0' + digit));
        if (letFontHas(font, code)) addCode(tap, digit, code);
        addOthers(tap, font, language, digit);
    }
    for (std::int32_t digit = 0; digit < 10; ++digit) {
        for (std::int32_t k = 0; k < tap->lengths[0][digit]; ++k) {
            const std::uint8_t small = tap->cycles[0][digit][k];
            const std::uint8_t capital = letCodeOf(letUpper(letOfCode(small)));
            tap->cycles[1][digit][k] = letFontHas(font, capital) ? capital : small;
        }
        tap->lengths[1][digit] = tap->lengths[0][digit];
    }
}

// Appends code to digit's small-letter cycle, unless it is there or the cycle is full.
static void addCode(MultiTap* tap, std::int32_t digit, std::uint8_t code) {
    std::uint8_t* cycle = tap->cycles[0][digit];
    const std::int32_t n = tap->lengths[0][digit];
    for (std::int32_t k = 0; k < n; ++k)
        if (cycle[k] == code) return;
    if (n >= MTP_CYCLE_SIZE) return;
    cycle[n] = code;
    tap->lengths[0][digit] = static_cast<std::uint8_t>(n + 1);
}

// The font's small letters (and capitals whose small letter it lacks) that
// are not the language's but whose base letter is on digit's key; on 1
// every symbol that no key of the language has. In code order.
static void addOthers(MultiTap* tap, const Font* font, const Language* language, std::int32_t digit) {
    for (std::int32_t code = 1; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (!letFontHas(font, c)) continue;
        const std::uint16_t ch = letOfCode(c);
        const std::int32_t kind = letKind(ch);
        if (kind == LET_SYMBOL && digit == 1 && !onAnyKey(language, ch)) addCode(tap, digit, c);
        if (kind != LET_LETTER || digit == 1) continue;
        // A capital comes with its small letter, unless the font lacks that.
        const std::uint16_t small = letLower(ch);
        if (small != ch && letFontHas(font, letCodeOf(small))) continue;
        if (onAnyKey(language, small)) continue;
        const std::uint16_t base = letLower(letBase(small));
        if (base != small && onKey(language, digit, base)) addCode(tap, digit, c);
    }
}

static bool onKey(const Language* language, std::int32_t digit, std::uint16_t ch) {
    for (const char16_t* p = language->keys[digit]; *p != 0; ++p)
        if (*p == ch) return true;
    return false;
}

static bool onAnyKey(const Language* language, std::uint16_t ch) {
    for (std::int32_t digit = 0; digit < 10; ++digit)
        if (onKey(language, digit, ch)) return true;
    return false;
}
