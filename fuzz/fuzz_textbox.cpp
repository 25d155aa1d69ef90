// fuzz_textbox.cpp - a text box over a font, a text and a run of keys from
// the input. Every wrap must end and move on, and give the line that the
// rules, followed character by character, give; the lines must share the
// text between them, each character on one line, with only the spaces and
// the break between two lines left out, and each line must fit the box but
// for a single character; the box's first line shown must be where
// wrapping from the start puts it, never past the last page; and every
// drawing must leave inside the box what a model puts there (the fill,
// then, row by row, the line's characters up to where the ellipsis cuts
// it, then the ellipsis, each glyph clipped to the box, placed by its
// pen and the row's alignment) and nothing anywhere else (a shadow of the
// display, compared once at the input's end).
//
// The font is made here: each glyph a solid image in a colour of its own
// code, some of its rows in the font's key, with a width the input gives
// and an advance that may differ from it (negative too), a spacing from -2
// to 3, opaque (a spacing image put after every character) or transparent.
//
// Input: the font (transparency, spacing, then per glyph code of the
// alphabet its width and advance), the box (position, size, line height,
// alignment, ellipsis), the text (a length, then codes from a small
// alphabet: letters, space, hyphen, the line break, 0x8A), then keys.
#include "displayparts.h"
#include "fntprim.h"
#include "fuzzkit.h"
#include "grprim.h"
#include "remote_keys.h"
#include "simhost.h"
#include "txbprim.h"

#include "tap.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 1u << 20;
constexpr std::int32_t kKey = 0x8000 | 0x1234;
constexpr std::int32_t kFill = 0x8000 | 0x0421;
constexpr std::uint16_t kScreen = 0x5A5A;
constexpr int kMaxKeys = 6;
// The codes of the texts: letters, the two characters wrapping looks at,
// the line break, 0x8A (a letter in some code pages, never a break), and
// one code without a glyph.
constexpr std::uint8_t kAlphabet[] = {'a', 'b', 'c', 'd', 'e', 'W', ' ', '-', TXB_LINE_BREAK, 0x8A, 200};
constexpr std::uint32_t kKeys[] = {RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, RKEY_OK};

std::int32_t colourOf(std::uint8_t code) { return 0x8000 | ((code * 97 + 13) & 0x7FFF); }

// A font of solid glyphs for the alphabet (but code 200); null when the heap refuses.
Font* makeFont(fuzzkit::Bytes& in) {
    auto* font = static_cast<Font*>(TAP_MemAlloc(sizeof(Font)));
    fuzzkit::check(font != nullptr, "the font record");
    const std::int32_t height = 6;
    font->height = height;
    font->maxWidth = 0;
    for (int c = 0; c < 256; ++c) {
        font->glyphs[c] = nullptr;
        font->widths[c] = 0;
        font->startColumns[c] = 0;
    }
    const bool transparent = in.byte() % 2 == 1;
    font->transparent = transparent ? 1 : 0;
    font->spacing = in.range(-2, 3);
    font->reservedByte = 0;
    font->reservedValue = 0;
    font->spacingImage = grCreateImage(in.range(0, 3), height, 0x8000 | 0x7C1F);
    fuzzkit::check(font->spacingImage != nullptr, "the spacing image");
    for (std::uint8_t code : kAlphabet) {
        if (code == 200) continue;
        const std::int32_t w = in.range(0, 9);
        Image* glyph = grCreateImage(w, height, colourOf(code));
        fuzzkit::check(glyph != nullptr, "a glyph");
        for (std::int32_t x = 0; x < w; ++x) grSetPixelOnImage(glyph, x, 2, kKey);
        grSetImageTransparency(glyph, transparent ? 1 : 0, kKey);
        font->glyphs[code] = glyph;
        // Mostly the glyph's width, sometimes another advance.
        const std::int32_t shift = in.byte() % 8 == 0 ? in.range(-12, 3) : 0;
        font->widths[code] = w + shift;
        if (w > font->maxWidth) font->maxWidth = w;
    }
    return font;
}

struct Line {
    std::int32_t start, end, next;
};

std::int64_t advanceOf(const Font* font, const std::uint8_t* t, std::int32_t start, std::int32_t end) {
    std::int64_t w = 0;
    for (std::int32_t i = start; i < end; ++i) w += std::int64_t{font->widths[t[i]]} + font->spacing;
    return w;
}

bool isBreak(std::uint8_t c) { return c == TXB_LINE_BREAK; }

// The line from start as the rules have it, character by character: a
// break ends it; a run of spaces after something else, and the place after
// a hyphen that follows a letter, are where it may wrap, the last of them
// taken when a character does not fit (spaces do not count, as they go);
// without one, before the character that does not fit, or after the
// first when it is that one, the spaces after the cut skipped. An advance
// below 0 or above the width counts as the width + 1.
std::int32_t referenceWrap(const Font* font, std::int32_t width, const std::uint8_t* t, std::int32_t length,
                           std::int32_t start, std::int32_t* end) {
    const std::int64_t limit = width < 0 ? 0 : width;
    const auto advance = [&](std::uint8_t c) {
        const std::int64_t a = std::int64_t{font->widths[c]} + font->spacing;
        return a < 0 || a > limit ? limit + 1 : a;
    };
    std::int64_t pen = 0;
    std::int32_t breakEnd = -1, breakNext = -1;
    bool ink = false;
    for (std::int32_t i = start; i < length;) {
        const std::uint8_t c = t[i];
        if (isBreak(c)) {
            *end = breakNext == i ? breakEnd : i;
            return i + 1;
        }
        if (c == ' ' && ink) {
            if (breakNext != i) breakEnd = i;
            for (; i < length && t[i] == ' '; ++i) pen += advance(' ');
            breakNext = i;
            continue;
        }
        pen += advance(c);
        if (pen > limit) {
            if (breakEnd >= 0) {
                *end = breakEnd;
                return breakNext;
            }
            std::int32_t cut = i == start ? i + 1 : i;
            *end = cut;
            while (cut < length && t[cut] == ' ') ++cut;
            return cut;
        }
        if (c == '-' && i > start && t[i - 1] != ' ') breakEnd = breakNext = i + 1;
        ink = ink || c != ' ';
        ++i;
    }
    *end = breakNext == length ? breakEnd : length;
    return length;
}

// Every line of the text, checked as it is wrapped.
std::vector<Line> linesOf(Font* font, std::int32_t width, const std::uint8_t* t, std::int32_t n) {
    std::vector<Line> lines;
    const char* text = reinterpret_cast<const char*>(t);
    for (std::int32_t start = 0; start < n;) {
        std::int32_t end = -1;
        const std::int32_t next = txbWrapLine(font, width, text, n, start, &end);
        fuzzkit::check(next > start && next <= n, "a wrap moves on, within the text");
        std::int32_t ruleEnd = -1;
        fuzzkit::check(referenceWrap(font, width, t, n, start, &ruleEnd) == next && ruleEnd == end, "the line the rules give");
        fuzzkit::check(end >= start && end <= next, "a line ends between its start and the next");
        for (std::int32_t i = start; i < end; ++i) fuzzkit::check(!isBreak(t[i]), "no break inside a line");
        // Between two lines: spaces, then at most one break, which ends the gap.
        for (std::int32_t i = end; i < next; ++i)
            fuzzkit::check(t[i] == ' ' || (isBreak(t[i]) && i == next - 1), "only spaces and a break between lines");
        fuzzkit::check(end - start <= 1 || advanceOf(font, t, start, end) <= width, "a line of more than one character fits");
        lines.push_back({start, end, next});
        start = next;
    }
    fuzzkit::check(static_cast<std::int32_t>(lines.size()) == txbMeasure(font, width, text, n), "measured as wrapped");
    return lines;
}

// The box's inside as the model has it, row after row of its visible part.
std::vector<std::uint16_t> model(const TextBox* box, const std::vector<Line>& lines, const std::uint8_t* t,
                                 const displayparts::Rect& part) {
    const std::int32_t pw = part.x1 - part.x0;
    std::vector<std::uint16_t> pixels(std::size_t(pw) * std::size_t(part.y1 - part.y0), kFill & 0xFFFF);
    const Font* font = box->font;
    auto put = [&](std::int64_t x, std::int64_t y, const Image* image) {
        for (std::int32_t j = 0; j < image->height; ++j)
            for (std::int32_t i = 0; i < image->width; ++i) {
                const std::int64_t px = x + i, py = y + j;
                if (px < part.x0 || px >= part.x1 || py < part.y0 || py >= part.y1) continue;
                if (py >= std::int64_t{box->y} + box->height) continue;
                const std::int32_t v = image->pixels[j * image->width + i];
                if (image->transparent != 0 && v == image->transparentColor) continue;
                pixels[std::size_t(py - part.y0) * pw + std::size_t(px - part.x0)] = static_cast<std::uint16_t>(v);
            }
    };
    const auto* ellipsis = reinterpret_cast<const std::uint8_t*>(box->ellipsis);
    std::int32_t ellipsisLength = 0;
    while (ellipsis[ellipsisLength] != 0) ++ellipsisLength;
    for (std::int32_t r = 0; r < box->rows && box->top + r < static_cast<std::int32_t>(lines.size()); ++r) {
        const Line& line = lines[std::size_t(box->top + r)];
        const std::int64_t y = std::int64_t{box->y} + std::int64_t{r} * box->lineHeight;
        if (y >= std::int64_t{box->y} + box->height) break;
        const bool cut = ellipsisLength > 0 && r == box->rows - 1 && line.next < box->length;
        std::int32_t shown = line.end;
        if (cut) {
            const std::int64_t room = box->width - advanceOf(font, ellipsis, 0, ellipsisLength);
            shown = line.start;
            if (room > 0) {
                std::int32_t e = 0;
                txbWrapLine(const_cast<Font*>(font), static_cast<std::int32_t>(room),
                            reinterpret_cast<const char*>(t), line.end, line.start, &e);
                fuzzkit::check(e >= line.start && e <= line.end, "the ellipsis cuts inside its line");
                // What is left before the ellipsis fits with it, but for one character.
                if (advanceOf(font, t, line.start, e) <= room) shown = e;
            }
        }
        const std::int64_t used = advanceOf(font, t, line.start, shown) + advanceOf(font, ellipsis, 0, cut ? ellipsisLength : 0);
        std::int64_t pen = box->x;
        if (used < box->width && box->align == TXB_ALIGN_CENTRE) pen += (box->width - used) / 2;
        if (used < box->width && box->align == TXB_ALIGN_RIGHT) pen += box->width - used;
        auto run = [&](const std::uint8_t* s, std::int32_t from, std::int32_t to) {
            for (std::int32_t i = from; i < to; ++i) {
                if (font->glyphs[s[i]] != nullptr) put(pen, y, font->glyphs[s[i]]);
                pen += font->widths[s[i]];
                if (font->transparent != 1) put(pen, y, font->spacingImage);
                pen += font->spacing;
            }
        };
        run(t, line.start, shown);
        if (cut) run(ellipsis, 0, ellipsisLength);
    }
    return pixels;
}

void checkBox(TextBox* box, const std::vector<Line>& lines, const std::uint8_t* t, const char* what) {
    const std::int32_t maxTop = box->lines > box->rows ? box->lines - box->rows : 0;
    fuzzkit::check(box->top >= 0 && box->top <= maxTop, what);
    fuzzkit::check(box->topStart == (box->top == 0 ? 0 : lines[std::size_t(box->top - 1)].next), "the first line shown starts where wrapping puts it");
    displayparts::Rect part;
    if (!displayparts::onDisplay(box->x, box->y, box->width, box->height, &part)) return;
    const std::vector<displayparts::Rect> parts = {part};
    std::vector<std::uint16_t> shown;
    displayparts::save(parts, shown);
    fuzzkit::check(shown == model(box, lines, t, part), what);
    displayparts::shadowTake(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    fuzzkit::begin(kHeapLimit);
    fuzzkit::openScreen();
    // The display is kScreen where every input starts, and so its shadow:
    // painted once, then the box's part painted back after each input.
    static bool painted = false;
    if (!painted) {
        sim::displayFill(kScreen);
        displayparts::shadowReset();
        painted = true;
    }

    Font* font = makeFont(in);
    const std::int32_t x = in.byte() % 4 == 0 ? in.range(-40, 760) : in.range(0, 600);
    const std::int32_t y = in.byte() % 4 == 0 ? in.range(-40, 600) : in.range(0, 500);
    const std::int32_t w = in.range(1, 120), h = in.range(1, 60);
    TextBox* box = txbCreate(x, y, w, h, font);
    fuzzkit::check(box != nullptr, "a box within the heap");
    txbSetFill(box, kFill);
    txbSetLineHeight(box, in.range(0, 12));
    txbSetAlign(box, in.range(0, 2));
    char ellipsis[4] = {0, 0, 0, 0};
    for (std::int32_t k = 0, n = in.range(0, 3); k < n; ++k) ellipsis[k] = static_cast<char>(kAlphabet[in.byte() % 6]);
    txbSetEllipsis(box, ellipsis);

    std::vector<std::uint8_t> text(std::size_t(in.range(0, 400)));
    for (std::uint8_t& c : text) c = kAlphabet[in.byte() % sizeof kAlphabet];
    const auto n = static_cast<std::int32_t>(text.size());
    const std::int32_t lines = txbSetText(box, reinterpret_cast<const char*>(text.data()), n);
    const std::vector<Line> wrapped = linesOf(font, w, text.data(), n);
    fuzzkit::check(lines == static_cast<std::int32_t>(wrapped.size()) && txbGetLines(box) == lines, "the box's lines");
    txbDraw(box);
    checkBox(box, wrapped, text.data(), "the box as drawn");
    for (int k = 0; k < kMaxKeys && !in.empty(); ++k) {
        const std::uint8_t b = in.byte();
        if (b % 8 == 7) {
            txbSetTop(box, in.range(-5, 400));
            txbDraw(box);
        } else {
            const bool taken = txbDoKey(box, kKeys[b % 5]);
            fuzzkit::check(taken == (kKeys[b % 5] != RKEY_OK), "the box takes its four keys");
            txbDraw(box);
        }
        checkBox(box, wrapped, text.data(), "the box after a step");
    }
    fuzzkit::check(displayparts::shadowIsDisplay(), "nothing drawn outside the box");
    displayparts::Rect part;
    if (displayparts::onDisplay(x, y, w, h, &part)) {
        for (std::int32_t py = part.y0; py < part.y1; ++py)
            for (std::int32_t px = part.x0; px < part.x1; ++px) sim::displaySetPixel(px, py, kScreen);
        displayparts::shadowTake({part});
    }
    txbFree(box);
    fntFreeFontMemory(font);
    fuzzkit::end("fuzz_textbox");
    return 0;
}
