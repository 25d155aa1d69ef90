// The guide grid's moves: a table of keys against hand-written expectations
// over one day's schedule, a random walk against a model of the moves,
// entry functions that answer nonsense, the work a step asks of the entry
// function whatever the number of channels, refused configurations and memory.
#include "epgtest.h"

#include "simhost.h"

#include <random>

namespace {

using epgtest::GridTest;
using epgtest::Programme;

// Twelve channels, in threes: 0 has a programme from 60 to 300 that outlasts
// any window of two hours; 1 has no programmes; 2 changes programme where 0
// does not, and ends the day free from 1380.
std::vector<std::vector<Programme>> dayOfTwelve() {
    const std::vector<Programme> first = {{0, 60, "A"}, {60, 300, "B"}, {300, 400, "C"}, {400, 1440, "D"}};
    const std::vector<Programme> third = {{0, 50, "E"}, {50, 100, "F"}, {100, 170, "G"}, {170, 1380, "H"}};
    std::vector<std::vector<Programme>> channels;
    // The remainder gives channel 11 the third list, since 11 % 3 = 2. Going up round channel 0
    // therefore leads from cells that change at 60 and 300 to cells that change at 50, 100 and
    // 170.
    for (int c = 0; c < 12; ++c) channels.push_back(c % 3 == 0 ? first : c % 3 == 1 ? std::vector<Programme>{} : third);
    return channels;
}

// One row of the table: the window start asked for and the present time, the keys pressed in
// order, and the grid's state expected after the last of them.
struct MoveCase {
    const char* what;
    // The start asked for is not always the one given: 1400 would run past the day's end, so the
    // grid opens at 1440 - 120 = 1320.
    std::int32_t start, now;
    std::vector<std::int32_t> keys;
    // For a free stretch the span still has its bounds, such as 1380 to 1440 after the third
    // list's last programme; only the flag below tells it from a programme.
    std::int32_t channel, top, windowStart, spanStart, spanEnd;
    bool programme;
    std::int32_t chosen;  // what the last key yielded
};

// Scrolling goes in steps of 30 minutes: 700 falls in the step that starts at 690. Up and down
// look under the later of the cell's start and the window's start: from [60, 300) in a window at
// 120 that is minute 120, so channel 11 answers with [100, 170). With 12 channels in 4 rows the
// top row's channel ends at 12 - 4 = 8.
const MoveCase kMoves[] = {
    {"left at the day's first programme stays", 0, 10, {RKEY_LEFT}, 0, 0, 0, 0, 60, true, -1},
    {"right onto a programme that starts in the window", 0, 10, {RKEY_RIGHT}, 0, 0, 0, 60, 300, true, -1},
    {"right past the window's end scrolls to the next's step", 0, 10, {RKEY_RIGHT, RKEY_RIGHT}, 0, 0, 300, 300, 400, true, -1},
    {"left onto a programme that ends at the window's start scrolls back", 0, 10, {RKEY_RIGHT, RKEY_RIGHT, RKEY_LEFT},
     0, 0, 60, 60, 300, true, -1},
    {"a programme that starts before the window and ends after it is current", 120, 150, {}, 0, 0, 120, 60, 300, true, -1},
    {"left from it scrolls to the one before", 120, 150, {RKEY_LEFT}, 0, 0, 0, 0, 60, true, -1},
    {"right from it scrolls to the one after", 120, 150, {RKEY_RIGHT}, 0, 0, 300, 300, 400, true, -1},
    {"up and down keep the window's edge when the cell starts before it", 120, 150, {RKEY_UP}, 11, 8, 120, 100, 170, true, -1},
    {"down onto a channel with no programmes: the whole day free", 0, 70, {RKEY_DOWN}, 1, 0, 0, 0, 1440, false, -1},
    {"OK on a free span chooses nothing", 0, 70, {RKEY_DOWN, RKEY_OK}, 1, 0, 0, 0, 1440, false, -1},
    {"right and left stay on a channel with no programmes", 0, 70, {RKEY_DOWN, RKEY_RIGHT, RKEY_LEFT}, 1, 0, 0, 0, 1440,
     false, -1},
    {"down through a free day lands under its start", 0, 70, {RKEY_DOWN, RKEY_DOWN}, 2, 0, 0, 0, 50, true, -1},
    {"up round the first channel onto programmes that do not line up", 0, 70, {RKEY_UP}, 11, 8, 0, 50, 100, true, -1},
    {"down round the last channel: under that cell's start", 0, 70, {RKEY_UP, RKEY_DOWN}, 0, 0, 0, 0, 60, true, -1},
    {"OK on a programme chooses its channel", 0, 70, {RKEY_UP, RKEY_OK}, 11, 8, 0, 50, 100, true, 11},
    {"the window stays within the day's end", 1400, 1430, {}, 0, 0, 1320, 400, 1440, true, -1},
    {"right at the day's last programme stays", 1400, 1430, {RKEY_RIGHT}, 0, 0, 1320, 400, 1440, true, -1},
    {"right onto the free end of a day, then no further", 1400, 1430, {RKEY_UP, RKEY_RIGHT, RKEY_RIGHT}, 11, 8, 1320, 1380,
     1440, false, -1},
    {"the present time outside the first window: the window's first span", 0, 700, {}, 0, 0, 0, 0, 60, true, -1},
    {"the now key brings the window to the present time's step", 0, 700, {EPG_KEY_NOW}, 0, 0, 690, 400, 1440, true, -1},
    {"the now key keeps the channel", 0, 700, {RKEY_DOWN, RKEY_DOWN, EPG_KEY_NOW}, 2, 0, 690, 170, 1380, true, -1},
    {"a page down moves channel and window by the rows", 0, 10, {RKEY_CH_DOWN}, 4, 4, 0, 0, 1440, false, -1},
    {"a page down stops at the last page", 0, 10, {RKEY_CH_DOWN, RKEY_CH_DOWN}, 8, 8, 0, 0, 50, true, -1},
    {"a page down from the last page goes to the last channel", 0, 10, {RKEY_CH_DOWN, RKEY_CH_DOWN, RKEY_CH_DOWN}, 11, 8,
     0, 0, 50, true, -1},
    {"a page up from the last channel", 0, 10, {RKEY_UP, RKEY_CH_UP}, 7, 4, 0, 0, 1440, false, -1},
    {"a page up stops at the first channel", 0, 10, {RKEY_DOWN, RKEY_CH_UP}, 0, 0, 0, 0, 60, true, -1},
    {"other keys change nothing", 0, 10, {RKEY_RED, 0, RKEY_1}, 0, 0, 0, 0, 60, true, -1},
};

class GridMoves : public GridTest {};

TEST_F(GridMoves, KeysMoveAsTheTableSays) {
    schedule.channels = dayOfTwelve();
    for (const MoveCase& m : kMoves) {
        SCOPED_TRACE(m.what);
        ASSERT_NE(make(m.start, m.now), nullptr);
        // Stays -1 for a case without keys, the same value a key yields when it chooses nothing.
        std::int32_t chosen = -1;
        // Each key overwrites the answer before it, so only the last one is compared: up and then
        // OK must yield 11, the channel reached by the first key.
        for (std::int32_t key : m.keys) chosen = epgDoGrid(grid, key);
        EXPECT_EQ(epgGetChannel(grid), m.channel);
        EXPECT_EQ(grid->top, m.top);
        EXPECT_EQ(epgGetWindowStart(grid), m.windowStart);
        EXPECT_EQ(grid->current.start, m.spanStart);
        EXPECT_EQ(grid->current.end, m.spanEnd);
        EXPECT_EQ(epgGetCurrent(grid) != nullptr, m.programme);
        EXPECT_EQ(chosen, m.chosen);
        // The expected title is looked up in the schedule by the span's start, which is unique
        // within a channel because its programmes do not overlap. Free spans have no entry to
        // find.
        for (const Programme& p : schedule.channels[m.channel])
            if (m.programme && p.start == m.spanStart) {
                EXPECT_EQ(epgGetCurrent(grid)->title, p.title);
            }
        epgFreeGrid(grid);
        // Cleared so that no freed pointer stays in the fixture when the next case makes its grid.
        grid = nullptr;
    }
}

// Random schedules: programmes of 5 to 180 minutes with free minutes here
// and there, some channels without any.
std::vector<std::vector<Programme>> randomDay(std::mt19937& random, int channels) {
    std::vector<std::vector<Programme>> all(channels);
    for (auto& list : all) {
        // About one channel in seven keeps an empty list, which the grid must show as a whole day
        // free.
        if (random() % 7 == 0) continue;
        // The first start is 0 to 39, so most days open with a few free minutes.
        for (std::int32_t t = static_cast<std::int32_t>(random() % 40); t < 1440;) {
            const std::int32_t length = 5 + static_cast<std::int32_t>(random() % 176);
            // The cap lets the last programme be shorter than 5 minutes: one starting at 1438 ends
            // at 1440.
            const std::int32_t end = std::min(t + length, 1440);
            list.push_back({t, end, "P" + std::to_string(t)});
            // After about one programme in five, 0 to 29 minutes are left free; otherwise the next
            // starts at the very minute this one ends, as the lists must stay in order and without
            // overlaps.
            t = end + (random() % 5 == 0 ? static_cast<std::int32_t>(random() % 30) : 0);
        }
    }
    return all;
}

// 10^5 random keys on a grid below the bottom of the screen (its drawing
// clipped away at once, so the walk costs the moves alone), checked
// against the model after each.
TEST_F(GridMoves, ARandomWalkFollowsTheModel) {
    std::mt19937 random(41);
    schedule.channels = randomDay(random, 37);
    EpgConfig c = config(600, 615);
    c.y = 600;
    grid = epgCreateGrid(&c);
    ASSERT_NE(grid, nullptr);
    // The model reads the same schedule and takes rows, window and step from the grid's own
    // configuration, so both work under the same limits.
    epgtest::Model model{&schedule, c.rows, c.window, c.step, 615};
    model.windowStart = 600;
    // The first span is the one at the present time, 615, because that lies in the first window,
    // 600 to 720. Model and grid must agree here before the first key.
    model.span = model.spanAt(0, 615);
    const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW, RKEY_OK};
    // Matched to the keys by position, so both arrays must keep one order and length. The weights
    // add up to 100 and read as percentages: a page down is about 4 keys in 100.
    const std::int32_t weights[] = {25, 25, 16, 16, 4, 4, 2, 8};
    // The engine's numbers are fixed by the standard, but how a distribution uses them is left to
    // the library, so the same seed can give another walk with another standard library.
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    // Read once the grid exists, so that the block it is made of does not count against the steps.
    const std::uint64_t allocations = sim::heapStats().allocations;
    for (int n = 0; n < 100000; ++n) {
        const std::int32_t key = keys[pick(random)];
        const std::int32_t expected = model.press(key);
        ASSERT_EQ(epgDoGrid(grid, key), expected) << "step " << n;
        const epgtest::Span& span = model.current();
        // The whole state is compared in one fatal check, so the walk stops at the first step that
        // differs instead of reporting everything that follows from it.
        ASSERT_TRUE(grid->channel == model.channel && grid->top == model.top &&
                    grid->windowStart == model.windowStart && grid->current.start == span.start &&
                    grid->current.end == span.end && grid->onProgramme == span.programme)
            << "step " << n << " key " << key << ": grid channel " << grid->channel << " top " << grid->top
            << " window " << grid->windowStart << " span " << grid->current.start << "-" << grid->current.end
            << "; model " << model.channel << " " << model.top << " " << model.windowStart << " " << span.start << "-"
            << span.end;
    }
    EXPECT_EQ(sim::heapStats().allocations, allocations);  // no step asked the heap
}

// A step asks the entry function for what it moves onto and, when the
// window or the rows move, for the spans of the rows shown: the same for 10
// channels as for 100,000.
TEST_F(GridMoves, AStepAsksTheSameSpansWhateverTheChannels) {
    std::vector<std::int64_t> counts[2];
    for (int k = 0; k < 2; ++k) {
        // All channels share one day. The window 600 to 720 holds B, C and the first 20 minutes of
        // D, three cells a row. Ten channels are enough for a full page down: from channel 1 with
        // top 0 to channel 5 with top 4, just as with 100,000.
        schedule.channels.assign(k == 0 ? 10 : 100000, {{0, 600, "A"}, {600, 660, "B"}, {660, 700, "C"}, {700, 1440, "D"}});
        ASSERT_NE(make(600, 610), nullptr);
        for (std::int32_t key : std::initializer_list<std::int32_t>{RKEY_RIGHT, RKEY_LEFT, RKEY_DOWN, RKEY_CH_DOWN, RKEY_RIGHT,
                                                                 RKEY_RIGHT, EPG_KEY_NOW}) {
            // Reset before each key, so that neither the grid's creation nor an earlier key is
            // counted.
            schedule.calls = 0;
            epgDoGrid(grid, key);
            counts[k].push_back(schedule.calls);
        }
        epgFreeGrid(grid);
        grid = nullptr;
    }
    // Compares the counts key by key, which also covers the last three keys, whose numbers are not
    // spelled out below.
    EXPECT_EQ(counts[0], counts[1]);
    // Right and left within the window ask for one span each, down for one;
    // a page asks for its span and every row's cells (3 in the window) again.
    EXPECT_EQ(counts[0][0], 1);
    EXPECT_EQ(counts[0][1], 1);
    EXPECT_EQ(counts[0][2], 1);
    EXPECT_EQ(counts[0][3], 1 + 4 * 3);
}

// Entry functions whose answers make no sense: each step still ends, the
// current span holds a minute or more of the day and meets the window.
bool reversed(void*, std::int32_t, std::int32_t time, EpgProgramme* p) {
    // Asked for minute 310 it answers 360 to 260: the end comes before the start and neither side
    // holds the minute asked for.
    p->start = time + 50;
    p->end = time - 50;
    return true;
}
bool empty(void*, std::int32_t, std::int32_t time, EpgProgramme* p) {
    // A span of no length: a move that went on from its end would ask for the same minute again
    // and never get further.
    p->start = p->end = time;
    return time % 2 == 0;
}
bool everything(void*, std::int32_t, std::int32_t, EpgProgramme* p) {
    // The lowest 32-bit value, written as a difference because 2147483648 does not fit an int. The
    // span's length does not fit one either, so the bounds must be cut to the day before they are
    // subtracted.
    p->start = -2147483647 - 1;
    p->end = 2147483647;
    for (int k = 0; k < EPG_TITLE_SIZE; ++k) p->title[k] = 'A';  // no terminator
    return true;
}
bool overlapping(void*, std::int32_t channel, std::int32_t time, EpgProgramme* p) {
    // Answers contradict each other: on channel 2 minute 310 gives 301 to 323, and minute 323 then
    // gives 314 to 336, which overlaps it. Odd channels fill in the span too, yet report no
    // programme.
    p->start = time - 7 - channel;
    p->end = time + 13;
    return channel % 2 == 0;
}

TEST_F(GridMoves, NonsenseFromTheEntryFunctionNeitherStallsNorLeavesTheDay) {
    // The lists stay empty; they stand for six channels, while the spans come from the entry
    // function put in below.
    schedule.channels.resize(6);
    for (EpgEntryFn entry : {reversed, empty, everything, overlapping}) {
        EpgConfig c = config(300, 310);
        c.entry = entry;
        grid = epgCreateGrid(&c);
        ASSERT_NE(grid, nullptr);
        // Seeded anew for each entry function, so all four meet the same keys.
        std::mt19937 random(7);
        const std::int32_t keys[] = {RKEY_LEFT, RKEY_RIGHT, RKEY_UP, RKEY_DOWN, RKEY_CH_UP, RKEY_CH_DOWN, EPG_KEY_NOW};
        for (int n = 0; n < 500; ++n) {
            epgDoGrid(grid, keys[random() % 7]);
            const EpgProgramme& s = grid->current;
            ASSERT_TRUE(s.start >= 0 && s.start < s.end && s.end <= 1440) << s.start << "-" << s.end;
            // Ends are exclusive: with the window at 300, a span that ends at 300 lies outside it
            // and one that ends at 301 is in.
            ASSERT_TRUE(s.end > grid->windowStart && s.start < grid->windowStart + 120) << s.start << "-" << s.end;
            ASSERT_TRUE(grid->windowStart >= 0 && grid->windowStart <= 1320);
            // Matters most for the entry function that fills the title to its last byte: the grid
            // has to end the text itself.
            ASSERT_EQ(s.title[EPG_TITLE_SIZE - 1], '\0');
        }
        epgFreeGrid(grid);
        grid = nullptr;
    }
}

TEST_F(GridMoves, BadConfigurationsAreRefused) {
    schedule.channels = dayOfTwelve();
    struct Bad {
        const char* what;
        // A plain function pointer is enough, as lambdas without captures convert to it.
        void (*spoil)(EpgConfig*);
    };
    // Several values lie just one past the limit: 2049 columns of cells, a window of 1441 minutes
    // in a day of 1440, a step of 121 in a window of 120. The long day is 2000001440 minutes,
    // which still fits 32 bits, so its size is what gets it refused and not a wrapped difference.
    const Bad bad[] = {
        {"no rows", [](EpgConfig* c) { c->rows = 0; }},
        {"rows 0 high", [](EpgConfig* c) { c->rowHeight = 0; }},
        {"names as wide as the grid", [](EpgConfig* c) { c->nameWidth = c->width; }},
        {"names of negative width", [](EpgConfig* c) { c->nameWidth = -1; }},
        {"a header of negative height", [](EpgConfig* c) { c->headerHeight = -1; }},
        {"cells over 2048 columns", [](EpgConfig* c) { c->width = 2049 + c->nameWidth; }},
        {"a grid far off the screen", [](EpgConfig* c) { c->x = 2000000; }},
        {"negative channels", [](EpgConfig* c) { c->channels = -1; }},
        {"a day that ends where it starts", [](EpgConfig* c) { c->dayEnd = c->dayStart; }},
        {"a day of more than 2^20 minutes", [](EpgConfig* c) { c->dayStart = -2000000000; }},
        {"a window longer than the day", [](EpgConfig* c) { c->window = 1441; }},
        {"a window of no minutes", [](EpgConfig* c) { c->window = 0; }},
        {"a step longer than the window", [](EpgConfig* c) { c->step = 121; }},
        {"a step of no minutes", [](EpgConfig* c) { c->step = 0; }},
        {"no entry function", [](EpgConfig* c) { c->entry = nullptr; }},
    };
    for (const Bad& b : bad) {
        // A fresh configuration each time, so that just one field is wrong and the refusal can be
        // put down to it.
        EpgConfig c = config(0, 0);
        b.spoil(&c);
        EXPECT_EQ(epgCreateGrid(&c), nullptr) << b.what;
    }
    // The grid's one block, its surface within it, refused: nothing kept.
    const std::uint64_t live = sim::heapStats().liveBlocks;
    EpgConfig c = config(0, 0);
    const std::uint64_t requests = sim::heapRequests();
    // A creation that succeeds, to count the heap requests it makes; it also shows that the
    // configuration is accepted when nothing spoils it.
    epgFreeGrid(epgCreateGrid(&c));
    const std::uint64_t n = sim::heapRequests() - requests;
    EXPECT_EQ(n, 1u);
    // Runs over the number counted, so every request would be refused in turn even if creation
    // came to make more than one.
    for (std::uint64_t k = 1; k <= n; ++k) {
        sim::heapFailAt(k);
        EXPECT_EQ(epgCreateGrid(&c), nullptr) << "request " << k << " of " << n << " refused";
        // Turned off again before anything else asks the heap; the live blocks must then be back
        // at the count from before the creation.
        sim::heapFailAt(0);
        EXPECT_EQ(sim::heapStats().liveBlocks, live);
    }
    epgFreeGrid(nullptr);
}

TEST_F(GridMoves, NoChannelsNoCurrentAndNoMoves) {
    // Zero channels make a valid grid, while a negative number is refused above.
    ASSERT_NE(make(0, 0), nullptr);
    EXPECT_EQ(epgGetChannel(grid), -1);
    EXPECT_EQ(epgGetCurrent(grid), nullptr);
    for (std::int32_t key : std::initializer_list<std::int32_t>{RKEY_RIGHT, RKEY_DOWN, RKEY_CH_DOWN, EPG_KEY_NOW, RKEY_OK})
        EXPECT_EQ(epgDoGrid(grid, key), -1);
    // Neither the creation nor the five keys may ask for a span, as there is no channel to ask
    // about.
    EXPECT_EQ(schedule.calls, 0);
    epgDrawGrid(grid);  // the header and empty rows
    EXPECT_EQ(schedule.calls, 0);
}

}  // namespace
