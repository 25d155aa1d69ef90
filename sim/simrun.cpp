// simrun.cpp - a run of an application on the simulated receiver: the host
// set up from the options, the recording, captures, sheets and digests as it
// goes, the report, the summary and the exit status.
#include "simrun.h"

#include "simappstack.h"
#include "simbusy.h"

#include "simkeys.h"
#include "simpng.h"
#include "simrunparts.h"
#ifdef TROVASK_HAVE_SDL2
#include "simwindow.h"
#endif

#include <fstream>

namespace sim {
namespace {

const char* const kRecordingHeader = "# trovask events 1: CALL EVENT PARAM, one event delivered per line";

// The recording of a run: recordingHandler sits between the host and the
// application's handler and writes down each event it passes on.
std::ofstream* _recording;
EventHandler _recordedHandler;

// A name the application asked for, its control bytes by their code, so the
// summary stays one line whatever the name holds.
std::string shownName(const std::string& name) {
    std::string shown;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte != 0x7F) {
            shown += ch;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", byte);
        shown += code;
    }
    return shown;
}

std::uint32_t recordingHandler(std::uint16_t event, std::uint32_t param1) {
    *_recording << systemProcCalls() << ' ' << hexCode(event) << ' '
                << (event == TAP_EVENT_KEY ? keyName(param1) : hexCode(param1)) << '\n';
    return _recordedHandler(event, param1);
}

// The capture of the display as call begins.
void writeCapture(const Capture& c, const Video* video, std::uint64_t call, std::vector<std::string>& errors) {
    std::string why;
    if (c.png) {
        if (!pngWrite(c.file, video != nullptr ? displayView(video, call) : pictureOfDisplay(), why)) errors.push_back(why);
        return;
    }
    const auto dump = displayDump();
    std::ofstream f(c.file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(dump.data()), std::streamsize(dump.size()));
    if (!f) errors.push_back("cannot write " + c.file.string());
}

// What a run writes as it goes, opened before it starts.
struct Outputs {
    std::ofstream digests;
    std::ofstream recording;
    std::vector<std::vector<Picture>> sheetPictures;  // one list per sheet, in the order of its calls
#ifdef TROVASK_HAVE_SDL2
    std::unique_ptr<LiveWindow> window;
#endif
};

// Opens the window and the files of --digests and --record; false when the
// window cannot open, and the run does not start.
bool openOutputs(const RunOptions& opts, Outputs& out, std::vector<std::string>& errors) {
    if (opts.window) {
#ifdef TROVASK_HAVE_SDL2
        std::string why;
        out.window = LiveWindow::open(opts.fast, opts.video.get(), why);
        if (!out.window) {
            errors.push_back(why);
            return false;
        }
#else
        errors.push_back(kNoWindow);
        return false;
#endif
    }
    if (!opts.digests.empty()) {
        out.digests.open(opts.digests, std::ios::trunc);
        if (!out.digests) errors.push_back("cannot write " + opts.digests.string());
    }
    if (!opts.record.empty()) {
        out.recording.open(opts.record, std::ios::trunc);
        if (out.recording) out.recording << kRecordingHeader << '\n';
        else errors.push_back("cannot write " + opts.record.string());
    }
    out.sheetPictures.resize(opts.sheets.size());
    return true;
}

// The simulated host afresh, as the options set it up: disk, display,
// events, heap. Yields the handler that takes the events: the recorder in
// front of handler when there is a recording, else handler.
EventHandler prepareHost(const RunOptions& opts, EventHandler handler, Outputs& out) {
    reset();
    if (!opts.disk.empty()) diskSetFolder(opts.disk);
    diskSetReadResult(opts.readResult);
    displayFill(opts.osdFill);
    _recording = &out.recording;
    _recordedHandler = handler;
    for (const ScriptEvent& e : opts.events) eventAt(e.call, e.event, e.param1);
    // In the window the viewer ends the run, with a key or by closing it.
    if (!opts.window) eventAt(opts.giveUpAfter, TAP_EVENT_KEY, RKEY_EXIT);
    heapSetLimit(opts.heapLimit);
    heapFailAt(opts.failAlloc);
    return out.recording.is_open() && handler != nullptr ? recordingHandler : handler;
}

// The captures, sheet pictures and digest of the display as call begins
// (kAtEnd: after TAP_Main returned).
void captureAt(const RunOptions& opts, Outputs& out, std::uint64_t call, std::vector<std::string>& errors) {
    // After the run, the television goes on with the call that would come next.
    const std::uint64_t shownCall = call == kAtEnd ? systemProcCalls() + 1 : call;
    for (const Capture& c : opts.captures)
        if (c.call == call) writeCapture(c, opts.video.get(), shownCall, errors);
    for (std::size_t s = 0; s < opts.sheets.size(); ++s)
        for (std::uint64_t c : opts.sheets[s].calls)
            if (c == call) out.sheetPictures[s].push_back(displayView(opts.video.get(), shownCall));
    if (out.digests.is_open()) {
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(displayDigest()));
        out.digests << (call == kAtEnd ? std::string("end") : std::to_string(call)) << ' ' << digest << '\n';
    }
}

// The host back to its plain state after TAP_Main returned, and what the
// run left: passes, heap, display, the files the disk did not have.
void collectResults(RunReport& report, EventHandler handler) {
    onSystemProc(nullptr);
    setEventHandler(handler);
    _recording = nullptr;
    report.filesNotFound = diskNotFound();
    report.diskFolder = diskFolder();
    heapFailAt(0);
    heapSetLimit(0);
    report.passes = systemProcCalls();
    report.heap = heapStats();
    // A bad free or an overrun fails the run as a live block does.
    for (const std::string& m : heapReports()) report.errors.push_back(m);
    report.displayClear = displayIsClear();
}

// The captures at the end, the sheets, and the files closed; then what the
// run could not give: misused services, captures at calls never reached.
void finishOutputs(const RunOptions& opts, Outputs& out, RunReport& report) {
    if (out.recording.is_open() && !out.recording.flush()) report.errors.push_back("cannot write " + opts.record.string());
    captureAt(opts, out, kAtEnd, report.errors);
    if (out.digests.is_open() && !out.digests.flush()) report.errors.push_back("cannot write " + opts.digests.string());
    for (std::size_t s = 0; s < opts.sheets.size(); ++s) {
        std::string why;
        if (out.sheetPictures[s].size() != opts.sheets[s].calls.size())
            report.errors.push_back(opts.sheets[s].file.string() + ": the run did not reach every call of the sheet");
        else if (!pngWrite(opts.sheets[s].file, pictureSheet(out.sheetPictures[s], 2), why))
            report.errors.push_back(why);
    }
    for (const std::string& m : serviceMisuses()) report.errors.push_back(m);
    for (const Capture& c : opts.captures)
        if (c.call != kAtEnd && c.call > report.passes)
            report.errors.push_back("no capture at call " + std::to_string(c.call) + ": the run made only " +
                                    std::to_string(report.passes) + " calls");
}

}  // namespace

RunReport runApplication(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler) {
    if (opts.noiseCheck) return runNoiseChecked(opts, entry, handler);
    RunReport report;
    Outputs out;
    if (!openOutputs(opts, out, report.errors)) return report;
    // A soak on the desk runs the application on a stack of its own, as the
    // image runs under taprun, so that it watches the deepest frame of every
    // pass, not the depth where the pass calls TAP_SystemProc. Where there is
    // no such stack (WebAssembly) the soak watches the depth at each call.
    std::int32_t (*start)() = entry;
    EventHandler appHandler = handler;
    bool ownStack = false;
    if (opts.soak != 0 && !opts.stackDepth && !appStackIsOpen()) {
        std::string unused;  // the reason WebAssembly gives
        ownStack = appStackOpen(kDeskStackBytes, entry, handler, unused);
        if (ownStack) {
            appStackGateServices();
            start = appStackStart;
            appHandler = appStackHandler;
        }
    }
    BusyRun busy(opts, prepareHost(opts, appHandler, out));
    setEventHandler(busy.handler());
    onSystemProc([&](std::uint64_t call) {
        if (call == opts.giveUpAfter && !opts.window) report.gaveUp = true;
        captureAt(opts, out, call, report.errors);
        busy.atCall(call);
#ifdef TROVASK_HAVE_SDL2
        if (out.window) out.window->onSystemProc(call);
#endif
    });
    report.ran = true;
    report.result = start();
    if (ownStack) appStackClose();
    collectResults(report, handler);
    busy.finish(report.result, report);
    finishOutputs(opts, out, report);
    return report;
}

void printSummary(std::FILE* out, std::FILE* errors, const char* name, const RunReport& r) {
    if (!r.ran) {
        std::fprintf(errors, "%s: TAP_Main did not run\n", name);
        for (const std::string& e : r.errors) std::fprintf(errors, "error: %s\n", e.c_str());
        return;
    }
    std::fprintf(out, "%s: %llu passes, TAP_Main returned %d\n", name, static_cast<unsigned long long>(r.passes), r.result);
    std::fprintf(out, "heap: %llu allocations, %llu frees, %llu live blocks, peak %llu bytes\n",
                 static_cast<unsigned long long>(r.heap.allocations), static_cast<unsigned long long>(r.heap.frees),
                 static_cast<unsigned long long>(r.heap.liveBlocks), static_cast<unsigned long long>(r.heap.peakBytes));
    std::fprintf(out, "display: %s at the end\n", r.displayClear ? "clear" : "NOT clear");
    for (const std::string* line : {&r.noise, &r.noiseCheck, &r.soak, &r.flicker})
        if (!line->empty()) std::fprintf(out, "%s\n", line->c_str());
    if (!r.filesNotFound.empty()) {
        std::string names;
        for (const std::string& n : r.filesNotFound) names += (names.empty() ? "" : ", ") + shownName(n);
        const std::size_t count = r.filesNotFound.size();
        std::fprintf(out, "disk: %zu file%s not found in %s: %s\n", count, count == 1 ? "" : "s",
                     r.diskFolder.string().c_str(), names.c_str());
    }
    if (r.gaveUp) std::fprintf(out, "note: the application was still running; the exit key was delivered\n");
    std::fflush(out);
    for (const std::string& e : r.errors) std::fprintf(errors, "error: %s\n", e.c_str());
}

int exitStatus(const RunReport& r) {
    return (r.ran && r.result == 0 && r.heap.liveBlocks == 0 && r.errors.empty()) ? 0 : 1;
}

int finishRun(const char* name, const RunReport& report) {
    printSummary(stdout, stderr, name, report);
    return exitStatus(report);
}

int runnerMain(const char* name, const char* summary, int argc, char** argv, std::int32_t (*entry)(),
               EventHandler handler, const std::filesystem::path& disk) {
    const std::string usage = std::string("usage: ") + name + " [options]\n" + summary +
                              "\nExit status: 0 when TAP_Main returned 0, no heap block is live, every file asked for\n"
                              "was written and no service was misused; 1 otherwise, 2 for a usage error.\n";
    RunOptions opts;
    opts.disk = disk;
    const int status = parseRunnerCommandLine(name, usage.c_str(), argc, argv, opts);
    if (status >= 0) return status;
    if (opts.disk.empty()) {
        std::fprintf(stderr, "%s: no disk: give --disk DIR (the application was built without a DISK of its own)\n", name);
        return 2;
    }
    return finishRun(name, runApplication(opts, entry, handler));
}

}  // namespace sim
