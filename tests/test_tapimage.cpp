// A receiver's application image as the linker left it: the header record
// byte for byte, and the start table against the symbol addresses of the
// linked ELF file (its nm listing). The image and what its record must say
// come from the environment, so the same checks serve every application:
//   TROVASK_TAP_FILE, TROVASK_TAP_SYMBOLS   NAME.tap and NAME.syms
//   TROVASK_TAP_ID                          the application ID, as 0x80000105
//   TROVASK_TAP_PROGRAM, TROVASK_TAP_AUTHOR, TROVASK_TAP_DESCRIPTION
#include "tapimage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An unset variable gives an empty string, since a std::string must not be built from a null
// pointer. SetUp then reports the empty values as failures.
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A file that cannot be opened gives no bytes, which SetUp's size check catches. Stream buffer
// iterators keep the whitespace bytes that formatted reading would skip.
Bytes readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// "20000acc T TAP_Main" lines -> name to address.
std::map<std::string, std::uint32_t> readSymbols(const std::string& path) {
    std::map<std::string, std::uint32_t> symbols;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string address, type, name;
        // Lines with fewer than three fields are skipped, such as those of undefined symbols, for
        // which nm prints no address. A name listed twice keeps its last address.
        if (in >> address >> type >> name) symbols[name] = static_cast<std::uint32_t>(std::stoul(address, nullptr, 16));
    }
    return symbols;
}

// Words are big-endian: the bytes 80 00 01 05 read as 0x80000105. They are widened before the
// shift so that a first byte of 0x80 or more does not run into the sign bit of an int. The caller
// keeps offset + 3 inside the image.
std::uint32_t wordAt(const Bytes& image, std::size_t offset) {
    return std::uint32_t{image[offset]} << 24 | std::uint32_t{image[offset + 1]} << 16 |
           std::uint32_t{image[offset + 2]} << 8 | image[offset + 3];
}

std::uint32_t startWord(const Bytes& image, std::uint32_t word) {
    return wordAt(image, TAP_START_TABLE_OFFSET + 4 * word);
}

// The text of a member up to its first zero byte; every byte after it must be zero.
::testing::AssertionResult isZeroPadded(const Bytes& image, std::size_t offset, std::size_t size, std::string& text) {
    std::size_t i = 0;
    // The text is handed back on failure too, so a caller can still compare and print it. A member
    // filled to its last byte has no padding left to check and passes.
    text.clear();
    while (i < size && image[offset + i] != 0) text.push_back(static_cast<char>(image[offset + i++]));
    for (; i < size; ++i)
        if (image[offset + i] != 0)
            return ::testing::AssertionFailure() << "byte " << offset + i << " is " << int(image[offset + i]) << ", not padding";
    return ::testing::AssertionSuccess();
}

class TapImage : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string file = fromEnvironment("TROVASK_TAP_FILE"), syms = fromEnvironment("TROVASK_TAP_SYMBOLS");
        image = readFile(file);
        symbols = readSymbols(syms);
        // A fatal failure in SetUp keeps the test body from running, so the tests can read any
        // offset below TAP_HEADER_SIZE without checking the size again.
        ASSERT_GE(image.size(), TAP_HEADER_SIZE) << "TROVASK_TAP_FILE " << file;
        ASSERT_FALSE(symbols.empty()) << "TROVASK_TAP_SYMBOLS " << syms;
        for (const char* name : {"TROVASK_TAP_ID", "TROVASK_TAP_PROGRAM", "TROVASK_TAP_AUTHOR", "TROVASK_TAP_DESCRIPTION"})
            ASSERT_FALSE(fromEnvironment(name).empty()) << name << " is not set";
    }
    // An unknown name records a failure and yields 0 instead of ending the test, so the remaining
    // symbols are still compared.
    std::uint32_t symbol(const std::string& name) {
        const auto it = symbols.find(name);
        EXPECT_NE(it, symbols.end()) << name << " is not in the image";
        return it == symbols.end() ? 0 : it->second;
    }
    Bytes image;
    std::map<std::string, std::uint32_t> symbols;
};

// The checks cover bytes 0 to 511 without a gap: magic up to 11, the ID at 32 to 35, texts at 64
// to 383, and zeros in the reserved ranges between and after them.
TEST_F(TapImage, HeaderBytesBeforeTheStartTableAreExact) {
    const Bytes magic = {'T', 'F', 'A', 'P', 'M', 'I', 'P', 'S', 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), magic);
    const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(fromEnvironment("TROVASK_TAP_ID"), nullptr, 16));
    EXPECT_EQ(wordAt(image, 32), id) << "application ID";
    // The ranges are half open, so {12, 32} stops just before the application ID.
    for (auto [from, to] : {std::pair{12, 32}, std::pair{36, 64}, std::pair{384, 512}}) {
        for (int i = from; i < to; ++i) EXPECT_EQ(image[i], 0) << "reserved byte " << i;
    }

    struct Text {
        const char* member;
        std::size_t offset, size;
        std::string expected;  // empty: any printable text (the date)
    };
    // The members adjoin: each offset is the previous offset plus its size, and 320 + 64 = 384 is
    // where the last reserved range begins.
    const Text texts[] = {
        {"__tap_program_name__", 64, 64, fromEnvironment("TROVASK_TAP_PROGRAM")},
        {"__tap_author_name__", 128, 64, fromEnvironment("TROVASK_TAP_AUTHOR")},
        {"__tap_description__", 192, 128, fromEnvironment("TROVASK_TAP_DESCRIPTION")},
        {"__tap_etc_str__", 320, 64, ""},
    };
    for (const Text& t : texts) {
        std::string text;
        EXPECT_TRUE(isZeroPadded(image, t.offset, t.size, text)) << t.member;
        if (!t.expected.empty()) {
            EXPECT_EQ(text, t.expected) << t.member;
        }
        // The + also refuses an empty text, which matters for the date, as it has no expected
        // value to be compared with.
        EXPECT_TRUE(std::regex_match(text, std::regex("[ -~]+"))) << t.member << " \"" << text << "\"";
    }
    std::string date;
    // The padding of this member was checked in the loop, so only the text is wanted here.
    isZeroPadded(image, 320, 64, date);
    // A day below 10 takes one digit after one space. "Jul 1 2005" passes, while the form with two
    // spaces that __DATE__ gives does not.
    EXPECT_TRUE(std::regex_match(date, std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "([1-9]|[12][0-9]|3[01]) [0-9]{4}")))
        << "\"" << date << "\" is not in the form \"Jul 21 2005\"";
}

TEST_F(TapImage, StartTableHoldsTheLinkAddresses) {
    // The position in this list is the word number in the table, so the order matters.
    // _tap_gotStart is there twice on purpose, for words 2 and 8.
    const char* const linked[10] = {"_tap_start",    "TAP_Main",       "_tap_gotStart",    "_tap_gotEnd",
                                    "_tap_textEnd",  "_tap_fixupStart", "_tap_fixupEnd",   "TAP_EventHandler",
                                    "_tap_gotStart", "_end"};
    for (std::uint32_t w = 0; w < 10; ++w) EXPECT_EQ(startWord(image, w), symbol(linked[w])) << "word " << w << " " << linked[w];
    for (std::uint32_t w = 10; w < TAP_START_TABLE_WORDS; ++w) EXPECT_EQ(startWord(image, w), 0u) << "word " << w;
}

TEST_F(TapImage, LaysOutOneBlockFromTheLinkAddress) {
    EXPECT_EQ(symbol("_tapHeaderRecord"), TAP_IMAGE_LINK_ADDRESS);
    EXPECT_EQ(symbol("__startPoint"), TAP_IMAGE_LINK_ADDRESS + TAP_START_TABLE_OFFSET);
    const std::uint32_t textStart = TAP_IMAGE_LINK_ADDRESS + TAP_HEADER_SIZE;
    const std::uint32_t textEnd = startWord(image, TAP_START_TEXT_END);
    // The end of the text is exclusive: an address equal to textEnd is already outside the code,
    // while one equal to textStart is its first byte.
    for (std::uint32_t w : {TAP_START_ENTRY, TAP_START_MAIN, TAP_START_EVENT_HANDLER}) {
        EXPECT_GE(startWord(image, w), textStart) << "word " << w;
        EXPECT_LT(startWord(image, w), textEnd) << "word " << w;
    }
    EXPECT_LE(startWord(image, TAP_START_GOT), startWord(image, TAP_START_GOT_END));
    EXPECT_EQ(startWord(image, TAP_START_FIXUP), startWord(image, TAP_START_FIXUP_END)) << "the image holds no fixups";
    // The file ends with the global offset table; the bss up to word 9 is not in it.
    EXPECT_EQ(TAP_IMAGE_LINK_ADDRESS + image.size(), symbol("_tap_gotEnd"));
    // Equality is allowed, as an image without bss ends in memory where its file ends.
    EXPECT_LE(TAP_IMAGE_LINK_ADDRESS + image.size(), startWord(image, TAP_START_IMAGE_END));
}

}  // namespace
