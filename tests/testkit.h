// testkit.h - what an application's tests need, installed with the kit: a
// fixture over the simulated host, one that runs an application's TAP_Main
// with scripted keys (several in one call too) and failed allocations, the
// allocation sweep (sweep.h), the noise check and soak runs, reference-picture
// comparison, image files (and, through simhost.h, sim::TempFolder for disk
// folders).
//
//   class HelloTest : public testkit::AppTest {
//   protected:
//       HelloTest() : AppTest(TAP_Main, TAP_EventHandler, testkit::sourceDir() / "data") {}
//   };
//   TEST_F(HelloTest, EndsCleanWhicheverAllocationFails) {
//       EXPECT_TRUE(endsCleanWhicheverAllocationFails({RKEY_OK}));
//   }
//   TEST_F(HelloTest, IsNotMovedByEventsOtherThanKeysAndHoldsSteady) {
//       EXPECT_TRUE(noiseChangesNothing({RKEY_OK, {RKEY_UP, RKEY_OK}}, 7));  // seeds 7, 8 and 9
//       EXPECT_TRUE(soakHoldsSteady(500, {RKEY_OK}));
//   }
#ifndef TROVASK_TESTS_TESTKIT_H
#define TROVASK_TESTS_TESTKIT_H

#include "simhost.h"
#include "simrun.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testkit {

// The source folder of the project under test, its folder of reference
// pictures (ref_imgs/ beside the test's CMakeLists unless REFERENCES names
// another) and the test program's binary folder, where failed comparisons
// leave their pictures: trovask_add_test defines all three for each program.
extern const char* const kSourceDir;
extern const char* const kReferenceDir;
extern const char* const kOutputDir;
// kSourceDir as a path.
std::filesystem::path sourceDir();
// kReferenceDir as a path.
std::filesystem::path referenceDir();
// kOutputDir as a path.
std::filesystem::path outputDir();
// The folder of the running test's failure pictures: outputDir()/Suite.Test
// (each '/' of a parameterised name as '_'), outputDir()/no_test outside a test.
std::filesystem::path failureDir();

// Starts every test on a fresh simulated host and fails it when the test left
// a heap block live or freed something it did not own.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// sweepAllocations (sweep.h) with every attempt that has a request refused
// under a trace naming it: "what: allocation k of n refused".
std::uint64_t sweepAllocations(const std::string& what,
                               const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt);

// The keys of one call of TAP_SystemProc: one key, or a burst of several
// delivered in that one call, in order (the port holds one key, so an
// application that reads a key a call sees the last of them).
struct Press {
    Press(std::uint32_t key) : keys{key} {}
    Press(std::initializer_list<std::uint32_t> burst) : keys(burst) {}
    std::vector<std::uint32_t> keys;
};

// The keys of a run: press k during call k of TAP_SystemProc, so that
// {RKEY_RIGHT, {RKEY_UP, RKEY_DOWN}, RKEY_OK} is right, then up and down in
// call 2 (down wins), then ok.
struct KeyScript {
    KeyScript() = default;
    KeyScript(std::initializer_list<Press> list) : presses(list) {}
    KeyScript(const std::vector<std::uint32_t>& keys) : presses(keys.begin(), keys.end()) {}
    std::vector<Press> presses;
};

// How long the noise check runs. The presses of its keys go round, one every
// keyEvery calls, until the exit key arrives during call passes: every press
// meets the noise many times, and the calls between presses carry noise
// alone, so a handler that takes a non-key event's param1 for a key, or
// draws on one, is seen. seeds runs with noise, of seeds seed, seed + 1, ...,
// each against the one run without. passes 0: the presses once, in calls 1,
// 1 + keyEvery, ..., then the exit key.
struct NoiseRun {
    std::uint64_t passes = 200;
    std::uint64_t keyEvery = 3;
    std::uint64_t seeds = 3;
};

// Runs one application's TAP_Main on a fresh simulated host per run; a test
// fixture for its tests (derive from it, pass the entry points and the disk).
class AppTest : public SimTest {
protected:
    using Entry = std::int32_t (*)();
    // disk: the folder the runs read (empty: the simulated host's default).
    AppTest(Entry entry, sim::EventHandler handler, std::filesystem::path disk = {});

    // Runs TAP_Main with key k of keys during call k of TAP_SystemProc and
    // the exit key after them, the failAt-th allocation failing (0: none);
    // look(call) runs as each call begins. Yields what TAP_Main returned;
    // sim::heapRequests() then counts the run's allocation requests.
    std::int32_t run(const KeyScript& keys, std::uint64_t failAt = 0,
                     const std::function<void(std::uint64_t)>& look = {});
    // Runs keys once to count its allocations, then once with each of them
    // failing in turn: every run must return 0, be refused exactly that one
    // request, end on the exit key, leave nothing live and the display clear.
    // *requests (if given) gets the count of the first run.
    ::testing::AssertionResult endsCleanWhicheverAllocationFails(const KeyScript& keys,
                                                                 std::uint64_t* requests = nullptr);
    // Runs keys as run says (NoiseRun: going round for 200 passes, a press
    // every 3 calls), each run on a fresh host: once without noise, then with
    // the noise of each of run.seeds seeds from seed (sim::Noise: events other
    // than keys during random calls, several at a time, before a call's keys
    // and right after a key). Every result the handler gives must be right,
    // and each run with noise must leave the same display and live heap at
    // the end of every pass as the run without, the same heap after TAP_Main
    // and the same result: the failure names the seed, the first wrong result
    // or the first pass that differs. Like every run of this fixture it wants
    // an application that starts afresh at each TAP_Main.
    ::testing::AssertionResult noiseChangesNothing(const KeyScript& keys, std::uint64_t seed, const NoiseRun& run = {});
    // A soak run (sim::Soak) of passes passes, sim::Soak::kFewestPasses or
    // more: the presses of keys go round, press k during calls k, k + n,
    // k + 2n, ... (n presses), and the exit key arrives during call passes.
    // Fails, naming the pass and the growth, when the live heap or the stack
    // keeps growing after the warm-up, when the run ends early or does not
    // end clean; the soak's summary otherwise.
    ::testing::AssertionResult soakHoldsSteady(std::uint64_t passes, const KeyScript& keys = {});

    std::filesystem::path disk;  // the folder every run reads

private:
    // The runner's options for keys on disk, a soak of soak passes (0: none),
    // the keys going round for repeat passes, keyEvery calls apart.
    sim::RunOptions runOptions(const KeyScript& keys, std::uint64_t soak, std::uint64_t repeat = 0,
                               std::uint64_t keyEvery = 1) const;

    Entry entry_;
    sim::EventHandler handler_;
};

// Compares the display rectangle (x, y, w, h) with <folder>/<name>.png.
// On a mismatch it writes <name>_expected.png, <name>_actual.png and
// <name>_diff.png (differing pixels magenta, the rest dimmed, clear pixels
// over a checkerboard) into failureDir() and names them in the failure; a
// missing reference leaves <name>_actual.png there. A match removes any of
// them left by an earlier run. With TROVASK_UPDATE_REFS=1 in the environment
// the reference is rewritten.
::testing::AssertionResult matchesReference(const std::filesystem::path& folder, const std::string& name, int x, int y,
                                            int w, int h);
// The same with the references of referenceDir().
::testing::AssertionResult matchesReference(const std::string& name, int x, int y, int w, int h);

// An image file of the disk: width and height, high byte first, then the
// given pixel bytes (red, green, blue per pixel), however many there are.
std::vector<std::uint8_t> imageFile(int width, int height, const std::vector<std::uint8_t>& pixelBytes = {});
// An image file of width x height pixels whose colour at (x, y) is rgb(x, y) = 0xRRGGBB.
std::vector<std::uint8_t> imageFileOf(int width, int height, const std::function<std::uint32_t(int, int)>& rgb);

}  // namespace testkit

#endif
