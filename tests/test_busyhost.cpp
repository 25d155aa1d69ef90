// Faults planted in a small application of this test's own, each one that
// every plain run and the allocation sweep let pass, each caught by the busy
// host with a report that names it: through the test kit, the runner's run
// and, for the noise check, the runner's copy of the process. Bursts of keys
// reach it as the port has them: the last key of a call wins.
#include "curprim.h"
#include "grprim.h"
#include "hw.h"
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include "tap.h"

#include <string>
#include <vector>

namespace {

enum class Fault {
    None,
    EveryEventIsAKey,      // the handler takes any event for a key
    ZeroForOtherEvents,    // it gives 0 back for an event that is not a key
    OtherEventToLastKey,   // it gives param1 back, but hands it to the port as a key too
    BlockEveryPass,        // 16 bytes kept each pass (freed at the end, so a plain run ends clean)
    BufferAfterKey,        // a buffer kept on the pass after each key (freed at the end too)
    DeeperEvery100Passes,  // a recursion one frame deeper every 100 passes, unwound before TAP_SystemProc
};

Fault _fault;

struct Kept {
    Kept* next;
};
Kept* _kept;

void keep(std::uint32_t bytes) {
    auto* block = static_cast<Kept*>(TAP_MemAlloc(bytes));
    if (block == nullptr) return;
    block->next = _kept;
    _kept = block;
}

// levels frames below this one, each with 64 bytes of its own written; each
// reads its bytes after the call below returns, so no frame is folded away.
std::uint32_t descend(std::uint32_t levels) {
    volatile std::uint8_t bytes[64];
    for (std::uint32_t k = 0; k < 64; ++k) bytes[k] = static_cast<std::uint8_t>(levels + k);
    if (levels == 0) return bytes[0];
    return bytes[descend(levels - 1) % 64];
}

// A box whose place is the last key's code, so that any key it is handed,
// whatever the code, shows; the exit key ends it.
std::int32_t boxMain() {
    TAP_ExitNormal();
    grOpen(720, 576);
    curGetKey();
    Image* box = grCreateImage(40, 40, 0x801F);
    std::int32_t x = 0;
    bool keyBefore = false;
    std::uint32_t passes = 0;
    for (;;) {
        if (_fault == Fault::DeeperEvery100Passes) x += static_cast<std::int32_t>(descend(passes / 100) & 0);
        if (box != nullptr) grPutImage(x, 100, box);
        if (_fault == Fault::BlockEveryPass) keep(16);
        if (_fault == Fault::BufferAfterKey && keyBefore) keep(256);
        TAP_SystemProc();
        ++passes;
        const std::int32_t key = curGetKey();
        keyBefore = key != 0;
        if (key == RKEY_EXIT) break;
        if (key != 0) {
            grClearScreen(0);
            x = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) % 17) * 40;
        }
    }
    TAP_EnterNormal();
    while (_kept != nullptr) {
        Kept* next = _kept->next;
        TAP_MemFree(_kept);
        _kept = next;
    }
    if (box != nullptr) grDeleteImage(box);
    grClearScreen(0);
    return 0;
}

std::uint32_t boxHandler(std::uint16_t event, std::uint32_t param1) {
    const bool key = event == TAP_EVENT_KEY;
    switch (_fault) {
        case Fault::EveryEventIsAKey:
            _lastkey = static_cast<std::int32_t>(param1);
            return 0;
        case Fault::ZeroForOtherEvents:
            if (key) _lastkey = static_cast<std::int32_t>(param1);
            return 0;
        case Fault::OtherEventToLastKey:
            _lastkey = static_cast<std::int32_t>(param1);
            return key ? 0 : param1;
        default:
            if (!key) return param1;
            _lastkey = static_cast<std::int32_t>(param1);
            return 0;
    }
}

class BusyHostTest : public testkit::AppTest {
protected:
    BusyHostTest() : AppTest(boxMain, boxHandler) {}
    void SetUp() override {
        AppTest::SetUp();
        _fault = Fault::None;
        _lastkey = 0;
    }
};

const testkit::KeyScript kKeys = {RKEY_RIGHT, RKEY_1, RKEY_OK, RKEY_LEFT};

// A WebAssembly build has no second stack for the application: its soak takes
// the stack's depth at each call (docs/testing.md), which a recursion unwound
// before the call never reaches.
#ifdef __EMSCRIPTEN__
constexpr bool kOwnStack = false;
#else
constexpr bool kOwnStack = true;
#endif

struct Planted {
    const char* name;
    Fault fault;
    bool noise;           // caught by the noise check, else by the soak
    const char* report;   // how the report begins
    const char* detail;   // and what it says further on
};

const Planted kPlanted[] = {
    {"every event is a key", Fault::EveryEventIsAKey, true, "with the noise of seed 5: noise: call ", "came back 0x0, not 0x"},
    {"0 for other events", Fault::ZeroForOtherEvents, true, "with the noise of seed 5: noise: call ", "came back 0x0, not 0x"},
    {"other events' param1 to _lastkey", Fault::OtherEventToLastKey, true, "with the noise of seed 5: pass ",
     ", against the same run without noise"},
    {"16 bytes kept each pass", Fault::BlockEveryPass, false, "soak: the live heap keeps growing: pass ",
     "16 above the most of passes 51-275"},
    {"a buffer kept after each key", Fault::BufferAfterKey, false, "soak: the live heap keeps growing: pass ", "256 above"},
    {"a recursion deeper every 100 passes, unwound before TAP_SystemProc", Fault::DeeperEvery100Passes, false,
     "soak: the stack keeps growing: pass 301 ends with ", " bytes deep, "},
};

TEST_F(BusyHostTest, TheSoundApplicationPassesTheNoiseCheckAndTheSoak) {
    // Seeds 1 to 10, each against the one run without noise.
    testkit::NoiseRun seeds;
    seeds.seeds = 10;
    EXPECT_TRUE(noiseChangesNothing(kKeys, 1, seeds));
    const ::testing::AssertionResult soak = soakHoldsSteady(500, kKeys);
    EXPECT_TRUE(soak);
    EXPECT_NE(std::string(soak.message()).find("soak: 500 passes"), std::string::npos) << soak.message();
}

TEST_F(BusyHostTest, EveryPlantedFaultPassesPlainRunsAndIsCaughtWithAReportNamingIt) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.name);
        if (!kOwnStack && p.fault == Fault::DeeperEvery100Passes) continue;
        _fault = p.fault;
        // What the plain tests see: a clean end, whichever allocation fails.
        EXPECT_EQ(run(kKeys), 0);
        EXPECT_TRUE(endsCleanWhicheverAllocationFails(kKeys));
        const ::testing::AssertionResult caught = p.noise ? noiseChangesNothing(kKeys, 5) : soakHoldsSteady(500, kKeys);
        ASSERT_FALSE(caught);
        const std::string report = caught.message();
        EXPECT_EQ(report.rfind(p.report, 0), 0u) << report;
        EXPECT_NE(report.find(p.detail), std::string::npos) << report;
    }
}

// The runner's run, as a runner's command line sets it up: the noise check
// in a copy of the process, the soak with the keys going round.
TEST_F(BusyHostTest, TheRunnerCatchesEachPlantedFaultInItsSummary) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.name);
        if (!kOwnStack && p.fault == Fault::DeeperEvery100Passes) continue;
        _fault = p.fault;
        sim::RunOptions opts;
        std::string error;
        std::vector<std::string> args = {"box", "--keys", "right,1,ok,left"};
        if (p.noise) args.insert(args.end(), {"--noise-check", "5"});
        else args.insert(args.end(), {"--soak", "400"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
#ifdef __EMSCRIPTEN__
        // No copy of the process there: a usage error, and the test kit's check in its place.
        if (p.noise) {
            EXPECT_EQ(sim::parseRunnerCommandLine("box", "", int(argv.size()), argv.data(), opts), 2);
            continue;
        }
#endif
        ASSERT_EQ(sim::parseRunnerCommandLine("box", "", int(argv.size()), argv.data(), opts), -1);
        const sim::RunReport r = sim::runApplication(opts, boxMain, boxHandler);
        EXPECT_EQ(sim::exitStatus(r), 1);
        ASSERT_FALSE(r.errors.empty());
        const std::string expected = p.fault == Fault::OtherEventToLastKey    ? "noise check: pass "
                                     : p.noise                                ? "noise: call "
                                     : p.fault == Fault::DeeperEvery100Passes ? "soak: the stack keeps growing: pass 301 "
                                                                              : "soak: the live heap keeps growing: pass ";
        EXPECT_EQ(r.errors[0].rfind(expected, 0), 0u) << r.errors[0];
        EXPECT_EQ(r.heap.liveBlocks, 0u);
        EXPECT_NE((p.noise ? r.noise : r.soak), "");
    }
    _fault = Fault::None;
}

// A burst: both keys in one call, the port keeps the last; the box goes where
// the last one sends it, as if the first had never come.
TEST_F(BusyHostTest, TheLastKeyOfABurstWins) {
    std::vector<std::uint16_t> burst, single;
    EXPECT_EQ(run({{RKEY_LEFT, RKEY_RIGHT}, RKEY_OK}, 0, [&](std::uint64_t call) {
                  if (call == 2) burst = sim::displaySnapshot();
              }),
              0);
    EXPECT_EQ(sim::systemProcCalls(), 3u);
    EXPECT_EQ(run({RKEY_RIGHT, RKEY_OK}, 0, [&](std::uint64_t call) {
                  if (call == 2) single = sim::displaySnapshot();
              }),
              0);
    EXPECT_EQ(burst, single);
    EXPECT_TRUE(noiseChangesNothing({{RKEY_LEFT, RKEY_RIGHT}, {RKEY_1, RKEY_2, RKEY_3}}, 4));
}

}  // namespace
