// fuzz_loaddata.cpp - an arbitrary file on the simulated disk loaded as a
// packed data file, against a model of the format read from the file's own
// bytes: on a host that leaves a read's buffer alone past the end, the
// outcome is exactly the model's (the data, or null and the model's reason);
// on one that writes junk there and yields item counts, a complete file
// still loads or is refused as the model says and a short one is refused.
// Then loaded again with its allocation refused (fuzzkit::refuseRequests).
// The input is the file, on a disk in memory.
#include "fuzzkit.h"
#include "loaddata.h"
#include "simhost.h"

#include <cstdint>
#include <cstring>

namespace {

// Longer data only repeats the loops of the read and the check.
constexpr std::uint32_t kMost = 8192;
constexpr std::uint64_t kHeapLimit = 1u << 14;
constexpr const char* kName = "fuzz.dat";

std::uint32_t wordAt(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The CRC-32 a bit at a time, as its definition reads.
std::uint32_t crcByBits(const std::uint8_t* bytes, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t k = 0; k < n; ++k) {
        c ^= bytes[k];
        for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

struct Model {
    std::int32_t reason;
    bool complete;  // the file holds every byte its header asks to be read
};

// What the loader must make of the file; a header byte the file lacks reads as 0.
Model modelOf(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[DAT_HEADER_BYTES] = {};
    std::memcpy(header, data, size < DAT_HEADER_BYTES ? size : DAT_HEADER_BYTES);
    const bool headerWhole = size >= DAT_HEADER_BYTES;
    if (std::memcmp(header, "TRVD", 4) != 0) return {DAT_NOT_PACKED, size >= 4};
    if (header[4] != 1 || header[5] != 0 || header[6] != 0 || header[7] != 0) return {DAT_NEWER, size >= 8};
    const std::uint32_t n = wordAt(header + 8), crc = wordAt(header + 12);
    if (n > kMost) return {DAT_TOO_LARGE, size >= 12};
    if (!headerWhole || size < std::uint64_t{DAT_HEADER_BYTES} + n + DAT_TRAILER_BYTES) return {DAT_WRONG_LENGTH, false};
    const std::uint8_t* trailer = data + DAT_HEADER_BYTES + n;
    if (wordAt(trailer) != ~n || wordAt(trailer + 4) != ~crc) return {DAT_WRONG_LENGTH, true};
    if (crcByBits(data + DAT_HEADER_BYTES, n) != crc) return {DAT_DAMAGED, true};
    return {DAT_OK, true};
}

void checkLoad(const std::uint8_t* data, const Model& model, bool exact) {
    std::uint32_t length = 1;
    std::int32_t reason = -1;
    std::uint8_t* block = datLoad(kName, kMost, &length, &reason);
    fuzzkit::check((block == nullptr) == (reason != DAT_OK), "null exactly when refused");
    fuzzkit::check(block != nullptr || length == 0, "a refused file has length 0");
    if (exact || model.complete)
        fuzzkit::check(reason == model.reason, "the loader's reason is the model's");
    else
        fuzzkit::check(block == nullptr, "a file shorter than its header says is refused");
    if (block != nullptr) {
        fuzzkit::check(length == wordAt(data + 8), "the data has the length field's length");
        fuzzkit::check(std::memcmp(block, data + DAT_HEADER_BYTES, length) == 0 && block[length] == 0,
                       "the data is the file's, a 0 byte after it");
        TAP_MemFree(block);
    }
    fuzzkit::check(sim::heapStats().liveBlocks == 0 && sim::diskOpenFiles() == 0, "a load keeps only its data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::begin(kHeapLimit);
    sim::diskUseMemory();
    sim::diskPut(kName, data, size);
    const Model model = modelOf(data, size);

    sim::diskSetPastEnd(sim::PastEnd::Untouched);
    sim::diskSetReadResult(sim::ReadResult::Junk);
    sim::heapFailAt(0);
    checkLoad(data, model, true);
    const std::uint64_t requests = sim::heapRequests();
    fuzzkit::check(requests == (model.reason == DAT_OK || model.reason == DAT_WRONG_LENGTH ||
                                        model.reason == DAT_DAMAGED ? 1u : 0u),
                   "one block, taken only once the header passes");
    fuzzkit::refuseRequests(data, size, requests, [&](std::uint64_t, std::uint64_t) {
        std::int32_t reason = -1;
        fuzzkit::check(datLoad(kName, kMost, nullptr, &reason) == nullptr && reason == DAT_NO_MEMORY,
                       "no block, no data: DAT_NO_MEMORY");
        fuzzkit::check(sim::heapStats().liveBlocks == 0 && sim::diskOpenFiles() == 0,
                       "a failed load keeps no block and no open file");
    });

    sim::diskSetPastEnd(sim::PastEnd::Junk);
    sim::diskSetReadResult(sim::ReadResult::Items);
    checkLoad(data, model, false);
    fuzzkit::end("fuzz_loaddata");
    return 0;
}
