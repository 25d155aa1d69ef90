// epgprim.cpp - a programme guide grid: its record, its spans and its keys.
//
// Call tree:
//   epgCreateGrid -> valid, alignWindow, lookup -> the entry function
//   epgDoGrid     -> moveTime / moveChannel / lookup, then epgDrawCells or epgDrawRows (epgdraw.cpp)
//   epgSetNow     -> epgDrawSpan (epgdraw.cpp)
//
// The grid keeps only the current span: every other cell is asked of the
// entry function when it is drawn, so a step's work is bounded by the
// window's cells, never by the channels or the day.
#include "epgprim.h"

#include "epgparts.h"
#include "tap.h"

// The span a step moves onto; copied into the grid once it is current.
static EpgProgramme _next;
// The current span before a step, redrawn as an ordinary cell after it.
static EpgProgramme _previous;

static bool valid(const EpgConfig* c);
static std::int32_t alignWindow(const EpgGrid* grid, std::int32_t time);
static std::int32_t cutToDay(const EpgGrid* grid, std::int32_t time);
static void moveTime(EpgGrid* grid, bool right);
static void moveChannel(EpgGrid* grid, std::int64_t channel, std::int64_t top);
static void makeCurrent(EpgGrid* grid, std::int32_t time);
static void takeNext(EpgGrid* grid, bool onProgramme);

EpgGrid* epgCreateGrid(const EpgConfig* config) {
    if (!valid(config)) return nullptr;
    // One block: the record, its surface's record, the surface's pixels.
    const std::int32_t band = config->rowHeight > config->headerHeight ? config->rowHeight : config->headerHeight;
    const std::uint32_t pixels = srfBytes(config->width, band);
    auto* grid = static_cast<EpgGrid*>(TAP_MemAlloc(sizeof(EpgGrid) + sizeof(Surface) + pixels));
    if (grid == nullptr) return nullptr;
    grid->surface = reinterpret_cast<Surface*>(grid + 1);
    if (pixels == 0 || !srfInit(grid->surface, config->x, config->y, config->width, band, grid->surface + 1)) {
        TAP_MemFree(grid);
        return nullptr;
    }
    grid->config = *config;
    grid->top = 0;
    grid->chosen = -1;
    grid->now = cutToDay(grid, config->now);
    grid->config.now = grid->now;
    grid->windowStart = alignWindow(grid, cutToDay(grid, config->start));
    grid->config.start = grid->windowStart;
    grid->channel = config->channels > 0 ? 0 : -1;
    grid->onProgramme = false;
    grid->current.start = grid->current.end = grid->windowStart;
    grid->current.flag = nullptr;
    grid->current.title[0] = '\0';
    if (grid->channel == 0) {
        // The present time's programme when the window shows it, else the
        // span at the window's start.
        const std::int32_t t = grid->now >= grid->windowStart && grid->now < grid->windowStart + config->window
                                   ? grid->now
                                   : grid->windowStart;
        makeCurrent(grid, t);
    }
    return grid;
}

void epgFreeGrid(EpgGrid* grid) {
    if (grid != nullptr) TAP_MemFree(grid);
}

std::int32_t epgDoGrid(EpgGrid* grid, std::int32_t key) {
    if (grid->channel == -1) return -1;
    if (key == RKEY_OK) {
        if (!grid->onProgramme) return -1;
        grid->chosen = grid->channel;
        return grid->channel;
    }
    const std::int32_t channel = grid->channel, top = grid->top, windowStart = grid->windowStart;
    const bool wasProgramme = grid->onProgramme;
    _previous = grid->current;
    const std::int64_t rows = grid->config.rows;
    switch (key) {
    case RKEY_LEFT: moveTime(grid, false); break;
    case RKEY_RIGHT: moveTime(grid, true); break;
    case RKEY_UP: moveChannel(grid, channel > 0 ? channel - 1 : grid->config.channels - 1, top); break;
    case RKEY_DOWN: moveChannel(grid, channel < grid->config.channels - 1 ? channel + 1 : 0, top); break;
    case RKEY_CH_UP: moveChannel(grid, channel > rows ? channel - rows : 0, top - rows); break;
    case RKEY_CH_DOWN: {
        const std::int64_t last = grid->config.channels - 1;
        moveChannel(grid, channel + rows < last ? channel + rows : last, top + rows);
        break;
    }
    case EPG_KEY_NOW:
        grid->windowStart = alignWindow(grid, grid->now);
        makeCurrent(grid, grid->now);
        break;
    default: return -1;
    }
    if (grid->windowStart != windowStart || grid->top != top) {
        epgDrawRows(grid, grid->top != top, grid->windowStart != windowStart);
    } else if (grid->channel != channel || grid->current.start != _previous.start ||
               grid->current.end != _previous.end) {
        epgDrawCell(grid, channel - top, &_previous, wasProgramme, false);
        epgDrawCell(grid, grid->channel - top, &grid->current, grid->onProgramme, true);
    }
    return -1;
}

void epgDrawGrid(EpgGrid* grid) { epgDrawRows(grid, true, true); }

void epgSetNow(EpgGrid* grid, std::int32_t now) {
    const std::int32_t before = grid->now;
    grid->now = cutToDay(grid, now);
    grid->config.now = grid->now;
    if (grid->now == before) return;
    epgDrawNowMoved(grid, before);
}

const EpgProgramme* epgGetCurrent(const EpgGrid* grid) {
    return grid->channel != -1 && grid->onProgramme ? &grid->current : nullptr;
}

std::int32_t epgGetChannel(const EpgGrid* grid) { return grid->channel; }

std::int32_t epgGetWindowStart(const EpgGrid* grid) { return grid->windowStart; }

std::int32_t epgColumnOf(const EpgGrid* grid, std::int32_t time) {
    const EpgConfig* c = &grid->config;
    const std::int64_t area = c->width - c->nameWidth;
    return static_cast<std::int32_t>(c->x + c->nameWidth +
                                     (std::int64_t{time} - grid->windowStart) * area / c->window);
}

bool epgLookup(const EpgGrid* grid, std::int32_t channel, std::int32_t time, EpgProgramme* programme) {
    const EpgConfig* c = &grid->config;
    programme->start = time;
    programme->end = time + 1;
    programme->flag = nullptr;
    programme->title[0] = '\0';
    const bool found = c->entry(c->context, channel, time, programme);
    programme->title[EPG_TITLE_SIZE - 1] = '\0';
    // Whatever came back, the span holds time and lies within the day.
    if (programme->start > time) programme->start = time;
    if (programme->start < c->dayStart) programme->start = c->dayStart;
    if (programme->end <= time) programme->end = time + 1;
    if (programme->end > c->dayEnd) programme->end = c->dayEnd;
    return found;
}

// 64-bit differences: the limits are checked before anything is subtracted.
static bool valid(const EpgConfig* c) {
    const std::int32_t far = 1 << 20, tall = 1 << 12;
    if (c->x < -far || c->x > far || c->y < -far || c->y > far || c->width > tall) return false;
    if (c->rows < 1 || c->rows > tall || c->rowHeight < 1 || c->rowHeight > tall || c->headerHeight < 0 ||
        c->headerHeight > tall || c->nameWidth < 0 || c->nameWidth >= c->width)
        return false;
    const std::int64_t area = std::int64_t{c->width} - c->nameWidth;
    const std::int64_t day = std::int64_t{c->dayEnd} - c->dayStart;
    return area <= (1 << 11) && c->channels >= 0 && day >= 1 && day <= (1 << 20) && c->window >= 1 &&
           c->window <= day && c->step >= 1 && c->step <= c->window && c->entry != nullptr;
}

// The window's start that shows time: the step at or before it, kept
// within the day.
static std::int32_t alignWindow(const EpgGrid* grid, std::int32_t time) {
    const EpgConfig* c = &grid->config;
    const std::int32_t offset = time - c->dayStart;
    std::int32_t start = c->dayStart + (offset - offset % c->step);
    if (start > c->dayEnd - c->window) start = c->dayEnd - c->window;
    return start;
}

static std::int32_t cutToDay(const EpgGrid* grid, std::int32_t time) {
    const EpgConfig* c = &grid->config;
    if (time < c->dayStart) return c->dayStart;
    return time >= c->dayEnd ? c->dayEnd - 1 : time;
}

// Left or right to the span before or after the current one; the window
// follows when that span lies wholly outside it. The span found is cut where
// the current one ends or starts, so an entry function whose programmes
// overlap still moves the cell.
static void moveTime(EpgGrid* grid, bool right) {
    const EpgConfig* c = &grid->config;
    const EpgProgramme* current = &grid->current;
    bool found;
    if (right) {
        if (current->end >= c->dayEnd) return;
        found = epgLookup(grid, grid->channel, current->end, &_next);
        if (_next.start < current->end) _next.start = current->end;
    } else {
        if (current->start <= c->dayStart) return;
        found = epgLookup(grid, grid->channel, current->start - 1, &_next);
        if (_next.end > current->start) _next.end = current->start;
    }
    if (_next.start >= grid->windowStart + c->window || _next.end <= grid->windowStart)
        grid->windowStart = alignWindow(grid, _next.start);
    takeNext(grid, found);
}

// Onto channel with the window's first row as near top as keeps it shown,
// the span under the current cell's left edge current.
static void moveChannel(EpgGrid* grid, std::int64_t channel, std::int64_t top) {
    const std::int64_t rows = grid->config.rows, count = grid->config.channels;
    if (channel < top) top = channel;
    if (channel >= top + rows) top = channel - rows + 1;
    const std::int64_t last = count > rows ? count - rows : 0;
    if (top > last) top = last;
    if (top < 0) top = 0;
    const std::int32_t edge = grid->current.start > grid->windowStart ? grid->current.start : grid->windowStart;
    grid->channel = static_cast<std::int32_t>(channel);
    grid->top = static_cast<std::int32_t>(top);
    makeCurrent(grid, edge);
}

static void makeCurrent(EpgGrid* grid, std::int32_t time) {
    takeNext(grid, epgLookup(grid, grid->channel, time, &_next));
}

static void takeNext(EpgGrid* grid, bool onProgramme) {
    grid->current = _next;
    grid->onProgramme = onProgramme;
}
