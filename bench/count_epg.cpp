// count_epg.cpp - the guide grid cases of trovask_bench_count: one step of
// a grid of 8 rows over two hours (the programme guide's: 640 columns, 130 of
// them names, rows 38 high, label.fnt drawn transparent), REPEATS times.
//
// A case is epg_OPERATION_C_P: C channels (10, 100, 1000), P programmes an
// hour (1 or 20: programmes of 60 or of 3 minutes, titled "PROGRAMME 1234").
// Every channel shows the same day, so that what a step costs tells only
// what the grid's work does with C. The operations:
//   build   epgCreateGrid and epgDrawGrid (kept: releasing is not building)
//   move    right onto the next programme, within the window
//   scroll  right onto a programme past the window's end: the window moves
//   updown  down onto the channel below (and up again), within the rows
//   page    channel down a page (and up again): every row and name anew
//   now     the now key from a window six hours before the present time
// Before each counted key, move, scroll and now put the grid back where that
// key does what it is counted for (a copy of the record: a few instructions).
#include "count_epg.h"

#include "benchkit.h"
#include "epgprim.h"
#include "fntprim.h"
#include "grprim.h"
#include "quilmaro.h"
#include "remote_keys.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kOperations[] = {"build", "move", "scroll", "updown", "page", "now"};
constexpr std::int32_t kChannels[] = {10, 100, 1000};
constexpr std::int32_t kPerHour[] = {1, 20};
constexpr std::int32_t kNow = 1230;

// Programmes of 60 / P minutes from midnight, the same on every channel.
bool programmeAt(void* context, std::int32_t, std::int32_t time, EpgProgramme* p) {
    const std::int32_t length = 60 / *static_cast<std::int32_t*>(context);
    p->start = time - time % length;
    p->end = p->start + length;
    // Written by hand: the formatting of the C library would cost more than the grid's step.
    const char prefix[] = "PROGRAMME ";
    std::int32_t n = 0;
    for (; prefix[n] != '\0'; ++n) p->title[n] = prefix[n];
    for (std::int32_t k = 3, v = p->start / length % 10000; k >= 0; --k, v /= 10) p->title[n + k] = static_cast<char>('0' + v % 10);
    p->title[n + 4] = '\0';
    return true;
}

void nameOf(void*, std::int32_t, char* name) {
    const char text[] = "CHANNEL";
    for (std::int32_t n = 0; n < static_cast<std::int32_t>(sizeof text); ++n) name[n] = text[n];
}

__attribute__((noinline)) EpgGrid* build(const EpgConfig* config) {
    EpgGrid* grid = epgCreateGrid(config);
    if (grid != nullptr) epgDrawGrid(grid);
    return grid;
}

__attribute__((noinline)) void counted(const char* op, EpgGrid* grid, const EpgGrid* from, int repeats) {
    for (int r = 0; r < repeats; ++r) {
        if (std::strcmp(op, "build") == 0) {
            build(&from->config);
        } else if (std::strcmp(op, "updown") == 0) {
            epgDoGrid(grid, r % 2 == 0 ? RKEY_DOWN : RKEY_UP);
        } else if (std::strcmp(op, "page") == 0) {
            epgDoGrid(grid, r % 2 == 0 ? RKEY_CH_DOWN : RKEY_CH_UP);
        } else {
            *grid = *from;
            epgDoGrid(grid, std::strcmp(op, "now") == 0 ? EPG_KEY_NOW : RKEY_RIGHT);
        }
    }
}

}  // namespace

namespace benchkit {

void listEpgCases() {
    for (const char* op : kOperations)
        for (std::int32_t c : kChannels)
            for (std::int32_t p : kPerHour) std::printf("epg_%s_%d_%d\n", op, c, p);
}

int runEpgCase(const char* name, int repeats) {
    const char* op = nullptr;
    std::int32_t channels = 0, perHour = 0;
    for (const char* o : kOperations)
        for (std::int32_t c : kChannels)
            for (std::int32_t p : kPerHour)
                if (std::string(name) == "epg_" + std::string(o) + "_" + std::to_string(c) + "_" + std::to_string(p))
                    op = o, channels = c, perHour = p;
    if (op == nullptr) return -1;
    if (repeats < 0) repeats = 1;
    openScreen();
    Font* font = LoadFont("label.fnt", 0);
    if (font == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no label.fnt on the simulated disk, or no memory\n");
        return 1;
    }
    // The space glyph is the picture's background: the key, as the guide draws it.
    fntSetFontTransparency(font, 1, grGetPixelOnImage(font->glyphs[' '], 0, 0));
    if (font->spacing < 1) fntSetSpacing(font, 1);
    EpgConfig c = {};
    c.x = 40, c.y = 56, c.width = 640, c.nameWidth = 130, c.headerHeight = 36, c.rows = 8, c.rowHeight = 38;
    c.channels = channels, c.dayStart = 0, c.dayEnd = 1440, c.window = 120, c.step = 30, c.start = 1200, c.now = kNow;
    c.entry = programmeAt, c.name = nameOf, c.context = &perHour;
    c.style = {font, 0x8421, 0x94ED, 0x8C65, 0xF66C, 0x8C89, 0x90CC, 0xFCC4};
    EpgGrid* grid = build(&c);
    EpgGrid* from = build(&c);
    if (grid == nullptr || from == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no memory for the grid\n");
        return 1;
    }
    // Where each counted key starts: move from the present time's
    // programme, scroll from the window's last, now from six hours before;
    // updown and page from channel 1.
    const std::int32_t length = 60 / perHour;
    if (std::strcmp(op, "scroll") == 0) {
        for (std::int32_t t = kNow; t + length < 1320; t += length) epgDoGrid(from, RKEY_RIGHT);
    } else if (std::strcmp(op, "now") == 0) {
        for (std::int32_t t = from->current.start; t > kNow - 360; t -= length) epgDoGrid(from, RKEY_LEFT);
    } else if (std::strcmp(op, "updown") == 0 || std::strcmp(op, "page") == 0) {
        epgDoGrid(grid, RKEY_DOWN);
    }
    counted(op, grid, from, repeats);
    std::printf("%d\n", repeats);
    // Left as the list cases leave theirs: the process ends here.
    return 0;
}

}  // namespace benchkit
