/*
 * Runs an application's entry point in the simulator with scripted keys, and compares parts of the
 * simulated display with stored PNG pictures. A fixture resets the simulator before a test and
 * checks heap and open files after it. The application checks run the same keys again with one
 * allocation refused, with noise or over many passes, and give the first thing that went wrong as
 * an assertion result. A picture check reads the display once, then either rewrites the reference
 * or compares the two byte by byte, leaving pictures of a mismatch in a folder named after the
 * running test.
 */
#include "testkit.h"

#include "remote_keys.h"
#include "simpng.h"
#include "simrun.h"
#include "simsoak.h"
#include "simtrace.h"
#include "tap.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace testkit {

std::filesystem::path sourceDir() { return kSourceDir; }

std::filesystem::path referenceDir() { return kReferenceDir; }

std::filesystem::path outputDir() { return kOutputDir; }

std::filesystem::path failureDir() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return outputDir() / "no_test";
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterised tests hold slashes, which would make nested folders:
    // "All/BoxTest.Draws/0" becomes "All_BoxTest.Draws_0".
    std::replace(name.begin(), name.end(), '/', '_');
    return outputDir() / name;
}

// A fatal failure here keeps the test body from running, but returns only from this function: a
// derived SetUp that calls it goes on with its own next line.
void SimTest::SetUp() {
    sim::reset();
    ASSERT_EQ(sim::heapStats().liveBlocks, 0u) << "an earlier test left heap blocks live";
}

// A derived fixture has to free its own blocks before it calls this, or they count as left live.
// The checks do not stop at the first failure, so one run reports them all.
void SimTest::TearDown() {
    const sim::HeapStats s = sim::heapStats();
    EXPECT_EQ(s.liveBlocks, 0u) << "heap blocks left live: " << s.liveBlocks << " (" << s.liveBytes << " bytes)";
    EXPECT_EQ(s.badFrees, 0u);
    EXPECT_EQ(s.overruns, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

std::uint64_t sweepAllocations(const std::string& what,
                               const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt) {
    return sweepAllocations([&](std::uint64_t k, std::uint64_t n) {
        // Call 0 goes without the trace, whose text speaks of a refused allocation. For the others
        // the trace lasts until the attempt returns, so that a failure inside it names the
        // allocation.
        if (k == 0) return attempt(k, n);
        SCOPED_TRACE(what + ": allocation " + std::to_string(k) + " of " + std::to_string(n) + " refused");
        attempt(k, n);
    });
}

AppTest::AppTest(Entry entry, sim::EventHandler handler, std::filesystem::path diskFolder)
    : disk(std::move(diskFolder)), entry_(entry), handler_(handler) {}

// Plays one whole run of the application. The reset comes before the disk, the handler and the
// events, so that these belong to this run. Press k, counted from 0, is queued for call k + 1 and
// the exit key for the call after the last press: three presses come at 1, 2 and 3, the exit at 4.
std::int32_t AppTest::run(const KeyScript& keys, std::uint64_t failAt,
                          const std::function<void(std::uint64_t)>& look) {
    sim::reset();
    if (!disk.empty()) sim::diskSetFolder(disk);
    sim::setEventHandler(handler_);
    for (std::size_t k = 0; k < keys.presses.size(); ++k)
        for (std::uint32_t key : keys.presses[k].keys) sim::eventAt(k + 1, TAP_EVENT_KEY, key);
    sim::eventAt(keys.presses.size() + 1, TAP_EVENT_KEY, RKEY_EXIT);
    sim::onSystemProc(look);
    sim::heapFailAt(failAt);
    const std::int32_t result = entry_();
    // Takes the callback out again, since what it refers to may be gone once the caller has
    // returned.
    sim::onSystemProc(nullptr);
    return result;
}

::testing::AssertionResult AppTest::endsCleanWhicheverAllocationFails(const KeyScript& keys,
                                                                      std::uint64_t* requests) {
    // The run with nothing refused comes first: it shows that the script ends well by itself, and
    // its number of requests is the number of runs that follow.
    const std::int32_t first = run(keys);
    const std::uint64_t count = sim::heapRequests();
    if (requests != nullptr) *requests = count;
    if (first != 0) return ::testing::AssertionFailure() << "TAP_Main returned " << first << " with no allocation failing";
    // The first run that goes wrong is the answer; the runs after it are skipped.
    ::testing::AssertionResult outcome = ::testing::AssertionSuccess() << count << " allocations failed in turn";
    bool failed = false;
    refuseEachRequest(count, [&](std::uint64_t k, std::uint64_t) {
        if (failed) return;
        const std::int32_t result = run(keys, k);
        const sim::HeapStats heap = sim::heapStats();
        // Marks the sweep as failed and gives the outcome to write to, so that each branch below
        // only has to append its reason.
        auto fail = [&] {
            failed = true;
            outcome = ::testing::AssertionFailure() << "allocation " << k << " of " << count << " failing: ";
            return &outcome;
        };
        // The first reason that holds is the one reported. The application has to return 0 in
        // spite of the refusal. A refused count of 0 means that the run never came to request k,
        // so it tested nothing. The count of system calls shows that the application lived until
        // its exit key: for three presses it must be 4, and fewer means it gave up early.
        if (result != 0) *fail() << "TAP_Main returned " << result;
        else if (heap.refused != 1) *fail() << heap.refused << " requests refused, not one";
        else if (heap.liveBlocks != 0) *fail() << heap.liveBlocks << " heap blocks left live";
        else if (sim::systemProcCalls() != keys.presses.size() + 1)
            *fail() << sim::systemProcCalls() << " calls of TAP_SystemProc, not " << keys.presses.size() + 1;
        else if (!sim::displayIsClear()) *fail() << "the display is not clear at the end";
    });
    return outcome;
}

sim::RunOptions AppTest::runOptions(const KeyScript& keys, std::uint64_t soak, std::uint64_t repeat,
                                    std::uint64_t keyEvery) const {
    sim::RunOptions opts;
    opts.disk = disk;
    for (const Press& p : keys.presses) opts.keys.push_back(p.keys);
    opts.soak = soak;
    opts.repeat = repeat;
    opts.keyEvery = keyEvery;
    std::string unused;  // a script of keys alone is never refused
    sim::scriptKeys(opts, unused);
    return opts;
}

::testing::AssertionResult AppTest::noiseChangesNothing(const KeyScript& keys, std::uint64_t seed, const NoiseRun& run) {
    // Without this, a check of zero seeds would skip the loop below and pass without having
    // compared anything.
    if (run.seeds == 0 || run.keyEvery == 0)
        return ::testing::AssertionFailure() << "a noise check of " << run.seeds << " seeds, a press every " << run.keyEvery
                                             << " calls: give 1 or more of each";
    sim::RunOptions quiet = runOptions(keys, 0, run.passes, run.keyEvery);
    quiet.trace = true;
    const sim::RunReport without = sim::runApplication(quiet, entry_, handler_);
    std::string summaries;
    // Seeds run upwards from the given one: seed 5 with 3 seeds tries 5, 6 and 7, and stops at the
    // first that fails.
    for (std::uint64_t s = seed; s < seed + run.seeds; ++s) {
        // A copy of the quiet options, so that the two runs differ in the noise alone and a
        // difference of their traces can come from nothing else.
        sim::RunOptions noisy = quiet;
        noisy.noise = true;
        noisy.noiseSeed = s;
        const sim::RunReport with = sim::runApplication(noisy, entry_, handler_);
        const std::string difference = sim::firstDifference(without.trace, with.trace);
        auto failure = ::testing::AssertionFailure();
        failure << "with the noise of seed " << s << ": ";
        // Errors of the run are judged before the traces, as they say more than the difference
        // they may have caused.
        if (!with.errors.empty()) return failure << with.errors.front() << " (" << with.noise << ")";
        if (!difference.empty())
            return failure << difference << ", against the same run without noise (" << with.noise << ")";
        summaries += (summaries.empty() ? "" : "; ") + with.noise;
    }
    return ::testing::AssertionSuccess() << summaries;
}

::testing::AssertionResult AppTest::soakHoldsSteady(std::uint64_t passes, const KeyScript& keys) {
    if (passes < sim::Soak::kFewestPasses)
        return ::testing::AssertionFailure() << "a soak of " << passes << " passes: give " << sim::Soak::kFewestPasses
                                             << " or more";
    // Reported errors come first below, then the result, then the heap; each message carries the
    // soak's own summary.
    const sim::RunReport r = sim::runApplication(runOptions(keys, passes), entry_, handler_);
    auto failure = ::testing::AssertionFailure();
    if (!r.errors.empty()) return failure << r.errors.front() << " (" << r.soak << ")";
    if (r.result != 0) return failure << "TAP_Main returned " << r.result << " (" << r.soak << ")";
    if (r.heap.liveBlocks != 0) return failure << r.heap.liveBlocks << " heap blocks left live (" << r.soak << ")";
    return ::testing::AssertionSuccess() << r.soak;
}

::testing::AssertionResult matchesReference(const std::string& name, int x, int y, int w, int h) {
    return matchesReference(referenceDir(), name, x, y, w, h);
}

namespace {

// The difference of two pictures over the larger of their sizes: a pixel that
// differs, or that only one of them has, is magenta; the others are the actual
// picture over the checkerboard at a third of its brightness, so that the
// marks stand out from anything drawn.
sim::Picture differencePicture(const sim::Picture& expected, const sim::Picture& actual) {
    sim::Picture diff;
    diff.width = std::max(expected.width, actual.width);
    diff.height = std::max(expected.height, actual.height);
    diff.rgba.assign(std::size_t(diff.width) * std::size_t(diff.height) * 4, 0);
    const sim::Picture shown = sim::pictureOverCheckerboard(actual);
    // Four bytes a pixel, row after row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3)
    // * 4 = 92. There is no bounds check, so the caller has to know that the pixel exists.
    auto at = [](const sim::Picture& p, int x, int y) {
        return &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
    };
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) {
            std::uint8_t* out = &diff.rgba[(std::size_t(y) * std::size_t(diff.width) + std::size_t(x)) * 4];
            const bool inBoth = x < expected.width && y < expected.height && x < actual.width && y < actual.height;
            // The test for both pictures must stand first, as it keeps at() from reaching past the
            // smaller one. All four bytes count, so a pixel that differs in its alpha alone is
            // marked too.
            if (inBoth && std::equal(at(actual, x, y), at(actual, x, y) + 4, at(expected, x, y))) {
                const std::uint8_t* s = at(shown, x, y);
                // The brightest value left is 255 / 3 = 85, well below the 255 of the marks.
                for (int c = 0; c < 3; ++c) out[c] = std::uint8_t(s[c] / 3);
            } else {
                out[0] = 255, out[1] = 0, out[2] = 255;
            }
            out[3] = 255;
        }
    return diff;
}

// The failure pictures of reference name, in failureDir().
struct FailurePictures {
    explicit FailurePictures(const std::string& name)
        : expected(failureDir() / (name + "_expected.png")), actual(failureDir() / (name + "_actual.png")),
          diff(failureDir() / (name + "_diff.png")) {}
    // Those of an earlier run, gone.
    void remove() const {
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // end the test.
        std::error_code ignored;
        for (const auto* file : {&expected, &actual, &diff}) std::filesystem::remove(*file, ignored);
    }
    // Writes the actual picture, and the expected one and the difference when
    // there is a reference: "; expected, actual and difference in ..." or the
    // reason none could be written.
    std::string write(const sim::Picture* reference, const sim::Picture& shown) const {
        std::error_code error;
        std::filesystem::create_directories(failureDir(), error);
        if (error) return "; no pictures written: " + failureDir().string() + ": " + error.message();
        std::string why;
        // The actual picture is written first, so that it is there even when one of the other two
        // fails.
        if (!sim::pngWrite(actual, shown, why)) return "; no pictures written: " + why;
        if (reference == nullptr) return "; actual picture in " + actual.string();
        if (!sim::pngWrite(expected, *reference, why) ||
            !sim::pngWrite(diff, differencePicture(*reference, shown), why))
            return "; actual picture in " + actual.string() + ", the others not written: " + why;
        return "; expected, actual and difference in " + expected.string() + ", " + actual.string() + ", " +
               diff.string();
    }
    std::filesystem::path expected, actual, diff;
};

}  // namespace

::testing::AssertionResult matchesReference(const std::filesystem::path& dir, const std::string& name, int x, int y,
                                            int w, int h) {
    const auto ref = dir / (name + ".png");
    const FailurePictures pictures(name);
    // Read before anything else is decided, as rewriting, comparing and the failure pictures all
    // use it.
    const sim::Picture actual = sim::pictureOfDisplay(x, y, w, h);
    std::string why;
    const char* update = std::getenv("TROVASK_UPDATE_REFS");
    // Only the exact value 1 rewrites; unset or anything else compares.
    if (update != nullptr && std::string(update) == "1") {
        if (!sim::pngWrite(ref, actual, why)) return ::testing::AssertionFailure() << why;
        pictures.remove();
        return ::testing::AssertionSuccess() << "reference rewritten";
    }
    sim::Picture expected;
    if (!sim::pictureRead(ref, sim::PictureLimits{}, &expected, nullptr, why)) {
        // Old pictures go before the new one is written. In the other order this would delete the
        // fresh picture, and without it an expected picture of an earlier run would stay beside
        // it.
        pictures.remove();
        return ::testing::AssertionFailure() << why << " (run with TROVASK_UPDATE_REFS=1 to create it)"
                                             << pictures.write(nullptr, actual);
    }
    // The loop below indexes both pictures by the size of the actual one, so unequal sizes have to
    // return here.
    if (expected.width != w || expected.height != h) {
        pictures.remove();
        return ::testing::AssertionFailure() << name << ": reference is " << expected.width << "x" << expected.height
                                             << ", display rectangle is " << w << "x" << h
                                             << pictures.write(&expected, actual);
    }
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        if (!std::equal(&actual.rgba[i], &actual.rgba[i] + 4, &expected.rgba[i])) {
            // Keeps the index of the first differing pixel only; i counts bytes, four to a pixel.
            if (differing++ == 0) first = i / 4;
        }
    }
    // Done on success as well, so that a test that passes again leaves no pictures of its earlier
    // failure.
    pictures.remove();
    if (differing == 0) return ::testing::AssertionSuccess();
    // The index is turned back into display coordinates: for a rectangle 100 wide at (20, 50),
    // pixel 250 is column 50 of row 2, reported as (70, 52).
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at ("
                                         << first % w + x << ", " << first / w + y << ")"
                                         << pictures.write(&expected, actual);
}

// Puts a header of four bytes before the pixels: width, then height, each as 16 bits with the high
// byte first, so 720 becomes 0x02 0xD0. Higher bits of a size are dropped, and the pixel bytes go
// in as given, whatever their number.
std::vector<std::uint8_t> imageFile(int width, int height, const std::vector<std::uint8_t>& pixelBytes) {
    std::vector<std::uint8_t> file(4 + pixelBytes.size());
    file[0] = std::uint8_t(width >> 8);
    file[1] = std::uint8_t(width);
    file[2] = std::uint8_t(height >> 8);
    file[3] = std::uint8_t(height);
    std::copy(pixelBytes.begin(), pixelBytes.end(), file.begin() + 4);
    return file;
}

// Asks for the colours row by row from the top, left to right, and stores red, green and blue in
// that order: 0x123456 gives 0x12 0x34 0x56. The top byte of the colour is ignored.
std::vector<std::uint8_t> imageFileOf(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
    std::vector<std::uint8_t> pixelBytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb(x, y);
            pixelBytes.insert(pixelBytes.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    return imageFile(width, height, pixelBytes);
}

}  // namespace testkit
