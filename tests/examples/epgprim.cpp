// epgprim.h's usage example: a grid of 8 rows over 1,000 channels whose
// programmes change every 45 minutes, a step right and OK.
#include "epgprim.h"
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "remote_keys.h"
#include "testkit.h"

namespace {

using EpgprimExample = testkit::SimTest;

// Programmes of 45 minutes from midnight on every channel, titled "P".
bool programmeAt(void*, std::int32_t, std::int32_t time, EpgProgramme* programme) {
    programme->start = time - time % 45;
    programme->end = programme->start + 45;
    programme->title[0] = 'P';
    programme->title[1] = '\0';
    return true;
}

void channelName(void*, std::int32_t, char* name) {
    name[0] = 'C';
    name[1] = '\0';
}

// What the example showed, copied: the grid is gone when it is looked at.
EpgProgramme _shown;
void showProgramme(const EpgProgramme* programme) { _shown = *programme; }

TEST_F(EpgprimExample, OkChoosesTheProgrammeAfterThePresentOne) {
    grOpen(720, 576);
    Image* picture = fontkit::picture("#.#.#.#.");
    Font* font = fntConvertImage2Font(picture, "PC");
    ASSERT_NE(font, nullptr);
    _shown.start = _shown.end = -1;
#include "examples/epgprim.inc"
    // 20:10 lies in the programme of 19:30 to 20:15; right went on to 20:15.
    EXPECT_EQ(_shown.start, 1215);
    EXPECT_EQ(_shown.end, 1260);
    // The window from 20:00: the current cell from 20:15 on, hot, in row 0.
    EXPECT_EQ(sim::displayPixel(160 + (1215 - 1200) * 520 / 120 + 1, 64 + 30), 0xFE60);
    fntFreeFontMemory(font);
    grDeleteImage(picture);
}

}  // namespace
