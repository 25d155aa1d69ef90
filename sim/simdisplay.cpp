// simdisplay.cpp - the simulated receiver's display memory: two field
// planes mapped below 4 GiB, each ending at an inaccessible page, and the
// desk's views of them (pixels, snapshots, dumps, digests).
#include "simhost.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

constexpr std::size_t kPlaneBytes = std::size_t{TAP_PLANE_ROWS} * TAP_ROW_BYTES;

// Maps bytes where every address fits in 32 bits, as the base information
// record carries 32-bit words. Never truncates: gives up with a message.
std::uint8_t* mapLow(std::size_t bytes) {
    constexpr std::uintptr_t kLimit = std::uintptr_t{0xFFFFFFFFu};
    const int prot = PROT_READ | PROT_WRITE;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    auto fits = [&](void* p) { return p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) + bytes - 1 <= kLimit; };
    void* p = MAP_FAILED;
    if constexpr (sizeof(void*) == 4) {
        p = mmap(nullptr, bytes, prot, flags, -1, 0);
        if (p != MAP_FAILED) return static_cast<std::uint8_t*>(p);
    } else {
#ifdef MAP_32BIT
        p = mmap(nullptr, bytes, prot, flags | MAP_32BIT, -1, 0);
        if (fits(p)) return static_cast<std::uint8_t*>(p);
        if (p != MAP_FAILED) munmap(p, bytes);
#endif
        for (std::uintptr_t hint = 0x10000000u; hint < 0xF0000000u; hint += 0x01000000u) {
            p = mmap(reinterpret_cast<void*>(hint), bytes, prot, flags, -1, 0);
            if (fits(p)) return static_cast<std::uint8_t*>(p);
            if (p != MAP_FAILED) munmap(p, bytes);
        }
    }
    std::fprintf(stderr, "simhost: cannot map the display planes below 4 GiB; the 32-bit plane addresses would not hold them\n");
    std::exit(3);
}

struct Display {
    std::uint16_t* even = nullptr;
    std::uint16_t* odd = nullptr;
    Display() {
        // Each plane ends exactly at an inaccessible page, so a pixel written
        // past the last row faults instead of landing in the other plane.
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t span = (kPlaneBytes + page - 1) / page * page;
        std::uint8_t* base = mapLow(2 * (span + page));
        mprotect(base + span, page, PROT_NONE);
        mprotect(base + 2 * span + page, page, PROT_NONE);
        even = reinterpret_cast<std::uint16_t*>(base + span - kPlaneBytes);
        odd = reinterpret_cast<std::uint16_t*>(base + 2 * span + page - kPlaneBytes);
    }
};

Display& display() {
    static Display d;
    return d;
}

std::uint16_t* pixelAddress(int x, int y) {
    std::uint16_t* plane = (y % 2 == 0) ? display().even : display().odd;
    return plane + std::size_t(y / 2) * TAP_SCREEN_WIDTH + x;
}

}  // namespace

std::uint16_t* planeEven() { return display().even; }
std::uint16_t* planeOdd() { return display().odd; }

// Both go through memset and memcmp where they can: every run starts and ends
// with them, and under qemu-mips (where runs are counted) a loop per pixel costs.
void displayFill(std::uint16_t value) {
    if ((value >> 8) == (value & 0xFF)) {
        std::memset(display().even, value & 0xFF, kPlaneBytes);
        std::memset(display().odd, value & 0xFF, kPlaneBytes);
        return;
    }
    std::fill_n(display().even, kPlaneBytes / 2, value);
    std::fill_n(display().odd, kPlaneBytes / 2, value);
}

std::uint16_t displayPixel(int x, int y) { return *pixelAddress(x, y); }
void displaySetPixel(int x, int y, std::uint16_t value) { *pixelAddress(x, y) = value; }

std::vector<std::uint16_t> displaySnapshot() {
    std::vector<std::uint16_t> out(std::size_t{TAP_SCREEN_WIDTH} * TAP_SCREEN_HEIGHT);
    for (int y = 0; y < TAP_SCREEN_HEIGHT; ++y) {
        std::copy_n(pixelAddress(0, y), TAP_SCREEN_WIDTH, out.begin() + std::ptrdiff_t(y) * TAP_SCREEN_WIDTH);
    }
    return out;
}

bool displayIsClear() {
    static const std::uint8_t clearRow[TAP_ROW_BYTES] = {};
    for (const std::uint16_t* plane : {display().even, display().odd}) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plane);
        for (std::size_t at = 0; at < kPlaneBytes; at += TAP_ROW_BYTES)
            if (std::memcmp(bytes + at, clearRow, TAP_ROW_BYTES) != 0) return false;
    }
    return true;
}

std::vector<std::uint8_t> displayDump() {
    const auto pixels = displaySnapshot();
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 2);
    for (std::uint16_t p : pixels) {
        out.push_back(static_cast<std::uint8_t>(p >> 8));
        out.push_back(static_cast<std::uint8_t>(p & 0xFF));
    }
    return out;
}

std::uint64_t displayDigest() {
    std::uint64_t h = 0xCBF29CE484222325u;
    auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 0x100000001B3u; };
    for (int y = 0; y < TAP_SCREEN_HEIGHT; ++y) {
        const std::uint16_t* row = pixelAddress(0, y);
        for (int x = 0; x < TAP_SCREEN_WIDTH; ++x) {
            mix(static_cast<std::uint8_t>(row[x] >> 8));
            mix(static_cast<std::uint8_t>(row[x] & 0xFF));
        }
    }
    return h;
}

}  // namespace sim
