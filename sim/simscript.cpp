// simscript.cpp - the events of a run: numbers and key names as the options
// and recordings give them, recordings read back, and the keys of --keys,
// --frames and --key turned into events.
#include "simrun.h"

#include "simkeys.h"
#include "simrunparts.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace sim {

// The highest 64-bit value is kept for kAtEnd, so a typed number may reach kAtEnd - 1 at most, and
// 0 is refused because calls count from 1. A refused "0" has still been written to call.
bool parseCallNumber(const std::string& text, std::uint64_t& call, bool allowEnd) {
    if (allowEnd && text == "end") {
        call = kAtEnd;
        return true;
    }
    return parseNumber(text, kAtEnd - 1, call) && call >= 1;
}

// "N:REST" -> N and REST.
bool splitCall(const std::string& text, std::string& head, std::string& rest) {
    // The first colon splits, so rest may hold more of them: "12:0x100:ok" gives "12" and
    // "0x100:ok". head is written before rest is cut out, so text must not be the same string as
    // head.
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    head = text.substr(0, colon);
    rest = text.substr(colon + 1);
    return true;
}

bool parseNumber(const std::string& text, std::uint64_t max, std::uint64_t& value) {
    int base = 10;
    std::size_t start = 0;
    // A bare "0x" stays decimal and fails below, where parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        start = 2;
    }
    if (start >= text.size()) return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, base);
    // from_chars stops at the first character that is no digit of the base, so end == last refuses
    // trailing text such as "12a"; ec reports an empty match or a number beyond 64 bits. A number
    // above max yields false but is already stored in value.
    return ec == std::errc{} && end == last && value <= max;
}

bool parseKey(const std::string& text, std::uint32_t& code) {
    // Names go first, so "5" means the digit key and not key code 5.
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
    return k != nullptr ? k->name : hexCode(code);
}

bool parseEvent(const std::string& call, const std::string& event, const std::string& param, ScriptEvent& out,
                std::string& error) {
    std::uint64_t c = 0, e = 0;
    std::uint32_t p = 0;
    // The first bad field decides the message, and out is written only when all three fields pass.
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
    // Skipped lines count too, so the number in an error is the line's place in the file.
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        std::istringstream words(line);
        std::string call, event, param, more;
        // Reading a word skips leading blanks, so an indented '#' also starts a comment, and
        // call[0] exists once a word was read.
        if (!(words >> call) || call[0] == '#') continue;
        ScriptEvent e{};
        // Stands when there are too few or too many fields; parseEvent replaces it when a field
        // itself is bad.
        std::string why = "expected CALL EVENT PARAM";
        if (words >> event >> param && !(words >> more) && parseEvent(call, event, param, e, why)) {
            events.push_back(e);
            continue;
        }
        // Events of the lines before this one stay in events.
        error = file.string() + ": line " + std::to_string(number) + ": " + why;
        return false;
    }
    // getline ends the loop at the end of the file and on a read error alike; bad() tells them
    // apart.
    if (in.bad()) {
        error = file.string() + ": cannot read it";
        return false;
    }
    return true;
}

bool scriptKeys(RunOptions& opts, std::string& error) {
    if (opts.noiseCheck && opts.window) {
        error = "--noise-check runs the application twice, which it cannot with --window";
        return false;
    }
    if (opts.soak != 0 && opts.repeat != 0) {
        error = "--repeat " + std::to_string(opts.repeat) + " and --soak " + std::to_string(opts.soak) +
                ": a soak's keys go round for its passes; give one of them";
        return false;
    }
    if (opts.soak != 0 || opts.repeat != 0) {
        // The keys go round while it runs (simbusy.h); its passes end it.
        const std::uint64_t passes = opts.soak != 0 ? opts.soak : opts.repeat;
        if (opts.frames != 0 && opts.frames != passes) {
            error = "--frames " + std::to_string(opts.frames) + (opts.soak != 0 ? " and --soak " : " and --repeat ") +
                    std::to_string(passes) + (opts.soak != 0 ? ": a soak's" : ": the repeat's") +
                    " passes end it; give one of them";
            return false;
        }
        // Only the final key becomes an event here; opts.keys stays as it is for the rounds.
        opts.frames = passes;
        opts.events.push_back({passes, TAP_EVENT_KEY, opts.finalKey});
        // A soak of 200000 passes raises the default limit of 100000 to 200001, so the final key
        // still arrives first.
        for (const ScriptEvent& e : opts.events)
            if (opts.giveUpAfter <= e.call) opts.giveUpAfter = e.call + 1;
        return true;
    }
    std::uint64_t call = 1;  // of the next key
    for (const std::vector<std::uint32_t>& press : opts.keys) {
        for (std::uint32_t key : press) opts.events.push_back({call, TAP_EVENT_KEY, key});
        call += opts.keyEvery;
    }
    // With keyEvery 5, three presses fall in calls 1, 6 and 11 and call ends at 16, so lastKey is
    // 11: frames 11 is refused, 12 accepted. Without keys the subtraction can wrap around, hence
    // the test for empty keys below.
    const std::uint64_t lastKey = call - opts.keyEvery;
    if (opts.frames != 0 && !opts.keys.empty() && opts.frames <= lastKey) {
        error = "--frames " + std::to_string(opts.frames) + ": the final key would arrive during call " +
                std::to_string(opts.frames) + ", not after the last key of --keys (call " + std::to_string(lastKey) +
                "), and an application that takes one key per call would miss one; give --frames " +
                std::to_string(lastKey + 1) + " or more";
        return false;
    }
    // A given frames wins even with a window or a replay. Otherwise the final key takes the next
    // key's turn, call 16 in the example above.
    if (opts.frames != 0)
        opts.events.push_back({opts.frames, TAP_EVENT_KEY, opts.finalKey});
    else if (!opts.window && !opts.replaying)
        opts.events.push_back({opts.keys.empty() ? kDefaultFrames : call, TAP_EVENT_KEY, opts.finalKey});
    // Every event is looked at, since those already in opts.events may come later than the final
    // key and need not be in order of call.
    for (const ScriptEvent& e : opts.events)
        if (opts.giveUpAfter <= e.call) opts.giveUpAfter = e.call + 1;
    return true;
}

}  // namespace sim
