// simrun.h - runs an application's TAP_Main on the simulated receiver, as the
// runners of the test application, the menu demonstration and the example do:
// the shared command-line options (scripted keys and events, recordings and
// their replay, snapshots and dumps of the display at chosen calls of
// TAP_SystemProc), and the summary with the exit status. A runner needs no
// options of its own:
//
//   int main(int argc, char** argv) {
//       sim::RunOptions opts;
//       const int status = sim::parseRunnerCommandLine("quilmaro", "usage: quilmaro [options]\n", argc, argv, opts);
//       if (status >= 0) return status;
//       return sim::finishRun("quilmaro", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
//   }
//
// Recordings (--record FILE, read by --replay FILE) are text: a first line
// naming the format, then one line per event delivered, "CALL EVENT PARAM",
// the fields as --event CALL:EVENT:PARAM takes them (a key event's PARAM by
// its key name where it has one: "12 0x100 ok"). Lines starting with '#' and
// blank lines are skipped.
#ifndef TROVASK_SIM_SIMRUN_H
#define TROVASK_SIM_SIMRUN_H

#include "remote_keys.h"
#include "simflicker.h"
#include "simhost.h"
#include "simtrace.h"
#include "simvideo.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Call number of a capture taken after TAP_Main returned.
constexpr std::uint64_t kAtEnd = ~std::uint64_t{0};

struct Capture {
    std::uint64_t call = 0;  // taken when this call of TAP_SystemProc begins, or kAtEnd
    std::filesystem::path file;
    bool png = true;         // PNG picture (over the television of --video with one), else a raw dump
                             // of display memory (720 x 576 x 2 bytes, high byte first)
};

// Several captures side by side in one PNG, over a checkerboard where the
// display is clear (over the television of --video with one): what a
// newcomer looks at.
struct Sheet {
    std::vector<std::uint64_t> calls;
    std::filesystem::path file;
};

struct ScriptEvent {
    std::uint64_t call;
    std::uint16_t event;
    std::uint32_t param1;
};

// The final key's call when neither --frames nor --keys says otherwise.
constexpr std::uint64_t kDefaultFrames = 300;

struct RunOptions {
    std::filesystem::path disk;          // empty: the simulated host's default disk
    std::vector<ScriptEvent> events;     // delivered in this order within a call (--event, --replay)
    // Keys the runner presses; scriptKeys turns them into events. A press is
    // one key or a burst of several in one call (the port holds one key: the last wins).
    std::vector<std::vector<std::uint32_t>> keys;  // press k during call (k - 1) * keyEvery + 1
    std::uint64_t keyEvery = 1;
    std::uint64_t frames = 0;            // the final key during this call; 0: not given
    std::uint32_t finalKey = RKEY_EXIT;
    bool replaying = false;              // events came from a recording, which ends the run itself
    std::filesystem::path record;        // every event delivered, written as a recording; empty: none
    std::uint16_t osdFill = 0;           // display content before TAP_Main starts
    std::vector<Capture> captures;
    std::vector<Sheet> sheets;
    std::shared_ptr<const Video> video;  // television under every view of the display (simvideo.h); null: none
    std::filesystem::path digests;       // one line per call, "CALL DIGEST", then "end DIGEST"; empty: none
    std::uint64_t heapLimit = 0;         // 0: none
    std::uint64_t failAlloc = 0;         // the k-th allocation of the run yields null; 0: none
    std::uint64_t giveUpAfter = 100000;  // deliver RKEY_EXIT at this call if still running
    bool window = false;                 // show the display live in a window
    bool fast = false;                   // with window: do not pace at 50 fields per second
    ReadResult readResult = kDefaultReadResult;  // what TAP_Hdd_Fread yields
    // A busy host (simbusy.h).
    bool noise = false;                  // events other than keys during random calls, every result checked
    std::uint64_t noiseSeed = 0;         // the same seed, the same noise
    bool noiseCheck = false;             // also the same run without noise, in a copy of the process, compared
    std::uint64_t soak = 0;              // a soak of this many passes: the keys go round, heap and stack watched; 0: none
    std::uint64_t repeat = 0;            // the keys go round for this many passes, as in a soak, unwatched; 0: once
    std::function<std::uint64_t()> stackDepth;  // the stack's depth for the soak; empty: the runner's own stack's
    bool trace = false;                  // RunReport::trace is taken
    // The flicker check (simflicker.h).
    bool flicker = false;                // every store into the display watched, each pass judged
    std::uint64_t flickerMost = ~std::uint64_t{0};  // a pass flickering in more pixels fails the run; ~0: none does
    std::filesystem::path flickerPng;    // the pass that flickers most pictured there; empty: none
};

enum class ParseStatus { Ok, NotMine, Help, Error };

// One command-line option as a runner's table lists it: parsers and --help
// are made from such tables, so every option listed is parsed by its own
// apply and documented by its own text.
struct Option {
    const char* name;   // "--frames"
    const char* value;  // what --help calls its value ("N", "FILE"); nullptr: it takes none
    const char* help;   // its --help text, lines separated by '\n'
    // Takes the value ("" for an option without one); false with the reason in error.
    std::function<bool(const std::string& value, std::string& error)> apply;
};

// The options every runner understands, in --help's order, each applying to
// opts (which must outlive the table).
std::vector<Option> runOptions(RunOptions& opts);
// The --help lines of options: each name and value, its text beside them.
std::string optionsHelp(const std::vector<Option>& options);
// The shared options' --help lines, then the keyboard's keys in the window
// and the key names the options take.
std::string runOptionsHelp();
// Parses args[i] (and its value, advancing i) if it names one of options,
// as "--name VALUE" or "--name=VALUE" (a flag takes no value): Ok, Error with
// "--name VALUE: reason" in error, Help for --help or -h, NotMine for
// anything else.
ParseStatus parseOption(const std::vector<Option>& options, const std::vector<std::string>& args, std::size_t& i,
                        std::string& error);
// What an argument that no option took is called in an error: "unknown
// option --name" for one that starts with '-', else "unexpected argument ARG".
std::string notAnOption(const std::string& arg);
// parseOption over runOptions(opts).
ParseStatus parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& opts, std::string& error);
// Parses a number: decimal, or hexadecimal with 0x; false if anything else.
bool parseNumber(const std::string& text, std::uint64_t max, std::uint64_t& value);
// The key code of a remote key name ("up", "ok", "exit", "red", "5", ...) or
// of a number; false when it is neither. A single digit is the digit key.
bool parseKey(const std::string& text, std::uint32_t& code);
// The name of a remote key code as parseKey reads it ("ok", "5"), or the code
// in hexadecimal ("0x2A") for one without a name.
std::string keyName(std::uint32_t code);
// One event from the fields of --event CALL:EVENT:PARAM or of a recording's
// line; false with what is accepted in error.
bool parseEvent(const std::string& call, const std::string& event, const std::string& param, ScriptEvent& out,
                std::string& error);
// Reads a recording into events, appending; false with "FILE: line N: ..." in error.
bool readRecording(const std::filesystem::path& file, std::vector<ScriptEvent>& events, std::string& error);
// Turns the keys of --keys, --frames and --key into events and makes sure the
// run is not given up before the last scripted event. The final key goes
// after the keys (during call kDefaultFrames without any), or during call
// frames when that was given; with a window or a replay it is scripted only
// when frames was given, as the viewer or the recording ends the run. False,
// with the reason in error, when frames puts the final key into the call of
// a key of --keys or before it: an application that reads one key per call
// would never see that key.
bool scriptKeys(RunOptions& opts, std::string& error);
// False, with "cannot write FILE: reason" in error, when a file of that name
// cannot be written (its folder is missing or read-only, or it is a folder).
// Leaves an existing file as it is and no new one behind.
bool checkWritable(const std::filesystem::path& file, std::string& error);

// Arguments that are no option, as taprun's image file: take one or yield
// false with the reason in error. Empty: a runner takes none.
using Operand = std::function<bool(const std::string& arg, std::string& error)>;
// Parses a runner's whole command line: its own options and the shared ones
// (runOptions), operands ("--" ends the options), then scripts the keys
// (scriptKeys). An option that means nothing without another (--fast without
// --window, --key-every without --keys) is refused with the reason. Yields -1
// to go on, or the exit status to end with at once: 0 after --help (usage,
// then the own options' and the shared options' lines) on a command line
// without an error, 2 after a usage error, reported on stderr as one line
// "name: message (see --help)".
int parseRunnerCommandLine(const char* name, const char* usage, int argc, char** argv, RunOptions& opts,
                           const std::vector<Option>& own = {}, const Operand& operand = {});

struct RunReport {
    std::int32_t result = -1;     // what TAP_Main returned
    std::uint64_t passes = 0;     // calls of TAP_SystemProc
    HeapStats heap;               // at the end of the run
    bool displayClear = false;    // every pixel 0 after TAP_Main returned
    bool ran = false;             // TAP_Main was called (not when the window could not open)
    bool gaveUp = false;          // the exit key had to be delivered
    std::vector<std::string> errors;  // bad frees, overruns, captures not written, a window that could not open
    std::vector<std::string> filesNotFound;  // names the application could not open, each once, first asked first
    std::filesystem::path diskFolder;        // the disk the run had
    std::string noise;       // the noise's summary line; empty without noise
    std::string noiseCheck;  // the noise check's line when the runs agreed (else an error says where they did not)
    std::string soak;        // the soak's summary line; empty without a soak
    std::string flicker;     // the flicker check's summary lines; empty without it
    FlickerFigures flickerFigures;  // its figures
    RunTrace trace;          // the run pass by pass, with RunOptions::trace
};

// Resets the simulated host, applies the options, runs entry and reports.
RunReport runApplication(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler);
// Prints the summary to out: passes, result, heap figures, whether the display
// ended clear, and the files the application asked for that the disk does not
// have; to errors what went wrong ("error: ..." lines, and "name: TAP_Main did
// not run" when it did not).
void printSummary(std::FILE* out, std::FILE* errors, const char* name, const RunReport& report);
// 0 when TAP_Main returned 0, no block is live and the run has no error (no
// bad free or overrun, every capture and recording written, no service
// misused); else 1.
int exitStatus(const RunReport& report);
// Prints the summary to stdout, its errors to stderr, and yields the exit status.
int finishRun(const char* name, const RunReport& report);

// The whole runner of an application, what its main calls: the shared
// options, the run on disk (--disk names another; with neither, a usage
// error: exit status 2) and the summary. summary is one line for --help.
// Yields the exit status.
int runnerMain(const char* name, const char* summary, int argc, char** argv, std::int32_t (*entry)(),
               EventHandler handler, const std::filesystem::path& disk = {});

}  // namespace sim

#endif
