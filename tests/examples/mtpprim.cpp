// mtpprim.h's usage example: 2 twice, then 3, then a pause.
#include "edtprim.h"
#include "entrykit.h"
#include "mtpprim.h"
#include "remote_keys.h"
#include "testkit.h"

namespace {

using MtpprimExample = testkit::SimTest;

TEST_F(MtpprimExample, TypesBThenDAndThePauseEndsTheCycle) {
    grOpen(720, 576);
    Font* font = entrykit::fontOf("ABCabcdef23", 10);
    ASSERT_NE(font, nullptr);
    const EditColours colours = {0x8000, 0xFFFF, 0xFFE0};
    EditField* field = edtCreate(40, 40, 200, 20, font, 8, &colours);
    ASSERT_NE(field, nullptr);
#include "examples/mtpprim.inc"
    // Two presses of 2 step from A to B, and one press of 3 gives d; only the first letter comes
    // out as a capital.
    EXPECT_EQ(entrykit::shown(field), "Bd|");
    // The field was created with this font, so it goes before the font does.
    edtFree(field);
    fntFreeFontMemory(font);
}

}  // namespace
