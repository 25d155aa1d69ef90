// hostiletest.h - what the tests of hostile files share: byte strings and
// their pieces, and the fixture that gives each test a disk folder of its own.
#ifndef TROVASK_TESTS_HOSTILETEST_H
#define TROVASK_TESTS_HOSTILETEST_H

#include "testkit.h"

#include <cstdint>
#include <vector>

namespace hostiletest {

using Bytes = std::vector<std::uint8_t>;

// The 4 header bytes of an image file of w x h pixels.
inline Bytes header(int w, int h) { return testkit::imageFile(w, h); }

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n pixels of one colour, three bytes each.
inline Bytes pixels(int n, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Bytes out;
    for (int k = 0; k < n; ++k) out.insert(out.end(), {r, g, b});
    return out;
}

class HostileTest : public testkit::SimTest {
protected:
    sim::TempFolder disk;
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(disk.path());
    }
};

}  // namespace hostiletest

#endif
