// The runner kit's runs: captures that fail during a run, recordings
// replayed, the disk report, and a format the host does not promise.
#include "runnerkittest.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace runnerkittest;

// A capture that fails during the run (runApplication without the parser's
// check) still fails the run, with its reason.
TEST_F(RunnerKitTest, ACaptureThatCannotBeWrittenInTheRunFailsIt) {
    sim::RunOptions opts;
    // Nothing here creates the absent folder, so neither file can be opened. One capture is due at
    // call 1 and the other at the end, so the first failure must neither stop the run nor hide the
    // second.
    opts.captures.push_back({1, dir.path() / "absent" / "x.png", true});
    opts.captures.push_back({sim::kAtEnd, dir.path() / "absent" / "x.dump", false});
    opts.events.push_back({2, TAP_EVENT_KEY, RKEY_EXIT});
    const sim::RunReport report = sim::runApplication(opts, probeMain, probeHandler);
    // The application's own result stays 0; the recorded errors alone turn the exit status to 1.
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(sim::exitStatus(report), 1);
    ASSERT_EQ(report.errors.size(), 2u);
    EXPECT_NE(report.errors[0].find("x.png"), std::string::npos) << report.errors[0];
    EXPECT_NE(report.errors[1].find("cannot write " + (dir.path() / "absent" / "x.dump").string()), std::string::npos)
        << report.errors[1];
}

// One run is driven by options and writes a recording, a second is driven by that recording alone.
// Equal events, passes and digests show that the file carries all the input the first run had.
TEST_F(RunnerKitTest, RecordingReplaysTheSameEventsAtTheSameCalls) {
    const fs::path recording = dir.path() / "run.txt";
    sim::RunOptions first;
    std::string error;
    // With --key-every 2 the three keys fall on calls 1, 3 and 5, and an exit key that the list
    // does not name follows at call 7. The extra event shares call 3 with ok and is delivered
    // ahead of it.
    ASSERT_TRUE(parse({"--keys", "up,ok,0x7", "--key-every", "2", "--event", "3:0x200:0x1234", "--record",
                       recording.string(), "--digests", (dir.path() / "first.digests").string()},
                      first, error))
        << error;
    const sim::RunReport a = sim::runApplication(first, probeMain, probeHandler);
    ASSERT_EQ(sim::exitStatus(a), 0);
    // This has to be a copy, because the second run fills the same fixture member after it is
    // cleared.
    const std::vector<Event> delivered = _delivered;
    EXPECT_EQ(slurp(recording),
              "# trovask events 1: CALL EVENT PARAM, one event delivered per line\n"
              "1 0x100 up\n"
              "3 0x200 0x1234\n"
              "3 0x100 ok\n"
              "5 0x100 0x7\n"
              "7 0x100 exit\n");

    _delivered.clear();
    sim::RunOptions again;
    ASSERT_TRUE(parse({"--replay", recording.string(), "--digests", (dir.path() / "again.digests").string()}, again,
                      error))
        << error;
    const sim::RunReport b = sim::runApplication(again, probeMain, probeHandler);
    ASSERT_EQ(sim::exitStatus(b), 0);
    EXPECT_EQ(_delivered, delivered);
    EXPECT_EQ(b.passes, a.passes);
    const std::string digests = slurp(dir.path() / "first.digests");
    EXPECT_EQ(std::count(digests.begin(), digests.end(), '\n'), 8) << "7 calls and the end";
    EXPECT_EQ(slurp(dir.path() / "again.digests"), digests);
}

TEST_F(RunnerKitTest, SummaryNamesTheFilesTheDiskDoesNotHaveOnceEachInOrder) {
    ASSERT_TRUE(dir.write("here.img", {0, 1, 0, 1, 9, 9, 9}));
    struct Case {
        std::vector<std::string> wanted;
        const char* line;  // the summary's disk line, "" for none
    };
    // sunset.img is wanted twice but named once, here.img exists and is left out, and ../here.img
    // counts as missing although the folder holds a here.img. A line break inside a name is
    // printed as \x0A, so the report stays on one line.
    const Case cases[] = {
        {{"here.img"}, ""},
        {{"sunset.img", "here.img", "font.fnt", "sunset.img"}, "2 files not found in DISK: sunset.img, font.fnt\n"},
        {{"../here.img", "here.img"}, "1 file not found in DISK: ../here.img\n"},
        {{"two\nlines.img"}, "1 file not found in DISK: two\\x0Alines.img\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        _wanted = c.wanted;
        sim::RunOptions opts;
        opts.disk = dir.path();
        opts.events.push_back({1, TAP_EVENT_KEY, RKEY_EXIT});
        const sim::RunReport report = sim::runApplication(opts, probeMain, probeHandler);
        EXPECT_EQ(sim::exitStatus(report), 0) << "a missing file is the application's business";
        char* text = nullptr;
        std::size_t size = 0;
        // The stream allocates the buffer and sets text and size when it is flushed or closed. The
        // close therefore comes before the copy into summary, and the buffer is released with free
        // after it.
        std::FILE* out = open_memstream(&text, &size);
        sim::printSummary(out, stderr, "probe", report);
        std::fclose(out);
        const std::string summary(text, size);
        std::free(text);
        std::string expected = c.line;
        // DISK stands for the temporary folder, whose path is known only at run time. The line
        // break in front ties the match to the start of a line.
        if (!expected.empty()) expected = "\ndisk: " + expected.replace(expected.find("DISK"), 4, dir.path().string());
        if (expected.empty()) {
            EXPECT_EQ(summary.find("\ndisk:"), std::string::npos) << summary;
        } else {
            EXPECT_NE(summary.find(expected), std::string::npos) << summary;
        }
    }
}

// A format the host does not promise fails the run with its message, even
// though TAP_Main returned 0 and released everything.
std::int32_t wordyMain() {
    char text[32];
    TAP_SPrint(text, "Key: %d", 5);
    return 0;
}

TEST_F(RunnerKitTest, AFormatBeyondTheHostsFailsTheRun) {
    // Default options schedule no events, which is enough because wordyMain returns without
    // waiting for one.
    const sim::RunReport report = sim::runApplication(sim::RunOptions{}, wordyMain, probeHandler);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(sim::exitStatus(report), 1);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("\"Key: %d\""), std::string::npos) << report.errors[0];
}

}  // namespace
