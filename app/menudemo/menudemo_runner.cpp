// menudemo - runs the menu demonstration's TAP_Main on the simulated receiver
// with a scripted key sequence.
#include "remote_keys.h"
#include "simrun.h"
#include "tap.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: menudemo [options]\n"
    "Runs the menu demonstration on the simulated receiver and prints a summary.\n"
    "  --keys LIST             keys pressed in turn, comma-separated names or numbers\n"
    "                          (up, down, left, right, ok, red, 1 ... 6, exit, ...); key k arrives\n"
    "                          during call k of TAP_SystemProc, so --snapshot N shows the menu after\n"
    "                          the first N - 1 keys; the exit key follows the list (not with --window)\n"
    "  --key-every N           N calls of TAP_SystemProc from one key to the next (default 1), so key k\n"
    "                          arrives during call (k - 1) * N + 1\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "menudemo: %s (see --help)\n", message.c_str());
    return 2;
}

bool parseKeys(const std::string& list, std::vector<std::uint32_t>& keys, std::string& bad) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string name = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::uint32_t code = 0;
        if (!sim::parseKey(name, code)) {
            bad = name;
            return false;
        }
        keys.push_back(code);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    sim::RunOptions opts;
    std::vector<std::uint32_t> keys;
    std::uint64_t every = 1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        switch (sim::parseRunOption(args, i, opts, error)) {
        case sim::ParseStatus::Ok:
            continue;
        case sim::ParseStatus::Help:
            std::printf("%s%s", kUsage, sim::runOptionsHelp());
            std::printf("Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise, 2 for a usage error.\n");
            return 0;
        case sim::ParseStatus::Error:
            return usageError(error);
        case sim::ParseStatus::NotMine:
            break;
        }
        if ((args[i] == "--keys" || args[i] == "--key-every") && i + 1 >= args.size())
            return usageError(args[i] + " needs a value");
        if (args[i] == "--keys") {
            std::string bad;
            if (!parseKeys(args[++i], keys, bad)) return usageError("--keys: '" + bad + "' is neither a key name nor a number");
        } else if (args[i] == "--key-every") {
            if (!sim::parseNumber(args[++i], 1000000, every) || every == 0)
                return usageError("--key-every " + args[i] + ": expected a number of calls from 1");
        } else {
            return usageError("unknown option " + args[i]);
        }
    }
    std::uint64_t call = 1;
    for (std::uint32_t key : keys) {
        opts.events.push_back({call, TAP_EVENT_KEY, key});
        call += every;
    }
    if (!opts.window) opts.events.push_back({call, TAP_EVENT_KEY, RKEY_EXIT});
    if (opts.giveUpAfter <= call) opts.giveUpAfter = call + 1;

    const sim::RunReport report = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
    sim::printSummary(stdout, "menudemo", report);
    return sim::exitStatus(report);
}
