// simoptions.cpp - the runners' options: their table, its parser and --help,
// and the whole command line of a runner.
#include "simrun.h"

#include "simkeys.h"
#include "simrunparts.h"
#include "simsoak.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace sim {
namespace {

// "KEY,KEY/KEY,...": a press per comma, the keys of a burst joined by '/'.
bool parseKeyList(const std::string& list, std::vector<std::vector<std::uint32_t>>& presses, std::string& bad) {
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        std::vector<std::uint32_t> press;
        for (std::size_t from = at; from <= comma;) {
            const std::size_t slash = std::min(list.find('/', from), comma);
            const std::string name = list.substr(from, slash - from);
            std::uint32_t code = 0;
            if (!parseKey(name, code)) {
                bad = name;
                return false;
            }
            press.push_back(code);
            from = slash + 1;
        }
        presses.push_back(press);
        at = comma + 1;
    }
    return true;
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

// An option whose value is a seed, stored into seed, that sets flag too.
std::function<bool(const std::string&, std::string&)> seedInto(bool& flag, std::uint64_t& seed) {
    return [&flag, &seed](const std::string& value, std::string& error) {
        flag = true;
        return numberInto(seed, 0, ~std::uint64_t{0}, "expected a seed: a number")(value, error);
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
         "display after the first N - 1 keys; then the final key. Keys joined\n"
         "by '/' (left/right) arrive in one call, in that order: a burst, of\n"
         "which an application that reads a key a call sees the last",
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
        {"--video", "PATH",
         "television where the display is clear, in snapshots, sheets, the window\n"
         "and the flicker picture: a still picture, or a folder of frames (its\n"
         "pictures in name order, one per call, going round); scaled to 720x576.\n"
         "A view only: display memory, dumps and digests are the same without it",
         [&o](const std::string& value, std::string& error) {
             auto video = std::make_shared<Video>();
             if (!videoLoad(value, video.get(), error)) return false;
             o.video = std::move(video);
             return true;
         }},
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
        {"--noise", "SEED",
         "a busy host: events other than keys during random calls, several at\n"
         "a time, before a call's keys and right after a key; every result of\n"
         "the handler checked (a key's 0, any other event's its param1). The\n"
         "same seed, the same noise",
         seedInto(o.noise, o.noiseSeed)},
        {"--noise-check", "SEED",
         "--noise SEED, and the same run without noise as well: both must leave\n"
         "the same display and live heap at the end of every pass, the same\n"
         "heap and result; the first pass that differs is named (a native or\n"
         "MIPS build: the run without noise is a copy of the runner's process)",
#ifdef __EMSCRIPTEN__
         [](const std::string&, std::string& error) {
             error = "a WebAssembly build cannot copy its process for the run without noise; use a native or MIPS build";
             return false;
         }},
#else
         seedInto(o.noiseCheck, o.noiseSeed)},
#endif
        {"--soak", "PASSES",
         "a soak of PASSES passes (the final key during call PASSES): the keys\n"
         "of --keys go round all the while; fails when the live heap at the end\n"
         "of a pass or the stack's depth keeps growing after the first tenth",
         numberInto(o.soak, Soak::kFewestPasses, 1000000000, "expected a number of passes from 20")},
        {"--repeat", "PASSES",
         "the keys of --keys go round for PASSES passes, one press every\n"
         "--key-every calls, as in a soak but unwatched; the final key during\n"
         "call PASSES (the noise check's long run: every key meets the noise)",
         numberInto(o.repeat, 1, 1000000000, "expected a number of passes from 1")},
        {"--flicker", nullptr,
         "watch every store into the display: the passes in which a pixel held a\n"
         "value it held neither at the pass's start nor at its end (the most in\n"
         "one pass, its pass and rectangle, the total), and the pixels written\n"
         "and changed per pass",
         [&o](const std::string&, std::string&) {
             o.flicker = true;
             return true;
         }},
        {"--flicker-most", "N", "--flicker, and a pass flickering in more than N pixels fails the run",
         [&o](const std::string& value, std::string& error) {
             o.flicker = true;
             return numberInto(o.flickerMost, 0, 1000000000, "expected a number of pixels from 0")(value, error);
         }},
        {"--flicker-png", "FILE.png",
         "--flicker, and the display at the end of the pass that flickers most,\n"
         "its flickering pixels magenta, clear parts over a checkerboard",
         [&o](const std::string& value, std::string& error) {
             o.flicker = true;
             return outputInto(o.flickerPng)(value, error);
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
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return ParseStatus::Help;
    // "--name=VALUE" is "--name VALUE" in one argument.
    const std::size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
    const std::string name = arg.substr(0, eq);
    const auto option = std::find_if(options.begin(), options.end(), [&](const Option& o) { return name == o.name; });
    if (option == options.end()) return ParseStatus::NotMine;
    std::string value;
    if (option->value == nullptr && eq != std::string::npos) {
        error = name + " takes no value";
        return ParseStatus::Error;
    }
    if (option->value != nullptr) {
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = name + " needs a value";
            return ParseStatus::Error;
        }
    }
    std::string why;
    if (option->apply(value, why)) return ParseStatus::Ok;
    error = name + (option->value != nullptr ? " " + value : std::string()) + ": " + why;
    return ParseStatus::Error;
}

std::string notAnOption(const std::string& arg) {
    if (arg.size() > 1 && arg[0] == '-') return "unknown option " + arg.substr(0, arg.find('='));
    return "unexpected argument " + (arg.empty() ? std::string("\"\"") : arg);
}

ParseStatus parseRunOption(const std::vector<std::string>& args, std::size_t& i, RunOptions& opts, std::string& error) {
    return parseOption(runOptions(opts), args, i, error);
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

namespace {

// Options that mean nothing without another one: the option, the one it
// needs, and why.
struct Needs {
    const char* option;
    const char* needs;
    const char* why;
};
const Needs kNeeds[] = {
    {"--fast", "--window", "it sets the window's pace"},
    {"--key-every", "--keys", "it spaces the keys of --keys"},
};

}  // namespace

int parseRunnerCommandLine(const char* name, const char* usage, int argc, char** argv, RunOptions& opts,
                           const std::vector<Option>& own, const Operand& operand) {
    const std::vector<std::string> args(argv, argv + argc);
    std::vector<Option> options = own;
    for (Option& o : runOptions(opts)) options.push_back(std::move(o));
    const auto usageError = [name](const std::string& error) {
        std::fprintf(stderr, "%s: %s (see --help)\n", name, error.c_str());
        return 2;
    };
    bool help = false;
    bool optionsEnded = false;
    std::vector<std::string> given;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        const std::string arg = args[i];
        const ParseStatus status = optionsEnded ? ParseStatus::NotMine : parseOption(options, args, i, error);
        if (status == ParseStatus::Help) {
            help = true;
            continue;
        }
        if (status == ParseStatus::Error) return usageError(error);
        if (status == ParseStatus::Ok) {
            given.push_back(arg.substr(0, arg.find('=')));
            continue;
        }
        if (!optionsEnded && args[i] == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && args[i].size() > 1 && args[i][0] == '-') return usageError(notAnOption(args[i]));
        if (!operand) return usageError(notAnOption(args[i]));
        if (!operand(args[i], error)) return usageError(error);
    }
    const auto wasGiven = [&given](const char* option) {
        return std::find(given.begin(), given.end(), option) != given.end();
    };
    for (const Needs& n : kNeeds)
        if (wasGiven(n.option) && !wasGiven(n.needs))
            return usageError(std::string(n.option) + " means nothing without " + n.needs + ": " + n.why);
    if (help) {
        std::printf("%s%s%s", usage, optionsHelp(own).c_str(), runOptionsHelp().c_str());
        return 0;
    }
    std::string error;
    if (!scriptKeys(opts, error)) return usageError(error);
    return -1;
}

}  // namespace sim
