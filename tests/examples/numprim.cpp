// numprim.h's usage example: the texts it names, each in its buffer.
#include "numprim.h"

#include <gtest/gtest.h>

namespace {

TEST(NumprimExample, TheTextsItNames) {
#include "examples/numprim.inc"
    EXPECT_EQ(n, 13);
    EXPECT_STREQ(span, "20:15 - 21:40");
    EXPECT_STREQ(length, "1 h 25 min");
    EXPECT_STREQ(count, "3 / 154");
    EXPECT_STREQ(code, "007");
}

}  // namespace
