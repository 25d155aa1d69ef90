// simflicker.cpp - the flicker check: the port's stores applied pixel by
// pixel, each pass judged at its end, the display compared, the report.
#include "simflicker.h"

#include "hw.h"
#include "simhost.h"
#include "simvideo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {
namespace {

// Keeps a private copy of the display, applies each store the port reports to it, and decides at
// the end of a pass which pixels showed a value other than their first and last ones. The port's
// hook leads through the watching check to store, which clips, and put, which notes what each
// pixel went through. endOfPass and endOfRun both lead to judge, which first compares the copy
// with real display memory, then updates the figures that summary and worstPicture read. Stores
// count between attach and detach, and those after endOfRun are ignored.
constexpr int kWidth = TAP_SCREEN_WIDTH;
constexpr int kHeight = TAP_SCREEN_HEIGHT;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

// state_ bits: the pixel took a value other than its start (kept in
// first_), and then a second one other than both.
constexpr std::uint8_t kHasFirst = 1;
constexpr std::uint8_t kSecond = 2;

// The check the port's watch goes to; one at a time.
Flicker* _watching;

// Rows alternate between the two planes, so row 5 is row 2 of the odd plane. Pixels are contiguous
// within one row but not from one row to the next, which is why comparisons go row by row.
const std::uint16_t* displayRow(int y) {
    return ((y % 2 == 0) ? planeEven() : planeOdd()) + std::size_t(y / 2) * kWidth;
}

// The smallest rectangle round a set of pixels, grown one at a time.
struct Bounds {
    // Starts inside out, so the first pixel added sets all four edges, and x1 still at -1 means no
    // pixel was added.
    int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
    void add(std::uint32_t at) {
        const int x = static_cast<int>(at % kWidth), y = static_cast<int>(at / kWidth);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // Both edges are inclusive, hence the + 1: pixels (3, 5) and (7, 6) give 5 x 2 at (3, 5).
    DisplayRect rect() const { return x1 < 0 ? DisplayRect{} : DisplayRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1}; }
};

std::string rectText(const DisplayRect& r) {
    return std::to_string(r.w) + " x " + std::to_string(r.h) + " at (" + std::to_string(r.x) + ", " +
           std::to_string(r.y) + ")";
}

std::string meanText(std::uint64_t sum, std::uint64_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", count == 0 ? 0.0 : double(sum) / double(count));
    return text;
}

}  // namespace

// The copy starts as what the display holds now, so pixels already there count as the starting
// values of the first pass. Stamp 0 matches no pass, since passes are numbered from 1.
Flicker::Flicker()
    : picture_(displaySnapshot()), start_(kPixels), first_(kPixels), stamp_(kPixels, 0), state_(kPixels, 0) {
    touched_.reserve(4096);
}

Flicker::~Flicker() { detach(); }

void Flicker::attach() {
    _watching = this;
    _hwWatch = &Flicker::watch;
}

void Flicker::detach() {
    // A check that another has since replaced must not unhook its successor, and the destructor
    // calls this even after an explicit detach.
    if (_watching != this) return;
    _watching = nullptr;
    _hwWatch = nullptr;
}

void Flicker::watch(const HwStore* store) {
    if (_watching != nullptr) _watching->store(*store);
}

// The pass in progress is figures_.passes + 1: a pixel first touched in it
// starts from the value the stores so far left it.
inline void Flicker::put(std::uint32_t at, std::uint16_t value) {
    // Counts stores, not distinct pixels: a pixel stored twice, or stored with the value it
    // already had, adds each time.
    ++writtenNow_;
    const auto pass = static_cast<std::uint32_t>(figures_.passes + 1);
    // The stamp tells whether start_, first_ and state_ belong to this pass, so these
    // display-sized arrays need no clearing between passes. It also puts each pixel into touched_
    // once per pass.
    if (stamp_[at] != pass) {
        stamp_[at] = pass;
        start_[at] = picture_[at];
        state_[at] = 0;
        touched_.push_back(at);
    }
    picture_[at] = value;
    // Going back to the start leaves the state alone. For a pixel going A, B, A, first_ stays B,
    // and judge sees that B differs from the final A.
    if (value == start_[at]) return;
    if ((state_[at] & kHasFirst) == 0) {
        first_[at] = value;
        state_[at] |= kHasFirst;
    } else if (value != first_[at]) {
        state_[at] |= kSecond;
    }
}

void Flicker::store(const HwStore& s) {
    if (over_) return;
    // Rows and columns are clipped to the display here; the port does not
    // check them, and what a store beyond the display did shows at the pass's end.
    const auto rowsOf = [](std::int32_t y, std::int32_t rows, std::int32_t& k0, std::int32_t& k1) {
        // Gives the half-open range k0 to k1 of the store's own rows that land on the display,
        // empty when none do. With y = -3 and 10 rows, rows 3 to 9 remain and land on display rows
        // 0 to 6. The subtraction is done in 64 bits so that a far negative y cannot overflow it.
        k0 = y < 0 ? -y : 0;
        k1 = std::int32_t(std::min<std::int64_t>(rows, std::int64_t{kHeight} - y));
    };
    const auto columnsOf = [](std::int32_t x, std::int32_t n, std::int32_t& i0, std::int32_t& i1) {
        i0 = x < 0 ? -x : 0;
        i1 = std::int32_t(std::min<std::int64_t>(n, std::int64_t{kWidth} - x));
    };
    // A rectangle of 32-bit colours, as hwSetRect and each span of hwSetSpans store it.
    const auto rect = [&](std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                          const std::int32_t* colours, std::int32_t stride) {
        std::int32_t k0, k1, i0, i1;
        rowsOf(y, rows, k0, k1);
        columnsOf(x, n, i0, i1);
        for (std::int32_t k = k0; k < k1; ++k) {
            // Indexed by the unclipped row and column, so clipping at the top or left skips source
            // pixels instead of shifting the image.
            const std::int32_t* row = colours + std::ptrdiff_t(k) * stride;
            // A negative x wraps round as unsigned, and adding i brings it back: x = -3 with i = 3
            // adds 0. The sum is a valid index only for i within the clipped range.
            const std::uint32_t line = std::uint32_t(y + k) * kWidth + std::uint32_t(x);
            for (std::int32_t i = i0; i < i1; ++i) {
                // The key is compared with the whole 32-bit colour before it is narrowed to a
                // pixel; the copy case below compares 16 bits. A skipped pixel is neither written
                // nor counted.
                if (s.keyed != 0 && row[i] == s.key) continue;
                put(line + std::uint32_t(i), static_cast<std::uint16_t>(row[i]));
            }
        }
    };
    std::int32_t k0, k1, i0, i1;
    switch (s.kind) {
        case HW_STORE_FILL:
            rowsOf(s.y, s.rows, k0, k1);
            columnsOf(s.x, s.n, i0, i1);
            for (std::int32_t k = k0; k < k1; ++k)
                for (std::int32_t i = i0; i < i1; ++i)
                    put(std::uint32_t(s.y + k) * kWidth + std::uint32_t(s.x + i), static_cast<std::uint16_t>(s.colour));
            break;
        case HW_STORE_RECT:
            rect(s.x, s.y, s.n, s.rows, s.colours, s.stride);
            break;
        case HW_STORE_SPANS:
            // One span after the other: where two overlap, the later shows.
            for (std::int32_t j = 0; j < s.count; ++j)
                rect(s.spans[j].x, s.y, s.spans[j].n, s.rows, s.spans[j].colours, s.spans[j].stride);
            break;
        case HW_STORE_COPY:
            rowsOf(s.y, s.rows, k0, k1);
            columnsOf(s.x, s.n, i0, i1);
            for (std::int32_t k = k0; k < k1; ++k) {
                const std::uint16_t* row = s.pixels + std::ptrdiff_t(k) * s.stride;
                for (std::int32_t i = i0; i < i1; ++i) {
                    if (s.keyed != 0 && row[i] == static_cast<std::uint16_t>(s.key)) continue;
                    put(std::uint32_t(s.y + k) * kWidth + std::uint32_t(s.x + i), row[i]);
                }
            }
            break;
        default:
            break;
    }
}

// Row by row against display memory; a row that differs is resynchronised
// pixel by pixel, so a later pass is judged on what the viewer saw.
void Flicker::checkDisplay(std::uint64_t pass) {
    Bounds bounds;
    std::uint64_t count = 0;
    for (int y = 0; y < kHeight; ++y) {
        const std::uint16_t* shown = displayRow(y);
        std::uint16_t* mine = &picture_[std::size_t(y) * kWidth];
        if (std::memcmp(shown, mine, kWidth * sizeof(std::uint16_t)) == 0) continue;
        for (int x = 0; x < kWidth; ++x) {
            if (shown[x] == mine[x]) continue;
            // Runs before the pass is judged, so a touched pixel is judged by the value really
            // shown. An untouched one is counted as unseen, not as changed or flickering.
            mine[x] = shown[x];
            bounds.add(std::uint32_t(y) * kWidth + std::uint32_t(x));
            ++count;
        }
    }
    if (count == 0) return;
    figures_.unseen += count;
    unseenReports_.push_back("flicker: " + passName(pass) + ": " + std::to_string(count) +
                             (count == 1 ? " pixel" : " pixels") + " within " + rectText(bounds.rect()) +
                             " changed without a store of the port (hw.h), which the check cannot follow");
}

void Flicker::endOfPass() {
    if (!over_) judge();
}

void Flicker::endOfRun() {
    if (over_) return;
    // Set before judge, because passName needs it to call this last stretch "the end" in a report
    // made while judging.
    figures_.withEnd = true;
    judge();
    over_ = true;
}

void Flicker::judge() {
    // Incremented first, so the number equals the one put stamped during this pass.
    const std::uint64_t pass = ++figures_.passes;
    checkDisplay(pass);
    std::uint64_t flickering = 0, changed = 0;
    Bounds bounds;
    for (const std::uint32_t at : touched_) {
        const std::uint16_t end = picture_[at];
        if (end != start_[at]) ++changed;
        const std::uint8_t st = state_[at];
        // A pixel flickers if it took two values besides its start, or if its one other value is
        // not the one it ended on. A, B ending on B is a plain change; A, B, A and A, B, C both
        // flicker.
        if ((st & kSecond) != 0 || ((st & kHasFirst) != 0 && first_[at] != end)) {
            ++flickering;
            bounds.add(at);
        }
    }
    FlickerFigures& f = figures_;
    f.written += writtenNow_;
    f.changed += changed;
    // The test for pass 0 lets the first pass in even when it wrote nothing, so the summary names
    // a real pass. On a tie the earlier pass stays.
    if (writtenNow_ > f.writtenMost || f.writtenMostPass == 0) {
        f.writtenMost = writtenNow_;
        f.writtenMostPass = pass;
    }
    if (changed > f.changedMost || f.changedMostPass == 0) {
        f.changedMost = changed;
        f.changedMostPass = pass;
    }
    if (flickering > 0) {
        ++f.passesFlickering;
        f.flickering += flickering;
    }
    if (flickering > f.most) {
        f.most = flickering;
        f.mostPass = pass;
        f.mostRect = bounds.rect();
        // Must happen before touched_ is cleared and the next pass alters picture_. The pixels are
        // collected in a second walk, needed just when a pass sets a new maximum.
        if (keepWorst_) {
            worstDisplay_ = picture_;
            worstPixels_.clear();
            for (const std::uint32_t at : touched_) {
                const std::uint8_t st = state_[at];
                if ((st & kSecond) != 0 || ((st & kHasFirst) != 0 && first_[at] != picture_[at]))
                    worstPixels_.push_back(at);
            }
        }
    }
    touched_.clear();
    writtenNow_ = 0;
}

Picture Flicker::worstPicture(const Picture* under) const {
    // Empty unless keepWorst was on and some pass flickered.
    if (worstDisplay_.empty()) return Picture{};
    const Picture display = pictureOfPixels(worstDisplay_.data(), kWidth, kHeight);
    Picture picture = under != nullptr ? pictureOverVideo(display, *under) : pictureOverCheckerboard(display);
    // Flickering pixels are painted opaque magenta over the finished picture, whatever their own
    // colour or transparency.
    for (const std::uint32_t at : worstPixels_) {
        std::uint8_t* rgba = &picture.rgba[std::size_t(at) * 4];
        rgba[0] = 255;
        rgba[1] = 0;
        rgba[2] = 255;
        rgba[3] = 255;
    }
    return picture;
}

std::string Flicker::passName(std::uint64_t pass) const {
    if (figures_.withEnd && pass == figures_.passes) return "the end";
    return "pass " + std::to_string(pass);
}

std::string Flicker::inPass(std::uint64_t pass) const {
    return figures_.withEnd && pass == figures_.passes ? "at the end" : "in pass " + std::to_string(pass);
}

std::string Flicker::summary() const {
    const FlickerFigures& f = figures_;
    // The end is counted in passes but is not a call: 201 with the end reads "200 passes and the
    // end". The means below still divide by all 201.
    const std::uint64_t calls = f.withEnd ? f.passes - 1 : f.passes;
    std::string passes = std::to_string(calls) + (calls == 1 ? " pass" : " passes") + (f.withEnd ? " and the end" : "");
    std::string line = "flicker: ";
    if (f.passesFlickering == 0) {
        line += "none in " + passes;
    } else {
        line += std::to_string(f.passesFlickering) + " of " + passes + (f.passesFlickering == 1 ? " flickers, " : " flicker, ") +
                std::to_string(f.flickering) + (f.flickering == 1 ? " pixel" : " pixels") + " in all; the most, " +
                std::to_string(f.most) + ", " + inPass(f.mostPass) + ", within " + rectText(f.mostRect);
    }
    line += "\nflicker: pixels written per pass: most " + std::to_string(f.writtenMost) + " (" +
            passName(f.writtenMostPass) + "), mean " + meanText(f.written, f.passes) + "; changed: most " +
            std::to_string(f.changedMost) + " (" + passName(f.changedMostPass) + "), mean " +
            meanText(f.changed, f.passes);
    return line;
}

}  // namespace sim
