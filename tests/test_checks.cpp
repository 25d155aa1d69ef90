// The checks an application's tests rely on, each fed the fault it is there
// to catch: the reference comparison, the runner's exit status and the
// allocation sweep must fail, saying what went wrong, and pass the same work
// without the fault.
#include "remote_keys.h"
#include "simpng.h"
#include "simrun.h"
#include "testkit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
// leaves the actual picture beside the reference.
TEST_F(ReferenceCheckTest, APixelDifferingInAnyChannelFails) {
    writeReference("same", sim::pictureOfDisplay(kX, kY, kW, kH));
    EXPECT_TRUE(compare("same"));
    EXPECT_FALSE(fs::exists(dir.path() / "same_err.png"));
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
        fs::remove(dir.path() / "ref_err.png");
        const ::testing::AssertionResult r = compare("ref");
        ASSERT_FALSE(r);
        const std::string first = "(" + std::to_string(kX + c.x) + ", " + std::to_string(kY + c.y) + ")";
        EXPECT_NE(std::string(r.message()).find("ref: 1 pixels differ, the first at " + first), std::string::npos)
            << r.message();
        EXPECT_TRUE(fs::exists(dir.path() / "ref_err.png"));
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

// A reference that is not there fails, says how to make it, and is not made.
TEST_F(ReferenceCheckTest, AMissingReferenceFails) {
    const ::testing::AssertionResult r = compare("absent");
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("run with TROVASK_UPDATE_REFS=1 to create it"), std::string::npos)
        << r.message();
    EXPECT_FALSE(fs::exists(dir.path() / "absent.png"));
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
