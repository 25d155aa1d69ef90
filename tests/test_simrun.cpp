// The runner kit's command line and runs: the keys and events the options
// script, what it refuses, recordings replayed, and the disk report.
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Event = std::tuple<std::uint64_t, std::uint16_t, std::uint32_t>;

std::vector<Event> eventsOf(const sim::RunOptions& opts) {
    std::vector<Event> out;
    for (const sim::ScriptEvent& e : opts.events) out.emplace_back(e.call, e.event, e.param1);
    return out;
}

std::string slurp(const fs::path& file) {
    std::ifstream f(file);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Parses the options as a runner does, scriptKeys included; the error of the
// first refused option in error.
bool parse(const std::vector<std::string>& options, sim::RunOptions& opts, std::string& error) {
    std::vector<std::string> args = {"runner"};
    args.insert(args.end(), options.begin(), options.end());
    for (std::size_t i = 1; i < args.size(); ++i)
        if (sim::parseRunOption(args, i, opts, error) != sim::ParseStatus::Ok) return false;
    sim::scriptKeys(opts);
    return true;
}

// A small application: it asks the disk for the names in _wanted, then runs
// until the exit key; each event delivered is logged and marks one pixel of
// the top row with its parameter, so the display's digests follow the events.
std::vector<std::string> _wanted;
std::vector<Event> _delivered;

std::int32_t probeMain() {
    for (const std::string& name : _wanted)
        if (TapFile* f = TAP_Hdd_Fopen(name.c_str())) TAP_Hdd_Fclose(f);
    bool done = false;
    while (!done) {
        const std::size_t before = _delivered.size();
        TAP_SystemProc();
        for (std::size_t k = before; k < _delivered.size(); ++k)
            done = done || (std::get<1>(_delivered[k]) == TAP_EVENT_KEY && std::get<2>(_delivered[k]) == RKEY_EXIT);
    }
    sim::displayFill(0);
    return 0;
}

std::uint32_t probeHandler(std::uint16_t event, std::uint32_t param1) {
    sim::displaySetPixel(int(_delivered.size() % 720), 0, static_cast<std::uint16_t>(0x8000 | (param1 & 0x7FFF)));
    _delivered.emplace_back(sim::systemProcCalls(), event, param1);
    return 0;
}

class RunnerKitTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        _wanted.clear();
        _delivered.clear();
    }
    sim::TempFolder dir;
};

TEST_F(RunnerKitTest, KeyOptionsScriptTheirEvents) {
    const fs::path recording = dir.path() / "three.txt";
    std::ofstream(recording) << "# by hand\n\n4 0x100 down\n  9 0x200 0x10\n4 0x100 0x7\n";
    const auto key = [](std::uint64_t call, std::uint32_t code) { return Event{call, TAP_EVENT_KEY, code}; };
    struct Case {
        std::vector<std::string> args;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {{}, {key(300, RKEY_EXIT)}},
        {{"--frames", "5", "--key", "ok"}, {key(5, RKEY_OK)}},
        {{"--keys", "right,down,ok"}, {key(1, RKEY_RIGHT), key(2, RKEY_DOWN), key(3, RKEY_OK), key(4, RKEY_EXIT)}},
        {{"--keys", "1,0x2a", "--key-every", "3"}, {key(1, RKEY_1), key(4, 0x2A), key(7, RKEY_EXIT)}},
        {{"--key", "red", "--keys", "up", "--frames", "10"}, {key(1, RKEY_UP), key(10, RKEY_RED)}},
        // Within a call the events come in the order given, --event before --keys.
        {{"--keys", "ok", "--event", "1:0x100:down", "--event", "1:0x200:0x5"},
         {key(1, RKEY_DOWN), Event{1, 0x200, 5}, key(1, RKEY_OK), key(2, RKEY_EXIT)}},
        // A single digit is the digit key, as for --key.
        {{"--event", "2:0x100:5", "--frames", "3"}, {key(2, RKEY_5), key(3, RKEY_EXIT)}},
        // A recording ends the run itself: no final key unless --frames asks.
        {{"--replay", recording.string()}, {key(4, RKEY_DOWN), Event{9, 0x200, 0x10}, key(4, 7)}},
        {{"--replay", recording.string(), "--frames", "20"},
         {key(4, RKEY_DOWN), Event{9, 0x200, 0x10}, key(4, 7), key(20, RKEY_EXIT)}},
        {{"--keys", "ok", "--key-every", "200000"}, {key(1, RKEY_OK), key(200001, RKEY_EXIT)}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        sim::RunOptions opts;
        std::string error;
        ASSERT_TRUE(parse(c.args, opts, error)) << error;
        EXPECT_EQ(eventsOf(opts), c.events);
        // The run is not given up before its last scripted event.
        for (const sim::ScriptEvent& e : opts.events) EXPECT_GT(opts.giveUpAfter, e.call);
    }
}

TEST_F(RunnerKitTest, BadKeysEventsAndRecordingsAreRefusedSayingWhatIsAccepted) {
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
        return (dir.path() / name).string();
    };
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--event", "1:0x100:dow"}, "the parameter 'dow' is neither a number nor a key name (up, ok, exit"},
        {{"--event", "0:0x100:ok"}, "the call '0' is not a number from 1"},
        {{"--event", "1:0x10000:ok"}, "the event code '0x10000' is not a number below 0x10000"},
        {{"--event", "1:0x100"}, "expected N:CODE:PARAM, N from 1, CODE a number below 0x10000, PARAM a number or a key name"},
        {{"--event", "1:0x100:0x100000000"}, "neither a number nor a key name"},
        {{"--keys", "up,,ok"}, "'' is neither a key name"},
        {{"--keys", "up,nokey"}, "'nokey' is neither a key name"},
        {{"--key-every", "0"}, "expected a number of calls from 1"},
        {{"--frames", "0"}, "expected a number of passes from 1"},
        {{"--key", "nokey"}, "expected a key name"},
        {{"--keys"}, "--keys needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--replay", (dir.path() / "absent.txt").string()}, "absent.txt: cannot read it"},
        {{"--replay", file("short.txt", "# x\n1 0x100 ok\n2 0x100\n")}, "short.txt: line 3: expected CALL EVENT PARAM"},
        {{"--replay", file("long.txt", "1 0x100 ok exit\n")}, "long.txt: line 1: expected CALL EVENT PARAM"},
        {{"--replay", file("zero.txt", "0 0x100 ok\n")}, "zero.txt: line 1: the call '0' is not a number from 1"},
        {{"--replay", file("name.txt", "1 0x100 okay\n")}, "name.txt: line 1: the parameter 'okay' is neither"},
        {{"--disk", (dir.path() / "absent").string()}, "not a readable folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        sim::RunOptions opts;
        std::string error;
        EXPECT_FALSE(parse(c.args, opts, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(RunnerKitTest, RecordingReplaysTheSameEventsAtTheSameCalls) {
    const fs::path recording = dir.path() / "run.txt";
    sim::RunOptions first;
    std::string error;
    ASSERT_TRUE(parse({"--keys", "up,ok,0x7", "--key-every", "2", "--event", "3:0x200:0x1234", "--record",
                       recording.string(), "--digests", (dir.path() / "first.digests").string()},
                      first, error))
        << error;
    const sim::RunReport a = sim::runApplication(first, probeMain, probeHandler);
    ASSERT_EQ(sim::exitStatus(a), 0);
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
        std::FILE* out = open_memstream(&text, &size);
        sim::printSummary(out, "probe", report);
        std::fclose(out);
        const std::string summary(text, size);
        std::free(text);
        std::string expected = c.line;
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
    const sim::RunReport report = sim::runApplication(sim::RunOptions{}, wordyMain, probeHandler);
    EXPECT_EQ(report.result, 0);
    EXPECT_EQ(sim::exitStatus(report), 1);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("\"Key: %d\""), std::string::npos) << report.errors[0];
}

}  // namespace
