// count_screens.cpp - the screen cases of trovask_bench_count, each an
// operation of the screens' modules REPEATS times over the default disk's
// font.fnt (33 rows; about 19 pixels a character):
//   screen_wrap         txbMeasure of a 4,095-byte text at 608 pixels (about 32
//                       characters a line); prints the characters wrapped
//   screen_wrap_narrow  the same at 60 pixels (three characters a line, long words cut)
//   screen_scroll       txbDoKey down in a box of 608 x 99 (three lines) over
//                       that text, erased with a fill: one line on and drawn
//   screen_scroll_up    txbDoKey up from the last page: wrapped again from the start, drawn
//   screen_progress     prgSetPosition one column's worth on in a bar of 608 x 8
//                       over 110 minutes in seconds, three marks: one column drawn
//   screen_message      msgShow and msgHide of a message of 400 x 100
// Everything but the REPEATS operations happens whatever REPEATS is, so the
// difference between a run with REPEATS and one with 0 counts them alone.
#include "count_screens.h"

#include "benchkit.h"
#include "fntprim.h"
#include "grprim.h"
#include "msgprim.h"
#include "prgprim.h"
#include "quilmaro.h"
#include "remote_keys.h"
#include "txbprim.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ScreenCase {
    const char* name;
    int repeats;
};

constexpr ScreenCase kScreenCases[] = {{"screen_wrap", 4},     {"screen_wrap_narrow", 4}, {"screen_scroll", 40},
                                       {"screen_scroll_up", 40}, {"screen_progress", 200}, {"screen_message", 4}};

// A 4,095-byte description: sentences of words of 2 to 12 letters, some hyphenated, paragraphs apart.
std::string longText() {
    static const char* const words[] = {"the",     "evening", "programme", "of",   "well-known", "stories",
                                        "from",    "a",       "village",   "high", "in",         "mountains",
                                        "award-winning", "garden", "journey", "to", "record-breaking", "summer"};
    std::string text;
    unsigned k = 0;
    while (text.size() < 4095) {
        text += words[(k * 7 + k / 5) % 18];
        ++k;
        text += k % 11 == 0 ? (k % 33 == 0 ? ".\n" : ". ") : " ";
    }
    text.resize(4095);
    return text;
}

__attribute__((noinline)) std::int64_t countedWrap(Font* font, std::int32_t width, const std::string& text, int repeats) {
    std::int64_t lines = 0;
    for (int r = 0; r < repeats; ++r) lines += txbMeasure(font, width, text.data(), static_cast<std::int32_t>(text.size()));
    return lines;
}

__attribute__((noinline)) void countedKeys(TextBox* box, std::int32_t key, int repeats) {
    for (int r = 0; r < repeats; ++r) txbDoKey(box, key);
}

__attribute__((noinline)) void countedProgress(ProgressBar* bar, std::int32_t total, int repeats) {
    for (int r = 1; r <= repeats; ++r) {
        // The first position that fills column r: ceil(r x total / width).
        const std::int32_t position = static_cast<std::int32_t>((std::int64_t{r} * total + bar->width - 1) / bar->width);
        prgSetPosition(bar, position);
    }
}

__attribute__((noinline)) void countedMessage(Message* msg, int repeats) {
    for (int r = 0; r < repeats; ++r) {
        msgShow(msg);
        msgHide(msg);
    }
}

int run(const ScreenCase& c, int repeats) {
    benchkit::openScreen();
    Font* font = LoadFont("font.fnt", 0);
    if (font == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no font.fnt on the simulated disk\n");
        return 1;
    }
    if (repeats < 0) repeats = c.repeats;
    const std::string text = longText();
    const auto n = static_cast<std::int32_t>(text.size());
    long long divisor = repeats;
    int status = 0;
    if (std::strncmp(c.name, "screen_wrap", 11) == 0) {
        const std::int32_t width = std::strcmp(c.name, "screen_wrap") == 0 ? 608 : 60;
        countedWrap(font, width, text, repeats);
        divisor = static_cast<long long>(n) * repeats;
    } else if (std::strncmp(c.name, "screen_scroll", 13) == 0) {
        TextBox* box = txbCreate(56, 408, 608, 3 * fntGetFontHeight(font), font);
        if (box == nullptr || txbSetText(box, text.data(), n) < 0) {
            std::fprintf(stderr, "trovask_bench_count: no memory for the text box\n");
            status = 1;
        } else {
            txbSetFill(box, 0x8000 | 0x0842);
            txbSetEllipsis(box, "...");
            const bool up = std::strcmp(c.name, "screen_scroll_up") == 0;
            if (up) txbSetTop(box, txbGetLines(box));
            txbDraw(box);
            if (txbGetLines(box) - txbGetRows(box) < repeats) {
                std::fprintf(stderr, "trovask_bench_count: the text has too few lines for %d steps\n", repeats);
                status = 1;
            } else {
                countedKeys(box, up ? RKEY_UP : RKEY_DOWN, repeats);
            }
        }
        txbFree(box);
    } else if (std::strcmp(c.name, "screen_progress") == 0) {
        const std::int32_t total = 110 * 60;
        ProgressBar* bar = prgCreate(56, 392, 608, 8, total);
        if (bar == nullptr) {
            status = 1;
        } else {
            const std::int32_t marks[] = {total / 4, total / 2, 3 * total / 4};
            prgSetMarks(bar, marks, 3, 0x8000);
            prgDraw(bar);
            countedProgress(bar, total, repeats < 600 ? repeats : 600);
        }
        prgFree(bar);
    } else {
        Message* msg = msgCreate(160, 110, 400, 100, font, "Recording started: The Evening News", 0);
        if (msg == nullptr) status = 1;
        else countedMessage(msg, repeats);
        msgFree(msg);
    }
    fntFreeFontMemory(font);
    if (status == 0) std::printf("%lld\n", divisor);
    return status;
}

}  // namespace

namespace benchkit {

void listScreenCases() {
    for (const ScreenCase& c : kScreenCases) std::printf("%s\n", c.name);
}

int runScreenCase(const char* name, int repeats) {
    for (const ScreenCase& c : kScreenCases)
        if (std::strcmp(name, c.name) == 0) return run(c, repeats);
    return -1;
}

}  // namespace benchkit
