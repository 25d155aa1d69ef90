// fuzzkit.h - shared pieces of the fuzz targets: an input read as a stream of
// small numbers, a fresh simulated host per run, and the checks that abort a
// run (so libFuzzer and the corpus replay both see the fault).
//
//   fuzzkit::Bytes in(data, size);
//   fuzzkit::begin(1 << 20);              // fresh heap counters, heap of 1 MiB
//   Image* img = grCreateImage(in.range(0, 40), in.range(0, 8), 0x8000);
//   fuzzkit::check(img != nullptr, "image of a small size");
//   grDeleteImage(img);
//   fuzzkit::end("fuzz_example");         // aborts when a block is still live
#ifndef TROVASK_FUZZ_FUZZKIT_H
#define TROVASK_FUZZ_FUZZKIT_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzzkit {

// Reads an input front to back; past its end every read yields 0.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte();
    // A 16-bit value, high byte first.
    std::uint16_t u16();
    // A 32-bit value, high byte first.
    std::uint32_t u32();
    // A value from lo to hi, both included (hi - lo below 65536).
    std::int32_t range(std::int32_t lo, std::int32_t hi);
    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return empty() ? 0 : size_ - pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Starts a run: a fresh simulated host but for the display (sim::resetKeepingDisplay),
// and a heap that refuses to hold more than heapLimit bytes (the receiver's
// heap is small). Blocks live now, such as what a target builds once per
// process, are the run's baseline for end().
void begin(std::uint64_t heapLimit);
// Opens the 720 x 576 screen, once per process.
void openScreen();
// Aborts the run with the message when ok is false.
void check(bool ok, const char* what);
// Aborts when a heap block is still live (beyond the baseline begin() found),
// a free was bad, a block was written past its end or a file is still open.
void end(const char* target);

// The allocation sweep of the targets, after a piece of work made n heap
// requests: attempt(k, n) with the k-th request refused, for every k when the
// corpus is replayed (testkit::refuseEachRequest); when fuzzing, for one k
// only, picked by the digest of the input data, so a run costs two builds
// instead of one per allocation and the fuzzer reaches every k over its
// mutations.
//
//   fuzzkit::refuseRequests(data, size, requests, [&](std::uint64_t, std::uint64_t) {
//       Image* partial = LoadImage("pic.img", 0);
//       if (partial != nullptr) grDeleteImage(partial);
//   });
void refuseRequests(const std::uint8_t* data, std::size_t size, std::uint64_t n,
                    const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt);
// Called by the corpus replay before its first run: refuseRequests then
// refuses every request in turn.
void failEveryAllocation();

}  // namespace fuzzkit

#endif
