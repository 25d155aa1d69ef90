// The runner kit's command line: the keys and events the options script, what
// it refuses, and the fields each option sets; its runs are test_simruns's.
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

// Each command line is parsed and its whole list of events compared, order included, so a surplus,
// missing or moved event fails as well as a wrong one.
TEST_F(RunnerKitTest, KeyOptionsScriptTheirEvents) {
    const fs::path recording = dir.path() / "three.txt";
    // The recording has a comment, a blank line, an indented line and calls that go 4, 9, 4: the
    // replay cases expect the events in the order of the file, not sorted by call. The temporary
    // stream closes at the end of the statement, so the text is on disk before any case reads it.
    std::ofstream(recording) << "# by hand\n\n4 0x100 down\n  9 0x200 0x10\n4 0x100 0x7\n";
    const auto key = [](std::uint64_t call, std::uint32_t code) { return Event{call, TAP_EVENT_KEY, code}; };
    struct Case {
        std::vector<std::string> args;
        std::vector<Event> events;
    };
    // Without --frames the final key comes one step of --key-every after the last key: with 1,0x2a
    // and a step of 3 the keys come at calls 1 and 4 and EXIT at 1 + 2 x 3 = 7. With --soak or
    // --repeat the final key comes at the number of passes instead, whatever the step, and the
    // keys of --keys are not among the events. --key replaces EXIT as the final key. --soak and
    // --frames may be given together when their numbers agree.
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
        // A burst: its keys in one call, in the order given.
        {{"--keys", "up,left/vol+/right,ok"},
         {key(1, RKEY_UP), key(2, RKEY_LEFT), key(2, RKEY_VOL_UP), key(2, RKEY_RIGHT), key(3, RKEY_OK), key(4, RKEY_EXIT)}},
        // A soak's keys go round while it runs; only its end is scripted.
        {{"--keys", "up,down", "--soak", "500", "--key", "ok"}, {key(500, RKEY_OK)}},
        {{"--soak", "500", "--frames", "500"}, {key(500, RKEY_EXIT)}},
        {{"--keys", "up,down", "--repeat", "30", "--key-every", "3"}, {key(30, RKEY_EXIT)}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        // The trace puts the command line into each failure message, as the cases have no names.
        SCOPED_TRACE(shown);
        sim::RunOptions opts;
        std::string error;
        // A refused command line ends the whole test here, as there would be no events worth
        // comparing; the cases after it do not run.
        ASSERT_TRUE(parse(c.args, opts, error)) << error;
        EXPECT_EQ(eventsOf(opts), c.events);
        // The run is not given up before its last scripted event.
        for (const sim::ScriptEvent& e : opts.events) EXPECT_GT(opts.giveUpAfter, e.call) << "the event of call " << e.call;
    }
}

TEST_F(RunnerKitTest, BadKeysEventsAndRecordingsAreRefusedSayingWhatIsAccepted) {
    // Writes a recording into the test's folder and returns its path, so that a row of the table
    // can make its own file while the table is being built. Each name is used once, or a later row
    // would overwrite the file of an earlier one.
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
        return (dir.path() / name).string();
    };
    struct Case {
        std::vector<std::string> args;
        // A part of the message, not all of it: the rows leave out what varies or is long, such as
        // the folder's path and the list of key names.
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
        {{"--keys", "up,left/"}, "'' is neither a key name"},
        {{"--soak", "19"}, "expected a number of passes from 20"},
        {{"--soak", "100", "--frames", "50"}, "--frames 50 and --soak 100: a soak's passes end it; give one of them"},
        {{"--repeat", "100", "--frames", "50"}, "--frames 50 and --repeat 100: the repeat's passes end it; give one of them"},
        {{"--repeat", "100", "--soak", "200"}, "--repeat 100 and --soak 200: a soak's keys go round for its passes; give one of them"},
        {{"--repeat", "0"}, "expected a number of passes from 1"},
        {{"--noise", "x"}, "expected a seed: a number"},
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
        // Some rows have the option alone, to test a missing value, so the second argument is
        // shown only where there is one.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        sim::RunOptions opts;
        std::string error;
        EXPECT_FALSE(parse(c.args, opts, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// An option's value follows it or its '='; what no option takes is named for
// what it is, and an empty argument shows as "".
TEST_F(RunnerKitTest, OptionsTakeTheirValueEitherWayAndOtherArgumentsAreNamed) {
    sim::RunOptions opts;
    std::string error;
    // Both forms are mixed in one command line, so a value taken the wrong way would also upset
    // the option after it.
    ASSERT_TRUE(parse({"--frames=7", "--keys", "ok,up", "--key=red"}, opts, error)) << error;
    EXPECT_EQ(opts.frames, 7u);
    EXPECT_EQ(opts.finalKey, std::uint32_t{RKEY_RED});
    // The list has one entry for each press between commas, and each press is itself a list of
    // codes, so this counts presses rather than keys.
    EXPECT_EQ(opts.keys.size(), 2u);
    sim::RunOptions other;
    // An equals sign with nothing after it gives an empty value, which is refused as a bad number
    // and not as a missing value; that is why the message has nothing between the name and the
    // colon.
    EXPECT_FALSE(parse({"--frames="}, other, error));
    EXPECT_NE(error.find("--frames : expected a number of passes"), std::string::npos) << error;
    EXPECT_FALSE(parse({"--fast=1"}, other, error));
    EXPECT_EQ(error, "--fast takes no value");
    // An unknown option is named without the value after its equals sign. A lone dash counts as an
    // argument, while a dash with a letter counts as an option.
    const std::pair<const char*, const char*> named[] = {
        {"--bogus", "unknown option --bogus"}, {"--bogus=3", "unknown option --bogus"}, {"-x", "unknown option -x"},
        {"extra", "unexpected argument extra"}, {"-", "unexpected argument -"}, {"", "unexpected argument \"\""},
    };
    for (const auto& [arg, says] : named) EXPECT_EQ(sim::notAnOption(arg), says);
}

// The final key must come after the last key of --keys: in one call with it,
// an application that takes one key per call never sees that key.
TEST_F(RunnerKitTest, AFinalKeyNotAfterTheScriptedKeysIsRefusedSayingWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* says;  // nullptr: accepted
    };
    // With ok,up and a step of 3 the keys come at calls 1 and 4, so the final key may come at call
    // 5 at the earliest: --frames 4 would share a call with the last key, --frames 2 would come
    // before it, and both are refused. Without --keys even --frames 1 is accepted.
    const Case cases[] = {
        {{"--keys", "ok", "--frames", "1"},
         "--frames 1: the final key would arrive during call 1, not after the last key of --keys (call 1)"},
        {{"--keys", "ok,up", "--key-every", "3", "--frames", "4"}, "the last key of --keys (call 4), and an application that takes one key per call would miss one; give --frames 5 or more"},
        {{"--keys", "ok,up", "--key-every", "3", "--frames", "2"}, "--frames 2: the final key would arrive during call 2, not after the last key of --keys (call 4)"},
        {{"--keys", "ok,up", "--key-every", "3", "--frames", "5"}, nullptr},
        {{"--keys", "ok", "--frames", "2"}, nullptr},
        {{"--frames", "1"}, nullptr},
        // Events at chosen calls are the caller's to place.
        {{"--event", "1:0x100:ok", "--frames", "1"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        sim::RunOptions opts;
        std::string error;
        // One check serves both kinds of row: parsing must succeed exactly when the row has no
        // message.
        EXPECT_EQ(parse(c.args, opts, error), c.says == nullptr) << error;
        // An accepted row has a null message, which must not reach find().
        if (c.says != nullptr) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

// Every file a run writes is tried before the run: a usage error naming the
// option and the path, not a failure after all its passes.
TEST_F(RunnerKitTest, CapturePathsThatCannotBeWrittenAreRefusedBeforeTheRun) {
    // The folder "absent" is never created, so this path fails for want of its folder, while the
    // next one fails because it is itself a folder.
    const std::string missing = (dir.path() / "absent" / "out.png").string();
    const std::string folder = dir.path().string();
    const std::string noFolder = ": the folder " + (dir.path() / "absent").string() + " does not exist";
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The messages are compared whole: first the option with its value as given, then the path
    // alone, without the "end:" or "1,2:" before it, then the reason.
    const Case cases[] = {
        {{"--snapshot", "end:" + missing}, "--snapshot end:" + missing + ": cannot write " + missing + noFolder},
        {{"--dump", "3:" + missing}, "--dump 3:" + missing + ": cannot write " + missing + noFolder},
        {{"--sheet", "1,2:" + missing}, "--sheet 1,2:" + missing + ": cannot write " + missing + noFolder},
        {{"--digests", missing}, "--digests " + missing + ": cannot write " + missing + noFolder},
        {{"--record", missing}, "--record " + missing + ": cannot write " + missing + noFolder},
        {{"--snapshot", "2:" + folder}, "--snapshot 2:" + folder + ": cannot write " + folder + ": it is a folder"},
        {{"--digests", folder}, "--digests " + folder + ": cannot write " + folder + ": it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        sim::RunOptions opts;
        std::string error;
        EXPECT_FALSE(parse(c.args, opts, error));
        EXPECT_EQ(error, c.says);
    }
    // A path that can be written is left as it was: no new file, an old one unchanged.
    const fs::path fresh = dir.path() / "fresh.digests";
    // One path has no file yet and the other has one with text in it, because trying a path by
    // opening it for writing could create the first and empty the second.
    const fs::path old = dir.path() / "old.txt";
    std::ofstream(old) << "kept";
    sim::RunOptions opts;
    std::string error;
    ASSERT_TRUE(parse({"--digests", fresh.string(), "--record", old.string()}, opts, error)) << error;
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(slurp(old), "kept");
}

// The fields of RunOptions by name, as text, to see which ones an option set.
std::vector<std::pair<std::string, std::string>> fieldsOf(const sim::RunOptions& o) {
    // Lists are flattened into one string each, so that every field can be compared as text
    // whatever its type.
    std::string events, captures, sheets;
    for (const sim::ScriptEvent& e : o.events)
        events += std::to_string(e.call) + "/" + std::to_string(e.event) + "/" + std::to_string(e.param1) + " ";
    // The kind is part of the text, so a snapshot and a dump of the same call and file still
    // differ.
    for (const sim::Capture& c : o.captures)
        captures += std::to_string(c.call) + (c.png ? " png " : " dump ") + c.file.string();
    for (const sim::Sheet& s : o.sheets) {
        for (std::uint64_t c : s.calls) sheets += std::to_string(c) + ",";
        sheets += s.file.string();
    }
    // A slash follows each code and a comma each press, so two keys pressed in turn (a/,b/,) read
    // differently from the same two in one burst (a/b/,).
    std::string keys;
    for (const std::vector<std::uint32_t>& press : o.keys) {
        for (std::uint32_t k : press) keys += std::to_string(k) + "/";
        keys += ",";
    }
    // A field missing from this list is one whose change no test here notices, so a new field of
    // RunOptions belongs in it. The order counts too, as the expected fields of each option are
    // compared in it. Of the video only the number of frames is shown, and an empty text when
    // there is none.
    return {{"disk", o.disk.string()},         {"events", events},
            {"keys", keys},                    {"keyEvery", std::to_string(o.keyEvery)},
            {"frames", std::to_string(o.frames)}, {"finalKey", std::to_string(o.finalKey)},
            {"replaying", std::to_string(o.replaying)}, {"record", o.record.string()},
            {"osdFill", std::to_string(o.osdFill)}, {"captures", captures},
            {"sheets", sheets},                {"digests", o.digests.string()},
            {"heapLimit", std::to_string(o.heapLimit)}, {"failAlloc", std::to_string(o.failAlloc)},
            {"giveUpAfter", std::to_string(o.giveUpAfter)}, {"window", std::to_string(o.window)},
            {"fast", std::to_string(o.fast)},  {"readResult", std::to_string(int(o.readResult))},
            {"noise", std::to_string(o.noise)}, {"noiseSeed", std::to_string(o.noiseSeed)},
            {"noiseCheck", std::to_string(o.noiseCheck)}, {"soak", std::to_string(o.soak)},
            {"repeat", std::to_string(o.repeat)},
            {"flicker", std::to_string(o.flicker)}, {"flickerMost", std::to_string(o.flickerMost)},
            {"flickerPng", o.flickerPng.string()},
            {"video", o.video ? std::to_string(o.video->frames.size()) + " frames" : std::string()}};
}

// Each option of the table sets what it says and nothing else, so none falls
// through to another's effect; and every option of the table is in this list.
TEST_F(RunnerKitTest, EveryOptionSetsItsOwnFieldOnly) {
    // --replay and --video read their files while the option is parsed, so both need a real one: a
    // recording of one event and a picture of one pixel.
    const fs::path recording = dir.path() / "one.txt";
    std::ofstream(recording) << "2 0x100 ok\n";
    const std::string out = (dir.path() / "out").string();
    const std::string picture = (dir.path() / "tv.png").string();
    std::string why;
    ASSERT_TRUE(sim::pngWrite(picture, sim::Picture{1, 1, {10, 20, 30, 255}}, why)) << why;
    struct Case {
        const char* name;
        std::string value;                // "" for an option without one
        std::vector<std::string> fields;  // the fields it sets
    };
    // Each value must differ from the field's default, or the field would not show as changed.
    // Where an option sets several fields they stand in the order of fieldsOf: --noise-check sets
    // noiseSeed before noiseCheck, and leaves noise itself alone.
    const Case cases[] = {
        {"--frames", "7", {"frames"}},
        {"--key", "red", {"finalKey"}},
        {"--keys", "up,ok", {"keys"}},
        {"--key-every", "4", {"keyEvery"}},
        {"--event", "3:0x200:0x9", {"events"}},
        {"--record", out, {"record"}},
        {"--replay", recording.string(), {"events", "replaying"}},
        {"--disk", dir.path().string(), {"disk"}},
        {"--osd-fill", "0x801F", {"osdFill"}},
        {"--snapshot", "2:" + out, {"captures"}},
        {"--dump", "end:" + out, {"captures"}},
        {"--sheet", "1,end:" + out, {"sheets"}},
        {"--video", picture, {"video"}},
        {"--digests", out, {"digests"}},
        {"--heap-limit", "5000", {"heapLimit"}},
        {"--fail-alloc", "3", {"failAlloc"}},
        {"--window", "", {"window"}},
        {"--fast", "", {"fast"}},
        {"--read-result", "zero", {"readResult"}},
        {"--noise", "9", {"noise", "noiseSeed"}},
        {"--noise-check", "9", {"noiseSeed", "noiseCheck"}},
        {"--soak", "100", {"soak"}},
        {"--repeat", "100", {"repeat"}},
        {"--flicker", "", {"flicker"}},
        {"--flicker-most", "0", {"flicker", "flickerMost"}},
        {"--flicker-png", out, {"flicker", "flickerPng"}},
    };
    // Only the names in the table are read here, so the options object it is built on is a
    // throwaway.
    sim::RunOptions unused;
    const std::vector<sim::Option> table = sim::runOptions(unused);
    for (const sim::Option& option : table) {
        // Turning one side into a std::string compares the text of the names; two plain pointers
        // would compare addresses.
        const bool listed = std::any_of(std::begin(cases), std::end(cases),
                                        [&](const Case& c) { return std::string(c.name) == option.name; });
        EXPECT_TRUE(listed) << option.name << " has no case here";
    }
    const auto before = fieldsOf(sim::RunOptions{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"runner", c.name};
        if (!c.value.empty()) args.push_back(c.value);
        sim::RunOptions opts;
        std::string error;
        // The index starts at the option, after the program's name, and parsing moves it to the
        // last argument it used: to 2 for an option with a value, while it stays at 1 for one
        // without. A caller's loop can then step on to the next option.
        std::size_t i = 1;
        const sim::ParseStatus status = sim::parseRunOption(args, i, opts, error);
        // A build without the window refuses it, saying why; WebAssembly the noise check.
        if ((std::string(c.name) == "--window" || std::string(c.name) == "--noise-check") &&
            status == sim::ParseStatus::Error && error.rfind(c.name, 0) == 0)
            continue;
        ASSERT_EQ(status, sim::ParseStatus::Ok) << error;
        EXPECT_EQ(i, args.size() - 1) << "the value taken";
        const auto after = fieldsOf(opts);
        std::vector<std::string> changed;
        // Both lists come from fieldsOf, so the same position is the same field in each.
        for (std::size_t f = 0; f < after.size(); ++f)
            if (after[f].second != before[f].second) changed.push_back(after[f].first);
        EXPECT_EQ(changed, c.fields);
    }
}

// --help lists the table: each option once, its value and its text beside it.
TEST_F(RunnerKitTest, HelpListsEveryOptionOfTheTableOnce) {
    sim::RunOptions unused;
    const std::string help = sim::runOptionsHelp();
    for (const sim::Option& o : sim::runOptions(unused)) {
        // The line break and indent before the name and the space after the value keep --key from
        // being found in --keys or --key-every, or where another option's text mentions it.
        const std::string head = std::string("\n  ") + o.name + (o.value != nullptr ? std::string(" ") + o.value : "") + " ";
        // The added line break lets the first option of the help match too, as no line comes
        // before it.
        const std::size_t at = ("\n" + help).find(head);
        EXPECT_NE(at, std::string::npos) << head;
        // The search goes on just past the first match. If there was none, the position wraps
        // round to 0 and finds nothing again, so only the check above fails.
        EXPECT_EQ(("\n" + help).find(head, at + 1), std::string::npos) << head << " twice";
        // Only the first line of the text is looked for, since the help indents the lines after it
        // and the text as a whole would not match.
        const std::string firstLine(o.help, std::strcspn(o.help, "\n"));
        EXPECT_NE(help.find(firstLine), std::string::npos) << o.name;
    }
    // The first option's name and value take 30 characters and run past the column where the texts
    // start, so two spaces separate them from "one", while "two" and "three" stand in the usual
    // column.
    const std::vector<sim::Option> own = {{"--a-rather-long-option", "VALUE", "one\ntwo", nullptr}, {"--b", nullptr, "three", nullptr}};
    EXPECT_EQ(sim::optionsHelp(own),
              "  --a-rather-long-option VALUE  one\n"
              "                          two\n"
              "  --b                     three\n");
}

}  // namespace
