// oskprim.h's usage example: a move right, OK, and blue for done.
#include "edtprim.h"
#include "entrykit.h"
#include "oskprim.h"
#include "remote_keys.h"
#include "testkit.h"

namespace {

using OskprimExample = testkit::SimTest;

TEST_F(OskprimExample, TypesTheSecondCellsLetterAndIsDone) {
    grOpen(720, 576);
    Font* font = entrykit::fontOf("abcABC", 10);
    ASSERT_NE(font, nullptr);
    const EditColours fieldColours = {0x8000, 0xFFFF, 0xFFE0};
    EditField* field = edtCreate(40, 40, 200, 20, font, 8, &fieldColours);
    ASSERT_NE(field, nullptr);
    std::uint64_t live = sim::heapStats().liveBlocks;
#include "examples/oskprim.inc"
    EXPECT_EQ(entrykit::shown(field), "B|");  // a word capital at the start
    EXPECT_EQ(sim::heapStats().liveBlocks, live) << "done freed the keyboard";
    EXPECT_EQ(sim::displayPixel(40 + 36 + 1, 301), 0x8000 | 0x7E00);  // the second cell hot
    edtFree(field);
    fntFreeFontMemory(font);
}

}  // namespace
