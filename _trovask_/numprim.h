// numprim.h - numbers and times as the screens show them, written into the
// caller's buffer: a number padded to a width, "3 / 154", a clock time
// "20:15", a duration "1 h 25 min", a start-end pair "20:15 - 21:40".
//
// The host's formatting service promises only "%d"; these need nothing of
// it and nothing of the heap. Every operation writes a zero-terminated text
// into buffer, which holds size bytes, and yields the text's length; when
// the text and its terminator do not fit, the buffer holds "" (size above
// 0) and the result is -1: a number is never shown cut. Times are minutes
// since midnight, taken round the day (1500 is 01:00, -60 is 23:00);
// durations are minutes, none below 0.
//
//   char span[NUM_SPAN_SIZE], length[NUM_SPAN_SIZE], count[NUM_SPAN_SIZE], code[4];
//   std::int32_t n = numSpan(span, sizeof span, 20 * 60 + 15, 21 * 60 + 40);  // "20:15 - 21:40", n = 13
//   numDuration(length, sizeof length, 85);                                   // "1 h 25 min"
//   numCount(count, sizeof count, 3, 154);                                    // "3 / 154"
//   numPadded(code, sizeof code, 7, 3, '0');                                  // "007", which just fits
#ifndef TROVASK_NUMPRIM_H
#define TROVASK_NUMPRIM_H

#include <cstdint>

// Bytes that hold any text of numSpan, numDuration or numCount, its terminator included.
constexpr std::int32_t NUM_SPAN_SIZE = 32;
// The widest numPadded pads to.
constexpr std::int32_t NUM_MAX_WIDTH = 64;

// Writes value in decimal ('-' first when negative), padded on the left
// with pad up to width characters (the sign included; '0' pads after the
// sign, any other pad before it); yields its length, or -1 (also for a
// width above NUM_MAX_WIDTH).
std::int32_t numPadded(char* buffer, std::int32_t size, std::int32_t value, std::int32_t width, char pad);
// Writes "n / total" ("3 / 154"); yields its length, or -1.
std::int32_t numCount(char* buffer, std::int32_t size, std::int32_t n, std::int32_t total);
// Writes the clock time of minutes since midnight as "hh:mm" ("20:15",
// "07:05"); yields 5, or -1.
std::int32_t numClock(char* buffer, std::int32_t size, std::int32_t minutes);
// Writes a duration of minutes as "1 h 25 min", "2 h", "45 min" or "0 min"
// (below 0: 0); yields its length, or -1.
std::int32_t numDuration(char* buffer, std::int32_t size, std::int32_t minutes);
// Writes the clock times of start and end as "hh:mm - hh:mm"; yields 13, or -1.
std::int32_t numSpan(char* buffer, std::int32_t size, std::int32_t start, std::int32_t end);

#endif
