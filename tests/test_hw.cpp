// The hardware port: the row table over the two field planes, the pixel
// access, and the input state.
#include "curprim.h"
#include "hw.h"
#include "testkit.h"

#include <functional>
#include <vector>

namespace {

using HwPort = testkit::SimTest;

// As integers, addresses can be compared with strides counted in bytes, whatever the type of the
// pointer.
std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Even rows lie in one plane and odd rows in the other, so row y starts y / 2 rows into its plane.
// A plane row takes 1440 bytes, 720 pixels of 2 bytes: row 575 is odd and starts 287 * 1440 bytes
// into the odd plane.
TEST_F(HwPort, HwOpenBuildsTheInterlacedRowTable) {
    hwOpen();
    const std::uintptr_t even = osdBaseInfo.evenPlane, odd = osdBaseInfo.oddPlane;
    EXPECT_EQ(even, addr(sim::planeEven()));
    EXPECT_EQ(odd, addr(sim::planeOdd()));
    EXPECT_EQ(addr(_vAddr[0]), even);
    EXPECT_EQ(addr(_vAddr[1]), odd);
    EXPECT_EQ(addr(_vAddr[2]), even + 1440);
    EXPECT_EQ(addr(_vAddr[574]), even + 287 * 1440);
    EXPECT_EQ(addr(_vAddr[575]), odd + 287 * 1440);
    for (int y = 0; y < 576; ++y) {
        EXPECT_EQ(addr(_vAddr[y]), (y % 2 ? odd : even) + std::uintptr_t(y / 2) * 1440) << "row " << y;
    }
}

// A colour comes in as 32 bits but only its low 16 are kept: 0x19000 reads back as 0x9000, and -1
// as 65535, not as -1.
TEST_F(HwPort, PixelsAreTruncatedOnStoreAndZeroExtendedOnLoad) {
    hwOpen();
    struct Case {
        std::int32_t colour;
        std::int32_t read;
    };
    for (const Case c : {Case{0x19000, 0x9000}, Case{-1, 65535}, Case{0x8000, 32768}, Case{0x7FFF, 0x7FFF}, Case{0, 0}}) {
        hwSetPixel(33, 44, c.colour);
        EXPECT_EQ(hwGetPixel(33, 44), c.read) << std::hex << c.colour;
        // Read past the port as well, so that a store and a load wrong in the same way cannot
        // cancel out.
        EXPECT_EQ(sim::displayPixel(33, 44), c.read) << std::hex << c.colour;
    }
}

TEST_F(HwPort, RowsZeroAndOneLieInDifferentPlanesAtTheSameOffset) {
    hwOpen();
    hwSetPixel(5, 0, 0x1111);
    hwSetPixel(5, 1, 0x2222);
    hwSetPixel(719, 575, 0x3333);
    EXPECT_EQ(sim::planeEven()[5], 0x1111);
    EXPECT_EQ(sim::planeOdd()[5], 0x2222);
    // Row 575 is row 287 of the odd plane, so this index, 207359, is the last pixel of a plane of
    // 720 x 288.
    EXPECT_EQ(sim::planeOdd()[287 * 720 + 719], 0x3333);
}

TEST_F(HwPort, HwUpdateChangesNothing) {
    hwOpen();
    hwSetPixel(1, 2, 0x8421);
    const auto before = sim::displaySnapshot();
    // The snapshot holds pixels only; a change to the row table needs its own check.
    std::uint16_t* row7 = _vAddr[7];
    hwUpdate();
    EXPECT_EQ(sim::displaySnapshot(), before);
    EXPECT_EQ(_vAddr[7], row7);
}

// The watch: every storing operation hands it the record of what it means,
// before a pixel of the display has changed; without a watch nothing is called.
std::vector<HwStore> _watched;
std::vector<std::uint16_t> _pixelWhenWatched;  // the display at (40, 30) as each record came

// The record is copied, but its colours and spans still point to the arrays of the test. Sampling
// the display in here is what shows whether the store has already happened.
void watchStore(const HwStore* store) {
    _watched.push_back(*store);
    _pixelWhenWatched.push_back(sim::displayPixel(40, 30));
}

TEST_F(HwPort, EveryStoreIsWatchedBeforeItIsMadeWithWhatItMeans) {
    hwOpen();
    EXPECT_EQ(_hwWatch, nullptr);
    const std::int32_t colours[6] = {0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006};
    // The first span puts 0x8001 at (40, 30), the pixel that watchStore samples. The keys used
    // below, 0x8002 and 0x8003, differ from it, so the keyed stores change that pixel too.
    const HwSpan spans[2] = {{40, 2, colours, 3}, {41, 1, colours + 2, 3}};
    struct Case {
        const char* operation;
        std::function<void()> store;
        HwStore expected;
    };
    const Case cases[] = {
        {"hwSetPixel", [] { hwSetPixel(40, 30, 0x19000); },
         {HW_STORE_FILL, 40, 30, 1, 1, 0x19000, nullptr, nullptr, 0, nullptr, 0, 0, 0}},
        {"hwFillRect", [] { hwFillRect(40, 30, 7, 3, -1); },
         {HW_STORE_FILL, 40, 30, 7, 3, -1, nullptr, nullptr, 0, nullptr, 0, 0, 0}},
        {"hwSetRect", [&] { hwSetRect(40, 30, 3, 2, colours, 3); },
         {HW_STORE_RECT, 40, 30, 3, 2, 0, colours, nullptr, 3, nullptr, 0, 0, 0}},
        {"hwSetRectKeyed", [&] { hwSetRectKeyed(40, 30, 3, 2, colours, 3, 0x8002); },
         {HW_STORE_RECT, 40, 30, 3, 2, 0, colours, nullptr, 3, nullptr, 0, 1, 0x8002}},
        {"hwSetSpans", [&] { hwSetSpans(30, 2, spans, 2); },
         {HW_STORE_SPANS, 0, 30, 0, 2, 0, nullptr, nullptr, 0, spans, 2, 0, 0}},
        {"hwSetSpansKeyed", [&] { hwSetSpansKeyed(30, 2, spans, 2, 0x8003); },
         {HW_STORE_SPANS, 0, 30, 0, 2, 0, nullptr, nullptr, 0, spans, 2, 1, 0x8003}},
    };
    // Each operation runs twice on the same background: unwatched to learn the pixel it leaves,
    // then watched to compare.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        sim::displayFill(0x1234);
        _watched.clear();
        _pixelWhenWatched.clear();
        c.store();  // no watch: nothing recorded
        EXPECT_TRUE(_watched.empty());
        const std::uint16_t stored = sim::displayPixel(40, 30);
        // A store that left the background colour here would make the order check below pass
        // without proving anything.
        ASSERT_NE(stored, 0x1234);
        sim::displayFill(0x1234);
        _hwWatch = watchStore;
        c.store();
        // Cleared before the checks, since a failing ASSERT leaves the test at once and the watch
        // would stay set for later ones.
        _hwWatch = nullptr;
        ASSERT_EQ(_watched.size(), 1u);
        EXPECT_EQ(_pixelWhenWatched[0], 0x1234) << "the watch came after the store";
        EXPECT_EQ(sim::displayPixel(40, 30), stored) << "the watch changed what is stored";
        const HwStore& w = _watched[0];
        const HwStore& e = c.expected;
        EXPECT_EQ(w.kind, e.kind);
        EXPECT_EQ(w.y, e.y);
        EXPECT_EQ(w.rows, e.rows);
        EXPECT_EQ(w.keyed, e.keyed);
        // The key counts only in a keyed record.
        if (e.keyed != 0) {
            EXPECT_EQ(w.key, e.key);
        }
        // Each span brings its own x and width, so the record's x and n are not compared. Equal
        // pointers show that the record refers to the caller's array, not to a copy.
        if (e.kind == HW_STORE_SPANS) {
            EXPECT_EQ(w.spans, e.spans);
            EXPECT_EQ(w.count, e.count);
            continue;
        }
        EXPECT_EQ(w.x, e.x);
        EXPECT_EQ(w.n, e.n);
        if (e.kind == HW_STORE_FILL) {
            // The watch sees the colour as passed, before truncation: 0x19000, though the display
            // then holds 0x9000.
            EXPECT_EQ(w.colour, e.colour);
        }
        if (e.kind == HW_STORE_RECT) {
            EXPECT_EQ(w.colours, e.colours);
            EXPECT_EQ(w.stride, e.stride);
        }
    }
}

// Taking a key resets _lastkey to 0, which also stands for no key; there is no queue behind it.
TEST(CurGetKey, HandsOutEachKeyOnceAndKeepsOnlyTheLast) {
    _lastkey = 0;
    EXPECT_EQ(curGetKey(), 0);
    _lastkey = 0x1A;
    EXPECT_EQ(curGetKey(), 0x1A);
    EXPECT_EQ(curGetKey(), 0);
    _lastkey = 3;
    _lastkey = 4;  // a second key before the query replaces the first
    EXPECT_EQ(curGetKey(), 4);
    EXPECT_EQ(curGetKey(), 0);
}

TEST(CurGetCursor, PointerAndTriggerAlwaysReadZero) {
    _lastkey = 99;
    // Starting from -1 shows that the calls really write the zeros.
    std::int32_t x = -1, y = -1, trigger = -1;
    curGetCursor(&x, &y);
    curGetTrigger(&trigger);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(trigger, 0);
    // The pending key is global and was not taken with curGetKey here, so it is cleared for later
    // tests.
    _lastkey = 0;
}

}  // namespace
