// numprim.cpp - numbers and times written into the caller's buffer.
//
// Every text is built in a small buffer on the stack, then copied when it
// fits: the caller's buffer is either a whole text or "".
#include "numprim.h"

// Holds any text built here: a padded number is at most its width.
static constexpr std::int32_t kMostChars = NUM_MAX_WIDTH;

// A text being built: its characters and their number, never past kMostChars.
struct NumText {
    char chars[kMostChars];
    std::int32_t n;
};

static void put(NumText* t, char c) {
    if (t->n < kMostChars) t->chars[t->n] = c;
    ++t->n;
}

static void putText(NumText* t, const char* s) {
    for (; *s != '\0'; ++s) put(t, *s);
}

// value in decimal, '-' first, padded with pad to width.
static void putNumber(NumText* t, std::int32_t value, std::int32_t width, char pad) {
    char digits[12];
    std::int32_t k = 0;
    // Negated in unsigned arithmetic, so the most negative value has its digits too.
    std::uint32_t u = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[k++] = static_cast<char>('0' + u % 10u);
        u /= 10u;
    } while (u > 0);
    const std::int32_t length = k + (value < 0 ? 1 : 0);
    if (value < 0 && pad == '0') put(t, '-');
    for (std::int32_t p = length; p < width && p < kMostChars; ++p) put(t, pad);
    if (value < 0 && pad != '0') put(t, '-');
    while (k > 0) put(t, digits[--k]);
}

// Minutes since midnight, round the day, as "hh:mm".
static void putClock(NumText* t, std::int32_t minutes) {
    std::int32_t m = minutes % (24 * 60);
    if (m < 0) m += 24 * 60;
    putNumber(t, m / 60, 2, '0');
    put(t, ':');
    putNumber(t, m % 60, 2, '0');
}

// Copies the text into buffer when it fits with its terminator; yields its length or -1.
static std::int32_t finish(const NumText* t, char* buffer, std::int32_t size) {
    if (t->n > kMostChars || t->n >= size) {
        if (size > 0) buffer[0] = '\0';
        return -1;
    }
    for (std::int32_t k = 0; k < t->n; ++k) buffer[k] = t->chars[k];
    buffer[t->n] = '\0';
    return t->n;
}

std::int32_t numPadded(char* buffer, std::int32_t size, std::int32_t value, std::int32_t width, char pad) {
    NumText t;
    t.n = width > NUM_MAX_WIDTH ? kMostChars + 1 : 0;
    if (t.n == 0) putNumber(&t, value, width, pad);
    return finish(&t, buffer, size);
}

std::int32_t numCount(char* buffer, std::int32_t size, std::int32_t n, std::int32_t total) {
    NumText t;
    t.n = 0;
    putNumber(&t, n, 0, ' ');
    putText(&t, " / ");
    putNumber(&t, total, 0, ' ');
    return finish(&t, buffer, size);
}

std::int32_t numClock(char* buffer, std::int32_t size, std::int32_t minutes) {
    NumText t;
    t.n = 0;
    putClock(&t, minutes);
    return finish(&t, buffer, size);
}

std::int32_t numDuration(char* buffer, std::int32_t size, std::int32_t minutes) {
    NumText t;
    t.n = 0;
    if (minutes < 0) minutes = 0;
    const std::int32_t hours = minutes / 60, rest = minutes % 60;
    if (hours > 0) {
        putNumber(&t, hours, 0, ' ');
        putText(&t, " h");
    }
    if (rest > 0 || hours == 0) {
        if (hours > 0) put(&t, ' ');
        putNumber(&t, rest, 0, ' ');
        putText(&t, " min");
    }
    return finish(&t, buffer, size);
}

std::int32_t numSpan(char* buffer, std::int32_t size, std::int32_t start, std::int32_t end) {
    NumText t;
    t.n = 0;
    putClock(&t, start);
    putText(&t, " - ");
    putClock(&t, end);
    return finish(&t, buffer, size);
}
