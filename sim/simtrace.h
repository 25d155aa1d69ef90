// simtrace.h - what a run leaves pass by pass, to tell two runs apart: the
// display and the live heap as each call of TAP_SystemProc begins (the end of
// the pass that called it), then what TAP_Main returned, the heap's counters
// and the display after it. The noise check compares a run without noise
// with the same run with it and names the first pass that differs.
//
//   sim::RunTrace trace;
//   sim::onSystemProc([&](std::uint64_t) { trace.atCall(); });
//   sim::eventAt(30, TAP_EVENT_KEY, RKEY_EXIT);
//   trace.atEnd(TAP_Main());
//   sim::onSystemProc(nullptr);
//   sim::RunTrace other = trace;                                     // as if a second run had
//   other.liveBytes[11] += 16;                                       // kept 16 bytes more in pass 12
//   const std::string same = sim::firstDifference(trace, trace);     // ""
//   const std::string differs = sim::firstDifference(trace, other);  // "pass 12: ... bytes live at its end, not ..."
#ifndef TROVASK_SIM_SIMTRACE_H
#define TROVASK_SIM_SIMTRACE_H

#include "simhost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct RunTrace {
    std::vector<std::uint64_t> displays;   // element k: a digest of the display as call k + 1 begins
    std::vector<std::uint64_t> liveBytes;  // element k: the live heap then
    bool ended = false;                    // atEnd was called
    std::int32_t result = 0;               // what TAP_Main returned
    HeapStats heap;                        // after TAP_Main returned
    std::uint64_t endDisplay = 0;

    // Takes the display and the live heap of now, as a call begins.
    void atCall();
    // Takes the result, the heap and the display after TAP_Main returned.
    void atEnd(std::int32_t mainResult);
};

// A 64-bit digest of the whole display, quick to take at every call; it is
// the same for the same pixels within one build (displayDigest is the one
// that is the same on every host).
std::uint64_t displayQuickDigest();

// The first way in which other differs from base, as one line: "pass 12: the
// display at its end differs", "pass 3: 64 bytes live at its end, not 48",
// "TAP_Main returned 1, not 0", "the heap after TAP_Main: ..."; "" when none.
// Passes are named from 1: pass k ends as call k begins.
std::string firstDifference(const RunTrace& base, const RunTrace& other);

// A trace as bytes and back (false when the bytes are no whole trace).
std::vector<std::uint8_t> traceBytes(const RunTrace& trace);
bool traceFromBytes(const std::vector<std::uint8_t>& bytes, RunTrace& trace);

// Runs run in a child process, a copy of this one as it stands, and yields the
// trace it made there: a run of the application from the state this program
// is in, whatever a run here left in the application's own variables. False,
// with the reason in why, where a build has no processes (WebAssembly) or
// the child did not finish.
bool traceInChild(const std::function<RunTrace()>& run, RunTrace& trace, std::string& why);

}  // namespace sim

#endif
