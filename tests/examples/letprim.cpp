// letprim.h's usage example: e acute, its capital, its base letter, its code.
#include "entrykit.h"
#include "letprim.h"
#include "testkit.h"

namespace {

using LetprimExample = testkit::SimTest;

TEST_F(LetprimExample, TellsEAcuteApart) {
    Font* font = entrykit::fontOf("e\xE9", 6);
    ASSERT_NE(font, nullptr);
#include "examples/letprim.inc"
    EXPECT_EQ(kind, LET_LETTER);
    EXPECT_EQ(capital, 0x00C9);
    EXPECT_EQ(base, 'e');
    EXPECT_EQ(code, 0xE9);
    EXPECT_TRUE(shown);
    fntFreeFontMemory(font);
}

}  // namespace
