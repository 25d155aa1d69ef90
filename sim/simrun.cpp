// simrun.cpp - the shared part of the application runners.
#include "simrun.h"

#include "simpng.h"
#ifdef TROVASK_HAVE_SDL2
#include "simwindow.h"
#endif

#include <algorithm>
#include <charconv>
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

// The remote's keys by the names --key, --keys, --event and recordings use.
struct NamedKey {
    const char* name;
    std::uint32_t code;
};
const NamedKey kKeyNames[] = {
    {"0", RKEY_0}, {"1", RKEY_1}, {"2", RKEY_2}, {"3", RKEY_3}, {"4", RKEY_4},
    {"5", RKEY_5}, {"6", RKEY_6}, {"7", RKEY_7}, {"8", RKEY_8}, {"9", RKEY_9},
    {"up", RKEY_UP}, {"down", RKEY_DOWN}, {"left", RKEY_LEFT}, {"right", RKEY_RIGHT},
    {"ok", RKEY_OK}, {"exit", RKEY_EXIT}, {"menu", RKEY_MENU}, {"info", RKEY_INFO},
    {"red", RKEY_RED}, {"green", RKEY_GREEN}, {"yellow", RKEY_YELLOW}, {"blue", RKEY_BLUE},
    {"vol+", RKEY_VOL_UP}, {"vol-", RKEY_VOL_DOWN}, {"ch+", RKEY_CH_UP}, {"ch-", RKEY_CH_DOWN},
    {"mute", RKEY_MUTE}, {"power", RKEY_POWER},
};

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

bool writeCapture(const Capture& c, std::vector<std::string>& errors) {
    std::string why;
    if (c.png) {
        if (!pngWrite(c.file, pictureOfDisplay(), &why)) errors.push_back(why);
        return why.empty();
    }
    const auto dump = displayDump();
    std::ofstream f(c.file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(dump.data()), std::streamsize(dump.size()));
    if (!f) errors.push_back("cannot write " + c.file.string());
    return bool(f);
}

}  // namespace

const char* runOptionsHelp() {
    return "  --frames N              the final key arrives during call N of TAP_SystemProc, so a loop that\n"
           "                          ends on it runs N passes (default: right after --keys, or 300; with\n"
           "                          --window or --replay none unless given)\n"
           "  --key KEY               the final key: a key name or a number (default exit)\n"
           "  --keys LIST             keys pressed in turn, comma-separated key names or numbers; key k\n"
           "                          arrives during call k of TAP_SystemProc, so --snapshot N shows the\n"
           "                          display after the first N - 1 keys; then the final key\n"
           "  --key-every N           N calls of TAP_SystemProc from one key of --keys to the next (default 1)\n"
           "  --event N:CODE:PARAM    deliver event CODE with PARAM during call N of TAP_SystemProc (repeatable);\n"
           "                          N from 1, CODE a number below 0x10000 (0x100: a key), PARAM a number or\n"
           "                          a key name\n"
           "  --record FILE           write every event delivered, with its call, to FILE (a text file)\n"
           "  --replay FILE           deliver the events of such a recording at the same calls\n"
           "  --disk DIR              the receiver's disk (default: the application's own)\n"
           "  --osd-fill VALUE        display content before TAP_Main starts (default 0)\n"
           "  --snapshot N:FILE.png   the display as call N of TAP_SystemProc begins; N may be 'end' (repeatable)\n"
           "  --dump N:FILE           the same as 720x576 pixels, 2 bytes each, high byte first (repeatable)\n"
           "  --sheet N,N,...:FILE.png  the display at these calls side by side, clear parts over a checkerboard\n"
           "  --digests FILE          a digest of the display as each call of TAP_SystemProc begins, and at the end\n"
           "  --heap-limit BYTES      the simulated heap refuses to hold more\n"
           "  --fail-alloc K          the K-th allocation of the run yields null\n"
           "  --window                show the display live in a window (a desk build with SDL2)\n"
           "  --fast                  with --window: do not pace at 50 fields per second\n"
           "  --read-result KIND      what TAP_Hdd_Fread yields: bytes, items, zero or junk (default junk)\n"
           "Keys in the window, as the remote control's: 0-9 digits, arrows, Enter = ok,\n"
           "  Escape or Backspace = exit, F1-F4 or R G Y B = red green yellow blue, M = menu,\n"
           "  I = info, + (or =) and - = vol+ vol-, PageUp PageDown = ch+ ch-, S = mute,\n"
           "  P = power; closing the window delivers exit in every later call.\n"
           "Key names (--key, --keys, --event PARAM): 0-9 (a single digit is the digit key; 0x5 is the\n"
           "  number 5), up down left right ok exit menu info red green yellow blue vol+ vol- ch+ ch-\n"
           "  mute power.\n";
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
    for (const NamedKey& k : kKeyNames)
        if (text == k.name) {
            code = k.code;
            return true;
        }
    std::uint64_t v = 0;
    if (!parseNumber(text, 0xFFFFFFFFu, v)) return false;
    code = static_cast<std::uint32_t>(v);
    return true;
}

std::string keyName(std::uint32_t code) {
    for (const NamedKey& k : kKeyNames)
        if (k.code == code) return k.name;
    return hex(code);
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

void scriptKeys(RunOptions& opts) {
    std::uint64_t call = 1;
    for (std::uint32_t key : opts.keys) {
        opts.events.push_back({call, TAP_EVENT_KEY, key});
        call += opts.keyEvery;
    }
    if (opts.frames != 0)
        opts.events.push_back({opts.frames, TAP_EVENT_KEY, opts.finalKey});
    else if (!opts.window && !opts.replaying)
        opts.events.push_back({opts.keys.empty() ? kDefaultFrames : call, TAP_EVENT_KEY, opts.finalKey});
    for (const ScriptEvent& e : opts.events)
        if (opts.giveUpAfter <= e.call) opts.giveUpAfter = e.call + 1;
}

ParseStatus parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& opts, std::string& error) {
    const std::string& name = args[i];
    if (name == "--help" || name == "-h") return ParseStatus::Help;
    if (name == "--window") {
#ifdef TROVASK_HAVE_SDL2
        opts.window = true;
        return ParseStatus::Ok;
#else
        error = kNoWindow;
        return ParseStatus::Error;
#endif
    }
    if (name == "--fast") {
        opts.fast = true;
        return ParseStatus::Ok;
    }
    // The host promises nothing about the read result: any of these must do.
    if (name == "--read-result") {
        std::string value;
        if (!takeValue(args, i, value, error)) return ParseStatus::Error;
        if (parseReadResult(value, opts.readResult)) return ParseStatus::Ok;
        error = name + " " + value + ": expected bytes, items, zero or junk";
        return ParseStatus::Error;
    }
    static const char* const withValue[] = {"--disk", "--event", "--osd-fill", "--snapshot", "--dump", "--sheet",
                                            "--digests", "--heap-limit", "--fail-alloc", "--frames", "--key",
                                            "--keys", "--key-every", "--record", "--replay"};
    if (std::find(std::begin(withValue), std::end(withValue), name) == std::end(withValue)) return ParseStatus::NotMine;
    std::string value;
    if (!takeValue(args, i, value, error)) return ParseStatus::Error;
    auto bad = [&](const std::string& what) {
        error = name + " " + value + ": " + what;
        return ParseStatus::Error;
    };
    std::uint64_t n = 0;
    if (name == "--disk") {
        std::error_code ec;
        if (!std::filesystem::is_directory(value, ec)) return bad("not a readable folder");
        opts.disk = value;
    } else if (name == "--event") {
        std::string call, rest, code, param, why;
        ScriptEvent e{};
        if (!splitCall(value, call, rest) || !splitCall(rest, code, param))
            return bad("expected N:CODE:PARAM, N from 1, CODE a number below 0x10000, PARAM a number or a key name");
        if (!parseEvent(call, code, param, e, why)) return bad(why);
        opts.events.push_back(e);
    } else if (name == "--frames") {
        if (!parseNumber(value, 1000000000, n) || n == 0) return bad("expected a number of passes from 1");
        opts.frames = n;
    } else if (name == "--key") {
        if (!parseKey(value, opts.finalKey)) return bad("expected a key name (exit, ok, up, red, 5, ...) or a number");
    } else if (name == "--keys") {
        std::string wrong;
        if (!parseKeyList(value, opts.keys, wrong))
            return bad("'" + wrong + "' is neither a key name (up, ok, exit, red, 5, ...) nor a number");
    } else if (name == "--key-every") {
        if (!parseNumber(value, 1000000, n) || n == 0) return bad("expected a number of calls from 1");
        opts.keyEvery = n;
    } else if (name == "--record") {
        opts.record = value;
    } else if (name == "--replay") {
        std::string why;
        if (!readRecording(value, opts.events, why)) {
            error = "--replay " + why;
            return ParseStatus::Error;
        }
        opts.replaying = true;
    } else if (name == "--osd-fill") {
        if (!parseNumber(value, 0xFFFF, n)) return bad("expected a pixel value 0 ... 0xFFFF");
        opts.osdFill = static_cast<std::uint16_t>(n);
    } else if (name == "--snapshot" || name == "--dump") {
        std::string call, file;
        Capture c;
        if (!splitCall(value, call, file) || file.empty() || !parseCallNumber(call, c.call, true))
            return bad("expected N:FILE with N >= 1 or 'end'");
        c.file = file;
        c.png = name == "--snapshot";
        opts.captures.push_back(c);
    } else if (name == "--sheet") {
        std::string calls, file;
        Sheet sheet;
        if (!splitCall(value, calls, file) || file.empty()) return bad("expected N,N,...:FILE.png");
        for (std::size_t at = 0; at <= calls.size();) {
            const std::size_t comma = std::min(calls.find(',', at), calls.size());
            std::uint64_t c = 0;
            if (!parseCallNumber(calls.substr(at, comma - at), c, true)) return bad("expected N,N,...:FILE.png with N >= 1 or 'end'");
            sheet.calls.push_back(c);
            at = comma + 1;
        }
        sheet.file = file;
        opts.sheets.push_back(sheet);
    } else if (name == "--digests") {
        opts.digests = value;
    } else if (name == "--heap-limit") {
        if (!parseNumber(value, ~std::uint64_t{0}, n) || n == 0) return bad("expected a number of bytes above 0");
        opts.heapLimit = n;
    } else {
        if (!parseNumber(value, ~std::uint64_t{0}, n) || n == 0) return bad("expected an allocation number from 1");
        opts.failAlloc = n;
    }
    return ParseStatus::Ok;
}

bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string& value, std::string& error) {
    if (i + 1 >= args.size()) {
        error = args[i] + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

int parseRunnerCommandLine(const char* name, const char* usage, int argc, char** argv, RunOptions& opts, const OwnOptions& own) {
    const std::vector<std::string> args(argv, argv + argc);
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        ParseStatus status = parseRunOption(args, i, opts, error);
        if (status == ParseStatus::NotMine && own) status = own(args, i, error);
        if (status == ParseStatus::NotMine) {
            error = "unknown option " + args[i];
            status = ParseStatus::Error;
        }
        if (status == ParseStatus::Help) {
            std::printf("%s%s", usage, runOptionsHelp());
            return 0;
        }
        if (status == ParseStatus::Error) {
            std::fprintf(stderr, "%s: %s (see --help)\n", name, error.c_str());
            return 2;
        }
    }
    scriptKeys(opts);
    return -1;
}

RunReport runApplication(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler) {
    RunReport report;
    std::vector<std::vector<Picture>> sheetPictures(opts.sheets.size());
    auto takeSheetPictures = [&](std::uint64_t call) {
        for (std::size_t s = 0; s < opts.sheets.size(); ++s)
            for (std::uint64_t c : opts.sheets[s].calls)
                if (c == call) sheetPictures[s].push_back(pictureOverCheckerboard(pictureOfDisplay()));
    };
    std::ofstream digests;
    if (!opts.digests.empty()) {
        digests.open(opts.digests, std::ios::trunc);
        if (!digests) report.errors.push_back("cannot write " + opts.digests.string());
    }
    auto writeDigest = [&](const std::string& label) {
        if (!digests.is_open()) return;
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(displayDigest()));
        digests << label << ' ' << digest << '\n';
    };
#ifdef TROVASK_HAVE_SDL2
    std::unique_ptr<LiveWindow> window;
    if (opts.window) {
        std::string why;
        window = LiveWindow::open(opts.fast, &why);
        if (!window) {
            report.errors.push_back(why);
            return report;
        }
    }
#else
    if (opts.window) {
        report.errors.push_back(kNoWindow);
        return report;
    }
#endif
    std::ofstream recording;
    if (!opts.record.empty()) {
        recording.open(opts.record, std::ios::trunc);
        if (recording) recording << kRecordingHeader << '\n';
        else report.errors.push_back("cannot write " + opts.record.string());
    }
    reset();
    if (!opts.disk.empty()) diskSetFolder(opts.disk);
    diskSetReadResult(opts.readResult);
    displayFill(opts.osdFill);
    // The recorder sits between the host and the application's handler.
    _recording = &recording;
    _recordedHandler = handler;
    setEventHandler(recording.is_open() && handler != nullptr ? recordingHandler : handler);
    for (const ScriptEvent& e : opts.events) eventAt(e.call, e.event, e.param1);
    // In the window the viewer ends the run, with a key or by closing it.
    if (!opts.window) eventAt(opts.giveUpAfter, TAP_EVENT_KEY, RKEY_EXIT);
    onSystemProc([&](std::uint64_t call) {
        if (call == opts.giveUpAfter && !opts.window) report.gaveUp = true;
        for (const Capture& c : opts.captures)
            if (c.call == call) writeCapture(c, report.errors);
        takeSheetPictures(call);
        writeDigest(std::to_string(call));
#ifdef TROVASK_HAVE_SDL2
        if (window) window->onSystemProc(call);
#endif
    });
    heapSetLimit(opts.heapLimit);
    heapFailAt(opts.failAlloc);

    report.ran = true;
    report.result = entry();

    onSystemProc(nullptr);
    setEventHandler(handler);
    _recording = nullptr;
    if (recording.is_open() && !recording.flush()) report.errors.push_back("cannot write " + opts.record.string());
    report.filesNotFound = diskNotFound();
    report.diskFolder = diskFolder();
    heapFailAt(0);
    heapSetLimit(0);
    report.passes = systemProcCalls();
    report.heap = heapStats();
    report.displayClear = displayIsClear();
    for (const Capture& c : opts.captures)
        if (c.call == kAtEnd) writeCapture(c, report.errors);
    takeSheetPictures(kAtEnd);
    writeDigest("end");
    if (digests.is_open() && !digests.flush()) report.errors.push_back("cannot write " + opts.digests.string());
    for (std::size_t s = 0; s < opts.sheets.size(); ++s) {
        std::string why;
        if (sheetPictures[s].size() != opts.sheets[s].calls.size())
            report.errors.push_back(opts.sheets[s].file.string() + ": the run did not reach every call of the sheet");
        else if (!pngWrite(opts.sheets[s].file, pictureSheet(sheetPictures[s], 2), &why))
            report.errors.push_back(why);
    }
    for (const std::string& m : serviceMisuses()) report.errors.push_back(m);
    for (const Capture& c : opts.captures)
        if (c.call != kAtEnd && c.call > report.passes)
            report.errors.push_back("no capture at call " + std::to_string(c.call) + ": the run made only " +
                                    std::to_string(report.passes) + " calls");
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
    const int status = parseRunnerCommandLine(name, usage.c_str(), argc, argv, opts, {});
    if (status >= 0) return status;
    return finishRun(name, runApplication(opts, entry, handler));
}

}  // namespace sim
