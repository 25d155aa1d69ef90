// simrun.cpp - the shared part of the application runners.
#include "simrun.h"

#include "simpng.h"
#ifdef TROVASK_HAVE_SDL2
#include "simwindow.h"
#endif

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>

namespace sim {
namespace {

#ifndef TROVASK_HAVE_SDL2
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
    return "  --disk DIR              the receiver's disk (default: the project's data/)\n"
           "  --event N:CODE:PARAM    deliver event CODE with PARAM during call N of TAP_SystemProc (repeatable)\n"
           "  --osd-fill VALUE        display content before TAP_Main starts (default 0)\n"
           "  --snapshot N:FILE.png   the display as call N of TAP_SystemProc begins; N may be 'end' (repeatable)\n"
           "  --dump N:FILE           the same as 720x576 pixels, 2 bytes each, high byte first (repeatable)\n"
           "  --sheet N,N,...:FILE.png  the display at these calls side by side, clear parts over a checkerboard\n"
           "  --digests FILE          a digest of the display as each call of TAP_SystemProc begins, and at the end\n"
           "  --heap-limit BYTES      the simulated heap refuses to hold more\n"
           "  --fail-alloc K          the K-th allocation of the run yields null\n"
           "  --window                show the display live in a window (needs SDL2)\n"
           "  --fast                  with --window: do not pace at 50 fields per second\n"
           "  --read-result KIND      what TAP_Hdd_Fread yields: bytes, items, zero or junk (default junk)\n"
           "Keys in the window, as the remote control's: 0-9 digits, arrows, Enter = ok,\n"
           "  Escape or Backspace = exit, F1-F4 or R G Y B = red green yellow blue, M = menu,\n"
           "  I = info, + (or =) and - = vol+ vol-, PageUp PageDown = ch+ ch-, S = mute,\n"
           "  P = power; closing the window delivers exit in every later call.\n";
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
    static const std::map<std::string, std::uint32_t> names = {
        {"0", RKEY_0}, {"1", RKEY_1}, {"2", RKEY_2}, {"3", RKEY_3}, {"4", RKEY_4},
        {"5", RKEY_5}, {"6", RKEY_6}, {"7", RKEY_7}, {"8", RKEY_8}, {"9", RKEY_9},
        {"up", RKEY_UP}, {"down", RKEY_DOWN}, {"left", RKEY_LEFT}, {"right", RKEY_RIGHT},
        {"ok", RKEY_OK}, {"exit", RKEY_EXIT}, {"menu", RKEY_MENU}, {"info", RKEY_INFO},
        {"red", RKEY_RED}, {"green", RKEY_GREEN}, {"yellow", RKEY_YELLOW}, {"blue", RKEY_BLUE},
        {"vol+", RKEY_VOL_UP}, {"vol-", RKEY_VOL_DOWN}, {"ch+", RKEY_CH_UP}, {"ch-", RKEY_CH_DOWN},
        {"mute", RKEY_MUTE}, {"power", RKEY_POWER},
    };
    if (const auto it = names.find(text); it != names.end()) {
        code = it->second;
        return true;
    }
    std::uint64_t v = 0;
    if (!parseNumber(text, 0xFFFFFFFFu, v)) return false;
    code = static_cast<std::uint32_t>(v);
    return true;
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
    static const char* const withValue[] = {"--disk", "--event", "--osd-fill", "--snapshot", "--dump", "--sheet", "--digests", "--heap-limit", "--fail-alloc"};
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
        std::string call, rest, code, param;
        std::uint64_t c = 0, e = 0, p = 0;
        if (!splitCall(value, call, rest) || !splitCall(rest, code, param) || !parseCallNumber(call, c, false) ||
            !parseNumber(code, 0xFFFF, e) || !parseNumber(param, 0xFFFFFFFFu, p))
            return bad("expected N:CODE:PARAM, N >= 1, CODE below 0x10000");
        opts.events.push_back({c, static_cast<std::uint16_t>(e), static_cast<std::uint32_t>(p)});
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
        if (status == ParseStatus::NotMine) status = own(args, i, error);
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
    return -1;
}

const char* finalKeyHelp() {
    return "  --frames N              the key event arrives during call N of TAP_SystemProc, so the loop\n"
           "                          runs N passes (default 300; with --window none unless given: a key\n"
           "                          pressed in the window ends the run)\n"
           "  --key CODE              its key code: a number or a remote key name such as exit, ok, up, 5\n"
           "                          (default exit)\n";
}

ParseStatus parseFinalKeyOption(const std::vector<std::string>& args, std::size_t& i, FinalKey& finalKey, std::string& error) {
    const std::string& name = args[i];
    if (name != "--frames" && name != "--key") return ParseStatus::NotMine;
    std::string value;
    if (!takeValue(args, i, value, error)) return ParseStatus::Error;
    if (name == "--frames") {
        finalKey.framesGiven = true;
        if (parseNumber(value, 1000000000, finalKey.frames) && finalKey.frames != 0) return ParseStatus::Ok;
        error = "--frames " + value + ": expected a number of passes from 1";
    } else {
        if (parseKey(value, finalKey.key)) return ParseStatus::Ok;
        error = "--key " + value + ": expected a number or a key name";
    }
    return ParseStatus::Error;
}

void scriptFinalKey(const FinalKey& finalKey, RunOptions& opts) {
    if (opts.window && !finalKey.framesGiven) return;
    opts.events.push_back({finalKey.frames, TAP_EVENT_KEY, finalKey.key});
    if (opts.giveUpAfter <= finalKey.frames) opts.giveUpAfter = finalKey.frames + 1;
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
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(displayDigest()));
        digests << label << ' ' << hex << '\n';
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
    reset();
    if (!opts.disk.empty()) diskSetFolder(opts.disk);
    diskSetReadResult(opts.readResult);
    displayFill(opts.osdFill);
    setEventHandler(handler);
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
        else if (!pngWrite(opts.sheets[s].file, pictureSheet(sheetPictures[s], 2), &why, true))
            report.errors.push_back(why);
    }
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

}  // namespace sim
