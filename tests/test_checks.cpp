// The checks an application's tests rely on, each fed the fault it is there
// to catch: the reference comparison, the runner's exit status and the
// allocation sweep must fail, saying what went wrong, and pass the same work
// without the fault.
#include "remote_keys.h"
#include "simpng.h"
#include "simrun.h"
#include "testkit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fixture whose display holds a small picture, and a folder for references;
// TROVASK_UPDATE_REFS is off meanwhile, since with it every comparison passes
// by rewriting its reference.
class ReferenceCheckTest : public testkit::SimTest {
protected:
    static constexpr int kX = 10, kY = 20, kW = 8, kH = 6;
    void SetUp() override {
        SimTest::SetUp();
        if (const char* update = std::getenv("TROVASK_UPDATE_REFS")) saved_ = update, hadUpdate_ = true;
        unsetenv("TROVASK_UPDATE_REFS");
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                sim::displaySetPixel(kX + x, kY + y, static_cast<std::uint16_t>(0x8000 | (x * 4 + y) * 0x0421));
        sim::displaySetPixel(kX + 1, kY + 1, 0);  // one clear pixel, alpha 0
    }
    void TearDown() override {
        if (hadUpdate_) setenv("TROVASK_UPDATE_REFS", saved_.c_str(), 1);
        fs::remove_all(testkit::failureDir());  // what the planted mismatches left
        sim::displayFill(0);
        SimTest::TearDown();
    }
    // Writes picture as the reference name.png.
    void writeReference(const std::string& name, const sim::Picture& picture) {
        std::string why;
        ASSERT_TRUE(sim::pngWrite(dir.path() / (name + ".png"), picture, why)) << why;
    }
    ::testing::AssertionResult compare(const std::string& name, int w = kW, int h = kH) {
        return testkit::matchesReference(dir.path(), name, kX, kY, w, h);
    }
    sim::TempFolder dir;

private:
    std::string saved_;
    bool hadUpdate_ = false;
};

// One pixel differing by one step in one channel, each channel in turn (the
// clear pixel's alpha too), fails with the count and the first place, and
// leaves the actual picture in the test's folder of failure pictures, not
// beside the reference; a match leaves nothing.
TEST_F(ReferenceCheckTest, APixelDifferingInAnyChannelFails) {
    fs::remove_all(testkit::failureDir());
    writeReference("same", sim::pictureOfDisplay(kX, kY, kW, kH));
    EXPECT_TRUE(compare("same"));
    EXPECT_FALSE(fs::exists(testkit::failureDir()));
    struct Case {
        int x, y, channel;
    };
    for (const Case c : {Case{3, 2, 0}, Case{3, 2, 1}, Case{3, 2, 2}, Case{3, 2, 3}, Case{1, 1, 3}, Case{7, 5, 0}}) {
        SCOPED_TRACE("pixel (" + std::to_string(c.x) + ", " + std::to_string(c.y) + "), channel " +
                     std::to_string(c.channel));
        sim::Picture reference = sim::pictureOfDisplay(kX, kY, kW, kH);
        std::uint8_t& byte = reference.rgba[std::size_t(c.y * kW + c.x) * 4 + std::size_t(c.channel)];
        byte = static_cast<std::uint8_t>(byte == 0 ? 1 : byte - 1);
        writeReference("ref", reference);
        fs::remove(testkit::failureDir() / "ref_actual.png");
        const ::testing::AssertionResult r = compare("ref");
        ASSERT_FALSE(r);
        const std::string first = "(" + std::to_string(kX + c.x) + ", " + std::to_string(kY + c.y) + ")";
        EXPECT_NE(std::string(r.message()).find("ref: 1 pixels differ, the first at " + first), std::string::npos)
            << r.message();
        EXPECT_TRUE(fs::exists(testkit::failureDir() / "ref_actual.png"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 2)
            << "only the references in " << dir.path();
    }
}

// A planted mismatch, in the size or in the pixels, leaves the expected
// picture, the actual one and their difference in the test's own folder and
// names all three; the difference marks the differing pixels (and those only
// one picture has) magenta, the rest the actual picture dimmed, clear ones
// over the checkerboard. Matching afterwards removes all three.
TEST_F(ReferenceCheckTest, AMismatchLeavesExpectedActualAndDifferencePictures) {
    const fs::path out = testkit::failureDir();
    EXPECT_EQ(out, testkit::outputDir() / "ReferenceCheckTest.AMismatchLeavesExpectedActualAndDifferencePictures");
    const sim::Picture shown = sim::pictureOfDisplay(kX, kY, kW, kH);
    auto pixel = [](const sim::Picture& p, int x, int y) {
        const std::uint8_t* v = &p.rgba[std::size_t(y * p.width + x) * 4];
        return std::uint32_t(v[0]) << 24 | std::uint32_t(v[1]) << 16 | std::uint32_t(v[2]) << 8 | v[3];
    };
    struct Case {
        const char* what;
        int refW, refH;                            // the reference's size, kW x kH but for the size cases
        std::vector<std::pair<int, int>> changed;  // pixels made an opaque colour the display lacks
        int marked;                                // magenta pixels of the difference
    };
    const Case cases[] = {
        {"two pixels, one of them the clear one", kW, kH, {{1, 1}, {6, 4}}, 2},
        {"a reference a column narrower", kW - 1, kH, {}, kH},
        {"a reference a row taller, one pixel changed", kW, kH + 1, {{0, 0}}, kW + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        sim::Picture reference;
        reference.width = c.refW, reference.height = c.refH;
        reference.rgba.assign(std::size_t(c.refW * c.refH) * 4, 0x5a);
        for (int y = 0; y < c.refH; ++y)
            for (int x = 0; x < c.refW; ++x)
                if (x < kW && y < kH)
                    std::copy_n(&shown.rgba[std::size_t(y * kW + x) * 4], 4,
                                &reference.rgba[std::size_t(y * c.refW + x) * 4]);
        for (const auto& [x, y] : c.changed)
            std::copy_n("\x12\x34\x56\xff", 4, &reference.rgba[std::size_t(y * c.refW + x) * 4]);
        writeReference("ref", reference);
        const ::testing::AssertionResult r = compare("ref");
        ASSERT_FALSE(r);
        const std::string message = r.message();
        for (const char* file : {"ref_expected.png", "ref_actual.png", "ref_diff.png"})
            EXPECT_NE(message.find((out / file).string()), std::string::npos) << file << " not named: " << message;
        sim::Picture expected, actual, diff;
        std::string why;
        ASSERT_TRUE(sim::pictureRead(out / "ref_expected.png", sim::PictureLimits{}, &expected, nullptr, why)) << why;
        ASSERT_TRUE(sim::pictureRead(out / "ref_actual.png", sim::PictureLimits{}, &actual, nullptr, why)) << why;
        ASSERT_TRUE(sim::pictureRead(out / "ref_diff.png", sim::PictureLimits{}, &diff, nullptr, why)) << why;
        EXPECT_EQ(expected.rgba, reference.rgba);
        EXPECT_EQ(expected.width, c.refW);
        EXPECT_EQ(actual.rgba, shown.rgba);
        ASSERT_EQ(diff.width, std::max(kW, c.refW));
        ASSERT_EQ(diff.height, std::max(kH, c.refH));
        int marked = 0;
        for (int y = 0; y < diff.height; ++y)
            for (int x = 0; x < diff.width; ++x) {
                const std::uint32_t d = pixel(diff, x, y);
                const bool same = x < c.refW && y < c.refH && x < kW && y < kH &&
                                  pixel(reference, x, y) == pixel(shown, x, y);
                if (!same) {
                    EXPECT_EQ(d, 0xff00ffffu) << "(" << x << ", " << y << ") differs";
                    ++marked;
                } else if (x == 1 && y == 1) {
                    EXPECT_EQ(d, 0x222222ffu) << "the clear pixel over the checkerboard's dark cell, dimmed";
                } else {
                    const std::uint32_t s = pixel(shown, x, y);
                    const std::uint32_t dimmed =
                        (s >> 24) / 3 << 24 | ((s >> 16) & 0xff) / 3 << 16 | ((s >> 8) & 0xff) / 3 << 8 | 0xff;
                    EXPECT_EQ(d, dimmed) << "(" << x << ", " << y << ")";
                }
            }
        EXPECT_EQ(marked, c.marked);
        writeReference("ref", shown);
        EXPECT_TRUE(compare("ref"));
        EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator{}), 0) << "left in " << out;
    }
}

// A reference of another size fails whatever the pixels, naming both sizes.
TEST_F(ReferenceCheckTest, ASizeThatDiffersFails) {
    writeReference("ref", sim::pictureOfDisplay(kX, kY, kW, kH));
    for (const auto& [w, h] : {std::pair{kW, kH + 1}, std::pair{kW + 1, kH}, std::pair{kW - 1, kH}}) {
        const ::testing::AssertionResult r = compare("ref", w, h);
        ASSERT_FALSE(r) << w << "x" << h;
        const std::string sizes = "reference is " + std::to_string(kW) + "x" + std::to_string(kH) +
                                  ", display rectangle is " + std::to_string(w) + "x" + std::to_string(h);
        EXPECT_NE(std::string(r.message()).find(sizes), std::string::npos) << r.message();
    }
}

// A reference that is not there fails, says how to make it, and is not made;
// the actual picture is left in the test's folder, and named.
TEST_F(ReferenceCheckTest, AMissingReferenceFails) {
    fs::remove_all(testkit::failureDir());
    const ::testing::AssertionResult r = compare("absent");
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("run with TROVASK_UPDATE_REFS=1 to create it"), std::string::npos)
        << r.message();
    EXPECT_FALSE(fs::exists(dir.path() / "absent.png"));
    const fs::path actual = testkit::failureDir() / "absent_actual.png";
    EXPECT_NE(std::string(r.message()).find(actual.string()), std::string::npos) << r.message();
    EXPECT_TRUE(fs::exists(actual));
    EXPECT_FALSE(fs::exists(testkit::failureDir() / "absent_diff.png"));
}

// Small applications for the runner, each with one fault or none. What a
// faulty one leaves live is kept here, for the test to free.
void* _forgotten = nullptr;
std::int32_t cleanMain() {
    TAP_MemFree(TAP_MemAlloc(16));
    return 0;
}
std::int32_t leakingMain() {
    _forgotten = TAP_MemAlloc(16);
    return 0;
}
std::int32_t badFreeMain() {
    static std::uint32_t notABlock[4];
    TAP_MemFree(notABlock + 1);
    return 0;
}
std::int32_t overrunMain() {
    auto* block = static_cast<std::uint8_t*>(TAP_MemAlloc(5));
    block[5] = 1;  // one byte past the end
    TAP_MemFree(block);
    return 0;
}
std::uint32_t noHandler(std::uint16_t, std::uint32_t) { return 0; }

// The summary and the errors a runner prints for the report, together.
std::string summaryOf(const sim::RunReport& report) {
    std::FILE* f = std::tmpfile();
    sim::printSummary(f, f, "probe", report);
    std::rewind(f);
    std::string text;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// A run that leaves a block live, frees what it does not own or writes past
// a block's end exits 1 and says so in its summary; the same run without the
// fault exits 0. (A capture that cannot be written: test_simruns.)
TEST(RunnerExitStatus, ARunWithAHeapFaultFailsSayingWhich) {
    struct Case {
        const char* what;
        std::int32_t (*entry)();
        int status;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {"clean", cleanMain, 0, {"0 live blocks"}},
        {"a block left live", leakingMain, 1, {"1 live blocks"}},
        {"a bad free", badFreeMain, 1, {"error: TAP_MemFree of ", "which is not a live block"}},
        {"an overrun", overrunMain, 1, {"error: block ", "of 5 bytes was written past its end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entry == overrunMain && sim::heapPassThrough()) continue;  // the sanitizer stops the write itself
        const sim::RunReport report = sim::runApplication(sim::RunOptions{}, c.entry, noHandler);
        if (_forgotten != nullptr) TAP_MemFree(_forgotten);
        _forgotten = nullptr;
        EXPECT_EQ(report.result, 0);
        EXPECT_EQ(sim::exitStatus(report), c.status);
        const std::string summary = summaryOf(report);
        for (const std::string& s : c.says) EXPECT_NE(summary.find(s), std::string::npos) << summary;
    }
    sim::heapResetCounters();  // the bad free and the overrun are this test's own
}

// Applications for the allocation sweep: two blocks, held until the exit key.
bool _exitKey = false;
std::uint32_t exitKeyHandler(std::uint16_t event, std::uint32_t param1) {
    if (event == TAP_EVENT_KEY && param1 == RKEY_EXIT) _exitKey = true;
    return 0;
}
void untilExitKey() {
    _exitKey = false;
    while (!_exitKey) TAP_SystemProc();
}
std::int32_t sweptCleanMain() {
    void* a = TAP_MemAlloc(16);
    void* b = TAP_MemAlloc(16);
    untilExitKey();
    if (b != nullptr) TAP_MemFree(b);
    if (a != nullptr) TAP_MemFree(a);
    return 0;
}
std::int32_t sweptLeakingMain() {
    void* a = TAP_MemAlloc(16);
    void* b = TAP_MemAlloc(16);
    untilExitKey();
    if (b == nullptr) {
        _forgotten = a;
        return 0;
    }
    TAP_MemFree(b);
    if (a != nullptr) TAP_MemFree(a);
    return 0;
}
std::int32_t sweptCrashingMain() {
    auto* a = static_cast<volatile std::uint8_t*>(TAP_MemAlloc(16));
    a[0] = 1;  // unchecked: when the request is refused this writes through null
    untilExitKey();
    TAP_MemFree(const_cast<std::uint8_t*>(a));
    return 0;
}

template <std::int32_t (*Main)()>
class SweepOf : public testkit::AppTest {
protected:
    SweepOf() : AppTest(Main, exitKeyHandler) {}
};
using CleanSweep = SweepOf<sweptCleanMain>;
using LeakingSweep = SweepOf<sweptLeakingMain>;
using CrashingSweep = SweepOf<sweptCrashingMain>;

TEST_F(CleanSweep, PassesAnApplicationThatFreesWhatItGot) {
    std::uint64_t requests = 0;
    EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_OK}, &requests));
    EXPECT_EQ(requests, 2u);
}

// The sweep fails at the refused request after which a block is left live.
TEST_F(LeakingSweep, FailsAtTheRefusedRequestThatLeavesABlockLive) {
    const ::testing::AssertionResult r = endsCleanWhicheverAllocationFails({RKEY_OK});
    ASSERT_NE(_forgotten, nullptr);
    TAP_MemFree(_forgotten);
    _forgotten = nullptr;
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("allocation 2 of 2 failing: 1 heap blocks left live"), std::string::npos)
        << r.message();
}

// An application that writes through what a refused request gave dies in
// the sweep (the sweep does refuse it), and runs clean when nothing is refused.
TEST_F(CrashingSweep, ACrashOnARefusedRequestEndsTheSweep) {
    EXPECT_EQ(run({RKEY_OK}), 0);
#if GTEST_HAS_DEATH_TEST
    EXPECT_DEATH((void)endsCleanWhicheverAllocationFails({RKEY_OK}), "");
#else
    GTEST_SKIP() << "no death tests in this build";
#endif
}

}  // namespace
