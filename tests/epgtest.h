// epgtest.h - what the guide grid's tests share: schedules of programmes
// held as plain lists, their entry function, a grid fixture with a small
// font, and a model of the grid's moves over a schedule.
#ifndef TROVASK_TESTS_EPGTEST_H
#define TROVASK_TESTS_EPGTEST_H

#include "epgprim.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "remote_keys.h"
#include "testkit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace epgtest {

struct Programme {
    std::int32_t start, end;
    std::string title;
};

// Programmes per channel, each list sorted and without overlaps; the
// minutes between them are free. Every call of the entry function is counted.
struct Schedule {
    std::vector<std::vector<Programme>> channels;
    std::int32_t dayStart = 0, dayEnd = 1440;
    Image* flag = nullptr;  // shown on programmes whose title starts with '!'
    std::int64_t calls = 0;
};

inline bool entryOf(void* context, std::int32_t channel, std::int32_t time, EpgProgramme* p) {
    auto* s = static_cast<Schedule*>(context);
    ++s->calls;
    EXPECT_TRUE(channel >= 0 && channel < static_cast<std::int32_t>(s->channels.size())) << channel;
    EXPECT_TRUE(time >= s->dayStart && time < s->dayEnd) << time;
    EXPECT_TRUE(p->start == time && p->end == time + 1 && p->flag == nullptr && p->title[0] == '\0');
    const std::vector<Programme>& list = s->channels[channel];
    auto it = std::upper_bound(list.begin(), list.end(), time,
                               [](std::int32_t t, const Programme& q) { return t < q.end; });
    if (it != list.end() && it->start <= time) {
        p->start = it->start;
        p->end = it->end;
        const std::string& title = it->title;
        std::size_t n = std::min<std::size_t>(title.size(), EPG_TITLE_SIZE - 1);
        std::copy(title.begin(), title.begin() + n, p->title);
        p->title[n] = '\0';
        if (!title.empty() && title[0] == '!') p->flag = s->flag;
        return true;
    }
    p->end = it != list.end() ? it->start : s->dayEnd;
    p->start = it != list.begin() ? std::prev(it)->end : s->dayStart;
    return false;
}

inline void nameOf(void*, std::int32_t channel, char* name) {
    const std::string s = "C" + std::to_string(channel);
    std::copy(s.begin(), s.end(), name);
    name[s.size()] = '\0';
}

// The spans of a channel as the grid walks them: programmes and the free
// minutes between them, tiling the day.
struct Span {
    std::int32_t start, end;
    bool programme;
};

inline std::vector<Span> spansOf(const Schedule& s, std::int32_t channel) {
    std::vector<Span> spans;
    std::int32_t t = s.dayStart;
    for (const Programme& p : s.channels[channel]) {
        if (p.start > t) spans.push_back({t, p.start, false});
        spans.push_back({p.start, p.end, true});
        t = p.end;
    }
    if (t < s.dayEnd) spans.push_back({t, s.dayEnd, false});
    return spans;
}

// What a grid's state must be after each key, worked out on the spans.
struct Model {
    const Schedule* schedule;
    std::int32_t rows, window, step, now;
    std::int32_t channel = 0, top = 0, windowStart = 0;
    std::size_t span = 0;  // index into spansOf(channel)

    std::vector<Span> spans() const { return spansOf(*schedule, channel); }
    const Span& current() const {
        static std::vector<Span> cache;
        cache = spans();
        return cache[span];
    }
    std::int32_t align(std::int32_t t) const {
        const std::int32_t d = schedule->dayStart;
        return std::min(d + (t - d) / step * step, schedule->dayEnd - window);
    }
    std::size_t spanAt(std::int32_t c, std::int32_t t) const {
        const std::vector<Span> all = spansOf(*schedule, c);
        for (std::size_t k = 0; k < all.size(); ++k)
            if (all[k].start <= t && t < all[k].end) return k;
        ADD_FAILURE() << "no span at " << t;
        return 0;
    }
    void onto(std::int64_t c, std::int64_t t) {
        const std::int64_t n = static_cast<std::int64_t>(schedule->channels.size());
        if (c < t) t = c;
        if (c >= t + rows) t = c - rows + 1;
        t = std::max<std::int64_t>(0, std::min<std::int64_t>(t, n > rows ? n - rows : 0));
        const std::int32_t edge = std::max(current().start, windowStart);
        channel = static_cast<std::int32_t>(c);
        top = static_cast<std::int32_t>(t);
        span = spanAt(channel, edge);
    }
    // The channel chosen by the key, or -1.
    std::int32_t press(std::int32_t key) {
        const std::int32_t n = static_cast<std::int32_t>(schedule->channels.size());
        const std::vector<Span> all = spans();
        switch (key) {
        case RKEY_LEFT:
            if (span > 0) {
                --span;
                if (all[span].end <= windowStart) windowStart = align(all[span].start);
            }
            break;
        case RKEY_RIGHT:
            if (span + 1 < all.size()) {
                ++span;
                if (all[span].start >= windowStart + window) windowStart = align(all[span].start);
            }
            break;
        case RKEY_UP: onto(channel > 0 ? channel - 1 : n - 1, top); break;
        case RKEY_DOWN: onto(channel < n - 1 ? channel + 1 : 0, top); break;
        case RKEY_CH_UP: onto(std::max(channel - rows, 0), std::int64_t{top} - rows); break;
        case RKEY_CH_DOWN: onto(std::min(channel + rows, n - 1), std::int64_t{top} + rows); break;
        case EPG_KEY_NOW:
            windowStart = align(now);
            span = spanAt(channel, now);
            break;
        case RKEY_OK: return all[span].programme ? channel : -1;
        default: break;
        }
        return -1;
    }
};

// A grid over a schedule, with a font of the digits, the letters A to J,
// ':' and '.' (glyphs 3 and 4 columns wide, 8 rows, drawn transparent).
class GridTest : public testkit::SimTest {
protected:
    static constexpr const char* kCharset = "0123456789ABCDEFGHIJ:.";
    static constexpr std::int32_t kBackground = 0x8000, kProgramme = 0x8000 | 0x0210, kFree = 0x8000 | 0x0108,
                                  kCurrent = 0x8000 | 0x7E00, kHeader = 0x8000 | 0x1084, kNames = 0x8000 | 0x2108,
                                  kNow = 0x8000 | 0x7C00;
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        std::vector<int> widths;
        for (int k = 0; kCharset[k] != '\0'; ++k) widths.push_back(3 + k % 2);
        Image* picture = fontkit::picture(fontkit::columnsOf(widths), 8);
        font = fntConvertImage2Font(picture, kCharset);
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        fntSetFontTransparency(font, 1, fontkit::kBg);
        schedule.flag = grCreateImage(6, 6, 0x8000 | 0x03E0);
        ASSERT_NE(schedule.flag, nullptr);
    }
    void TearDown() override {
        if (grid != nullptr) epgFreeGrid(grid);
        grDeleteImage(schedule.flag);
        fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    // A grid of 4 rows 14 high at (20, 30), 60 columns of names and 240 of
    // cells (2 a minute over a window of 120), a header 12 high, steps of 30.
    EpgConfig config(std::int32_t start, std::int32_t now) {
        EpgConfig c = {};
        c.x = 20;
        c.y = 30;
        c.width = 300;
        c.nameWidth = 60;
        c.headerHeight = 12;
        c.rows = 4;
        c.rowHeight = 14;
        c.channels = static_cast<std::int32_t>(schedule.channels.size());
        c.dayStart = schedule.dayStart;
        c.dayEnd = schedule.dayEnd;
        c.window = 120;
        c.step = 30;
        c.start = start;
        c.now = now;
        c.entry = entryOf;
        c.name = nameOf;
        c.context = &schedule;
        c.style = {font, kBackground, kProgramme, kFree, kCurrent, kHeader, kNames, kNow};
        return c;
    }
    EpgGrid* make(std::int32_t start, std::int32_t now) {
        const EpgConfig c = config(start, now);
        grid = epgCreateGrid(&c);
        return grid;
    }
    Font* font = nullptr;
    Schedule schedule;
    EpgGrid* grid = nullptr;
};

}  // namespace epgtest

#endif
