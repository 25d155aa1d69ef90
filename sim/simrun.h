// simrun.h - runs an application's TAP_Main on the simulated receiver, as the
// runners of the test application and the menu demonstration do: the shared
// command-line options, snapshots and dumps of the display at chosen calls of
// TAP_SystemProc, and the summary with the exit status.
//
//   sim::RunOptions opts;
//   for (size_t i = 1; i < args.size(); ++i)
//       switch (sim::parseRunOption(args, i, opts, error)) { ... }
//   const sim::RunReport report = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
//   sim::printSummary(stdout, "quilmaro", report);
//   return sim::exitStatus(report);
#ifndef TROVASK_SIM_SIMRUN_H
#define TROVASK_SIM_SIMRUN_H

#include "remote_keys.h"
#include "simhost.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// Call number of a capture taken after TAP_Main returned.
constexpr std::uint64_t kAtEnd = ~std::uint64_t{0};

struct Capture {
    std::uint64_t call = 0;  // taken when this call of TAP_SystemProc begins, or kAtEnd
    std::filesystem::path file;
    bool png = true;         // PNG picture, else a raw dump (720 x 576 x 2 bytes, high byte first)
};

// Several captures side by side in one PNG, over a checkerboard where the
// display is clear: what a newcomer looks at.
struct Sheet {
    std::vector<std::uint64_t> calls;
    std::filesystem::path file;
};

struct ScriptEvent {
    std::uint64_t call;
    std::uint16_t event;
    std::uint32_t param1;
};

struct RunOptions {
    std::filesystem::path disk;          // empty: the simulated host's default disk
    std::vector<ScriptEvent> events;     // delivered in this order within a call
    std::uint16_t osdFill = 0;           // display content before TAP_Main starts
    std::vector<Capture> captures;
    std::vector<Sheet> sheets;
    std::filesystem::path digests;       // one line per call, "CALL DIGEST", then "end DIGEST"; empty: none
    std::uint64_t heapLimit = 0;         // 0: none
    std::uint64_t failAlloc = 0;         // the k-th allocation of the run yields null; 0: none
    std::uint64_t giveUpAfter = 100000;  // deliver RKEY_EXIT at this call if still running
    bool window = false;                 // show the display live in a window
    bool fast = false;                   // with window: do not pace at 50 fields per second
    ReadResult readResult = kDefaultReadResult;  // what TAP_Hdd_Fread yields
};

enum class ParseStatus { Ok, NotMine, Help, Error };

// The options every runner understands, one line each, for --help texts.
const char* runOptionsHelp();
// Parses args[i] (and its value, advancing i) if it is a shared option.
ParseStatus parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& opts, std::string& error);
// Parses a number: decimal, or hexadecimal with 0x; false if anything else.
bool parseNumber(const std::string& text, std::uint64_t max, std::uint64_t& value);
// The key code of a remote key name ("up", "ok", "exit", "red", "5", ...) or
// of a number; false when it is neither.
bool parseKey(const std::string& text, std::uint32_t& code);

// A runner's own options beside the shared ones: consumes args[i] (and its
// value, advancing i) and yields Ok, NotMine for anything it does not know,
// or Error with a one-line message.
using OwnOptions = std::function<ParseStatus(const std::vector<std::string>& args, std::size_t& i, std::string& error)>;
// Parses a runner's whole command line: shared options first, then own.
// Yields -1 to go on, or the exit status to end with at once: 0 after --help
// (usage, then the shared options), 2 after a usage error, reported on stderr
// as one line "name: message (see --help)".
int parseRunnerCommandLine(const char* name, const char* usage, int argc, char** argv, RunOptions& opts, const OwnOptions& own);
// Takes the value of option args[i] into value, advancing i; false with a
// message when it is missing.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error);

// The key that ends a test-application run: it arrives during call frames of
// TAP_SystemProc, so the frame loop runs that many passes.
struct FinalKey {
    std::uint64_t frames = 300;
    std::uint32_t key = RKEY_EXIT;
    bool framesGiven = false;
};
// Help lines of --frames and --key.
const char* finalKeyHelp();
// Parses --frames N and --key CODE.
ParseStatus parseFinalKeyOption(const std::vector<std::string>& args, std::size_t& i, FinalKey& finalKey, std::string& error);
// Scripts the key; in a window only when --frames was given, as the viewer
// ends the run there.
void scriptFinalKey(const FinalKey& finalKey, RunOptions& opts);

struct RunReport {
    std::int32_t result = -1;     // what TAP_Main returned
    std::uint64_t passes = 0;     // calls of TAP_SystemProc
    HeapStats heap;               // at the end of the run
    bool displayClear = false;    // every pixel 0 after TAP_Main returned
    bool ran = false;             // TAP_Main was called (not when the window could not open)
    bool gaveUp = false;          // the exit key had to be delivered
    std::vector<std::string> errors;  // captures that could not be written, a window that could not open
};

// Resets the simulated host, applies the options, runs entry and reports.
RunReport runApplication(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler);
// Prints the summary: passes, result, heap figures, whether the display ended clear.
void printSummary(std::FILE* out, const char* name, const RunReport& report);
// 0 when TAP_Main returned 0, no block is live and every capture was written; else 1.
int exitStatus(const RunReport& report);
// Prints the summary to stdout and yields the exit status.
int finishRun(const char* name, const RunReport& report);

}  // namespace sim

#endif
