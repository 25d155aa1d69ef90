// The hardware port: the row table over the two field planes, the pixel
// access, and the input state.
#include "curprim.h"
#include "hw.h"
#include "testkit.h"

namespace {

using HwPort = testkit::SimTest;

// Turns a pointer into an integer, so row pointers can be compared with the plane addresses in
// osdBaseInfo and offset in bytes.
std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST_F(HwPort, HwOpenBuildsTheInterlacedRowTable) {
    hwOpen();
    const std::uintptr_t even = osdBaseInfo.evenPlane, odd = osdBaseInfo.oddPlane;
    EXPECT_EQ(even, addr(sim::planeEven()));
    EXPECT_EQ(odd, addr(sim::planeOdd()));
    EXPECT_EQ(addr(_vAddr[0]), even);
    EXPECT_EQ(addr(_vAddr[1]), odd);
    // Rows 0 and 2 are neighbours within the even plane, one plane row apart: 720 pixels of 2
    // bytes, 1440 bytes.
    EXPECT_EQ(addr(_vAddr[2]), even + 1440);
    EXPECT_EQ(addr(_vAddr[574]), even + 287 * 1440);
    EXPECT_EQ(addr(_vAddr[575]), odd + 287 * 1440);
    // Row 7, for example, must start at odd + 3 * 1440, which is odd + 4320.
    for (int y = 0; y < 576; ++y) {
        EXPECT_EQ(addr(_vAddr[y]), (y % 2 ? odd : even) + std::uintptr_t(y / 2) * 1440) << "row " << y;
    }
}

TEST_F(HwPort, PixelsAreTruncatedOnStoreAndZeroExtendedOnLoad) {
    hwOpen();
    struct Case {
        std::int32_t colour;
        std::int32_t read;
    };
    // Only the low 16 bits survive: 0x19000 reads back as 0x9000, and -1 is stored as 0xFFFF and
    // reads as 65535, not -1.
    for (const Case c : {Case{0x19000, 0x9000}, Case{-1, 65535}, Case{0x8000, 32768}, Case{0x7FFF, 0x7FFF}, Case{0, 0}}) {
        hwSetPixel(33, 44, c.colour);
        EXPECT_EQ(hwGetPixel(33, 44), c.read) << std::hex << c.colour;
        EXPECT_EQ(sim::displayPixel(33, 44), c.read) << std::hex << c.colour;
    }
}

TEST_F(HwPort, RowsZeroAndOneLieInDifferentPlanesAtTheSameOffset) {
    hwOpen();
    hwSetPixel(5, 0, 0x1111);
    hwSetPixel(5, 1, 0x2222);
    // The last pixel: row 575 is row 287 of the odd plane, here indexed in pixels, not bytes.
    hwSetPixel(719, 575, 0x3333);
    EXPECT_EQ(sim::planeEven()[5], 0x1111);
    EXPECT_EQ(sim::planeOdd()[5], 0x2222);
    EXPECT_EQ(sim::planeOdd()[287 * 720 + 719], 0x3333);
}

TEST_F(HwPort, HwUpdateChangesNothing) {
    hwOpen();
    hwSetPixel(1, 2, 0x8421);
    const auto before = sim::displaySnapshot();
    std::uint16_t* row7 = _vAddr[7];
    hwUpdate();
    EXPECT_EQ(sim::displaySnapshot(), before);
    EXPECT_EQ(_vAddr[7], row7);
}

TEST(CurGetKey, HandsOutEachKeyOnceAndKeepsOnlyTheLast) {
    // The key is a global that outlives a test, so it is cleared first; 0 means no key is waiting.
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
    // Starting at -1 proves that the calls really store the zeros.
    std::int32_t x = -1, y = -1, trigger = -1;
    curGetCursor(&x, &y);
    curGetTrigger(&trigger);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(trigger, 0);
    _lastkey = 0;
}

}  // namespace
