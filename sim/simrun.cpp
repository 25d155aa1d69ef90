// simrun.cpp - the shared part of the application runners.
#include "simrun.h"

#include "simkeys.h"
#include "simpng.h"
#ifdef TROVASK_HAVE_SDL2
#include "simwindow.h"
#endif

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

#if defined(TROVASK_NO_WINDOW_HERE)
const char* const kNoWindow = "--window: the window is a desk feature; run a native build for it";
#elif !defined(TROVASK_HAVE_SDL2)
const char* const kNoWindow = "--window: this build has no SDL2; install it with ./scripts/deps.sh libsdl2-dev and build again";
#endif

bool parseCallNumber(const std::string& text, std::uint64_t& call, bool allowEnd) {
    if (allowEnd && text == "end") {
        call = kAtEnd;
        return true;
    }
    return parseNumber(text, kAtEnd - 1, call) && call >= 1;
}

// "N:REST" -> N and REST.
bool splitCall(const std::string& text, std::string& head, std::string& rest) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    head = text.substr(0, colon);
    rest = text.substr(colon + 1);
    return true;
}

const char* const kRecordingHeader = "# trovask events 1: CALL EVENT PARAM, one event delivered per line";

// The recording of a run: recordingHandler sits between the host and the
// application's handler and writes down each event it passes on.
std::ofstream* _recording;
EventHandler _recordedHandler;

std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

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
    *_recording << systemProcCalls() << ' ' << hex(event) << ' ' << (event == TAP_EVENT_KEY ? keyName(param1) : hex(param1))
                << '\n';
    return _recordedHandler(event, param1);
}

bool parseKeyList(const std::string& list, std::vector<std::uint32_t>& keys, std::string& bad) {
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string name = list.substr(at, comma - at);
        std::uint32_t code = 0;
        if (!parseKey(name, code)) {
            bad = name;
            return false;
        }
        keys.push_back(code);
        at = comma + 1;
    }
    return true;
}

void writeCapture(const Capture& c, std::vector<std::string>& errors) {
    std::string why;
    if (c.png) {
        if (!pngWrite(c.file, pictureOfDisplay(), why)) errors.push_back(why);
        return;
    }
    const auto dump = displayDump();
    std::ofstream f(c.file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(dump.data()), std::streamsize(dump.size()));
    if (!f) errors.push_back("cannot write " + c.file.string());
}

// "N,N,...": call numbers from 1, or 'end'.
bool parseCallList(const std::string& list, std::vector<std::uint64_t>& calls) {
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        std::uint64_t call = 0;
        if (!parseCallNumber(list.substr(at, comma - at), call, true)) return false;
        calls.push_back(call);
        at = comma + 1;
    }
    return true;
}

// "N:FILE" of --snapshot and --dump into a capture whose file can be written.
bool parseCapture(const std::string& value, bool png, RunOptions& opts, std::string& error) {
    std::string call, file;
    Capture c;
    if (!splitCall(value, call, file) || file.empty() || !parseCallNumber(call, c.call, true)) {
        error = "expected N:FILE with N >= 1 or 'end'";
        return false;
    }
    if (!checkWritable(file, error)) return false;
    c.file = file;
    c.png = png;
    opts.captures.push_back(c);
    return true;
}

bool parseSheet(const std::string& value, RunOptions& opts, std::string& error) {
    std::string calls, file;
    Sheet sheet;
    if (!splitCall(value, calls, file) || file.empty() || !parseCallList(calls, sheet.calls)) {
        error = "expected N,N,...:FILE.png with N >= 1 or 'end'";
        return false;
    }
    if (!checkWritable(file, error)) return false;
    sheet.file = file;
    opts.sheets.push_back(sheet);
    return true;
}

bool parseEventOption(const std::string& value, RunOptions& opts, std::string& error) {
    std::string call, rest, code, param;
    ScriptEvent e{};
    if (!splitCall(value, call, rest) || !splitCall(rest, code, param)) {
        error = "expected N:CODE:PARAM, N from 1, CODE a number below 0x10000, PARAM a number or a key name";
        return false;
    }
    if (!parseEvent(call, code, param, e, error)) return false;
    opts.events.push_back(e);
    return true;
}

// An option whose value is a number from min to max, stored into field.
template <typename T>
std::function<bool(const std::string&, std::string&)> numberInto(T& field, std::uint64_t min, std::uint64_t max,
                                                                 const char* expected) {
    return [&field, min, max, expected](const std::string& value, std::string& error) {
        std::uint64_t n = 0;
        if (!parseNumber(value, max, n) || n < min) {
            error = expected;
            return false;
        }
        field = static_cast<T>(n);
        return true;
    };
}

// An option whose value is a file the run writes, stored into field.
std::function<bool(const std::string&, std::string&)> outputInto(std::filesystem::path& field) {
    return [&field](const std::string& value, std::string& error) {
        if (!checkWritable(value, error)) return false;
        field = value;
        return true;
    };
}

// "  --name VALUE" in a column of its own, then the text, lines aligned.
void appendHelp(std::string& out, const Option& o) {
    constexpr std::size_t kColumn = 26;
    std::string head = std::string("  ") + o.name + (o.value != nullptr ? std::string(" ") + o.value : "");
    head += head.size() + 2 <= kColumn ? std::string(kColumn - head.size(), ' ') : "  ";
    out += head;
    for (const char* line = o.help; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        if (end == nullptr) end = line + std::strlen(line);
        if (line != o.help) out += std::string(kColumn, ' ');
        out.append(line, end);
        out += '\n';
        line = *end == '\n' ? end + 1 : end;
    }
}

}  // namespace

std::vector<Option> runOptions(RunOptions& opts) {
    RunOptions& o = opts;
    return {
        {"--frames", "N",
         "the final key arrives during call N of TAP_SystemProc, so a loop that\n"
         "ends on it runs N passes (default: right after --keys, or 300; with\n"
         "--window or --replay none unless given)",
         numberInto(o.frames, 1, 1000000000, "expected a number of passes from 1")},
        {"--key", "KEY", "the final key: a key name or a number (default exit)",
         [&o](const std::string& value, std::string& error) {
             if (parseKey(value, o.finalKey)) return true;
             error = "expected a key name (exit, ok, up, red, 5, ...) or a number";
             return false;
         }},
        {"--keys", "LIST",
         "keys pressed in turn, comma-separated key names or numbers; key k\n"
         "arrives during call k of TAP_SystemProc, so --snapshot N shows the\n"
         "display after the first N - 1 keys; then the final key",
         [&o](const std::string& value, std::string& error) {
             std::string wrong;
             if (parseKeyList(value, o.keys, wrong)) return true;
             error = "'" + wrong + "' is neither a key name (up, ok, exit, red, 5, ...) nor a number";
             return false;
         }},
        {"--key-every", "N", "N calls of TAP_SystemProc from one key of --keys to the next (default 1)",
         numberInto(o.keyEvery, 1, 1000000, "expected a number of calls from 1")},
        {"--event", "N:CODE:PARAM",
         "deliver event CODE with PARAM during call N of TAP_SystemProc (repeatable);\n"
         "N from 1, CODE a number below 0x10000 (0x100: a key), PARAM a number or\n"
         "a key name",
         [&o](const std::string& value, std::string& error) { return parseEventOption(value, o, error); }},
        {"--record", "FILE", "write every event delivered, with its call, to FILE (a text file)", outputInto(o.record)},
        {"--replay", "FILE", "deliver the events of such a recording at the same calls",
         [&o](const std::string& value, std::string& error) {
             o.replaying = true;
             return readRecording(value, o.events, error);
         }},
        {"--disk", "DIR",
         "the receiver's disk (default: the application's own DISK folder; needed\n"
         "by a runner built without one, and by taprun)",
         [&o](const std::string& value, std::string& error) {
             std::error_code ec;
             if (!std::filesystem::is_directory(value, ec)) {
                 error = "not a readable folder";
                 return false;
             }
             o.disk = value;
             return true;
         }},
        {"--osd-fill", "VALUE", "display content before TAP_Main starts (default 0)",
         numberInto(o.osdFill, 0, 0xFFFF, "expected a pixel value 0 ... 0xFFFF")},
        {"--snapshot", "N:FILE.png", "the display as call N of TAP_SystemProc begins; N may be 'end' (repeatable)",
         [&o](const std::string& value, std::string& error) { return parseCapture(value, true, o, error); }},
        {"--dump", "N:FILE", "the same as 720x576 pixels, 2 bytes each, high byte first (repeatable)",
         [&o](const std::string& value, std::string& error) { return parseCapture(value, false, o, error); }},
        {"--sheet", "N,N,...:FILE.png", "the display at these calls side by side, clear parts over a checkerboard",
         [&o](const std::string& value, std::string& error) { return parseSheet(value, o, error); }},
        {"--digests", "FILE", "a digest of the display as each call of TAP_SystemProc begins, and at the end",
         outputInto(o.digests)},
        {"--heap-limit", "BYTES", "the simulated heap refuses to hold more",
         numberInto(o.heapLimit, 1, ~std::uint64_t{0}, "expected a number of bytes above 0")},
        {"--fail-alloc", "K", "the K-th allocation of the run yields null",
         numberInto(o.failAlloc, 1, ~std::uint64_t{0}, "expected an allocation number from 1")},
        {"--window", nullptr, "show the display live in a window (a desk build with SDL2)",
         [&o](const std::string&, std::string& error) {
#ifdef TROVASK_HAVE_SDL2
             (void)error;
             o.window = true;
             return true;
#else
             (void)o;
             error = kNoWindow;
             return false;
#endif
         }},
        {"--fast", nullptr, "with --window: do not pace at 50 fields per second",
         [&o](const std::string&, std::string&) {
             o.fast = true;
             return true;
         }},
        // The host promises nothing about the read result: any of these must do.
        {"--read-result", "KIND", "what TAP_Hdd_Fread yields: bytes, items, zero or junk (default junk)",
         [&o](const std::string& value, std::string& error) {
             if (parseReadResult(value, o.readResult)) return true;
             error = "expected bytes, items, zero or junk";
             return false;
         }},
    };
}

std::string optionsHelp(const std::vector<Option>& options) {
    std::string out;
    for (const Option& o : options) appendHelp(out, o);
    return out;
}

std::string runOptionsHelp() {
    RunOptions unused;
    return optionsHelp(runOptions(unused)) +
           "Keys in the window and on the web page, as the remote control's (the key names that\n"
           "--key, --keys, --event PARAM and recordings take; a single digit is the digit key, 0x5 is\n"
           "the number 5); closing the window delivers exit in every later call:\n" +
           remoteKeysHelp(100, "  ");
}

ParseStatus parseOption(const std::vector<Option>& options, const std::vector<std::string>& args, std::size_t& i,
                        std::string& error) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") return ParseStatus::Help;
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return name == o.name; });
    if (option == options.end()) return ParseStatus::NotMine;
    std::string value;
    if (option->value != nullptr) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return ParseStatus::Error;
        }
        value = args[++i];
    }
    std::string why;
    if (option->apply(value, why)) return ParseStatus::Ok;
    error = name + (option->value != nullptr ? " " + value : std::string()) + ": " + why;
    return ParseStatus::Error;
}

ParseStatus parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& opts, std::string& error) {
    return parseOption(runOptions(opts), args, i, error);
}

bool parseNumber(const std::string& text, std::uint64_t max, std::uint64_t& value) {
    int base = 10;
    std::size_t start = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    if (start >= text.size()) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, base);
    return ec == std::errc{} && end == last && value <= max;
}

bool parseKey(const std::string& text, std::uint32_t& code) {
    if (const RemoteKeyEntry* k = remoteKeyNamed(text)) {
        code = k->code;
        return true;
    }
    std::uint64_t v = 0;
    if (!parseNumber(text, 0xFFFFFFFFu, v)) return false;
    code = static_cast<std::uint32_t>(v);
    return true;
}

std::string keyName(std::uint32_t code) {
    const RemoteKeyEntry* k = remoteKeyOfCode(code);
    return k != nullptr ? k->name : hex(code);
}

bool parseEvent(const std::string& call, const std::string& event, const std::string& param, ScriptEvent& out,
                std::string& error) {
    std::uint64_t c = 0, e = 0;
    std::uint32_t p = 0;
    if (!parseCallNumber(call, c, false)) {
        error = "the call '" + call + "' is not a number from 1";
    } else if (!parseNumber(event, 0xFFFF, e)) {
        error = "the event code '" + event + "' is not a number below 0x10000";
    } else if (!parseKey(param, p)) {
        error = "the parameter '" + param + "' is neither a number nor a key name (up, ok, exit, red, 5, ...)";
    } else {
        out = {c, static_cast<std::uint16_t>(e), p};
        return true;
    }
    return false;
}

bool readRecording(const std::filesystem::path& file, std::vector<ScriptEvent>& events, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot read it";
        return false;
    }
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string call, event, param, more;
        if (!(words >> call) || call[0] == '#') continue;
        ScriptEvent e{};
        std::string why = "expected CALL EVENT PARAM";
        if (words >> event >> param && !(words >> more) && parseEvent(call, event, param, e, why)) {
            events.push_back(e);
            continue;
        }
        error = file.string() + ": line " + std::to_string(number) + ": " + why;
        return false;
    }
    if (in.bad()) {
        error = file.string() + ": cannot read it";
        return false;
    }
    return true;
}

bool scriptKeys(RunOptions& opts, std::string& error) {
    std::uint64_t call = 1;  // of the next key
    for (std::uint32_t key : opts.keys) {
        opts.events.push_back({call, TAP_EVENT_KEY, key});
        call += opts.keyEvery;
    }
    const std::uint64_t lastKey = call - opts.keyEvery;
    if (opts.frames != 0 && !opts.keys.empty() && opts.frames <= lastKey) {
        error = "--frames " + std::to_string(opts.frames) + ": the final key would arrive during call " +
                std::to_string(opts.frames) + ", not after the last key of --keys (call " + std::to_string(lastKey) +
                "), and an application that takes one key per call would miss one; give --frames " +
                std::to_string(lastKey + 1) + " or more";
        return false;
    }
    if (opts.frames != 0)
        opts.events.push_back({opts.frames, TAP_EVENT_KEY, opts.finalKey});
    else if (!opts.window && !opts.replaying)
        opts.events.push_back({opts.keys.empty() ? kDefaultFrames : call, TAP_EVENT_KEY, opts.finalKey});
    for (const ScriptEvent& e : opts.events)
        if (opts.giveUpAfter <= e.call) opts.giveUpAfter = e.call + 1;
    return true;
}

bool checkWritable(const std::filesystem::path& file, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    const std::string cannot = "cannot write " + file.string();
    if (fs::is_directory(status)) {
        error = cannot + ": it is a folder";
        return false;
    }
    const bool existed = fs::exists(status);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!existed && !fs::is_directory(folder, ec)) {
        error = cannot + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    // Opened for appending, an existing file keeps what it holds.
    if (!std::ofstream(file, std::ios::app)) {
        error = cannot + (existed ? ": it is not writable" : ": the folder " + folder.string() + " is not writable");
        return false;
    }
    if (!existed) fs::remove(file, ec);
    return true;
}

int parseRunnerCommandLine(const char* name, const char* usage, int argc, char** argv, RunOptions& opts,
                           const std::vector<Option>& own, const Operand& operand) {
    const std::vector<std::string> args(argv, argv + argc);
    std::vector<Option> options = own;
    for (Option& o : runOptions(opts)) options.push_back(std::move(o));
    const auto usageError = [name](const std::string& error) {
        std::fprintf(stderr, "%s: %s (see --help)\n", name, error.c_str());
        return 2;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        const ParseStatus status = parseOption(options, args, i, error);
        if (status == ParseStatus::Help) {
            std::printf("%s%s%s", usage, optionsHelp(own).c_str(), runOptionsHelp().c_str());
            return 0;
        }
        if (status == ParseStatus::Error) return usageError(error);
        if (status == ParseStatus::Ok) continue;
        if (args[i].rfind("-", 0) == 0 || !operand) return usageError("unknown option " + args[i]);
        if (!operand(args[i], error)) return usageError(error);
    }
    std::string error;
    if (!scriptKeys(opts, error)) return usageError(error);
    return -1;
}

namespace {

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
        out.window = LiveWindow::open(opts.fast, why);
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
// events (through the recorder when there is a recording), heap.
void prepareHost(const RunOptions& opts, EventHandler handler, Outputs& out) {
    reset();
    if (!opts.disk.empty()) diskSetFolder(opts.disk);
    diskSetReadResult(opts.readResult);
    displayFill(opts.osdFill);
    _recording = &out.recording;
    _recordedHandler = handler;
    setEventHandler(out.recording.is_open() && handler != nullptr ? recordingHandler : handler);
    for (const ScriptEvent& e : opts.events) eventAt(e.call, e.event, e.param1);
    // In the window the viewer ends the run, with a key or by closing it.
    if (!opts.window) eventAt(opts.giveUpAfter, TAP_EVENT_KEY, RKEY_EXIT);
    heapSetLimit(opts.heapLimit);
    heapFailAt(opts.failAlloc);
}

// The captures, sheet pictures and digest of the display as call begins
// (kAtEnd: after TAP_Main returned).
void captureAt(const RunOptions& opts, Outputs& out, std::uint64_t call, std::vector<std::string>& errors) {
    for (const Capture& c : opts.captures)
        if (c.call == call) writeCapture(c, errors);
    for (std::size_t s = 0; s < opts.sheets.size(); ++s)
        for (std::uint64_t c : opts.sheets[s].calls)
            if (c == call) out.sheetPictures[s].push_back(pictureOverCheckerboard(pictureOfDisplay()));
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
    RunReport report;
    Outputs out;
    if (!openOutputs(opts, out, report.errors)) return report;
    prepareHost(opts, handler, out);
    onSystemProc([&](std::uint64_t call) {
        if (call == opts.giveUpAfter && !opts.window) report.gaveUp = true;
        captureAt(opts, out, call, report.errors);
#ifdef TROVASK_HAVE_SDL2
        if (out.window) out.window->onSystemProc(call);
#endif
    });
    report.ran = true;
    report.result = entry();
    collectResults(report, handler);
    finishOutputs(opts, out, report);
    return report;
}

void printSummary(std::FILE* out, const char* name, const RunReport& r) {
    if (!r.ran) {
        std::fprintf(out, "%s: TAP_Main did not run\n", name);
        for (const std::string& e : r.errors) std::fprintf(out, "error: %s\n", e.c_str());
        return;
    }
    std::fprintf(out, "%s: %llu passes, TAP_Main returned %d\n", name, static_cast<unsigned long long>(r.passes), r.result);
    std::fprintf(out, "heap: %llu allocations, %llu frees, %llu live blocks, peak %llu bytes\n",
                 static_cast<unsigned long long>(r.heap.allocations), static_cast<unsigned long long>(r.heap.frees),
                 static_cast<unsigned long long>(r.heap.liveBlocks), static_cast<unsigned long long>(r.heap.peakBytes));
    std::fprintf(out, "display: %s at the end\n", r.displayClear ? "clear" : "NOT clear");
    if (!r.filesNotFound.empty()) {
        std::string names;
        for (const std::string& n : r.filesNotFound) names += (names.empty() ? "" : ", ") + shownName(n);
        const std::size_t count = r.filesNotFound.size();
        std::fprintf(out, "disk: %zu file%s not found in %s: %s\n", count, count == 1 ? "" : "s",
                     r.diskFolder.string().c_str(), names.c_str());
    }
    if (r.gaveUp) std::fprintf(out, "note: the application was still running; the exit key was delivered\n");
    for (const std::string& e : r.errors) std::fprintf(out, "error: %s\n", e.c_str());
}

int exitStatus(const RunReport& r) {
    return (r.ran && r.result == 0 && r.heap.liveBlocks == 0 && r.errors.empty()) ? 0 : 1;
}

int finishRun(const char* name, const RunReport& report) {
    printSummary(stdout, name, report);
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
