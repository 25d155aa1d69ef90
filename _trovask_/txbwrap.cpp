// txbwrap.cpp - wrapping a text into lines at a width: the text box's
// lines, txbMeasure and txbWrapLine.
//
// Wrapping reads each character once through a table of advances made for
// the operation (its width, its font), with one subtraction and one test
// of the sign a character, and looks back for the place to wrap once a line.
#include "txbwrap.h"

#include "txbprim.h"

// Where txbMeasure and txbWrapLine make their table.
static TxbWrap _table;

// With a length, a zero byte ends the text where wrapping meets it: the
// text is not scanned for one first.
std::int32_t txbMeasure(Font* font, std::int32_t width, const char* text, std::int32_t length) {
    std::int32_t n = length;
    if (n < 0) {
        n = 0;
        while (n < 0x7FFFFFFF && text[n] != '\0') ++n;
    }
    TxbWrap* table = &_table;
    txbWrapTable(table, font, width, true);
    std::int32_t lines = 0;
    std::int32_t end = 0;
    for (std::int32_t start = 0; start < n && text[start] != '\0'; ++lines) start = txbWrapNext(table, text, n, start, &end);
    return lines;
}

std::int32_t txbWrapLine(Font* font, std::int32_t width, const char* text, std::int32_t length, std::int32_t start,
                         std::int32_t* end) {
    txbWrapTable(&_table, font, width, false);
    return txbWrapNext(&_table, text, length, start, end);
}

void txbWrapTable(TxbWrap* table, const Font* font, std::int32_t width, bool zeroEnds) {
    const std::int32_t limit = width < 0 ? 0 : width > TXB_WRAP_MAX_WIDTH ? TXB_WRAP_MAX_WIDTH : width;
    const std::int64_t spacing = font->spacing;
    for (std::int32_t c = 0; c < 256; ++c) {
        const std::int64_t a = font->widths[c] + spacing;
        table->advance[c] = a < 0 || a > limit ? limit + 1 : static_cast<std::int32_t>(a);
    }
    table->limit = limit;
    table->zeroEnds = zeroEnds;
    table->advance[TXB_LINE_BREAK] = TXB_WRAP_SPECIAL;
    if (zeroEnds) table->advance[0] = TXB_WRAP_SPECIAL;
}

// The line's characters in one tight loop (a subtraction and a sign test each),
// which stops only at a break or at the character that does not fit; the
// place to wrap is looked for then, once a line, backwards from there:
// after the last hyphen that follows a letter, or before the last run of
// spaces that follows something else.
std::int32_t txbWrapNext(const TxbWrap* table, const char* text, std::int32_t length, std::int32_t start,
                         std::int32_t* end) {
    if (start < 0) start = 0;
    if (start >= length) {
        *end = length < 0 ? 0 : length;
        return *end;
    }
    const auto* t = reinterpret_cast<const std::uint8_t*>(text);
    const std::int32_t* advance = table->advance;
    // The room left on the line, down from the width: below 0, the
    // character does not fit (or is a break).
    std::int32_t room = table->limit;
    const std::uint8_t* p = t + start;
    const std::uint8_t* const last = t + length;
    while (p != last) {
        const std::int32_t left = room - advance[*p];
        if (left < 0) break;
        room = left;
        ++p;
    }
    const auto i = static_cast<std::int32_t>(p - t);
    const bool atEnd = i == length || (t[i] == 0 && table->zeroEnds);
    if (atEnd || advance[t[i]] == TXB_WRAP_SPECIAL) {
        // The text's end or a break: the line's last spaces are on neither line.
        std::int32_t e = i;
        while (e > start && t[e - 1] == ' ') --e;
        *end = e > start ? e : i;
        return atEnd ? i : i + 1;
    }
    // Character i does not fit. A run of spaces it lies in, or the last
    // place to wrap before it, ends the line.
    std::int32_t j = i;
    if (t[i] != ' ') {
        for (j = i - 1; j > start; --j) {
            if (t[j] == ' ') break;
            if (t[j] == '-' && t[j - 1] != ' ') {
                *end = j + 1;
                return j + 1;
            }
        }
    }
    if (j > start && t[j] == ' ') {
        std::int32_t first = j;
        while (first > start && t[first - 1] == ' ') --first;
        if (first > start) {
            *end = first;
            std::int32_t next = j;
            while (next < length && t[next] == ' ') ++next;
            // A break right after the spaces ends this line, not the next.
            if (next < length && advance[t[next]] == TXB_WRAP_SPECIAL && t[next] != 0) ++next;
            return next;
        }
    }
    // No place to wrap: inside the word, keeping at least one character;
    // spaces after the cut are at the wrap, on neither line.
    std::int32_t cut = i == start ? i + 1 : i;
    *end = cut;
    while (cut < length && t[cut] == ' ') ++cut;
    return cut;
}
