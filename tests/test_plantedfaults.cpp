// The template's card with a fault planted (planted/planted.h), each one that
// every plain run and the allocation sweep let pass: the noise check at the
// test kit's defaults and at trovask_noise_test's catches both handler
// faults for every seed tried, and the soak the recursion that unwinds before
// TAP_SystemProc, through the test kit and through the runner's command line.
#include "planted.h"
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include "tap.h"

#include <string>
#include <vector>

namespace {

class PlantedFaults : public testkit::AppTest {
protected:
    PlantedFaults() : AppTest(TAP_Main, TAP_EventHandler) {}
    void SetUp() override {
        AppTest::SetUp();
        plantedSetFault(PLANTED_NONE);
    }
    void TearDown() override {
        plantedSetFault(PLANTED_NONE);
        AppTest::TearDown();
    }
};

// The template's keys: its test_app.cpp's noise check, its CMakeLists' noise test.
const testkit::KeyScript kTemplateKeys = {RKEY_RIGHT, {RKEY_DOWN, RKEY_LEFT}, RKEY_UP};
const char* const kTemplateKeyList = "right,down/left,ok,up";
// The seeds tried: each must catch each fault by itself.
constexpr std::uint64_t kFirstSeed = 1;
constexpr std::uint64_t kSeeds = 10;

struct HandlerFault {
    const char* name;
    PlantedFault fault;
};

const HandlerFault kHandlerFaults[] = {
    {"a non-key event's param1 taken for the last key", PLANTED_PARAM1_AS_KEY},
    {"a non-key event with param1 0 drawn on", PLANTED_DRAWS_ON_ZERO},
};

// The same run as the runner's command line has it, its status and its first error.
sim::RunReport runnerRun(std::vector<std::string> args) {
    args.insert(args.begin(), "planted");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    sim::RunOptions opts;
    EXPECT_EQ(sim::parseRunnerCommandLine("planted", "", int(argv.size()), argv.data(), opts), -1);
    return sim::runApplication(opts, TAP_Main, TAP_EventHandler);
}

// The figure of "the stack up to N bytes" in a soak's summary; 0 without one.
std::uint64_t stackUpTo(const std::string& summary) {
    const std::string words = "the stack up to ";
    const std::size_t at = summary.find(words);
    return at == std::string::npos ? 0 : std::stoull(summary.substr(at + words.size()));
}

TEST_F(PlantedFaults, TheSoundCardPassesTheNoiseCheckForEverySeedTriedAndTheSoak) {
    testkit::NoiseRun seeds;
    seeds.seeds = kSeeds;
    const ::testing::AssertionResult noise = noiseChangesNothing(kTemplateKeys, kFirstSeed, seeds);
    EXPECT_TRUE(noise);
    EXPECT_NE(std::string(noise.message()).find("noise: seed 10, "), std::string::npos) << noise.message();
    EXPECT_TRUE(soakHoldsSteady(2000, {RKEY_RIGHT, RKEY_DOWN, RKEY_LEFT, RKEY_UP}));
}

// Each seed by itself, one run with noise against the one without.
TEST_F(PlantedFaults, EachHandlerFaultFailsTheNoiseCheckForEverySeedTried) {
    testkit::NoiseRun one;
    one.seeds = 1;
    for (const HandlerFault& h : kHandlerFaults) {
        SCOPED_TRACE(h.name);
        plantedSetFault(h.fault);
        // What the plain tests see: a clean end, whichever allocation fails.
        EXPECT_EQ(run(kTemplateKeys), 0);
        EXPECT_TRUE(endsCleanWhicheverAllocationFails(kTemplateKeys));
        for (std::uint64_t seed = kFirstSeed; seed < kFirstSeed + kSeeds; ++seed) {
            const ::testing::AssertionResult caught = noiseChangesNothing(kTemplateKeys, seed, one);
            ASSERT_FALSE(caught) << "seed " << seed;
            const std::string report = caught.message();
            // A pass whose display differs, or a run ended early (the exit key's code as param1).
            EXPECT_EQ(report.rfind("with the noise of seed " + std::to_string(seed) + ": ", 0), 0u) << report;
            EXPECT_NE(report.find(", against the same run without noise ("), std::string::npos) << report;
        }
    }
}

// The runner with the arguments trovask_noise_test gives it by default.
TEST_F(PlantedFaults, EachHandlerFaultFailsTheRunnersNoiseCheckAtTheHelpersDefaults) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no copy of the process in a WebAssembly build: trovask_noise_test adds no test there, the test kit's check stands";
#endif
    for (const HandlerFault& h : kHandlerFaults) {
        SCOPED_TRACE(h.name);
        plantedSetFault(h.fault);
        for (const char* seed : {"1", "2", "3"}) {
            SCOPED_TRACE(seed);
            const sim::RunReport r = runnerRun({"--noise-check", seed, "--repeat", "200", "--key-every", "3", "--keys",
                                                kTemplateKeyList});
            EXPECT_EQ(sim::exitStatus(r), 1);
            ASSERT_FALSE(r.errors.empty());
            EXPECT_EQ(r.errors[0].rfind("noise check: ", 0), 0u) << r.errors[0];
            EXPECT_NE(r.errors[0].find(", with the noise of seed " + std::string(seed) + " against the same run without it"),
                      std::string::npos)
                << r.errors[0];
        }
    }
}

// The trial's recursion: 64 bytes deeper every 100 passes, unwound before
// each TAP_SystemProc, over a soak of 20,000 passes; the sound card's soak
// of the same length holds steady.
TEST_F(PlantedFaults, TheRecursionThatUnwindsBeforeTheCallFailsTheSoak) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a WebAssembly build has no second stack: its soak takes the depth at each call (docs/testing.md)";
#endif
    const testkit::KeyScript keys = {RKEY_RIGHT, RKEY_DOWN, RKEY_LEFT, RKEY_UP};
    const ::testing::AssertionResult sound = soakHoldsSteady(20000, keys);
    EXPECT_TRUE(sound);
    plantedSetFault(PLANTED_DEEPER_EVERY_100);
    EXPECT_EQ(run(kTemplateKeys), 0);
    const ::testing::AssertionResult kit = soakHoldsSteady(20000, keys);
    ASSERT_FALSE(kit);
    EXPECT_EQ(std::string(kit.message()).rfind("soak: the stack keeps growing: pass ", 0), 0u) << kit.message();
    const sim::RunReport r = runnerRun({"--soak", "20000", "--keys", "right,down,left,up"});
    EXPECT_EQ(sim::exitStatus(r), 1);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors[0].rfind("soak: the stack keeps growing: pass ", 0), 0u) << r.errors[0];
    // 200 levels of 64 bytes and more at the end: its deepest frame lies
    // more than 12,800 bytes below the sound card's.
    EXPECT_GT(stackUpTo(r.soak), stackUpTo(sound.message()) + 200 * 64) << r.soak << "\n" << sound.message();
}

}  // namespace
