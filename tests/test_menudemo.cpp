// The menu demonstration end to end: scripted keys through the real
// TAP_Main and TAP_EventHandler, the pictures they leave, the selection that
// key paths and hotkeys make, a disk without a font, and failed allocations.
#include "menudemo.h"

#include "charset.h"
#include "grprim.h"
#include "loadimage.h"
#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A 3 x 5 pixel font for the whole character set, lower case drawn as upper
// case. Every column of a glyph carries ink, so the scan never splits one.
struct Glyph {
    char code;
    const char* rows;  // five rows, left to right, separated by blanks
};
const Glyph kGlyphs[] = {
    {'0', "### #.# #.# #.# ###"}, {'1', ".#. ##. .#. .#. ###"}, {'2', "### ..# ### #.. ###"},
    {'3', "### ..# ### ..# ###"}, {'4', "#.# #.# ### ..# ..#"}, {'5', "### #.. ### ..# ###"},
    {'6', "### #.. ### #.# ###"}, {'7', "### ..# ..# .#. .#."}, {'8', "### #.# ### #.# ###"},
    {'9', "### #.# ### ..# ###"}, {'A', ".#. #.# ### #.# #.#"}, {'B', "##. #.# ##. #.# ##."},
    {'C', "### #.. #.. #.. ###"}, {'D', "##. #.# #.# #.# ##."}, {'E', "### #.. ##. #.. ###"},
    {'F', "### #.. ##. #.. #.."}, {'G', "### #.. #.# #.# ###"}, {'H', "#.# #.# ### #.# #.#"},
    {'I', "### .#. .#. .#. ###"}, {'J', "..# ..# ..# #.# ###"}, {'K', "#.# #.# ##. #.# #.#"},
    {'L', "#.. #.. #.. #.. ###"}, {'M', "#.# ### ### #.# #.#"}, {'N', "##. #.# #.# #.# #.#"},
    {'O', "### #.# #.# #.# ###"}, {'P', "### #.# ### #.. #.."}, {'Q', "### #.# #.# ### ..#"},
    {'R', "##. #.# ##. #.# #.#"}, {'S', "### #.. ### ..# ###"}, {'T', "### .#. .#. .#. .#."},
    {'U', "#.# #.# #.# #.# ###"}, {'V', "#.# #.# #.# #.# .#."}, {'W', "#.# #.# ### ### #.#"},
    {'X', "#.# #.# .#. #.# #.#"}, {'Y', "#.# #.# .#. .#. .#."}, {'Z', "### ..# .#. #.. ###"},
    {'!', "# # # . #"},           {'?', "### ..# .## ... .#."}, {'.', ". . . . #"},
    {':', ". # . # ."},           {'-', "... ... ### ... ..."}, {'+', "... .#. ### .#. ..."},
    {'*', "#.# .#. #.# ... ..."}, {'/', "..# ..# .#. #.. #.."}, {'<', "..# .#. #.. .#. ..#"},
    {'>', "#.. .#. ..# .#. #.."}, {'$', "### ##. ### .## ###"}, {'(', ".# #. #. #. .#"},
    {')', "#. .# .# .# #."},      {'=', "... ### ... ### ..."}, {'^', ".#. #.# ... ... ..."},
    {'\xB0', "### #.# ### ... ..."}, {'@', "### #.# ### #.. ###"},
};

std::vector<std::string> rowsOf(char code) {
    if (code >= 'a' && code <= 'z') code = static_cast<char>(code - 'a' + 'A');
    for (const Glyph& g : kGlyphs) {
        if (g.code != code) continue;
        std::vector<std::string> rows;
        for (const char* p = g.rows; *p != '\0';) {
            const char* end = std::strchr(p, ' ');
            if (end == nullptr) end = p + std::strlen(p);
            rows.emplace_back(p, end);
            p = *end == ' ' ? end + 1 : end;
        }
        return rows;
    }
    ADD_FAILURE() << "no glyph for " << int(static_cast<unsigned char>(code));
    return {"#", "#", "#", "#", "#"};
}

// The font picture file: white glyphs drawn at twice their size on black, one
// blank row above and below, two blank columns between glyphs.
std::vector<std::uint8_t> fontPicture() {
    constexpr int kScale = 2, kHeight = 5 * kScale + 2;
    std::vector<std::vector<bool>> columns;
    for (const char* c = APP_CHARSET; *c != '\0'; ++c) {
        const std::vector<std::string> rows = rowsOf(*c);
        for (std::size_t x = 0; x < rows[0].size(); ++x)
            for (int s = 0; s < kScale; ++s) {
                std::vector<bool> column(kHeight, false);
                for (int y = 0; y < 5; ++y) column[1 + y * kScale] = column[2 + y * kScale] = rows[y][x] == '#';
                columns.push_back(column);
            }
        columns.insert(columns.end(), 2, std::vector<bool>(kHeight, false));
    }
    const int w = static_cast<int>(columns.size());
    std::vector<std::uint8_t> file = {std::uint8_t(w >> 8), std::uint8_t(w), 0, kHeight};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < w; ++x) file.insert(file.end(), 3, columns[x][y] ? 0xFF : 0x00);
    return file;
}

class MenuDemoTest : public testkit::AppTest {
protected:
    MenuDemoTest() : AppTest(TAP_Main, TAP_EventHandler) {}
    void SetUp() override {
        AppTest::SetUp();
        fontDisk.write("label.fnt", fontPicture());
        disk = fontDisk.path();
    }
    std::int32_t run(const std::vector<std::uint32_t>& keys, const std::function<void(std::uint64_t)>& look = {}) {
        return AppTest::run(keys, 0, look);
    }
    // The grid cell (0 ... 5) of the one button showing its hot, amber look;
    // -1 when there is none, -2 when there are several.
    static int hotButton() {
        int found = -1;
        bool seen[6] = {};
        for (int y = _panelY; y < _panelY + _panelH; ++y) {
            for (int x = _panelX; x < _panelX + _panelW; ++x) {
                const std::uint16_t p = sim::displayPixel(x, y);
                const int r = p >> 10 & 31, b = p & 31;
                if (r < 24 || b > 8) continue;
                const int cell = (x - _panelX) * 3 / _panelW + (y < _panelY + _panelH / 2 ? 0 : 3);
                seen[cell] = true;
            }
        }
        for (int c = 0; c < 6; ++c)
            if (seen[c]) found = found == -1 ? c : -2;
        return found;
    }

    sim::TempFolder fontDisk;
};

TEST_F(MenuDemoTest, ScriptedKeysMatchTheReferencePictures) {
    std::vector<::testing::AssertionResult> matches;
    const std::int32_t result = run({RKEY_RIGHT, RKEY_DOWN, RKEY_OK, RKEY_RED, RKEY_LEFT}, [&](std::uint64_t call) {
        if (call == 1) matches.push_back(testkit::matchesReference("menudemo_start", _panelX, _panelY, _panelW, _panelH));
        if (call == 5) matches.push_back(testkit::matchesReference("menudemo_chosen", _panelX, _panelY, _panelW, _panelH));
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_TRUE(matches[0]) << "after no key";
    EXPECT_TRUE(matches[1]) << "after right, down, ok, red";
    EXPECT_EQ(sim::systemProcCalls(), 6u);
    EXPECT_TRUE(sim::displayIsClear());
    const std::vector<std::string> stages = {"ExitNormal", "GetBaseInfo"};
    ASSERT_GE(sim::journal().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(sim::journal().begin(), sim::journal().begin() + 2), stages);
    EXPECT_EQ(sim::journal().back(), "EnterNormal");
}

// Grid:  0 TV     1 RADIO   2 FILMS
//        3 MUSIC  4 PHOTOS  5 SETUP
TEST_F(MenuDemoTest, ArrowsFollowTheKeyPathsAndHotkeysWin) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> keys;
        int hot;
    };
    const Case cases[] = {
        {"no key: the first entry", {}, 0},
        {"up from the top row stays", {RKEY_UP}, 0},
        {"down", {RKEY_DOWN}, 3},
        {"down, up", {RKEY_DOWN, RKEY_UP}, 0},
        {"right three times", {RKEY_RIGHT, RKEY_RIGHT, RKEY_RIGHT}, 3},
        {"left wraps round", {RKEY_LEFT}, 5},
        {"down from the bottom row stays", {RKEY_RIGHT, RKEY_DOWN, RKEY_DOWN}, 4},
        {"digit 5", {RKEY_5}, 4},
        {"red: SETUP", {RKEY_DOWN, RKEY_RED}, 5},
        {"digit 9 has no entry", {RKEY_RIGHT, RKEY_9}, 1},
        {"ok keeps the selection", {RKEY_RIGHT, RKEY_OK}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int hot = -3;
        const std::uint64_t last = c.keys.size() + 1;
        EXPECT_EQ(run(c.keys, [&](std::uint64_t call) {
                      if (call == last) hot = hotButton();
                  }),
                  0);
        EXPECT_EQ(hot, c.hot);
    }
}

TEST_F(MenuDemoTest, EventHandlerTakesOnlyKeyEvents) {
    EXPECT_EQ(TAP_EventHandler(0x200, 77), 77u);
    std::vector<int> hot;
    sim::reset();
    sim::diskSetFolder(disk);
    sim::setEventHandler(TAP_EventHandler);
    sim::eventAt(1, 0x200, RKEY_DOWN);
    sim::eventAt(2, TAP_EVENT_KEY, RKEY_DOWN);
    sim::eventAt(3, TAP_EVENT_KEY, RKEY_EXIT);
    sim::onSystemProc([&](std::uint64_t) { hot.push_back(hotButton()); });
    EXPECT_EQ(TAP_Main(), 0);
    sim::onSystemProc(nullptr);
    EXPECT_EQ(hot, (std::vector<int>{0, 0, 3}));
    EXPECT_EQ(sim::handlerResults(), (std::vector<std::uint32_t>{RKEY_DOWN, 0, 0}));
}

TEST_F(MenuDemoTest, WithoutAFontTheButtonsStandAlone) {
    sim::TempFolder empty;
    std::vector<::testing::AssertionResult> matches;
    sim::reset();
    sim::diskSetFolder(empty.path());
    sim::setEventHandler(TAP_EventHandler);
    sim::eventAt(1, TAP_EVENT_KEY, RKEY_RIGHT);
    sim::eventAt(2, TAP_EVENT_KEY, RKEY_OK);
    sim::eventAt(3, TAP_EVENT_KEY, RKEY_EXIT);
    sim::onSystemProc([&](std::uint64_t call) {
        if (call == 3) matches.push_back(testkit::matchesReference("menudemo_nofont", _panelX, _panelY, _panelW, _panelH));
    });
    EXPECT_EQ(TAP_Main(), 0);
    sim::onSystemProc(nullptr);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches[0]);
}

// On the default disk, the labels' font drawn transparent on the amber hot
// button: the button looks as its reference does, and not one pixel of it
// has the colour of the strip maker's bridges (the font picture's background
// a step off), which a font with bridges leaves as dark dots under the text.
TEST_F(MenuDemoTest, HotButtonLabelOfTheDefaultDiskShowsNoDots) {
    sim::reset();
    sim::diskSetFolder(testkit::sourceDir() / "data");
    Image* picture = LoadImage("label.fnt", 0);
    ASSERT_NE(picture, nullptr);
    const std::int32_t background = grGetPixelOnImage(picture, 0, 0);
    grDeleteImage(picture);
    const std::uint16_t bridge = static_cast<std::uint16_t>((background & 31) < 31 ? background + 1 : background - 1);

    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "call 2 never began";
    int dots = 0, amber = 0;
    sim::setEventHandler(TAP_EventHandler);
    sim::eventAt(1, TAP_EVENT_KEY, RKEY_RED);
    sim::eventAt(2, TAP_EVENT_KEY, RKEY_EXIT);
    sim::onSystemProc([&](std::uint64_t call) {
        if (call != 2) return;
        // The hot button: the box round its amber pixels.
        int x0 = 720, y0 = 576, x1 = -1, y1 = -1;
        for (int y = 0; y < 576; ++y)
            for (int x = 0; x < 720; ++x) {
                const std::uint16_t p = sim::displayPixel(x, y);
                if ((p >> 10 & 31) < 24 || (p & 31) > 8) continue;
                ++amber;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (amber == 0) return;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) dots += sim::displayPixel(x, y) == bridge;
        shown = testkit::matchesReference("menudemo_hot_label", x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    });
    EXPECT_EQ(TAP_Main(), 0);
    sim::onSystemProc(nullptr);
    ASSERT_GT(amber, 1000) << "no hot button";
    EXPECT_EQ(dots, 0);
    EXPECT_TRUE(shown);
}

// Every allocation of a run fails in turn: the demonstration leaves out what
// it could not make, still ends on the exit key and releases everything.
TEST_F(MenuDemoTest, SurvivesEveryFailedAllocation) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_RIGHT, RKEY_OK, RKEY_DOWN}, &requests));
    EXPECT_GT(requests, 20u);
}

}  // namespace
