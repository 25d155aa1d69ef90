// fuzzkit.cpp - shared pieces of the fuzz targets.
#include "fuzzkit.h"

#include "grprim.h"
#include "simhost.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzkit {

std::uint8_t Bytes::byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t Bytes::u16() {
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
}

std::uint32_t Bytes::u32() {
    const std::uint32_t high = u16();
    return high << 16 | u16();
}

std::int32_t Bytes::range(std::int32_t lo, std::int32_t hi) {
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo) + 1;
    const std::uint32_t raw = span <= 256 ? byte() : u16();
    return lo + static_cast<std::int32_t>(raw % span);
}

void begin(std::uint64_t heapLimit) {
    // Not sim::reset: clearing the display every run would cost more than most runs.
    sim::heapResetCounters();
    sim::heapFailAt(0);
    sim::heapSetLimit(heapLimit);
}

void openScreen() {
    static const bool opened = [] {
        grOpen(720, 576);
        return true;
    }();
    (void)opened;
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: check failed: %s\n", what);
    std::abort();
}

void end(const char* target) {
    const sim::HeapStats s = sim::heapStats();
    if (s.liveBlocks != 0 || s.badFrees != 0 || s.overruns != 0 || sim::diskOpenFiles() != 0) {
        std::fprintf(stderr, "%s: %llu heap blocks (%llu bytes) left live, %llu bad frees, %llu overruns, %d files open\n",
                     target, static_cast<unsigned long long>(s.liveBlocks), static_cast<unsigned long long>(s.liveBytes),
                     static_cast<unsigned long long>(s.badFrees), static_cast<unsigned long long>(s.overruns),
                     sim::diskOpenFiles());
        std::abort();
    }
}

}  // namespace fuzzkit
