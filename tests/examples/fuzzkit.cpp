// fuzzkit.h's usage examples: the first as a fuzz target's body, given inputs
// of every length up to the bytes it reads: each run ends without an abort
// and leaves the heap as it found it; the second as the allocation sweep of a
// picture's load while fuzzing: one request of the load refused, nothing left.
#include "fuzzkit.h"
#include "grprim.h"
#include "loadimage.h"
#include "simhost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(FuzzkitExample, EveryRunEndsCleanWhateverTheInput) {
    const std::vector<std::uint8_t> input = {0xFF, 0xFF, 0x12, 0x34, 0x00, 0x07};
    for (std::size_t size = 0; size <= input.size(); ++size) {
        SCOPED_TRACE(testing::Message() << size << " input bytes");
        const std::uint8_t* data = input.data();
#include "examples/fuzzkit.inc"
        EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
        EXPECT_EQ(sim::heapStats().allocations, sim::heapStats().frees);
    }
}

TEST(FuzzkitExample, TheSweepRefusesOneRequestOfTheLoadAndLeavesNothing) {
    const std::vector<std::uint8_t> picture = {0, 2, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<std::uint8_t> input = {0x12, 0x34, 0x56};
    const std::uint8_t* data = input.data();
    const std::size_t size = input.size();
    sim::reset();
    sim::diskUseMemory();
    sim::diskPut("pic.img", picture.data(), picture.size());
    Image* whole = LoadImage("pic.img", 0);
    ASSERT_NE(whole, nullptr);
    grDeleteImage(whole);
    const std::uint64_t requests = sim::heapRequests();
    ASSERT_GT(requests, 0u);
    sim::heapResetCounters();
#include "examples/fuzzkit.2.inc"
    EXPECT_EQ(sim::heapStats().refused, 1u);
    EXPECT_EQ(sim::heapStats().liveBlocks, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
    sim::reset();
}

}  // namespace
