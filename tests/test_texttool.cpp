// trovask-text, run as a person runs it: broadcast strings in hex and in a
// file and a UTF-8 file decoded, their control codes named, a code page's
// codes and fallbacks listed line by line; bad input refused in one line.
#include "tooltest.h"

#include <string>
#include <vector>

namespace {

using namespace tooltest;

#ifdef TROVASK_TEXT_TOOL
// Each case hands one argument list to run() and then looks for its expected strings in the
// captured output. Both input files are written first, because the table holds only their paths.
TEST_F(ToolTest, TextToolDecodesAndMapsAsTheReceiverDoes) {
    // After the three selector bytes come C, U+010C, T and 1, with 86 and 87 around the 1. Those
    // two are reported as controls and yield no code, so nine bytes give four codes in europe.
    dir.write("name.bin", {0x10, 0x00, 0x02, 'C', 0xC8, 'T', 0x86, '1', 0x87});
    // C3 9F is one character with the single code DF, while E2 82 AC falls back to the three codes
    // 45 55 52. The lone FF is not valid UTF-8, so it becomes U+FFFD and then 3F. Each line ends
    // up with six codes, twelve in all.
    dir.write("guide.txt", {'S', 't', 'r', 'a', 0xC3, 0x9F, 'e', '\n', 0xE2, 0x82, 0xAC, ' ', '5', 0xFF});
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> says;  // in this order in the output
    };
    const Case cases[] = {
        {{"hex", "10 00 02 43 C8 54 31"},
         {"7 bytes; table 8859-2, the selector 10 00 02", "U+010C  '\xC4\x8C'", "4 characters, 0 controls, 0 replaced"}},
        {{"bytes", path("name.bin"), "--codepage", "europe"},
         {"U+0086  control: emphasis on", "U+0087  control: emphasis off", "codes in europe",
          "line 1: 43 0C 54 31\n", "1 line, 4 codes, 0 fallbacks"}},
        {{"utf8", path("guide.txt"), "--codepage", "8859-2"},
         {"U+00DF  '\xC3\x9F'", "U+FFFD  replacement", "line 1: 53 74 72 61 DF 65\n", "line 2: 45 55 52 20 35 3F\n",
          "fallback: U+20AC  '\xE2\x82\xAC' as 45 55 52 \"EUR\"", "fallback: U+FFFD", "as the replacement 3F",
          "2 lines, 12 codes, 2 fallbacks"}},
        {{"hex", "05DD", "--table", "8859-2", "--codepage", "latin-1", "--replacement", "#"},
         {"table 8859-2 as --table says, the selector 05 (8859-9) skipped", "U+00DD", "line 1: DD\n"}},
        {{"hex", "0x12 0xB0 0xA1"}, {"table none the decoder has", "1 character, 0 controls, 1 replaced"}},
        {{"hex", "11 d8 3d de 00 e0 8a 00 41", "--codepage", "latin-1", "--replacement", "0x2A"},
         {"U+1F600", "U+008A  control: line break", "line 1: 2A\n", "line 2: 41\n"}},
        {{"hex", ""}, {"0 bytes", "0 characters"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome o = run(TROVASK_TEXT_TOOL, c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        std::size_t at = 0;
        for (const std::string& s : c.says) {
            const std::size_t found = o.out.find(s, at);
            EXPECT_NE(found, std::string::npos) << "no \"" << s << "\" after offset " << at << " in:\n" << o.out;
            // The search resumes behind the match, so order counts while other text may stand
            // between. After a miss the offset stays, and the remaining strings are still checked.
            if (found != std::string::npos) at = found + s.size();
        }
    }
}

TEST_F(ToolTest, TextToolRefusesBadInputInOneLine) {
    struct Case {
        std::vector<std::string> args;
        // 2 goes with arguments the tool rejects, 1 with a path it cannot read as a file, whether
        // absent or a directory.
        int status;
        std::string says;
    };
    const Case cases[] = {
        {{"hex", "10 0G"}, 2, "HEX must be hexadecimal bytes"},
        {{"hex", "100"}, 2, "odd number of hexadecimal digits (3)"},
        {{"hex", "41", "--table", "8859-12"}, 2, "--table must be latin, 8859-1 ... 8859-15 (not 12), utf16 or utf8"},
        {{"hex", "41", "--codepage", "klingon"}, 2, "--codepage must be one of latin-1, 8859-2,"},
        {{"hex", "41", "--codepage", "europe", "--replacement", "ab"}, 2, "--replacement must be one ASCII character"},
        {{"hex", "41", "--replacement", "0x00"}, 2, "--replacement must be"},
        {{"utf8", path("missing.txt")}, 1, "missing.txt"},
        {{"utf8", path("x.txt"), "--table", "latin"}, 2, "option --table does not belong to utf8"},
        {{"bytes", path(".")}, 1, ""},
        {{"decode", "41"}, 2, "decode"},
    };
    // The file has to exist, so that the --table case can only fail over its option.
    dir.write("x.txt", {'x'});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome o = run(TROVASK_TEXT_TOOL, c.args);
        EXPECT_TRUE(failsWithOneLine(o, "trovask-text"));
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}
#endif

}  // namespace
