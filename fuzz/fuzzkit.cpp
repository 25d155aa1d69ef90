// fuzzkit.cpp - shared pieces of the fuzz targets.
#include "fuzzkit.h"

#include "grprim.h"
#include "simhost.h"
#include "sweep.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzkit {

std::uint8_t Bytes::byte() { return pos_ < size_ ? data_[pos_++] : 0; }

std::uint16_t Bytes::u16() {
    // The high byte is read in its own statement because C++ leaves the operand order of | open,
    // and one expression could swap the two bytes.
    const std::uint16_t high = byte();
    return static_cast<std::uint16_t>(high << 8 | byte());
}

std::uint32_t Bytes::u32() {
    const std::uint32_t high = u16();
    return high << 16 | u16();
}

std::int32_t Bytes::range(std::int32_t lo, std::int32_t hi) {
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo) + 1;
    // A span of up to 256 takes one input byte, a wider one two. For range(0, 40) the span is 41,
    // so byte 200 gives 200 % 41 = 36.
    const std::uint32_t raw = span <= 256 ? byte() : u16();
    return lo + static_cast<std::int32_t>(raw % span);
}

namespace {

std::uint64_t _baseline = 0;
bool _everyAllocation = false;

}  // namespace

void begin(std::uint64_t heapLimit) {
    sim::resetKeepingDisplay();
    sim::heapSetLimit(heapLimit);
    // Taken after the reset, so that end() compares against what outlived it.
    _baseline = sim::heapStats().liveBlocks;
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
    // Tested for inequality, so a run that frees a baseline block fails too; the signed difference
    // then prints as -1, say.
    if (s.liveBlocks != _baseline || s.badFrees != 0 || s.overruns != 0 || sim::diskOpenFiles() != 0) {
        std::fprintf(stderr, "%s: %lld heap blocks left live (%llu bytes live in all), %llu bad frees, %llu overruns, %d files open\n",
                     target, static_cast<long long>(s.liveBlocks) - static_cast<long long>(_baseline),
                     static_cast<unsigned long long>(s.liveBytes),
                     static_cast<unsigned long long>(s.badFrees), static_cast<unsigned long long>(s.overruns),
                     sim::diskOpenFiles());
        std::abort();
    }
}

void refuseRequests(const std::uint8_t* data, std::size_t size, std::uint64_t n,
                    const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt) {
    // n == 0 must leave here, since h % n below would divide by zero.
    if (_everyAllocation || n == 0) {
        testkit::refuseEachRequest(n, attempt);
        return;
    }
    // FNV-1a: any change of the input picks another request.
    std::uint64_t h = 0xCBF29CE484222325u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3u;
    // Requests count from 1: with n = 5 the remainder 0 to 4 becomes k = 1 to 5.
    const std::uint64_t k = 1 + h % n;
    sim::heapFailAt(k);
    attempt(k, n);
    // Disarms the refusal, so it cannot hit a later request.
    sim::heapFailAt(0);
}

void failEveryAllocation() { _everyAllocation = true; }

}  // namespace fuzzkit
