// fuzzkit.h's usage example as a fuzz target's body, given inputs of every
// length up to the bytes it reads: each run ends without an abort and leaves
// the heap as it found it.
#include "fuzzkit.h"
#include "grprim.h"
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

}  // namespace
