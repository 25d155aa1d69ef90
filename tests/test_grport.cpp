// The port's rectangle and span operations (the build's and the receiver's
// paired code): from the same display they must leave what the same pixels
// set one at a time leave, on every row parity, length and plane.
#include "backendkit.h"
#include "grprim.h"
#include "hw.h"
#include "testkit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace backendkit;

using testkit::SimTest;

// The port's rectangle operations: the build's choice for this CPU (the
// vectorised loops on the desk) and the receiver's paired-store code, which
// every host compiles so that it is tested here too.
struct PortCode {
    const char* name;
    void (*set)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t);
    void (*setKeyed)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::int32_t*, std::int32_t,
                     std::int32_t);
    void (*fill)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
};

const PortCode kPortCodes[] = {
    {"built", hwSetRect, hwSetRectKeyed, hwFillRect},
    {"paired", hwSetRectPaired, hwSetRectKeyedPaired, hwFillRectPaired},
};

struct PortCase {
    PortCode code;
    std::int32_t y;  // the first row
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << c.code.name << " code from row " << c.y; }

// Runs on one port code and first row (the parameter), so they run in parallel.
class PortRects : public SimTest, public ::testing::WithParamInterface<PortCase> {};

// Against the same pixels set one at a time: every start column parity, row
// lengths through every tail of the unrolled loops, one and three rows, both
// planes and the display's last pixels.
TEST_P(PortRects, MatchSinglePixels) {
    hwOpen();
    paintDisplay();
    const PortCode code = GetParam().code;
    const std::int32_t y = GetParam().y;
    const std::int32_t key = 0x1234801F;
    constexpr std::int32_t kStride = 723;  // longer than a row
    std::vector<std::int32_t> colours(3 * kStride);
    std::mt19937 random(7);
    // Key pixels alone, in pairs and in runs, and colours equal to the key in the low 16 bits only.
    for (std::int32_t& colour : colours) {
        const auto r = static_cast<std::uint32_t>(random());
        colour = r % 5 < 2 ? key : r % 5 == 2 ? key ^ 0x10000 : static_cast<std::int32_t>(r);
    }
    const std::int32_t starts[] = {0, 1, 2, 3, 5, 680, 681, 710, 711};
    // Up to 17: every tail after one step of eight and every overlapping pair
    // of blocks of four, eight and sixteen; 31 to 35: around one step of
    // thirty-two; 47 to 65: blocks of sixteen with and without an
    // overlapping last one; 720: a whole row.
    const std::int32_t lengths[] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,  14,  15,
                                    16, 17, 31, 32, 33, 34, 35, 40, 47, 48, 49, 63, 64, 65, 100, 720};
    for (std::int32_t x : starts) {
        for (std::int32_t n : lengths) {
            if (x + n > 720) continue;
            for (std::int32_t rows : {1, 3}) {
                if (y + rows > 576) continue;
                const auto cut = [](std::int32_t m) { return m < 0 ? 0 : m; };
                const auto at = [&] {
                    std::ostringstream out;
                    out << " at (" << x << ", " << y << "), n = " << n << ", rows = " << rows;
                    return out.str();
                };
                const auto after = [&](auto draw) { return rowsAfter(y, rows, draw); };
                const auto set = after([&] { code.set(x, y, n, rows, colours.data(), kStride); });
                const auto setRef = after([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y + j, colours[j * kStride + k]);
                });
                EXPECT_EQ(firstDifference(set, setRef), "") << "set" << at();
                const auto keyed = after([&] { code.setKeyed(x, y, n, rows, colours.data(), kStride, key); });
                const auto keyedRef = after([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k)
                            if (colours[j * kStride + k] != key) hwSetPixel(x + k, y + j, colours[j * kStride + k]);
                });
                EXPECT_EQ(firstDifference(keyed, keyedRef), "") << "keyed" << at();
                const auto fill = after([&] { code.fill(x, y, n, rows, -0x7FFF); });
                const auto fillRef = after([&] {
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < cut(n); ++k) hwSetPixel(x + k, y + j, -0x7FFF);
                });
                EXPECT_EQ(firstDifference(fill, fillRef), "") << "fill" << at();
            }
        }
    }
}

// Full rows are filled plane by plane: every first row parity, odd and even
// counts, and the whole display.
TEST_P(PortRects, FillFullRowsLikeSinglePixels) {
    hwOpen();
    const PortCode code = GetParam().code;
    const std::int32_t y = GetParam().y;
    for (std::int32_t rows : {0, 1, 2, 3, 4, 5, 33, 576 - y}) {
        if (y + rows > 576) continue;
        const auto fill = displayAfter([&] { code.fill(0, y, 720, rows, 0x12345); });
        const auto fillRef = displayAfter([&] {
            for (std::int32_t j = 0; j < rows; ++j)
                for (std::int32_t k = 0; k < 720; ++k) hwSetPixel(k, y + j, 0x12345);
        });
        EXPECT_EQ(firstDifference(fill, fillRef), "") << "full rows from " << y << ", rows = " << rows;
    }
}

std::string portCaseName(const ::testing::TestParamInfo<PortCase>& p) {
    return std::string(p.param.code.name) + "_row" + std::to_string(p.param.y);
}

INSTANTIATE_TEST_SUITE_P(Paired, PortRects,
                         ::testing::Values(PortCase{kPortCodes[1], 0}, PortCase{kPortCodes[1], 1},
                                           PortCase{kPortCodes[1], 575}),
                         portCaseName);
// Only the hosts with vectorised loops (the port's own choice) build other
// code than the paired one; elsewhere, the receiver's CPU included, the two
// are the same code, which would only be tested twice under the emulator.
#if defined(__x86_64__) || defined(__aarch64__)
INSTANTIATE_TEST_SUITE_P(Built, PortRects,
                         ::testing::Values(PortCase{kPortCodes[0], 0}, PortCase{kPortCodes[0], 1},
                                           PortCase{kPortCodes[0], 575}),
                         portCaseName);
#endif

// The port's span operations, the build's and the receiver's paired code.
struct SpanCode {
    const char* name;
    void (*set)(std::int32_t, std::int32_t, const HwSpan*, std::int32_t);
    void (*setKeyed)(std::int32_t, std::int32_t, const HwSpan*, std::int32_t, std::int32_t);
};

const SpanCode kSpanCodes[] = {
    {"built", hwSetSpans, hwSetSpansKeyed},
    {"paired", hwSetSpansPaired, hwSetSpansKeyedPaired},
};

struct SpanCase {
    SpanCode code;
    std::int32_t y;  // the first row
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.code.name << " code from row " << c.y; }

// Runs on one port code and first row (the parameter), so they run in parallel.
class PortSpans : public SimTest, public ::testing::WithParamInterface<SpanCase> {
protected:
    // Against the same pixels set one at a time, span after span: lists of
    // spans given as (x, n) pairs, each reading its own part of the colours.
    void expectSpansAsSinglePixels(const std::vector<std::pair<std::int32_t, std::int32_t>>& list,
                                   const std::string& what) {
        const SpanCode code = GetParam().code;
        const std::int32_t y = GetParam().y;
        const std::int32_t key = 0x1234801F;
        constexpr std::int32_t kStride = 97;
        // Rows overlap in it (a span may be wider than the stride), and the last one reaches 720 pixels on.
        std::vector<std::int32_t> colours(33 * kStride + 40 + 720);
        std::mt19937 random(11);
        for (std::int32_t& colour : colours) {
            const auto r = static_cast<std::uint32_t>(random());
            colour = r % 5 < 2 ? key : r % 5 == 2 ? key ^ 0x10000 : static_cast<std::int32_t>(r);
        }
        std::vector<HwSpan> spans;
        for (std::size_t k = 0; k < list.size(); ++k)
            spans.push_back(HwSpan{list[k].first, list[k].second, colours.data() + (k * 13) % 40, kStride});
        for (std::int32_t rows : {1, 2, 3, 4, 33}) {
            if (y + rows > 576) continue;
            const auto at = [&] { return what + " from row " + std::to_string(y) + ", rows = " + std::to_string(rows); };
            const auto byPixels = [&](bool keyed) {
                for (const HwSpan& s : spans)
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < s.n; ++k)
                            if (!keyed || s.colours[j * s.stride + k] != key)
                                hwSetPixel(s.x + k, y + j, s.colours[j * s.stride + k]);
            };
            const auto set = displayAfter([&] { code.set(y, rows, spans.data(), std::int32_t(spans.size())); });
            const auto setRef = displayAfter([&] { byPixels(false); });
            EXPECT_EQ(firstDifference(set, setRef), "") << "set " << at();
            const auto keyed =
                displayAfter([&] { code.setKeyed(y, rows, spans.data(), std::int32_t(spans.size()), key); });
            const auto keyedRef = displayAfter([&] { byPixels(true); });
            EXPECT_EQ(firstDifference(keyed, keyedRef), "") << "keyed " << at();
        }
    }
};

// Abutting spans as a line of text has them (glyphs and two-pixel spacing
// images), from an even and an odd column; every width through the tails of
// the steps of eight, from both column parities; spans that overlap, where
// the later must win in every row; empty spans among them; the right edge.
TEST_P(PortSpans, MatchSinglePixelsInOrder) {
    hwOpen();
    for (std::int32_t x0 : {0, 1}) {
        std::vector<std::pair<std::int32_t, std::int32_t>> line;
        std::int32_t x = x0;
        for (std::int32_t w : {3, 2, 17, 2, 29, 2, 1, 0, 10, 2, 8, 2, 9, 2, 16, 1}) {
            line.emplace_back(x, w);
            x += w;
        }
        expectSpansAsSinglePixels(line, "a line from column " + std::to_string(x0));
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> widths;
    for (std::int32_t n = 1; n <= 35; ++n) widths.emplace_back(100 + 3 * n * n % 500 + (n & 1), n);
    for (std::int32_t n = 1; n <= 35; ++n) widths.emplace_back(101 + 5 * n * n % 500 - (n & 1), n);
    expectSpansAsSinglePixels(widths, "every width from both parities");
    expectSpansAsSinglePixels({{10, 20}, {25, 2}, {20, 9}, {9, 3}, {11, 1}, {0, 40}, {39, 2}, {5, -3}},
                              "overlapping spans");
    expectSpansAsSinglePixels({{700, 20}, {718, 2}, {719, 1}, {711, 9}, {0, 720}}, "the right edge");
    expectSpansAsSinglePixels({}, "no span");
}

// Planes whose rows start at different alignments (the odd rows one pixel
// on): each plane's rows take their own shape.
TEST_P(PortSpans, MatchSinglePixelsWhenThePlanesStartApart) {
    hwOpen();
    for (std::int32_t y = 1; y < 576; y += 2) _vAddr[y] += 1;
    expectSpansAsSinglePixels({{0, 3}, {3, 2}, {5, 17}, {22, 2}, {24, 1}, {25, 30}, {40, 8}, {600, 2}, {601, 1}},
                              "planes apart");
    hwOpen();
}

std::string spanCaseName(const ::testing::TestParamInfo<SpanCase>& p) {
    return std::string(p.param.code.name) + "_row" + std::to_string(p.param.y);
}

INSTANTIATE_TEST_SUITE_P(Paired, PortSpans,
                         ::testing::Values(SpanCase{kSpanCodes[1], 0}, SpanCase{kSpanCodes[1], 1},
                                           SpanCase{kSpanCodes[1], 543}, SpanCase{kSpanCodes[1], 575}),
                         spanCaseName);
#if defined(__x86_64__) || defined(__aarch64__)
INSTANTIATE_TEST_SUITE_P(Built, PortSpans,
                         ::testing::Values(SpanCase{kSpanCodes[0], 0}, SpanCase{kSpanCodes[0], 1},
                                           SpanCase{kSpanCodes[0], 543}, SpanCase{kSpanCodes[0], 575}),
                         spanCaseName);
#endif

}  // namespace

namespace {

// The port's copies between 16-bit rows and the display, the build's and the
// receiver's paired code.
struct CopyCode {
    const char* name;
    void (*show)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const std::uint16_t*, std::int32_t);
    void (*grab)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint16_t*, std::int32_t);
};

const CopyCode kCopyCodes[] = {
    {"built", hwShowRect, hwGrabRect},
    {"paired", hwShowRectPaired, hwGrabRectPaired},
};

void PrintTo(const CopyCode& c, std::ostream* out) { *out << c.name << " code"; }

class PortCopies : public SimTest, public ::testing::WithParamInterface<CopyCode> {};

// Against single pixels: every start column parity on the display and in
// the rows (both alignments of a source or destination word), odd and even
// strides, lengths through every tail of the steps of sixteen, both planes;
// a copy reads and writes its rectangle and nothing else, whatever the target.
TEST_P(PortCopies, MatchSinglePixels) {
    hwOpen();
    paintDisplay();
    const CopyCode code = GetParam();
    std::vector<std::uint16_t> target(16 * 8);
    std::vector<std::uint16_t*> targetRows;
    for (std::int32_t k = 0; k < 8; ++k) targetRows.push_back(target.data() + 16 * k);
    hwSetTarget(targetRows.data());  // the copies ignore it
    std::mt19937 random(5);
    for (std::int32_t stride : {723, 724}) {
        std::vector<std::uint16_t> rows(4 * std::size_t(stride) + 2);
        for (std::uint16_t& p : rows) p = static_cast<std::uint16_t>(random());
        for (std::int32_t offset : {0, 1}) {
            for (std::int32_t x : {0, 1, 2, 3, 690, 691}) {
                for (std::int32_t n : {-1, 0, 1, 2, 3, 4, 5, 15, 16, 17, 18, 31, 32, 33, 34, 35, 47, 48, 49, 720}) {
                    if (x + n > 720) continue;
                    for (std::int32_t y : {0, 1, 572}) {
                        for (std::int32_t count : {1, 3}) {
                            const auto at = [&] {
                                std::ostringstream out;
                                out << " at (" << x << ", " << y << "), n = " << n << ", rows = " << count
                                    << ", stride " << stride << ", from " << offset;
                                return out.str();
                            };
                            const std::uint16_t* from = rows.data() + offset;
                            const auto show = rowsAfter(y, count, [&] { code.show(x, y, n, count, from, stride); });
                            const auto showRef = rowsAfter(y, count, [&] {
                                for (std::int32_t j = 0; j < count; ++j)
                                    for (std::int32_t k = 0; k < n; ++k) displayRow(y + j)[x + k] = from[j * stride + k];
                            });
                            EXPECT_EQ(firstDifference(show, showRef), "") << "show" << at();
                            std::vector<std::uint16_t> grabbed = rows, grabbedRef = rows;
                            code.grab(x, y, n, count, grabbed.data() + offset, stride);
                            for (std::int32_t j = 0; j < count; ++j)
                                for (std::int32_t k = 0; k < n; ++k)
                                    grabbedRef[std::size_t(offset + j * stride + k)] = paintedRow(y + j)[x + k];
                            EXPECT_TRUE(grabbed == grabbedRef) << "grab" << at();
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(target, std::vector<std::uint16_t>(16 * 8, 0));
    hwSetTarget(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Paired, PortCopies, ::testing::Values(kCopyCodes[1]),
                         [](const ::testing::TestParamInfo<CopyCode>& p) { return std::string(p.param.name); });
#if defined(__x86_64__) || defined(__aarch64__)
INSTANTIATE_TEST_SUITE_P(Built, PortCopies, ::testing::Values(kCopyCodes[0]),
                         [](const ::testing::TestParamInfo<CopyCode>& p) { return std::string(p.param.name); });
#endif

using PortTarget = SimTest;

// With another row table as the target, every store and load of the port
// goes through it and none reaches the display: the same pixels as set one
// at a time there, whole-width rows included (which on the display go
// plane by plane).
TEST_F(PortTarget, StoresGoThroughTheTargetsRowsAlone) {
    hwOpen();
    paintDisplay();
    const std::vector<std::uint16_t> display = sim::displaySnapshot();
    constexpr std::int32_t kWidth = 722, kHeight = 7;
    std::vector<std::uint16_t> drawn(kWidth * kHeight), reference(kWidth * kHeight);
    std::vector<std::uint16_t*> drawnRows, referenceRows;
    for (std::int32_t k = 0; k < kHeight; ++k) {
        drawnRows.push_back(drawn.data() + kWidth * k);
        referenceRows.push_back(reference.data() + kWidth * k);
    }
    std::vector<std::int32_t> colours(kWidth * kHeight);
    std::mt19937 random(9);
    const std::int32_t key = 0x12348010;
    for (std::int32_t& c : colours) c = random() % 4 == 0 ? key : static_cast<std::int32_t>(random());
    const HwSpan spans[] = {{0, 3, colours.data(), 50}, {3, 2, colours.data() + 9, 50}, {5, 17, colours.data() + 20, 50},
                            {700, 22, colours.data() + 1, 50}};
    for (const PortCode& code : kPortCodes) {
        for (std::uint16_t& p : drawn) p = 0x5A5A;
        hwSetTarget(drawnRows.data());
        code.fill(0, 0, 720, kHeight, 0x8001);
        code.fill(3, 1, 700, 2, 0x8002);
        code.set(1, 2, 719, 3, colours.data(), kWidth);
        code.setKeyed(0, 4, 722, 3, colours.data() + 5, kWidth, key);
        hwSetSpansKeyed(1, 5, spans, 4, key);
        hwSetPixel(721, 6, 0x8003);
        EXPECT_EQ(hwGetPixel(721, 6), 0x8003);
        hwSetTarget(referenceRows.data());
        for (std::uint16_t& p : reference) p = 0x5A5A;
        const auto rect = [&](std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, auto colour) {
            for (std::int32_t j = 0; j < rows; ++j)
                for (std::int32_t i = 0; i < n; ++i) colour(x + i, y + j, i, j);
        };
        rect(0, 0, 720, kHeight, [](std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { hwSetPixel(x, y, 0x8001); });
        rect(3, 1, 700, 2, [](std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) { hwSetPixel(x, y, 0x8002); });
        rect(1, 2, 719, 3, [&](std::int32_t x, std::int32_t y, std::int32_t i, std::int32_t j) {
            hwSetPixel(x, y, colours[std::size_t(j * kWidth + i)]);
        });
        rect(0, 4, 722, 3, [&](std::int32_t x, std::int32_t y, std::int32_t i, std::int32_t j) {
            if (colours[std::size_t(5 + j * kWidth + i)] != key) hwSetPixel(x, y, colours[std::size_t(5 + j * kWidth + i)]);
        });
        for (const HwSpan& s : spans)
            rect(s.x, 1, s.n, 5, [&](std::int32_t x, std::int32_t y, std::int32_t i, std::int32_t j) {
                if (s.colours[j * s.stride + i] != key) hwSetPixel(x, y, s.colours[j * s.stride + i]);
            });
        hwSetPixel(721, 6, 0x8003);
        hwSetTarget(nullptr);
        EXPECT_EQ(drawn, reference) << code.name;
        EXPECT_EQ(firstDifference(sim::displaySnapshot(), display), "") << code.name;
    }
}

}  // namespace

namespace {

// The port's move of rows, the build's and the receiver's paired code.
struct MoveCode {
    const char* name;
    void (*move)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
};

const MoveCode kMoveCodes[] = {{"built", hwMoveRows}, {"paired", hwMoveRowsPaired}};

void PrintTo(const MoveCode& c, std::ostream* out) { *out << c.name << " code"; }

class PortMoves : public SimTest, public ::testing::WithParamInterface<MoveCode> {};

// Against the same rows read whole before any is written: up and down by
// one row (the other plane) and by two (the same plane), overlapping or
// not, every column parity and the tails of the steps of sixteen; the rest
// of the display untouched; and in another target's rows.
TEST_P(PortMoves, MatchRowsReadBeforeWritten) {
    hwOpen();
    paintDisplay();
    const MoveCode code = GetParam();
    for (std::int32_t x : {0, 1, 2, 3, 700, 701}) {
        for (std::int32_t n : {-1, 0, 1, 2, 3, 15, 16, 17, 19, 33, 718}) {
            if (x + n > 720) continue;
            for (const auto& move : std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
                     {10, 5, 9}, {10, 5, 11}, {10, 5, 8}, {10, 5, 12}, {100, 30, 70}, {70, 30, 100}, {0, 1, 575},
                     {575, 1, 0}, {300, 0, 200}, {1, 574, 2}, {2, 574, 0}}) {
                // Named copies, not structured bindings, which C++17 lambdas cannot capture.
                const std::int32_t y = std::get<0>(move), rows = std::get<1>(move), toY = std::get<2>(move);
                const std::int32_t top = std::min(y, toY), count = std::max(y, toY) + rows - top;
                const auto moved = rowsAfter(top, count, [&] { code.move(x, y, n, rows, toY); });
                const auto reference = rowsAfter(top, count, [&] {
                    std::vector<std::uint16_t> read;
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < std::max(n, 0); ++k) read.push_back(paintedRow(y + j)[x + k]);
                    for (std::int32_t j = 0; j < rows; ++j)
                        for (std::int32_t k = 0; k < std::max(n, 0); ++k)
                            hwSetPixel(x + k, toY + j, read[std::size_t(j * n + k)]);
                });
                EXPECT_EQ(firstDifference(moved, reference), "")
                    << "rows " << y << " ... " << y + rows - 1 << " to " << toY << ", x = " << x << ", n = " << n;
            }
        }
    }
    // In a target of its own, its rows an odd number of pixels long.
    std::vector<std::uint16_t> buffer(9 * 6);
    std::vector<std::uint16_t*> rows;
    for (std::int32_t k = 0; k < 6; ++k) rows.push_back(buffer.data() + 9 * k);
    for (std::size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<std::uint16_t>(k);
    std::vector<std::uint16_t> expected = buffer;
    for (std::int32_t j = 3; j >= 0; --j)
        for (std::int32_t k = 1; k < 8; ++k) expected[std::size_t(9 * (j + 2) + k)] = expected[std::size_t(9 * j + k)];
    const auto display = sim::displaySnapshot();
    hwSetTarget(rows.data());
    code.move(1, 0, 7, 4, 2);
    hwSetTarget(nullptr);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(firstDifference(sim::displaySnapshot(), display), "");
}

INSTANTIATE_TEST_SUITE_P(Paired, PortMoves, ::testing::Values(kMoveCodes[1]),
                         [](const ::testing::TestParamInfo<MoveCode>& p) { return std::string(p.param.name); });
#if defined(__x86_64__) || defined(__aarch64__)
INSTANTIATE_TEST_SUITE_P(Built, PortMoves, ::testing::Values(kMoveCodes[0]),
                         [](const ::testing::TestParamInfo<MoveCode>& p) { return std::string(p.param.name); });
#endif

}  // namespace
