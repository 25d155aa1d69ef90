// Numbers and times: a table of values against the texts they give, and
// buffers too small for them.
#include "numprim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace {

using Format = std::function<std::int32_t(char*, std::int32_t)>;

// Each row binds its value into a callable that takes just the buffer and its size, so the loop
// can run the same conversion again with different sizes.
struct NumCase {
    const char* name;
    Format format;
    const char* text;
};

TEST(NumTest, FormatsAsTheTableSays) {
    // Two rows at the ends of the range, worked out: INT32_MIN minutes is 128 short of a whole
    // number of 1440-minute days, and 1440 - 128 = 1312 gives 21:52; INT32_MAX minutes is 35791394
    // * 60 + 7.
    const NumCase cases[] = {
        {"a number", [](char* b, std::int32_t s) { return numPadded(b, s, 154, 0, ' '); }, "154"},
        {"zero", [](char* b, std::int32_t s) { return numPadded(b, s, 0, 0, ' '); }, "0"},
        {"padded with zeros", [](char* b, std::int32_t s) { return numPadded(b, s, 7, 3, '0'); }, "007"},
        {"padded with spaces", [](char* b, std::int32_t s) { return numPadded(b, s, 42, 5, ' '); }, "   42"},
        {"wider than the width", [](char* b, std::int32_t s) { return numPadded(b, s, 12345, 3, '0'); }, "12345"},
        {"negative, zeros after the sign", [](char* b, std::int32_t s) { return numPadded(b, s, -7, 4, '0'); }, "-007"},
        {"negative, spaces before it", [](char* b, std::int32_t s) { return numPadded(b, s, -7, 4, ' '); }, "  -7"},
        {"the most negative", [](char* b, std::int32_t s) { return numPadded(b, s, INT32_MIN, 0, ' '); }, "-2147483648"},
        {"the most positive", [](char* b, std::int32_t s) { return numPadded(b, s, INT32_MAX, 0, ' '); }, "2147483647"},
        {"a count", [](char* b, std::int32_t s) { return numCount(b, s, 3, 154); }, "3 / 154"},
        {"a clock time", [](char* b, std::int32_t s) { return numClock(b, s, 20 * 60 + 15); }, "20:15"},
        {"early morning", [](char* b, std::int32_t s) { return numClock(b, s, 7 * 60 + 5); }, "07:05"},
        {"midnight", [](char* b, std::int32_t s) { return numClock(b, s, 0); }, "00:00"},
        {"past midnight, round the day", [](char* b, std::int32_t s) { return numClock(b, s, 25 * 60); }, "01:00"},
        {"before midnight, round the day", [](char* b, std::int32_t s) { return numClock(b, s, -60); }, "23:00"},
        {"the most negative time", [](char* b, std::int32_t s) { return numClock(b, s, INT32_MIN); }, "21:52"},
        {"hours and minutes", [](char* b, std::int32_t s) { return numDuration(b, s, 85); }, "1 h 25 min"},
        {"whole hours", [](char* b, std::int32_t s) { return numDuration(b, s, 120); }, "2 h"},
        {"minutes", [](char* b, std::int32_t s) { return numDuration(b, s, 45); }, "45 min"},
        {"no time", [](char* b, std::int32_t s) { return numDuration(b, s, 0); }, "0 min"},
        {"below none", [](char* b, std::int32_t s) { return numDuration(b, s, -5); }, "0 min"},
        {"the longest", [](char* b, std::int32_t s) { return numDuration(b, s, INT32_MAX); }, "35791394 h 7 min"},
        {"a span", [](char* b, std::int32_t s) { return numSpan(b, s, 20 * 60 + 15, 21 * 60 + 40); }, "20:15 - 21:40"},
        {"a span over midnight", [](char* b, std::int32_t s) { return numSpan(b, s, 23 * 60 + 30, 24 * 60 + 45); },
         "23:30 - 00:45"},
    };
    for (const NumCase& c : cases) {
        // Must hold the longest text of the table, the 16 characters of "35791394 h 7 min", and
        // its terminator: a row's own length is passed as the size below, whatever the buffer
        // really holds.
        char buffer[NUM_SPAN_SIZE];
        // No expected text contains an x, so a byte that was never written can't pass for output.
        std::memset(buffer, 'x', sizeof buffer);
        // The result is the length without the terminator, 3 for "154".
        EXPECT_EQ(c.format(buffer, sizeof buffer), static_cast<std::int32_t>(std::strlen(c.text))) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
        // Exactly its length and terminator fit; one byte less leaves "", the rest of the buffer untouched.
        const auto fit = static_cast<std::int32_t>(std::strlen(c.text)) + 1;
        // Filled again, or the text left by the call before would satisfy the comparison.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(c.format(buffer, fit), fit - 1) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
        std::memset(buffer, 'x', sizeof buffer);
        // For "154" this is a size of 3: the digits would fit but not the terminator, and that
        // already counts as too small.
        EXPECT_EQ(c.format(buffer, fit - 1), -1) << c.name;
        EXPECT_EQ(buffer[0], '\0') << c.name;
        // Starts at 1 because byte 0 now holds the terminator. A conversion that wrote part of its
        // text and then emptied the buffer would fail here.
        for (std::int32_t k = 1; k < NUM_SPAN_SIZE; ++k) ASSERT_EQ(buffer[k], 'x') << c.name << " byte " << k;
        // A buffer of no bytes is not written at all.
        EXPECT_EQ(c.format(buffer, 0), -1) << c.name;
        EXPECT_EQ(buffer[0], '\0') << c.name;
    }
}

TEST(NumTest, WidthsUpToTheMostArePadded) {
    // The spare bytes leave room for one character more than the greatest width, so the refusal
    // below comes from the width and not from the buffer's size.
    char buffer[NUM_MAX_WIDTH + 8];
    EXPECT_EQ(numPadded(buffer, sizeof buffer, 5, NUM_MAX_WIDTH, '0'), NUM_MAX_WIDTH);
    EXPECT_EQ(std::string(buffer), std::string(NUM_MAX_WIDTH - 1, '0') + "5");
    EXPECT_EQ(numPadded(buffer, sizeof buffer, 5, NUM_MAX_WIDTH + 1, '0'), -1);
    // A refused width empties the buffer too, here over the padded text of the first call.
    EXPECT_STREQ(buffer, "");
}

}  // namespace
