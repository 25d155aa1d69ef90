// fuzz_loadimage.cpp - an arbitrary file on the simulated disk loaded as a
// picture, with transparency off and on: null only for want of memory, else
// the size its first 4 bytes give and every pixel as the file gives it (0
// where a short file gives nothing, on a host that leaves the buffer alone
// there); then loaded again with its allocations failing in turn
// (fuzzkit::refuseRequests), and once on a host that writes junk past the end and
// yields item counts, where the bytes the file has still decide. The input is
// the file, on a disk in memory.
#include "fuzzkit.h"
#include "loadimage.h"
#include "simhost.h"

#include <cstdint>

namespace {

// The receiver's heap is small; pictures beyond it must fail cleanly. A heap
// of 16 KiB holds pictures of up to 4 K pixels, which take every path of the
// loader (a larger picture only repeats its rows, each a read of the host
// costing more than the rest of the row), at the rate of a deep campaign.
constexpr std::uint64_t kHeapLimit = 1u << 14;
constexpr int kMaxEmptyRows = 64;
constexpr const char* kName = "fuzz.img";

std::uint8_t fileByte(const std::uint8_t* data, std::size_t size, std::uint64_t offset) {
    return offset < size ? data[offset] : 0;
}

// Checks a loaded picture against the file, pixel by pixel; with exact off,
// only what the file's own bytes decide.
void checkImage(Image* image, const std::uint8_t* data, std::size_t size, std::uint8_t transparency,
                std::uint64_t refusedBefore, bool exact) {
    if (!exact && size < 4) return;
    const std::int32_t width = fileByte(data, size, 0) * 256 + fileByte(data, size, 1);
    const std::int32_t height = fileByte(data, size, 2) * 256 + fileByte(data, size, 3);
    if (image == nullptr) {
        // Row buffer, image record and pixel array live together for a moment.
        const std::uint64_t need = 3 * std::uint64_t(width) + 20 + sizeof(Image) + 4 * std::uint64_t(width) * height;
        fuzzkit::check(need > kHeapLimit || sim::heapStats().refused > refusedBefore,
                       "a file yields an image unless memory runs out");
        return;
    }
    fuzzkit::check(image->width == width && image->height == height, "the image has the size bytes' size");
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint64_t at = 4 + 3 * (std::uint64_t(y) * std::uint64_t(width) + std::uint64_t(x));
            if (!exact && at + 3 > size) return;
            const std::uint8_t r = fileByte(data, size, at);
            const std::uint8_t g = fileByte(data, size, at + 1);
            const std::uint8_t b = fileByte(data, size, at + 2);
            const bool clear = transparency != 0 && r < 8 && g < 8 && b < 8;
            const std::int32_t want = clear ? 0 : 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            fuzzkit::check(image->pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] == want,
                           "every pixel converts as the file gives it");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A picture 0 pixels wide takes no memory whatever its height, and the
    // loader reads each of its empty rows: beyond a few rows that is time
    // and no check.
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] * 256 + data[3] > kMaxEmptyRows) return 0;
    fuzzkit::begin(kHeapLimit);
    sim::diskUseMemory();
    sim::diskPut(kName, data, size);

    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    sim::diskSetReadResult(sim::ReadResult::Junk);
    for (std::uint8_t transparency = 0; transparency < 2; ++transparency) {
        sim::heapFailAt(0);
        const std::uint64_t refused = sim::heapStats().refused;
        Image* image = LoadImage(kName, transparency);
        const std::uint64_t requests = sim::heapRequests();
        checkImage(image, data, size, transparency, refused, true);
        if (image != nullptr) grDeleteImage(image);
        fuzzkit::check(sim::heapStats().liveBlocks == 0 && sim::diskOpenFiles() == 0, "a load keeps only its image");

        // Both flags take the same allocations: one sweep serves.
        fuzzkit::refuseRequests(data, size, transparency == 0 ? requests : 0, [&](std::uint64_t, std::uint64_t) {
            Image* partial = LoadImage(kName, transparency);
            // Only a zero-byte pixel array may fail unseen: the image is then empty.
            if (partial != nullptr) {
                fuzzkit::check(partial->width == 0 || partial->height == 0, "no image despite a failed allocation");
                grDeleteImage(partial);
            }
            fuzzkit::check(sim::heapStats().liveBlocks == 0 && sim::diskOpenFiles() == 0,
                           "a failed load keeps no block and no open file");
        });
    }

    sim::diskSetPastEnd(sim::PastEnd::Junk);
    sim::diskSetReadResult(sim::ReadResult::Items);
    const std::uint64_t refused = sim::heapStats().refused;
    Image* image = LoadImage(kName, 0);
    checkImage(image, data, size, 0, refused, false);
    if (image != nullptr) grDeleteImage(image);
    fuzzkit::check(sim::heapStats().liveBlocks == 0 && sim::diskOpenFiles() == 0, "a load keeps only its image");
    fuzzkit::end("fuzz_loadimage");
    return 0;
}
