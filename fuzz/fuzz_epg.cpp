// fuzz_epg.cpp - a guide grid of a shape decoded from the input over an
// entry function whose answers come from the input too: reversed,
// empty, overlapping spans, spans far outside the day, titles without a
// terminator, flags taller or wider than a cell. Keys, moves of the present
// time and whole redraws follow. Every step must end (libFuzzer's timeout
// sees a stall), leave a current span of a minute or more within the day
// that meets the window, and no store of the port may reach outside the
// grid's rectangle (a watch on the port sees every one).
//
// Input: the grid's shape (11 bytes), the number of answer bytes and the
// answers, then one byte per step.
#include "epgprim.h"
#include "fntprim.h"
#include "fuzzkit.h"
#include "grprim.h"
#include "hw.h"
#include "remote_keys.h"

#include <cstdint>
#include <cstring>

namespace {

// The grid's rectangle, cut to the screen: what every store must stay in.
std::int32_t _left, _top, _right, _bottom;

bool inside(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows) {
    return n <= 0 || rows <= 0 || (x >= _left && y >= _top && x + n <= _right && y + rows <= _bottom);
}

void watch(const HwStore* s) {
    bool ok = true;
    if (s->kind == HW_STORE_SPANS) {
        for (std::int32_t k = 0; k < s->count; ++k) ok = ok && inside(s->spans[k].x, s->y, s->spans[k].n, s->rows);
    } else {
        ok = inside(s->x, s->y, s->n, s->rows);
    }
    fuzzkit::check(ok, "nothing is drawn outside the grid");
}

struct Answers {
    const std::uint8_t* bytes;
    std::int32_t count;
    Image* flags[2];
};

// A span for (channel, time) from the answer bytes: the same question gets
// the same answer, neighbouring ones anything at all.
bool entry(void* context, std::int32_t channel, std::int32_t time, EpgProgramme* p) {
    const auto* a = static_cast<const Answers*>(context);
    if (a->count == 0) return false;
    const std::uint32_t at = (static_cast<std::uint32_t>(channel) * 31u + static_cast<std::uint32_t>(time)) %
                             static_cast<std::uint32_t>(a->count);
    auto b = [&](std::uint32_t k) { return a->bytes[(at + k) % static_cast<std::uint32_t>(a->count)]; };
    const std::uint8_t how = b(0);
    p->start = time - static_cast<std::int8_t>(b(1)) * (how & 0x10 ? 1000 : 1);
    p->end = p->start + static_cast<std::int8_t>(b(2)) * (how & 0x20 ? 100000 : 1);
    if (how & 0x40) {
        std::memset(p->title, 'A' + how % 3, EPG_TITLE_SIZE);  // no terminator
    } else {
        const std::int32_t n = b(3) % 12;
        for (std::int32_t k = 0; k < n; ++k) p->title[k] = static_cast<char>("AB ."[b(4 + k) % 4]);
        p->title[n] = '\0';
    }
    p->flag = how % 4 < 2 ? nullptr : a->flags[how % 2];
    return (how & 0x80) == 0;
}

void name(void* context, std::int32_t channel, char* text) {
    const auto* a = static_cast<const Answers*>(context);
    const std::int32_t n = a->count == 0 ? 0 : a->bytes[channel % a->count] % (EPG_NAME_SIZE + 4);
    for (std::int32_t k = 0; k < n && k < EPG_NAME_SIZE; ++k) text[k] = 'B';
}

struct Pieces {
    Font* font = nullptr;
    Image* flags[2] = {nullptr, nullptr};
};

// A font of two glyphs, "A" and "B", 3 and 4 columns wide and 6 rows, and
// '.' 1 wide, drawn transparent; two flags, one larger than most cells.
const Pieces& pieces() {
    static Pieces p;
    if (p.font != nullptr) return p;
    Image* picture = grCreateImage(14, 6, 0x8010);
    for (std::int32_t y = 1; y < 5; ++y) {
        for (std::int32_t x = 1; x < 4; ++x) grSetPixelOnImage(picture, x, y, 0xFFFF);
        for (std::int32_t x = 6; x < 10; ++x) grSetPixelOnImage(picture, x, y, 0xFFFF);
    }
    grSetPixelOnImage(picture, 12, 4, 0xFFFF);
    p.font = fntConvertImage2Font(picture, "AB.");
    fntSetFontTransparency(p.font, 1, 0x8010);
    grDeleteImage(picture);
    p.flags[0] = grCreateImage(5, 4, 0x83E0);
    p.flags[1] = grCreateImage(40, 30, 0x801F);
    fuzzkit::check(p.font != nullptr && p.flags[0] != nullptr && p.flags[1] != nullptr, "the font and the flags");
    return p;
}

void checkSpan(const EpgGrid* grid) {
    const EpgConfig& c = grid->config;
    const EpgProgramme& s = grid->current;
    fuzzkit::check(s.start >= c.dayStart && s.start < s.end && s.end <= c.dayEnd, "the current span lies in the day");
    fuzzkit::check(s.end > grid->windowStart && s.start < grid->windowStart + c.window, "the current span meets the window");
    fuzzkit::check(grid->windowStart >= c.dayStart && grid->windowStart + c.window <= c.dayEnd, "the window lies in the day");
    fuzzkit::check(s.title[EPG_TITLE_SIZE - 1] == '\0', "the title ends");
    fuzzkit::check(grid->top >= 0 && grid->channel >= grid->top && grid->channel < grid->top + c.rows &&
                       grid->channel < c.channels,
                   "the current channel is shown");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::openScreen();
    const Pieces& p = pieces();
    fuzzkit::begin(1 << 20);
    fuzzkit::Bytes in(data, size);
    EpgConfig c = {};
    c.rows = in.range(1, 6);
    c.rowHeight = in.range(1, 20);
    c.headerHeight = in.range(0, 12);
    c.nameWidth = in.range(0, 40);
    c.width = c.nameWidth + in.range(1, 200);
    c.x = in.range(-60, 700);
    c.y = in.range(-60, 560);
    c.channels = in.range(0, 20);
    c.dayStart = in.range(-100, 100);
    c.dayEnd = c.dayStart + in.range(1, 600);
    c.window = in.range(1, c.dayEnd - c.dayStart);
    c.step = in.range(1, c.window);
    c.start = in.range(-200, 800);
    c.now = in.range(-200, 800);
    Answers answers{nullptr, 0, {p.flags[0], p.flags[1]}};
    answers.count = in.range(0, 96);
    static std::uint8_t bytes[96];
    for (std::int32_t k = 0; k < answers.count; ++k) bytes[k] = in.byte();
    answers.bytes = bytes;
    c.entry = entry;
    c.name = name;
    c.context = &answers;
    c.style = {p.font, 0x8000, 0x8210, 0x8108, 0xFE00, 0x8842, 0x9084, 0xFC00};
    const std::int32_t bottom = c.y + c.headerHeight + c.rows * c.rowHeight;
    _left = c.x > 0 ? c.x : 0;
    _top = c.y > 0 ? c.y : 0;
    _right = c.x + c.width < 720 ? c.x + c.width : 720;
    _bottom = bottom < 576 ? bottom : 576;
    _hwWatch = watch;
    EpgGrid* grid = epgCreateGrid(&c);
    fuzzkit::check(grid != nullptr, "a grid of a good shape is built");
    epgDrawGrid(grid);
    const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW, RKEY_OK};
    for (std::int32_t n = 0; !in.empty() && n < 200; ++n) {
        const std::uint8_t step = in.byte();
        if (step < 200) {
            epgDoGrid(grid, keys[step % 8]);
        } else if (step < 250) {
            epgSetNow(grid, c.dayStart - 20 + in.range(0, 700));
        } else {
            epgDrawGrid(grid);
        }
        if (c.channels > 0) checkSpan(grid);
    }
    _hwWatch = nullptr;
    epgFreeGrid(grid);
    fuzzkit::end("fuzz_epg");
    return 0;
}
