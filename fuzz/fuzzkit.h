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

// Starts a run: fresh heap counters, no failure switched on, and a heap that
// refuses to hold more than heapLimit bytes (the receiver's heap is small).
void begin(std::uint64_t heapLimit);
// Opens the 720 x 576 screen, once per process.
void openScreen();
// Aborts the run with the message when ok is false.
void check(bool ok, const char* what);
// Aborts when a heap block is still live, a free was bad, a block was
// written past its end or a file is still open.
void end(const char* target);

}  // namespace fuzzkit

#endif
