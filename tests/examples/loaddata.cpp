// loaddata.h's usage example: a packed channel list of three lines loaded
// whole from the disk; the same file with one byte changed refused with its
// reason, nothing left allocated.
#include "loaddata.h"
#include "testkit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using LoaddataExample = testkit::SimTest;

void putWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::vector<std::uint8_t> packedList() {
    const std::string list = "BBC One\nZDF\nRai 1\n";
    const auto n = static_cast<std::uint32_t>(list.size());
    const std::uint32_t crc = datCrc32(0, reinterpret_cast<const std::uint8_t*>(list.data()), n);
    std::vector<std::uint8_t> file = {'T', 'R', 'V', 'D', 1, 0, 0, 0};
    putWord(file, n);
    putWord(file, crc);
    file.insert(file.end(), list.begin(), list.end());
    putWord(file, ~n);
    putWord(file, ~crc);
    return file;
}

TEST_F(LoaddataExample, AListOfThreeLinesLoadsAndADamagedOneIsRefused) {
    sim::diskUseMemory();
    std::vector<std::uint8_t> file = packedList();
    sim::diskPut("channels.dat", file.data(), file.size());
    {
#include "examples/loaddata.inc"
        EXPECT_EQ(reason, DAT_OK);
        EXPECT_EQ(length, 18u);
        EXPECT_EQ(lines, 3u);
    }
    file[20] ^= 0x20;  // "BBC one"
    sim::diskPut("channels.dat", file.data(), file.size());
    {
#include "examples/loaddata.inc"
        EXPECT_EQ(reason, DAT_DAMAGED);
        EXPECT_EQ(names, nullptr);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(lines, 0u);
    }
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
}

}  // namespace
