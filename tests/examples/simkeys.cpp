// simkeys.h's usage example: one line per key of the table, with its name,
// its constant and its code.
#include "simkeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(SimkeysExample, PrintsEveryKeyWithItsConstantAndCode) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "GoogleTest cannot capture the standard output in a WebAssembly build";
#endif
    testing::internal::CaptureStdout();
#include "examples/simkeys.inc"
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    std::size_t lines = 0;
    for (char c : out) lines += c == '\n';
    EXPECT_EQ(lines, sim::remoteKeys().size());
    EXPECT_NE(out.find("ok = RKEY_OK (0x"), std::string::npos) << out;
    EXPECT_NE(out.find("exit = RKEY_EXIT (0x"), std::string::npos) << out;
}

}  // namespace
