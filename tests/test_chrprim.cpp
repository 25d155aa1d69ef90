// The broadcast and UTF-8 decoder against the host's iconv: every byte of
// every single-byte table, and generated strings in every table. Where the
// C library is glibc with the table (the desk), iconv itself is asked, and
// the reference in tests/charsets/ must agree with it; elsewhere (the
// receiver's C library under qemu-mips has no conversion modules, the web
// build's is not glibc) the reference stands in for it. After a change of
// glibc, TROVASK_UPDATE_REFS=1 rewrites the reference from iconv.
// Malformed input, selectors, overrides and cut strings are a table of cases.
#include "chrprim.h"

#include "testkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <iconv.h>
#define TROVASK_HAVE_ICONV 1
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;
using Chars = std::vector<std::int32_t>;

Chars decode(const Bytes& bytes, std::int32_t table = CHR_TABLE_AS_SENT) {
    // Exactly as long as the string: a read past its end is the sanitizers' to see.
    std::vector<std::uint8_t> exact(bytes);
    Chars out(bytes.size() + 1);
    const std::int32_t n = chrDecodeBroadcast(exact.empty() ? nullptr : exact.data(),
                                              static_cast<std::int32_t>(exact.size()), table, out.data(),
                                              static_cast<std::int32_t>(out.size()), nullptr);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// A table as the tests name it, the selector that chooses it and iconv's name for it.
struct Table {
    std::string name;
    Bytes selector;
    const char* iconvName;
    bool singleByte;
};

std::vector<Table> tables() {
    std::vector<Table> t;
    for (int part : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}) {
        t.push_back({"8859-" + std::to_string(part), {0x10, 0x00, std::uint8_t(part)}, nullptr, true});
    }
    static const char* const parts[] = {"ISO-8859-1",  "ISO-8859-2",  "ISO-8859-3",  "ISO-8859-4",  "ISO-8859-5",
                                        "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",  "ISO-8859-9",  "ISO-8859-10",
                                        "ISO-8859-11", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15"};
    for (std::size_t k = 0; k < t.size(); ++k) t[k].iconvName = parts[k];
    t.push_back({"latin", {}, "ISO_6937", true});
    t.push_back({"utf16", {0x11}, "UTF-16BE", false});
    t.push_back({"utf8", {0x15}, "UTF-8", false});
    return t;
}

// What iconv makes of bytes: its characters, or nothing when it refuses
// them. available is false where this C library has no such table.
struct Iconv {
    bool available = false;
    bool ok = false;
    Chars chars;
};

Iconv iconvDecode(const char* from, const Bytes& bytes) {
    Iconv r;
#ifdef TROVASK_HAVE_ICONV
    iconv_t cd = iconv_open("UTF-32BE", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return r;
    r.available = true;
    std::vector<char> in(bytes.begin(), bytes.end()), out(bytes.size() * 8 + 16);
    char* ip = in.data();
    char* op = out.data();
    std::size_t il = in.size(), ol = out.size();
    const std::size_t done = iconv(cd, &ip, &il, &op, &ol);
    const bool flushed = iconv(cd, nullptr, nullptr, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    r.ok = done != static_cast<std::size_t>(-1) && flushed && il == 0;
    for (char* p = out.data(); p + 4 <= op; p += 4)
        r.chars.push_back(std::int32_t(std::uint8_t(p[0])) << 24 | std::int32_t(std::uint8_t(p[1])) << 16 |
                          std::int32_t(std::uint8_t(p[2])) << 8 | std::int32_t(std::uint8_t(p[3])));
#else
    (void)from;
    (void)bytes;
#endif
    return r;
}

// The reference: per single-byte table the character of every byte (-1:
// refused), and the pairs of the default table's accents that iconv takes.
struct Reference {
    std::map<std::string, std::vector<std::int32_t>> bytes;
    std::map<std::pair<int, int>, std::int32_t> pairs;
};

const std::filesystem::path kReference = testkit::sourceDir() / "tests" / "charsets" / "iconv.txt";

Reference readReference() {
    Reference ref;
    std::ifstream in(kReference);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        if (name == "pair") {
            unsigned a = 0, b = 0, c = 0;
            words >> std::hex >> a >> b >> c;
            ref.pairs[{int(a), int(b)}] = std::int32_t(c);
            continue;
        }
        std::string v;
        while (words >> v) ref.bytes[name].push_back(v == "-" ? -1 : std::int32_t(std::stoul(v, nullptr, 16)));
    }
    return ref;
}

// The reference as iconv gives it now.
Reference referenceFromIconv(bool& available) {
    Reference ref;
    available = true;
    for (const Table& t : tables()) {
        if (!t.singleByte) continue;
        for (int b = 0; b < 256; ++b) {
            const Iconv r = iconvDecode(t.iconvName, {std::uint8_t(b)});
            if (!r.available) {
                available = false;
                return ref;
            }
            ref.bytes[t.name].push_back(r.ok && r.chars.size() == 1 ? r.chars[0] : -1);
        }
    }
    for (int a = 0xC1; a <= 0xCF; ++a)
        for (int b = 0x20; b < 0x80; ++b) {
            const Iconv r = iconvDecode("ISO_6937", {std::uint8_t(a), std::uint8_t(b)});
            if (r.ok && r.chars.size() == 1) ref.pairs[{a, b}] = r.chars[0];
        }
    return ref;
}

void writeReference(const Reference& ref) {
    std::ofstream out(kReference);
    out << "# What glibc's iconv(3) makes of every byte of each single-byte table (- for a byte it\n"
           "# refuses) and of every pair of an accent of ISO_6937 and a byte it takes. Written by\n"
           "# TROVASK_UPDATE_REFS=1 ctest -R ChrIconv (tests/test_chrprim.cpp), from iconv alone.\n";
    for (const auto& [name, chars] : ref.bytes) {
        out << name;
        for (std::int32_t c : chars) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
            out << ' ' << (c < 0 ? "-" : hex);
        }
        out << '\n';
    }
    for (const auto& [pair, c] : ref.pairs) {
        char line[32];
        std::snprintf(line, sizeof line, "pair %02X %02X %04X\n", unsigned(pair.first), unsigned(pair.second),
                      unsigned(c));
        out << line;
    }
}

// The reference, checked against iconv where this C library has every table.
const Reference& reference() {
    static const Reference ref = [] {
        bool available = false;
        Reference fromIconv = referenceFromIconv(available);
        if (available && std::getenv("TROVASK_UPDATE_REFS") != nullptr) writeReference(fromIconv);
        Reference stored = readReference();
        if (available) {
            EXPECT_EQ(stored.bytes, fromIconv.bytes) << kReference << " differs from iconv: TROVASK_UPDATE_REFS=1 rewrites it";
            EXPECT_EQ(stored.pairs, fromIconv.pairs) << kReference << " differs from iconv";
        }
        return stored;
    }();
    return ref;
}

// The decoder's character for what iconv refuses is the replacement; the
// euro sign of the default table is the one character iconv's table lacks.
std::int32_t expected(const std::string& table, int byte, std::int32_t iconvChar) {
    if (table == "latin" && byte == 0xA4) return 0x20AC;
    return iconvChar < 0 ? CHR_REPLACEMENT : iconvChar;
}

TEST(ChrIconv, EveryByteOfEverySingleByteTableIsIconvs) {
    const Reference& ref = reference();
    for (const Table& t : tables()) {
        if (!t.singleByte) continue;
        SCOPED_TRACE(t.name);
        ASSERT_EQ(ref.bytes.count(t.name), 1u) << kReference << " has no line for " << t.name;
        const std::vector<std::int32_t>& chars = ref.bytes.at(t.name);
        ASSERT_EQ(chars.size(), 256u);
        for (int b = 0; b < 256; ++b) {
            // The default table takes a first byte below 0x20 as a selector, and an accent waits for its letter.
            Bytes s = t.selector;
            if (t.selector.empty()) s.push_back('A');
            s.push_back(std::uint8_t(b));
            Chars want = {expected(t.name, b, chars[std::size_t(b)])};
            if (t.selector.empty()) want.insert(want.begin(), 'A');
            EXPECT_EQ(decode(s), want) << "byte " << b;
        }
    }
    // The accents: every pair iconv takes, and the accent before a space.
    for (const auto& [pair, c] : ref.pairs)
        EXPECT_EQ(decode({std::uint8_t(pair.first), std::uint8_t(pair.second)}), Chars{c})
            << std::hex << pair.first << " " << pair.second;
}

// Random strings of what each table can say: single bytes and (in the
// default table) accent pairs that iconv takes, any character of Unicode
// in the 16-bit table and UTF-8. Each is decoded as sent and compared with
// iconv, or where this C library lacks the table, with what the reference
// says its pieces are.
TEST(ChrIconv, GeneratedStringsOfEveryTableAreIconvs) {
    const Reference& ref = reference();
    std::mt19937 random(39);
    constexpr int kStrings = 10000;
    for (const Table& t : tables()) {
        SCOPED_TRACE(t.name);
        // The pieces a string is made of, each with its characters.
        std::vector<std::pair<Bytes, Chars>> pieces;
        if (t.singleByte) {
            const std::vector<std::int32_t>& chars = ref.bytes.at(t.name);
            for (int b = 0x20; b < 256; ++b)
                if (chars[std::size_t(b)] >= 0) pieces.push_back({{std::uint8_t(b)}, {chars[std::size_t(b)]}});
            if (t.name == "latin")
                for (const auto& [pair, c] : ref.pairs)
                    pieces.push_back({{std::uint8_t(pair.first), std::uint8_t(pair.second)}, {c}});
        }
        int compared = 0;
        bool withIconv = false;
        for (int s = 0; s < kStrings; ++s) {
            Bytes bytes = t.selector;
            Chars want;
            const int length = int(random() % 24);
            for (int k = 0; k < length; ++k) {
                if (t.singleByte) {
                    const auto& piece = pieces[random() % pieces.size()];
                    bytes.insert(bytes.end(), piece.first.begin(), piece.first.end());
                    want.insert(want.end(), piece.second.begin(), piece.second.end());
                    continue;
                }
                // Mostly the first planes, where text is; surrogates and the 16-bit control codes apart.
                std::int32_t c = random() % 4 == 0 ? std::int32_t(random() % 0x110000) : std::int32_t(0x20 + random() % 0x2FE0);
                if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE080 && c <= 0xE09F)) c = 'x';
                want.push_back(c);
                if (t.name == "utf16") {
                    const auto unit = [&](std::int32_t u) {
                        bytes.push_back(std::uint8_t(u >> 8));
                        bytes.push_back(std::uint8_t(u));
                    };
                    if (c < 0x10000) {
                        unit(c);
                    } else {
                        unit(0xD800 + ((c - 0x10000) >> 10));
                        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
                    }
                } else if (c < 0x80) {
                    bytes.push_back(std::uint8_t(c));
                } else if (c < 0x800) {
                    bytes.insert(bytes.end(), {std::uint8_t(0xC0 | c >> 6), std::uint8_t(0x80 | (c & 0x3F))});
                } else if (c < 0x10000) {
                    bytes.insert(bytes.end(), {std::uint8_t(0xE0 | c >> 12), std::uint8_t(0x80 | (c >> 6 & 0x3F)),
                                               std::uint8_t(0x80 | (c & 0x3F))});
                } else {
                    bytes.insert(bytes.end(), {std::uint8_t(0xF0 | c >> 18), std::uint8_t(0x80 | (c >> 12 & 0x3F)),
                                               std::uint8_t(0x80 | (c >> 6 & 0x3F)), std::uint8_t(0x80 | (c & 0x3F))});
                }
            }
            const Iconv r = iconvDecode(t.iconvName, Bytes(bytes.begin() + long(t.selector.size()), bytes.end()));
            withIconv = r.available;
            if (r.available) {
                ASSERT_TRUE(r.ok) << "iconv refuses generated string " << s;
                EXPECT_EQ(r.chars, want) << "string " << s << ": the pieces are not what iconv says";
                want = r.chars;
            }
            ASSERT_EQ(decode(bytes), want) << "string " << s;
            ++compared;
        }
        EXPECT_EQ(compared, kStrings);
        std::printf("%-9s %d strings compared with %s\n", t.name.c_str(), compared,
                    withIconv ? "iconv" : "the reference (no such table in this C library's iconv)");
    }
}

// Selectors, the override, malformed pieces and cut strings: each case the
// characters it decodes to (R: the replacement).
constexpr std::int32_t R = CHR_REPLACEMENT;

TEST(ChrDecode, SelectorsOverridesAndMalformedPieces) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t table;
        Chars chars;
    };
    const Case cases[] = {
        {"empty", {}, CHR_TABLE_AS_SENT, {}},
        {"default table, accent pair", {'C', 'a', 'f', 0xC2, 'e'}, CHR_TABLE_AS_SENT, {'C', 'a', 'f', 0xE9}},
        {"euro sign", {0xA4, '5'}, CHR_TABLE_AS_SENT, {0x20AC, '5'}},
        {"accent at the end", {'A', 0xC2}, CHR_TABLE_AS_SENT, {'A', R}},
        {"accent before a digit", {0xC2, '1'}, CHR_TABLE_AS_SENT, {R, '1'}},
        {"accent before an accent pair", {0xC2, 0xC2, 'e'}, CHR_TABLE_AS_SENT, {R, 0xE9}},
        {"accent before a letter it has no pair with", {0xC1, 'b'}, CHR_TABLE_AS_SENT, {R, 'b'}},
        {"accent with no letters", {0xC9, 'a'}, CHR_TABLE_AS_SENT, {R, 'a'}},
        {"spacing accents", {0xC2, ' ', 0xC1, ' '}, CHR_TABLE_AS_SENT, {0xB4, '`'}},
        {"a code with no character", {'x', 0xC0, 0xA6}, CHR_TABLE_AS_SENT, {'x', R, R}},
        {"control codes", {'A', 0x86, 'B', 0x87, 0x8A, 'C'}, CHR_TABLE_AS_SENT, {'A', 0x86, 'B', 0x87, 0x8A, 'C'}},
        {"short selector 0x01: 8859-5", {0x01, 0xB0}, CHR_TABLE_AS_SENT, {0x0410}},
        {"short selector 0x05: 8859-9", {0x05, 0xDD}, CHR_TABLE_AS_SENT, {0x0130}},
        {"short selector 0x0B: 8859-15", {0x0B, 0xA4}, CHR_TABLE_AS_SENT, {0x20AC}},
        {"long selector: 8859-2", {0x10, 0x00, 0x02, 'C', 0xC8}, CHR_TABLE_AS_SENT, {'C', 0x010C}},
        {"long selector: 8859-1", {0x10, 0x00, 0x01, 0xE9}, CHR_TABLE_AS_SENT, {0xE9}},
        {"8859-3 hole", {0x10, 0x00, 0x03, 0xA5, 'a'}, CHR_TABLE_AS_SENT, {R, 'a'}},
        {"cut long selector", {0x10, 0x00}, CHR_TABLE_AS_SENT, {R}},
        {"cut long selector, one byte", {0x10}, CHR_TABLE_AS_SENT, {R}},
        {"long selector of no part", {0x10, 0x00, 0x0C, 'A'}, CHR_TABLE_AS_SENT, {R}},
        {"long selector, second byte not 0", {0x10, 0x01, 0x02, 'A'}, CHR_TABLE_AS_SENT, {R}},
        {"8859-12, which does not exist", {0x08, 'A', 'B'}, CHR_TABLE_AS_SENT, {R}},
        {"Korean", {0x12, 0xB0, 0xA1, 0xB0, 0xA2}, CHR_TABLE_AS_SENT, {R}},
        {"Chinese", {0x13, 0xB0, 0xA1}, CHR_TABLE_AS_SENT, {R}},
        {"Big5", {0x14, 0xA4, 0x40}, CHR_TABLE_AS_SENT, {R}},
        {"described elsewhere", {0x1F, 0x01, 0x02}, CHR_TABLE_AS_SENT, {R}},
        {"reserved selector", {0x0C, 'A'}, CHR_TABLE_AS_SENT, {R}},
        {"reserved selector 0x00", {0x00, 'A'}, CHR_TABLE_AS_SENT, {R}},
        {"override: 8859-9 labelled, 8859-2 sent", {0x05, 0xDD}, 2, {0xDD}},
        {"override: no selector, 8859-1 sent", {0xC7, 'a'}, 1, {0xC7, 'a'}},
        {"override: a reserved selector skipped", {0x0C, 0xE9}, 1, {0xE9}},
        {"override: Korean labelled, read as UTF-8", {0x12, 0xC3, 0xA9}, CHR_TABLE_UTF8, {0xE9}},
        {"16-bit", {0x11, 0x01, 0x0C, 0x00, 'T'}, CHR_TABLE_AS_SENT, {0x010C, 'T'}},
        {"16-bit control codes", {0x11, 0xE0, 0x86, 0x00, 'A', 0xE0, 0x87, 0xE0, 0x8A}, CHR_TABLE_AS_SENT,
         {0x86, 'A', 0x87, 0x8A}},
        {"16-bit pair", {0x11, 0xD8, 0x3D, 0xDE, 0x00}, CHR_TABLE_AS_SENT, {0x1F600}},
        {"16-bit lone high surrogate", {0x11, 0xD8, 0x3D, 0x00, 'A'}, CHR_TABLE_AS_SENT, {R, 'A'}},
        {"16-bit lone low surrogate", {0x11, 0xDE, 0x00, 0x00, 'A'}, CHR_TABLE_AS_SENT, {R, 'A'}},
        {"16-bit high surrogate at the end", {0x11, 0x00, 'A', 0xD8, 0x3D}, CHR_TABLE_AS_SENT, {'A', R}},
        {"16-bit odd last byte", {0x11, 0x00, 'A', 0x42}, CHR_TABLE_AS_SENT, {'A', R}},
        {"UTF-8", {0x15, 0xC5, 0x81, 0xC3, 0xB3, 'd', 0xC5, 0xBA}, CHR_TABLE_AS_SENT, {0x0141, 0xF3, 'd', 0x017A}},
        {"UTF-8 four bytes", {0x15, 0xF0, 0x9F, 0x98, 0x80}, CHR_TABLE_AS_SENT, {0x1F600}},
        {"UTF-8 overlong two bytes", {0x15, 0xC0, 0x80, 'a'}, CHR_TABLE_AS_SENT, {R, R, 'a'}},
        {"UTF-8 overlong three bytes", {0x15, 0xE0, 0x80, 0x80}, CHR_TABLE_AS_SENT, {R, R, R}},
        {"UTF-8 surrogate", {0x15, 0xED, 0xA0, 0x80}, CHR_TABLE_AS_SENT, {R, R, R}},
        {"UTF-8 beyond U+10FFFF", {0x15, 0xF4, 0x90, 0x80, 0x80}, CHR_TABLE_AS_SENT, {R, R, R, R}},
        {"UTF-8 cut sequence", {0x15, 0xE2, 0x82, 'A'}, CHR_TABLE_AS_SENT, {R, 'A'}},
        {"UTF-8 cut at the end", {0x15, 'A', 0xF0, 0x9F, 0x98}, CHR_TABLE_AS_SENT, {'A', R}},
        {"UTF-8 stray continuation bytes", {0x15, 0x80, 0xBF, 'a'}, CHR_TABLE_AS_SENT, {R, R, 'a'}},
        {"UTF-8 bytes that never start anything", {0x15, 0xF5, 0xFF, 0xC1, 0xBF}, CHR_TABLE_AS_SENT, {R, R, R, R}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes, c.table), c.chars) << c.what;
}

// The length given is the end: what lies after it changes nothing.
TEST(ChrDecode, NothingIsReadPastTheLength) {
    struct Case {
        Bytes bytes;
        std::int32_t length;
        Chars chars;
    };
    const Case cases[] = {
        {{0xC2, 'e'}, 1, {R}},
        {{0x10, 0x00, 0x02, 0xC8}, 2, {R}},
        {{0x10, 0x00, 0x02, 0xC8}, 3, {}},
        {{0x15, 0xC3, 0xA9}, 2, {R}},
        {{0x11, 0xD8, 0x3D, 0xDE, 0x00}, 4, {R, R}},  // a lone high surrogate, then an odd byte
        {{0x11, 0x00, 'A'}, 2, {R}},
    };
    for (const Case& c : cases) {
        Chars out(8, -7);
        const std::int32_t n = chrDecodeBroadcast(c.bytes.data(), c.length, CHR_TABLE_AS_SENT, out.data(), 8, nullptr);
        EXPECT_EQ(Chars(out.begin(), out.begin() + n), c.chars) << "length " << c.length;
    }
}

// At most size characters are written, and the report counts them and the replacements.
TEST(ChrDecode, OutputIsCutToItsSizeAndReported) {
    const Bytes text = {'A', 0xC0, 'B', 'C', 'D'};
    Chars out(6, -7);
    ChrReport report;
    EXPECT_EQ(chrDecodeBroadcast(text.data(), 5, CHR_TABLE_AS_SENT, out.data(), 3, &report), 3);
    EXPECT_EQ(out, (Chars{'A', R, 'B', -7, -7, -7}));
    EXPECT_EQ(report.characters, 3);
    EXPECT_EQ(report.replacements, 1);
    EXPECT_EQ(chrDecodeBroadcast(text.data(), 5, CHR_TABLE_AS_SENT, out.data(), 0, nullptr), 0);
    const std::uint8_t utf8[] = {0xC3, 0xA9, 0xFF};
    EXPECT_EQ(chrDecodeUtf8(utf8, 3, out.data(), 6, &report), 2);
    EXPECT_EQ(out[0], 0xE9);
    EXPECT_EQ(report.replacements, 1);
    // A reader goes on where it stopped.
    ChrReader reader;
    chrOpenBroadcast(&reader, text.data(), 5, CHR_TABLE_AS_SENT);
    EXPECT_EQ(chrRead(&reader), 'A');
    EXPECT_EQ(chrRead(&reader), R);
    EXPECT_EQ(reader.at, 2);
    std::int32_t selector = -1;
    const std::uint8_t long8859[] = {0x10, 0x00, 0x0F, 'x'};
    EXPECT_EQ(chrSentTable(long8859, 4, &selector), 15);
    EXPECT_EQ(selector, 3);
    EXPECT_EQ(chrSentTable(text.data(), 5, &selector), CHR_TABLE_LATIN);
    EXPECT_EQ(selector, 0);
}

}  // namespace
