// The test application end to end on the simulated receiver: start, frame
// loop, shutdown, its event handler and its header record.
#include "charset.h"
#include "header.h"
#include "hw.h"
#include "quilmaro.h"
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

namespace {

using Bytes = std::vector<std::uint8_t>;

using testkit::imageFileOf;

// A font picture with the ten digits as glyphs: digit d is a box of 3 + d % 3
// columns with a notch of its own, on a black background, one blank column apart.
Bytes digitFont() {
    std::vector<int> owner;  // digit of each column, -1 for blank
    for (int d = 0; d < 10; ++d) {
        owner.push_back(-1);
        for (int i = 0; i < 3 + d % 3; ++i) owner.push_back(d);
    }
    owner.push_back(-1);
    return imageFileOf(int(owner.size()), 9, [&](int x, int y) -> std::uint32_t {
        const int d = owner[x];
        if (d < 0 || y == 0 || y == 8) return 0;
        return (y == 1 + d % 7) ? 0x000000 : 0xF0F0F0;
    });
}

class QuilmaroTest : public testkit::SimTest {
protected:
    sim::TempFolder disk;
    sim::RunOptions opts;

    void SetUp() override {
        SimTest::SetUp();
        disk.write("font.fnt", digitFont());
        // A still picture of colour stripes, and a scrolling one: a green
        // square on black, whose black parts come out clear.
        disk.write("rockhouse.img", imageFileOf(40, 30, [](int x, int) { return x < 20 ? 0xF81000u : 0x2050F8u; }));
        disk.write("conan.img", imageFileOf(16, 16, [](int x, int y) {
            return (x > 3 && x < 12 && y > 3 && y < 12) ? 0x10F810u : 0x000000u;
        }));
        opts.disk = disk.path();
        _exitFlag = 0;
        _lastkey = 0;
    }

    sim::RunReport run(std::uint64_t frames, std::uint32_t key = RKEY_EXIT) {
        opts.events.push_back({frames, TAP_EVENT_KEY, key});
        return sim::runApplication(opts, TAP_Main, TAP_EventHandler);
    }
};

using Snapshot = std::vector<std::uint16_t>;

std::uint16_t at(const Snapshot& s, int x, int y) { return s[std::size_t(y) * 720 + x]; }

bool sameBlock(const Snapshot& a, int ax, int ay, const Snapshot& b, int bx, int by, int size) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (at(a, ax + x, ay + y) != at(b, bx + x, by + y)) return false;
    return true;
}

bool uniformBlock(const Snapshot& s, int x0, int y0, int size, std::uint16_t value) {
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x)
            if (at(s, x, y) != value) return false;
    return true;
}

TEST_F(QuilmaroTest, KeyDuringFirstCallEndsAfterOnePassAndReleasesEverything) {
    const sim::RunReport r = run(1, 0x42);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.passes, 1u);
    EXPECT_EQ(r.heap.liveBlocks, 0u);
    EXPECT_GT(r.heap.allocations, 4u);  // font glyphs, pictures, sprite and patch were made
    EXPECT_TRUE(r.displayClear);
    EXPECT_EQ(sim::journal(), (std::vector<std::string>{"ExitNormal", "GetBaseInfo", "SystemProc", "EnterNormal"}));
    EXPECT_EQ(_exitFlag, 1);
    EXPECT_EQ(_lastkey, 0x42);
    EXPECT_EQ(sim::handlerResults(), (std::vector<std::uint32_t>{0}));
}

TEST_F(QuilmaroTest, SpriteRunsDownTheDiagonalWithTheErasePatchOnePassBehind) {
    opts.osdFill = 0x1234;  // becomes the erase colour, read at (10, 10) before anything is drawn
    std::map<std::uint64_t, Snapshot> shots;
    opts.events.push_back({253, TAP_EVENT_KEY, RKEY_EXIT});
    // Snapshots are taken by a handler of our own that forwards to the application's.
    static std::map<std::uint64_t, Snapshot>* sink;
    sink = &shots;
    auto handler = [](std::uint16_t event, std::uint32_t param1) -> std::uint32_t {
        const std::uint64_t call = sim::systemProcCalls();
        if (event == 0x7FFF) {
            (*sink)[call] = sim::displaySnapshot();
            return 0;
        }
        return TAP_EventHandler(event, param1);
    };
    for (std::uint64_t call : {1, 2, 251, 252}) opts.events.insert(opts.events.begin(), {call, 0x7FFF, 0});
    const sim::RunReport r = sim::runApplication(opts, TAP_Main, handler);
    ASSERT_EQ(r.passes, 253u);
    ASSERT_EQ(shots.size(), 4u);
    const Snapshot& first = shots[1];
    // Pass 1: the erase patch went to (0, 0), the sprite to (1, 1); the sprite is not one colour.
    EXPECT_EQ(at(first, 0, 0), 0x1234);
    EXPECT_FALSE(uniformBlock(first, 1, 1, 20, at(first, 1, 1)));
    // Pass 2: the patch covers (1, 1) .. (20, 20) except where the sprite now is.
    EXPECT_EQ(at(shots[2], 1, 1), 0x1234);
    EXPECT_TRUE(sameBlock(shots[2], 2, 2, first, 1, 1, 20));
    // Pass 251: the sprite at (251, 251); pass 252: the patch there and the sprite at (1, 1).
    EXPECT_TRUE(sameBlock(shots[251], 251, 251, first, 1, 1, 20));
    EXPECT_TRUE(uniformBlock(shots[252], 251, 251, 20, 0x1234));
    EXPECT_TRUE(sameBlock(shots[252], 1, 1, first, 1, 1, 20));
    EXPECT_TRUE(r.displayClear);
}

TEST_F(QuilmaroTest, NumberCountsDownWithTheScrollingPicture) {
    std::vector<std::string> shown;
    static std::vector<std::string>* sink;
    sink = &shown;
    auto handler = [](std::uint16_t event, std::uint32_t param1) -> std::uint32_t {
        if (event == 0x7FFF) {
            sink->push_back(_strBuf);
            return 0;
        }
        return TAP_EventHandler(event, param1);
    };
    for (std::uint64_t call = 1; call <= 622; ++call) opts.events.push_back({call, 0x7FFF, 0});
    opts.events.push_back({622, TAP_EVENT_KEY, RKEY_EXIT});
    const sim::RunReport r = sim::runApplication(opts, TAP_Main, handler);
    ASSERT_EQ(r.passes, 622u);
    ASSERT_EQ(shown.size(), 622u);
    for (std::size_t pass = 1; pass <= 622; ++pass) {
        const int expected = 620 - int((pass - 1) % 620);
        ASSERT_EQ(shown[pass - 1], std::to_string(expected)) << "pass " << pass;
    }
}

TEST_F(QuilmaroTest, ScrollingPictureIsPutWithClearNearBlackParts) {
    opts.osdFill = 0x0421;
    opts.captures.push_back({3, disk.path() / "pass3.dump", false});
    const sim::RunReport r = run(4);
    ASSERT_EQ(r.result, 0);
    // Pass 3 put the picture at x = 618; its black border (colour 0) replaced the display.
    std::ifstream f(disk.path() / "pass3.dump", std::ios::binary);
    Bytes dump((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(dump.size(), 829440u);
    auto pixel = [&](int x, int y) { return std::uint16_t(dump[(std::size_t(y) * 720 + x) * 2] << 8 | dump[(std::size_t(y) * 720 + x) * 2 + 1]); };
    EXPECT_EQ(pixel(618, 200), 0);                          // clear
    EXPECT_EQ(pixel(618 + 8, 208), 0x8000 | (2 << 10) | (31 << 5) | 2);  // the green square
    EXPECT_EQ(pixel(635, 208), 0);                          // the last column of pass 1's put at 620..635
    EXPECT_EQ(pixel(636, 208), 0x0421);                     // right of it: untouched
    // The still picture at (100, 300): red, then blue.
    EXPECT_EQ(pixel(100, 300), 0x8000 | (31 << 10) | (2 << 5) | 0);
    EXPECT_EQ(pixel(139, 329), 0x8000 | (4 << 10) | (10 << 5) | 31);
    EXPECT_EQ(pixel(140, 329), 0x0421);
}

TEST_F(QuilmaroTest, NonKeyEventChangesNeitherExitFlagNorLastKey) {
    EXPECT_EQ(TAP_EventHandler(0x200, 0xDEADBEEF), 0xDEADBEEFu);
    EXPECT_EQ(TAP_EventHandler(0x0FF, 7), 7u);
    EXPECT_EQ(_exitFlag, 0);
    EXPECT_EQ(_lastkey, 0);
    opts.events.push_back({2, 0x200, 77});
    const sim::RunReport r = run(3, 9);
    EXPECT_EQ(r.passes, 3u);  // the event of call 2 did not end the loop
    EXPECT_EQ(sim::handlerResults(), (std::vector<std::uint32_t>{77, 0}));
    EXPECT_EQ(_lastkey, 9);
    EXPECT_EQ(TAP_EventHandler(TAP_EVENT_KEY, 5), 0u);
    EXPECT_EQ(_lastkey, 5);
    _lastkey = 0;
}

TEST_F(QuilmaroTest, EachMissingFileIsLeftOut) {
    struct Case {
        const char* missing;
        bool number;      // a number is drawn at (200, 100)
        bool still;       // the still picture is at (100, 300)
        const char* last; // the number formatted in the last pass
    };
    const Case cases[] = {
        {"font.fnt", false, true, ""},
        {"rockhouse.img", true, false, "618"},
        {"conan.img", true, true, "620"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        sim::TempFolder partial;
        for (const char* name : {"font.fnt", "rockhouse.img", "conan.img"}) {
            if (std::strcmp(name, c.missing) == 0) continue;
            std::filesystem::copy_file(disk.path() / name, partial.path() / name);
        }
        opts.disk = partial.path();
        opts.events.clear();
        opts.captures = {{3, partial.path() / "d", false}};
        _exitFlag = 0;
        std::memset(_strBuf, 0, sizeof _strBuf);
        const sim::RunReport r = run(3);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.heap.liveBlocks, 0u);
        EXPECT_TRUE(r.displayClear);
        EXPECT_STREQ(_strBuf, c.last);
        std::ifstream f(partial.path() / "d", std::ios::binary);
        Bytes dump((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ASSERT_EQ(dump.size(), 829440u);
        bool inked = false;
        for (int x = 200; x < 240; ++x)
            for (int y = 100; y < 109; ++y) inked |= dump[(std::size_t(y) * 720 + x) * 2] != 0;
        EXPECT_EQ(inked, c.number);
        EXPECT_EQ(dump[(300 * 720 + 100) * 2] != 0, c.still);
    }
}

TEST_F(QuilmaroTest, FontPictureWithoutPixelsGivesNoFont) {
    disk.write("empty.fnt", {0, 0, 0, 9});
    disk.write("flat.fnt", {0, 9, 0, 0});
    sim::diskSetFolder(disk.path());
    EXPECT_EQ(LoadFont("empty.fnt", 0), nullptr);
    EXPECT_EQ(LoadFont("flat.fnt", 0), nullptr);
    EXPECT_EQ(LoadFont("missing.fnt", 0), nullptr);
    Font* font = LoadFont("font.fnt", 0);
    ASSERT_NE(font, nullptr);
    for (int d = 0; d < 10; ++d) EXPECT_EQ(font->widths['0' + d], 3 + d % 3) << d;
    EXPECT_EQ(font->glyphs[static_cast<unsigned char>('A')], nullptr);
    fntFreeFontMemory(font);
}

TEST(AppCharset, HoldsSeventyNineBytesEndingInDegreeAndAt) {
    EXPECT_EQ(std::strlen(APP_CHARSET), 79u);
    EXPECT_EQ(static_cast<unsigned char>(APP_CHARSET[77]), 0xB0);
    EXPECT_EQ(APP_CHARSET[78], '@');
    EXPECT_EQ(std::string(APP_CHARSET, 10), "0123456789");
}

TEST(QuilmaroHeaderRecord, MembersSitAtTheirOffsetsHighByteFirst) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&_tapHeaderRecord);
    ASSERT_EQ(sizeof _tapHeaderRecord, 1536u);
    const Bytes magic = {'T', 'F', 'A', 'P', 'M', 'I', 'P', 'S', 2, 0, 0, 0};
    EXPECT_TRUE(std::equal(magic.begin(), magic.end(), b));
    for (int i = 12; i < 32; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(Bytes(b + 32, b + 36), (Bytes{0x80, 0x00, 0x01, 0x05}));
    for (int i = 36; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
    auto text = [&](int offset, int size) {
        const std::string s(reinterpret_cast<const char*>(b + offset));
        for (int i = offset + int(s.size()); i < offset + size; ++i) EXPECT_EQ(b[i], 0) << "padding at " << i;
        return s;
    };
    EXPECT_EQ(text(64, 64), "QUILMARO");
    EXPECT_FALSE(text(128, 64).empty());
    EXPECT_EQ(text(192, 128), "TROVASK Test");
    const std::string date = text(320, 64);
    // "Jul 21 2005": month, day, year, single blanks.
    ASSERT_GE(date.size(), 10u);
    EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(date.substr(0, 3)), std::string::npos) << date;
    EXPECT_EQ(date[3], ' ');
    EXPECT_NE(date[4], ' ');
    EXPECT_EQ(date.find("  "), std::string::npos) << date;
    EXPECT_EQ(date.substr(date.size() - 5, 1), " ");
    for (int i = 384; i < 512; ++i) EXPECT_EQ(b[i], 0) << i;
    for (int i = 512 + 40; i < 1536; ++i) EXPECT_EQ(b[i], 0) << i;
}

}  // namespace
