// count_data.cpp - the data file cases of trovask_bench_count, each REPEATS
// times over 16 KiB of data, so the count divides into instructions per byte:
//   data_load   datLoad of a packed file on the simulated disk in memory: the
//               host's open and reads, the block, the checks and the CRC-32
//   data_crc    datCrc32 of the same bytes, the check alone
// The file is packed before the loop, whatever REPEATS is, so the difference
// between a run with REPEATS and one with 0 counts the loads alone.
#include "count_data.h"

#include "loaddata.h"
#include "simhost.h"

#include "tap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kBytes = 16384;

struct DataCase {
    const char* name;
    bool load;
    int repeats;
};

constexpr DataCase kCases[] = {{"data_load", true, 8}, {"data_crc", false, 8}};

std::uint32_t _sink;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Everything counted happens in here, out of line.
__attribute__((noinline)) void countedRunData(const DataCase* c, const std::uint8_t* data, int repeats) {
    for (int r = 0; r < repeats; ++r) {
        if (!c->load) {
            _sink += datCrc32(0, data, kBytes);
            continue;
        }
        std::uint32_t length = 0;
        std::uint8_t* block = datLoad("bench.dat", kBytes, &length, nullptr);
        _sink += length;
        if (block != nullptr) TAP_MemFree(block);
    }
}

}  // namespace

namespace benchkit {

void listDataCases() {
    for (const DataCase& c : kCases) std::printf("%s\n", c.name);
}

int runDataCase(const char* name, int repeats) {
    for (const DataCase& c : kCases) {
        if (std::strcmp(name, c.name) != 0) continue;
        if (repeats < 0) repeats = c.repeats;
        std::vector<std::uint8_t> data(kBytes);
        for (std::uint32_t k = 0; k < kBytes; ++k) data[k] = static_cast<std::uint8_t>(k * 37 + k / 256);
        const std::uint32_t crc = datCrc32(0, data.data(), kBytes);
        std::vector<std::uint8_t> file = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
        putWord(file, kBytes);
        putWord(file, crc);
        file.insert(file.end(), data.begin(), data.end());
        putWord(file, ~kBytes);
        putWord(file, ~crc);
        sim::diskUseMemory();
        sim::diskPut("bench.dat", file.data(), file.size());
        // A load that fails would count nothing worth a figure.
        std::uint32_t length = 0;
        std::uint8_t* probe = datLoad("bench.dat", kBytes, &length, nullptr);
        if (probe == nullptr || length != kBytes) {
            std::fprintf(stderr, "trovask_bench_count: the packed file does not load\n");
            return 1;
        }
        TAP_MemFree(probe);
        countedRunData(&c, data.data(), repeats);
        std::printf("%lld\n", static_cast<long long>(kBytes) * repeats);
        return 0;
    }
    return -1;
}

}  // namespace benchkit
