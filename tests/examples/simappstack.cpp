// simappstack.h's usage example: the test application on a stack of its
// own, its services back in tap.h's pointers afterwards; a WebAssembly build
// says why it has no such stack and runs nothing.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simappstack.h"
#include "testkit.h"

#include "tap.h"

namespace {

using SimappstackExample = testkit::SimTest;

TEST_F(SimappstackExample, RunsTheApplicationOnItsOwnStackOrSaysWhyNot) {
    _exitFlag = 0;  // the application keeps it from an earlier run in this process
    void* (*const alloc)(std::uint32_t) = TAP_MemAlloc;
#include "examples/simappstack.inc"
    EXPECT_EQ(TAP_MemAlloc, alloc);
    EXPECT_FALSE(sim::appStackIsOpen());
#ifdef __EMSCRIPTEN__
    EXPECT_NE(why, "");
    EXPECT_EQ(sim::systemProcCalls(), 0u);
#else
    EXPECT_EQ(why, "");
    EXPECT_EQ(sim::systemProcCalls(), 5u);
    EXPECT_GT(sim::appStackPeak(), 0u);
    EXPECT_LT(sim::appStackPeak(), sim::kDeskStackBytes);
#endif
    sim::setEventHandler(nullptr);
}

}  // namespace
