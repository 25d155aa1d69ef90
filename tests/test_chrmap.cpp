// Code pages and characters turned into their codes: every page's table
// against its look-up, the project's page against the letters of Europe's
// broadcast languages, the fallback chain step by step, lines, controls
// and buffers cut to their size.
#include "chrprim.h"

#include "fntprim.h"
#include "fontkit.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using Chars = std::vector<std::int32_t>;

// UTF-8 text as characters, by the library's own decoder.
Chars chars(const std::string& text) {
    Chars out(text.size() + 1);
    const std::int32_t n = chrDecodeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         static_cast<std::int32_t>(text.size()), out.data(),
                                         static_cast<std::int32_t>(out.size()), nullptr);
    out.resize(std::size_t(n));
    return out;
}

const ChrPage* page(const char* name) {
    const ChrPage* p = chrFindPage(name);
    EXPECT_NE(p, nullptr) << name;
    return p;
}

// The codes of text in the page, as a string of them, and the report.
std::string codes(const char* pageName, const std::string& text, std::uint8_t replacement = '?',
                  ChrReport* report = nullptr, Font* font = nullptr, std::int32_t size = 64) {
    const Chars c = chars(text);
    std::string out(std::size_t(size > 0 ? size : 1), '\x7F');
    const std::int32_t n = chrToFont(c.data(), static_cast<std::int32_t>(c.size()), page(pageName), font,
                                     replacement, out.data(), size, report);
    if (size <= 0) return out;
    EXPECT_EQ(out[std::size_t(n)], '\0');
    return out.substr(0, std::size_t(n));
}

// The characters of the page's codes of a string, back as UTF-8.
std::string shown(const char* pageName, const std::string& codes) {
    std::string utf8;
    for (char ch : codes) {
        const std::int32_t c = chrPageCharacter(page(pageName), static_cast<std::uint8_t>(ch));
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
        } else {
            utf8 += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
        }
    }
    return utf8;
}

TEST(ChrPages, EveryCodeOfEveryPageIsFoundFromItsCharacter) {
    std::set<std::string> names;
    for (std::int32_t k = 0; chrPageAt(k) != nullptr; ++k) {
        const ChrPage* p = chrPageAt(k);
        SCOPED_TRACE(p->name);
        EXPECT_EQ(chrFindPage(p->name), p);
        names.insert(p->name);
        std::set<std::int32_t> seen;
        for (int code = 0; code < 256; ++code) {
            const std::int32_t c = chrPageCharacter(p, std::uint8_t(code));
            if (code >= 0x20 && code < 0x7F) {
                EXPECT_EQ(c, code) << "ASCII is its own code";
            }
            if (c == 0) continue;
            EXPECT_TRUE(seen.insert(c).second) << "U+" << std::hex << c << " twice";
            EXPECT_EQ(chrPageCode(p, c), code) << std::hex << c;
            EXPECT_NE(c, 0xA0) << "no page holds the no-break space";
            EXPECT_NE(c, 0xAD) << "no page holds the soft hyphen";
        }
        EXPECT_EQ(chrPageCharacter(p, 0), 0);
        EXPECT_EQ(chrPageCode(p, 0x0A), -1);
        EXPECT_EQ(chrPageCode(p, 0x86), -1);
        EXPECT_EQ(chrPageCode(p, 0x10FFFF), -1);
    }
    EXPECT_EQ(names, (std::set<std::string>{"latin-1", "8859-2", "8859-3", "8859-4", "8859-5", "8859-7", "8859-9",
                                            "8859-10", "8859-13", "8859-14", "8859-15", "europe"}));
    EXPECT_EQ(chrFindPage("8859-12"), nullptr);
    EXPECT_EQ(chrFindPage("europ"), nullptr);
    // The fonts of today: code n is U+00nn.
    for (int code = 0xA1; code < 256; ++code)
        if (code != 0xAD) {
            EXPECT_EQ(chrPageCharacter(page("latin-1"), std::uint8_t(code)), code);
        }
    EXPECT_EQ(chrPageCharacter(page("latin-1"), 0x85), 0);
}

// What each language writes beyond ASCII, as its broadcasters send it, and
// what of it the project's page leaves to the fallbacks.
TEST(ChrPages, EuropeHoldsTheLettersOfEuropesBroadcastLanguages) {
    struct Language {
        const char* name;
        const char* letters;
        const char* leftOut;
    };
    const Language languages[] = {
        {"Albanian", "ÇçËë", ""},
        {"Catalan", "ÀàÇçÈèÉéÍíÏïÒòÓóÚúÜü", ""},
        {"Croatian, Bosnian, Serbian", "ČčĆćĐđŠšŽž", ""},
        {"Czech", "ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽž", ""},
        {"Danish, Norwegian", "ÆæØøÅå", ""},
        {"Dutch", "ÉéËëÏïÓóÖöÜü", ""},
        {"Estonian", "ŠšŽžÕõÄäÖöÜü", ""},
        {"Faroese, Icelandic", "ÁáÐðÍíÓóÚúÝýÞþÆæÖö", ""},
        {"Finnish, Swedish", "ÄäÖöÅå", ""},
        {"French", "ÀàÂâÆæÇçÈèÉéÊêËëÎîÏïÔôŒœÙùÛûÜüŸÿ«»", "Ÿ"},
        {"German", "ÄäÖöÜüß", ""},
        {"Hungarian", "ÁáÉéÍíÓóÖöŐőÚúÜüŰű", ""},
        {"Irish", "ÁáÉéÍíÓóÚú", ""},
        {"Italian", "ÀàÈèÉéÌìÍíÎîÒòÓóÙùÚú", ""},
        {"Latvian", "ĀāČčĒēĢģĪīĶķĻļŅņŠšŪūŽž", ""},
        {"Lithuanian", "ĄąČčĘęĖėĮįŠšŲųŪūŽž", ""},
        {"Luxembourgish", "ÄäÂâËëÉéÈèÊê", ""},
        {"Maltese", "ĊċĠġĦħŻżÀàÈèÌìÒòÙù", ""},
        {"Polish", "ĄąĆćĘęŁłŃńÓóŚśŹźŻż", ""},
        {"Portuguese", "ÀàÁáÂâÃãÇçÉéÊêÍíÓóÔôÕõÚú", ""},
        {"Romanian", "ĂăÂâÎîȘșȚț", ""},
        {"Northern Sami", "ÁáČčĐđŊŋŠšŦŧŽž", "ŊŋŦŧ"},
        {"Slovak", "ÁáÄäČčĎďÉéÍíĹĺĽľŇňÓóÔôŔŕŠšŤťÚúÝýŽž", "Ŕŕ"},
        {"Slovenian", "ČčŠšŽž", ""},
        {"Spanish, Galician", "ÁáÉéÍíÑñÓóÚúÜü¡¿", ""},
        {"Turkish", "ÇçĞğİıÖöŞşÜü", ""},
        {"Welsh", "ÂâÊêÎîÔôÛûŴŵŶŷÀàÁáÈèÉéÏïẀẁẂẃẄẅỲỳ", "ẀẁẂẃẄẅỲỳ"},
    };
    for (const Language& l : languages) {
        const Chars leftOut = chars(l.leftOut);
        for (std::int32_t c : chars(l.letters)) {
            const bool out = std::find(leftOut.begin(), leftOut.end(), c) != leftOut.end();
            EXPECT_EQ(chrPageCode(page("europe"), c) >= 0, !out) << l.name << ": U+" << std::hex << c;
        }
    }
    // 152 letters and 7 signs beyond ASCII, on every code but 0 and the line feed.
    int letters = 0, signs = 0;
    for (int code = 1; code < 256; ++code) {
        const std::int32_t c = chrPageCharacter(page("europe"), std::uint8_t(code));
        if (code == 0x0A) {
            EXPECT_EQ(c, 0);
            continue;
        }
        EXPECT_NE(c, 0) << "code " << code;
        if (c < 0x80) continue;
        const std::set<std::int32_t> kSigns = {0xA1, 0xA3, 0x20AC, 0xAB, 0xB0, 0xBB, 0xBF};
        ++(kSigns.count(c) != 0 ? signs : letters);
    }
    EXPECT_EQ(letters, 152);
    EXPECT_EQ(signs, 7);
    // Latin-1's letters keep their codes.
    for (int code = 0xC0; code < 256; ++code)
        if (code != 0xD7 && code != 0xF7) {
            EXPECT_EQ(chrPageCharacter(page("europe"), std::uint8_t(code)), code);
        }
}

// The chain, step by step: the character itself, the same letter in the
// other form, the letter without its accents, its spelling, the replacement.
TEST(ChrMap, EachCharacterTakesTheFirstFallbackThePageHas) {
    struct Case {
        const char* page;
        const char* text;
        std::uint8_t replacement;
        const char* shows;  // the characters of the codes written, in the page
        std::int32_t fallbacks;
    };
    const Case cases[] = {
        {"8859-2", "Łódź", '?', "Łódź", 0},
        {"latin-1", "Łódź", '?', "Lódz", 2},
        {"europe", "Łódź Straße ČT1 Ţară", '?', "Łódź Straße ČT1 Țară", 1},
        {"8859-2", "Și Ţ", '?', "Şi Ţ", 1},
        {"8859-15", "Ţară", '?', "Tara", 2},
        {"latin-1", "Đuro", '?', "Ðuro", 1},
        {"8859-5", "Ёлка Straße", '?', "Ёлка Strasse", 1},
        {"latin-1", "Ёлка", '?', "????", 4},
        {"latin-1", "Ёлка", 0, "", 4},
        {"8859-7", "ΕΡΤ1 Άλφα ά", '?', "ΕΡΤ1 Άλφα ά", 0},
        {"8859-5", "Άλφα", '?', "????", 4},
        {"8859-2", "5 €", '?', "5 EUR", 1},
        {"8859-15", "5 €", '?', "5 €", 0},
        {"europe", "Œuvre æ Þór", '?', "Œuvre æ Þór", 0},
        {"8859-2", "Œuvre æ Þór", '?', "OEuvre ae THór", 3},
        {"latin-1", "„Quote“ – ‘a’ — b…", '?', "\"Quote\" - 'a' - b...", 7},
        {"latin-1", "no\u00A0break soft\u00ADhyphen \u200Bzero", '?', "no break softhyphen zero", 3},
        {"europe", "¿Qué? ¡Sí! «citation»", '?', "¿Qué? ¡Sí! «citation»", 0},
        {"8859-5", "¿Qué? «x»", '?', "?Que? \"x\"", 4},
        {"latin-1", "Ǘ ẁ", '?', "U w", 2},
        {"europe", "Ẁales", '?', "Wales", 1},
        {"latin-1", "\U0001F600!", '?', "?!", 1},
    };
    for (const Case& c : cases) {
        ChrReport report;
        const std::string written = codes(c.page, c.text, c.replacement, &report);
        EXPECT_EQ(shown(c.page, written), c.shows) << c.page << ": " << c.text;
        EXPECT_EQ(report.fallbacks, c.fallbacks) << c.page << ": " << c.text;
        EXPECT_EQ(report.written, std::int32_t(written.size()));
        EXPECT_EQ(written.find('\0'), std::string::npos);
    }
    // The replacement is the application's: any code, written as it is.
    EXPECT_EQ(codes("latin-1", "Ж", 0xB0), "\xB0");
}

// With a font, a code the font has no glyph for counts as missing too.
using ChrFontTest = testkit::SimTest;

TEST_F(ChrFontTest, ACodeWithoutAGlyphInTheFontFallsBack) {
    Image* picture = fontkit::picture("#.#.#.#");
    Font* font = fntConvertImage2Font(picture, "ACE\xC9");
    ASSERT_NE(font, nullptr);
    ChrReport report;
    EXPECT_EQ(codes("latin-1", "ÁCÉ E€", '*', &report, font), "AC\xC9 E*");
    EXPECT_EQ(report.fallbacks, 2);
    // "EUR" needs U and R: the euro falls back to the replacement.
    EXPECT_EQ(codes("latin-1", "€", 0, &report, font), "");
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

// Control characters are left out and counted; a line break ends the line,
// and the next call reads the next one.
TEST(ChrMap, LinesAndControls) {
    const std::uint8_t text[] = {'A', 0x86, 'B', 0x87, 0xC2, 'e', 0x8A, 'N', 'e', 'x', 't', '\r', '\n', 'z'};
    ChrReader reader;
    chrOpenBroadcast(&reader, text, sizeof text, CHR_TABLE_AS_SENT);
    char line[16];
    ChrReport report;
    EXPECT_EQ(chrReadLine(&reader, page("latin-1"), nullptr, '?', line, sizeof line, &report), 3);
    EXPECT_STREQ(line, "AB\xE9");
    EXPECT_EQ(report.controls, 2);
    EXPECT_EQ(report.lineBreak, 1);
    EXPECT_EQ(report.characters, 6);
    EXPECT_EQ(chrReadLine(&reader, page("latin-1"), nullptr, '?', line, sizeof line, &report), 4);
    EXPECT_STREQ(line, "Next");
    EXPECT_EQ(report.controls, 1);
    EXPECT_EQ(report.lineBreak, 1);
    EXPECT_EQ(chrReadLine(&reader, page("latin-1"), nullptr, '?', line, sizeof line, &report), 1);
    EXPECT_STREQ(line, "z");
    EXPECT_EQ(report.lineBreak, 0);
    EXPECT_EQ(chrReadLine(&reader, page("latin-1"), nullptr, '?', line, sizeof line, &report), 0);
    EXPECT_STREQ(line, "");
}

// The buffer's size is the caller's: codes and terminator stay inside it, a
// spelling is written whole or not at all, and the reader is left at the
// first character not written.
TEST(ChrMap, OutputStaysInsideItsBuffer) {
    const std::string abcde = "ABCDE";
    EXPECT_EQ(codes("latin-1", abcde, '?', nullptr, nullptr, 4), "ABC");
    EXPECT_EQ(codes("latin-1", abcde, '?', nullptr, nullptr, 1), "");
    EXPECT_EQ(codes("8859-5", "Aß", '?', nullptr, nullptr, 3), "A");
    EXPECT_EQ(codes("8859-5", "Aß", '?', nullptr, nullptr, 4), "Ass");
    char guard[4] = {'x', 'x', 'x', 'x'};
    const Chars a = chars("A");
    EXPECT_EQ(chrToFont(a.data(), 1, page("latin-1"), nullptr, '?', guard, 0, nullptr), 0);
    EXPECT_EQ(guard[0], 'x');
    const std::uint8_t text[] = {0x15, 'a', 0xC3, 0x9F, 'b'};
    ChrReader reader;
    chrOpenBroadcast(&reader, text, sizeof text, CHR_TABLE_AS_SENT);
    char two[3] = {'x', 'x', 'x'};
    EXPECT_EQ(chrReadLine(&reader, page("8859-5"), nullptr, '?', two, 3, nullptr), 1);
    EXPECT_STREQ(two, "a");
    EXPECT_EQ(reader.at, 2);
    char rest[8];
    EXPECT_EQ(chrReadLine(&reader, page("8859-5"), nullptr, '?', rest, sizeof rest, nullptr), 3);
    EXPECT_STREQ(rest, "ssb");
}

// Text entry puts an accented letter after its base: each code's base letter in the page.
TEST(ChrPages, BaseLettersOfCodes) {
    struct Case {
        const char* page;
        const char* letter;
        const char* base;
    };
    const Case cases[] = {
        {"europe", "Č", "C"}, {"europe", "ą", "a"}, {"europe", "Ø", "O"}, {"europe", "ß", "ß"},
        {"europe", "İ", "I"}, {"europe", "ı", "i"}, {"8859-5", "Ё", "Е"}, {"8859-5", "Ї", "І"},
        {"8859-7", "ά", "α"}, {"8859-7", "ΐ", "ι"}, {"latin-1", "ÿ", "y"}, {"8859-2", "ł", "l"},
    };
    for (const Case& c : cases) {
        const std::int32_t code = chrPageCode(page(c.page), chars(c.letter)[0]);
        ASSERT_GE(code, 0) << c.letter;
        EXPECT_EQ(chrPageBase(page(c.page), std::uint8_t(code)), chrPageCode(page(c.page), chars(c.base)[0]))
            << c.page << " " << c.letter;
    }
    EXPECT_EQ(chrBaseLetter(0x01FE), 'O');  // Ǿ: a stroke and an accent
    EXPECT_EQ(chrBaseLetter('q'), 'q');
    EXPECT_EQ(chrSameLetter(0x015E), 0x0218);
    EXPECT_EQ(chrSameLetter('S'), 0);
    EXPECT_STREQ(chrSpelling(0xDF), "ss");
    EXPECT_EQ(chrSpelling('s'), nullptr);
}

// A page's character set: its codes in order, without the space, for
// fntConvertImage2Font; cut to its buffer.
TEST(ChrPages, CharacterSetsOfPages) {
    char set[256];
    EXPECT_EQ(chrPageCharset(page("europe"), set, sizeof set), 253);
    EXPECT_EQ(std::string(set).find(' '), std::string::npos);
    EXPECT_EQ(std::string(set).find('\n'), std::string::npos);
    EXPECT_EQ(set[0], '\x01');
    EXPECT_EQ(static_cast<std::uint8_t>(set[252]), 0xFF);
    // 94 ASCII characters and Latin-1's 95 but the soft hyphen and no-break space.
    EXPECT_EQ(chrPageCharset(page("latin-1"), set, sizeof set), 94 + 94);
    EXPECT_EQ(chrPageCharset(page("latin-1"), set, 4), 3);
    EXPECT_STREQ(set, "!\"#");
}

}  // namespace
