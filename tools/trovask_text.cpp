// trovask-text - what the receiver makes of text: a broadcast string (hex or
// a file's bytes) or a UTF-8 file decoded by the library's own decoder, its
// characters and control codes listed, and the codes and fallbacks of a
// code page, line by line, as chrReadLine gives them to fntDrawString.
#include "chrprim.h"
#include "toolkit.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using toolkit::Args;
using toolkit::kFailed;
using toolkit::kUsage;
using toolkit::utf8Of;

// A broadcast string has at most a few hundred bytes; a file of text more.
constexpr std::size_t kMostBytes = 1 << 20;

// Stores the reason and gives back false, so a check can end with one return statement. Whether
// that false means a usage error or a failed run is the caller's choice: show and hexCommand turn
// it into kUsage, the file commands into kFailed.
bool fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// The digits argument is a least width, not a limit: hex(0xC8, 4) gives 00C8, while hex(0x1F600,
// 4) keeps all five digits. A 32-bit value needs eight at most, so the buffer has room for the
// widths 2 and 4 used here.
std::string hex(unsigned v, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, v);
    return text;
}

// A character as a person reads it: U+XXXX and the character itself, or
// what a control code does.
std::string described(std::int32_t c) {
    const std::string code = "U+" + hex(unsigned(c), 4);
    if (c == CHR_EMPHASIS_ON) return code + "  control: emphasis on";
    if (c == CHR_EMPHASIS_OFF) return code + "  control: emphasis off";
    // The codes with a meaning of their own are tested before the general control range. A newline
    // is 0x0A, below 0x20, and would be listed as "not drawn" if the next test came first.
    if (c == CHR_LINE_BREAK || c == '\n') return code + "  control: line break";
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return code + "  control (not drawn)";
    if (c == CHR_REPLACEMENT) return code + "  replacement: a malformed piece, or a table the decoder lacks";
    return code + "  '" + utf8Of(c) + "'";
}

// "8859-2", "latin", "utf16", "utf8" as a table; false for anything else.
bool tableNamed(const std::string& name, std::int32_t& table) {
    // The output parameter is written only on a match, so a name that is not known leaves the
    // caller's table as it was.
    const std::pair<const char*, std::int32_t> named[] = {
        {"latin", CHR_TABLE_LATIN}, {"utf16", CHR_TABLE_UTF16}, {"utf8", CHR_TABLE_UTF8}};
    for (const auto& [n, t] : named)
        if (name == n) {
            table = t;
            return true;
        }
    // The parts of ISO/IEC 8859 serve as their own table numbers, so "8859-2" yields 2. The
    // standard has no part 12, hence the gap. The comparison is exact: "8859-02" does not match.
    for (int part = 1; part <= 15; ++part)
        if (part != 12 && name == "8859-" + std::to_string(part)) {
            table = part;
            return true;
        }
    return false;
}

// Turns a table number back into words. It is also given what the decoder found in the string, not
// only what tableNamed accepts, so it needs the last line as an answer for any other value.
std::string tableName(std::int32_t table) {
    if (table >= 1 && table <= 15) return "8859-" + std::to_string(table);
    if (table == CHR_TABLE_LATIN) return "latin (ISO/IEC 6937 with the euro sign)";
    if (table == CHR_TABLE_UTF16) return "utf16 (16-bit, high byte first)";
    if (table == CHR_TABLE_UTF8) return "utf8";
    return "none the decoder has (Korean, Chinese, compressed or reserved): one replacement character";
}

std::string pageNames() {
    std::string names;
    // The library's page list ends at the first null, so the names in the error message follow the
    // library without a second list to maintain. Only the first name goes without a comma before
    // it.
    for (std::int32_t k = 0; chrPageAt(k) != nullptr; ++k) names += std::string(k ? ", " : "") + chrPageAt(k)->name;
    return names;
}

// "43 C8 54", "43c854" or "0x43 0xC8" as bytes.
bool bytesOfHex(const std::string& text, std::vector<std::uint8_t>& bytes, std::string& error) {
    // The digits are gathered first and paired afterwards, so separators may stand anywhere: "43
    // C8", "43c8" and "0x43 0xC8" all come down to the same four digits.
    std::string digits;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        if (ch == ' ' || ch == ',' || ch == ':' || ch == '\t') continue;
        // This has to come before the digit test, which would keep the 0 of the prefix and then
        // refuse the x. The extra step passes over the 0 and the loop's own step over the x.
        if (ch == '0' && k + 1 < text.size() && (text[k + 1] == 'x' || text[k + 1] == 'X')) {
            ++k;
            continue;
        }
        // The cast matters where char is signed: isxdigit is undefined for negative values, which
        // the bytes of a non-ASCII character would be.
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return fail(error, "HEX must be hexadecimal bytes (\"10 00 02 43 C8\"), not \"" + text + "\"");
        digits += ch;
    }
    // Without this check the last pair would be a lone digit and still pass as a byte: "43C" would
    // become 43 0C.
    if (digits.size() % 2 != 0)
        return fail(error, "HEX has an odd number of hexadecimal digits (" + std::to_string(digits.size()) + ")");
    // Each pair is known to be two hexadecimal digits, so stoul cannot throw and the value fits a
    // byte. Text without digits passes as an empty string of bytes.
    for (std::size_t k = 0; k < digits.size(); k += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(k, 2), nullptr, 16)));
    return true;
}

bool readFile(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& error) {
    if (!toolkit::readBytes(file, bytes, error)) return false;
    // The size is known only once the file has been read. A file of exactly 1048576 bytes still
    // passes, and the limit keeps the length well inside the 32-bit integer that show hands to the
    // decoder.
    if (bytes.size() > kMostBytes)
        return fail(error, file + " holds " + std::to_string(bytes.size()) + " bytes; at most " +
                               std::to_string(kMostBytes) + " are read");
    return true;
}

// --replacement: one ASCII character, or a code 1 ... 255 as 0xNN; '?' when absent.
bool replacementOf(const Args& args, std::uint8_t& code, std::string& error) {
    // Set before anything is checked, so a missing option leaves a usable code.
    code = '?';
    const auto text = args.value("replacement");
    if (!text) return true;
    // The bounds shut out the space, the control codes and 0x7F. A character of several UTF-8
    // bytes already fails on its size, and a single digit is taken as that character: "0" means
    // 0x30.
    if (text->size() == 1 && (*text)[0] > 0x20 && (*text)[0] < 0x7F) {
        code = static_cast<std::uint8_t>((*text)[0]);
        return true;
    }
    // Exactly two digits must follow the prefix, so "0x3F" is taken and "0x5" is refused.
    if (text->size() == 4 && (*text)[0] == '0' && ((*text)[1] == 'x' || (*text)[1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>((*text)[2])) && std::isxdigit(static_cast<unsigned char>((*text)[3]))) {
        code = static_cast<std::uint8_t>(std::stoul(text->substr(2), nullptr, 16));
        // 0x00 falls through to the error. Zero is kept out of the option because printCodes
        // passes it to chrToFont itself, to ask what is left of a character without a replacement.
        if (code != 0) return true;
    }
    return fail(error, "--replacement must be one ASCII character or a code 0x01 ... 0xFF, not \"" + *text + "\"");
}

// The codes of the page, line by line, and each character that fell back.
void printCodes(const ChrPage* page, ChrReader reader, std::uint8_t replacement) {
    // The reader comes by value, so moving it here does not touch the caller's. The page must not
    // be null, since its name is printed at once; show calls this only after finding one.
    std::vector<char> line(4096);
    int lines = 0, codes = 0, fallbacks = 0;
    std::printf("\ncodes in %s, as fntDrawString draws them:\n", page->name);
    for (;;) {
        // Remembers where the line begins, because chrReadLine moves the reader past it and the
        // second pass below has to go back.
        const std::int32_t start = reader.at;
        ChrReport report;
        const std::int32_t n = chrReadLine(&reader, page, nullptr, replacement, line.data(),
                                           static_cast<std::int32_t>(line.size()), &report);
        // Both conditions are needed: an empty line in the middle of the text has no characters
        // either, but more text follows and it must be counted. At the end of the text with
        // nothing read there is no line to print.
        if (report.characters == 0 && reader.at >= reader.length) break;
        ++lines;
        // Codes are counted apart from characters, since a fallback can spell one character with
        // several codes or leave it out.
        codes += n;
        fallbacks += report.fallbacks;
        std::printf("  line %d:", lines);
        // Without the cast a signed char holding 0xC8 would be printed as FFFFFFC8.
        for (std::int32_t k = 0; k < n; ++k) std::printf(" %02X", static_cast<unsigned char>(line[std::size_t(k)]));
        std::printf("%s\n", n == 0 ? " (empty)" : "");
        // Each character of the line again on its own, for what it fell back to.
        ChrReader again = reader;
        // The copy keeps the reader's table and text and only the position is set back, so this
        // pass decodes the same characters as chrReadLine did.
        again.at = start;
        for (std::int32_t k = 0; k < report.characters; ++k) {
            const std::int32_t c = chrRead(&again);
            char one[8];
            ChrReport r;
            // Converting a single character at a time ties the fallback count in r to that
            // character; the line's report gives only a total.
            const std::int32_t m = chrToFont(&c, 1, page, nullptr, replacement, one, sizeof one, &r);
            if (r.fallbacks == 0) continue;
            std::string shownCodes, spelt;
            for (std::int32_t j = 0; j < m; ++j) {
                shownCodes += " " + hex(static_cast<unsigned char>(one[j]), 2);
                // Each code goes back through the page to a character, so the spelling is shown as
                // it would be read. A euro sign spelt out gives the codes 45 55 52 and the text
                // EUR.
                spelt += utf8Of(chrPageCharacter(page, static_cast<std::uint8_t>(one[j])));
            }
            // The empty case is told apart first; otherwise substr(1), which drops the leading
            // space, would throw on an empty string.
            std::string how = shownCodes.empty() ? "nothing: left out" : shownCodes.substr(1) + " \"" + spelt + "\"";
            // A code equal to the replacement may also be a real fallback, for instance a letter
            // reduced to e under --replacement e. Converting again with 0 as the replacement
            // settles it: only if nothing comes back was it the replacement. This call overwrites
            // one and r, so it must stay last in the condition, after the codes have been
            // collected.
            if (m == 1 && std::uint8_t(one[0]) == replacement && chrToFont(&c, 1, page, nullptr, 0, one, sizeof one, &r) == 0)
                how = "the replacement " + shownCodes.substr(1);
            std::printf("    fallback: %s as %s\n", described(c).c_str(), how.c_str());
        }
        // A line that ended in a break goes round once more even at the end of the text, and the
        // test at the top of the loop then finds nothing and stops.
        if (reader.at >= reader.length && report.lineBreak == 0) break;
    }
    std::printf("%d line%s, %d code%s, %d fallback%s\n", lines, lines == 1 ? "" : "s", codes, codes == 1 ? "" : "s",
                fallbacks, fallbacks == 1 ? "" : "s");
}

// Prints the characters of the reader's text, then the page's codes for them.
int show(const Args& args, const std::vector<std::uint8_t>& bytes, bool broadcast, std::string& error) {
    // The options are all examined before the first line is printed, so a usage error is not
    // preceded by half a listing.
    std::int32_t table = CHR_TABLE_AS_SENT;
    const auto tableOption = args.value("table");
    if (tableOption && !tableNamed(*tableOption, table)) {
        error = "--table must be latin, 8859-1 ... 8859-15 (not 12), utf16 or utf8, not \"" + *tableOption + "\"";
        return kUsage;
    }
    // Stays null without --codepage, which is what later leaves out the list of codes.
    const ChrPage* page = nullptr;
    if (const auto name = args.value("codepage")) {
        page = chrFindPage(name->c_str());
        if (page == nullptr) {
            error = "--codepage must be one of " + pageNames() + ", not \"" + *name + "\"";
            return kUsage;
        }
    }
    std::uint8_t replacement = '?';
    // Checked even without --codepage, where the value goes unused, so a malformed one is refused
    // either way.
    if (!replacementOf(args, replacement, error)) return kUsage;
    const auto length = static_cast<std::int32_t>(bytes.size());
    ChrReader reader;
    if (broadcast) {
        chrOpenBroadcast(&reader, bytes.data(), length, table);
        std::int32_t selector = 0;
        // Asked of the bytes themselves, because with --table the reader is opened with the chosen
        // table and no longer tells what the string called for. The selector variable receives how
        // many leading bytes made that choice.
        const std::int32_t sent = chrSentTable(bytes.data(), length, &selector);
        std::string chosen = "no selector: the default table";
        // For "10 00 02 43 C8 54 31" the selector is three bytes long and the line says "the
        // selector 10 00 02"; with --table latin it goes on "(8859-2) skipped".
        if (selector > 0) {
            chosen = "the selector";
            for (std::int32_t k = 0; k < selector; ++k) chosen += " " + hex(bytes[std::size_t(k)], 2);
            if (table != CHR_TABLE_AS_SENT) chosen += " (" + tableName(sent) + ") skipped";
        }
        std::printf("%d bytes; table %s%s, %s\n", length, tableName(reader.table).c_str(),
                    table != CHR_TABLE_AS_SENT ? " as --table says" : "", chosen.c_str());
    } else {
        chrOpenUtf8(&reader, bytes.data(), length);
        std::printf("%d bytes of UTF-8\n", length);
    }
    // The listing below uses up the reader, so a copy from before the first character is kept for
    // printCodes.
    const ChrReader start = reader;
    int characters = 0, malformed = 0, controls = 0;
    // Only a negative value ends the text; a character of value 0 is listed like the others.
    for (std::int32_t c = chrRead(&reader); c >= 0; c = chrRead(&reader)) {
        ++characters;
        malformed += c == CHR_REPLACEMENT;
        // The same ranges as in described, so a newline counts as a control here although it is
        // listed as a line break.
        controls += c < 0x20 || (c >= 0x7F && c < 0xA0);
        std::printf("  %4d  %s\n", characters, described(c).c_str());
    }
    std::printf("%d character%s, %d control%s, %d replaced\n", characters, characters == 1 ? "" : "s", controls,
                controls == 1 ? "" : "s", malformed);
    if (page != nullptr) printCodes(page, start, replacement);
    return 0;
}

int hexCommand(const Args& args, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // The word at index 0 is the command itself, so the argument is at 1. Bad digits are a mistake
    // on the command line and give kUsage, unlike a file that cannot be read.
    if (!bytesOfHex(args.words()[1], bytes, error)) return kUsage;
    return show(args, bytes, true, error);
}

int bytesCommand(const Args& args, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // The bytes are taken as they are, with nothing trimmed: a newline that an editor put at the
    // end is decoded as part of the string.
    if (!readFile(args.words()[1], bytes, error)) return kFailed;
    return show(args, bytes, true, error);
}

int utf8Command(const Args& args, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readFile(args.words()[1], bytes, error)) return kFailed;
    // Passing false opens the bytes as UTF-8 from the first one on, without looking for a table
    // selector.
    return show(args, bytes, false, error);
}

// The utf8 command does not list --table, since show uses a table only for a broadcast string. The
// two broadcast commands take the same options and differ only in where the bytes come from.
const toolkit::Tool kTool = {
    "trovask-text",
    "Decodes text as the receiver does, with the library's decoder (chrprim.h):\n"
    "a broadcast string, whose first bytes choose its table, or UTF-8. Prints\n"
    "each character or control code, then with --codepage the codes of that\n"
    "page, line by line, and every character that fell back and to what.",
    {
        {"table", "NAME",
         "hex, bytes: read the string in this table whatever it says (a leading\n"
         "selector is skipped): latin, 8859-1 ... 8859-15, utf16, utf8"},
        {"codepage", "NAME", "the codes of this code page too: latin-1, 8859-2, ..., europe"},
        {"replacement", "CHAR", "with --codepage: the code of a character with no fallback (default ?;\nor 0xNN)"},
    },
    {
        {"hex HEX", {"table", "codepage", "replacement"},
         "a broadcast string given in hexadecimal: \"10 00 02 43 C8 54 31\".", hexCommand},
        {"bytes FILE", {"table", "codepage", "replacement"}, "a broadcast string, the bytes of the file.",
         bytesCommand},
        {"utf8 FILE", {"codepage", "replacement"}, "a UTF-8 file (a guide export, a channel list, settings).",
         utf8Command},
    },
    "A broadcast string's first byte chooses its table: 0x20 ... 0xFF the\n"
    "default table; 0x01 ... 0x0B ISO/IEC 8859-5 ... -15; 0x10 0x00 nn 8859-nn;\n"
    "0x11 16-bit; 0x15 UTF-8; Korean, Chinese (0x12 ... 0x14) and 0x1F are read as\n"
    "one replacement character. Malformed pieces are replaced and reading goes on.",
};

}  // namespace

// The exit status is whatever runTool makes of the command's result.
int main(int argc, char** argv) { return toolkit::runTool(kTool, argc, argv); }
