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
    "Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise,\n"
    "2 for a usage error.\n"
    "  --keys LIST             keys pressed in turn, comma-separated names or numbers\n"
    "                          (up, down, left, right, ok, red, 1 ... 6, exit, ...); key k arrives\n"
    "                          during call k of TAP_SystemProc, so --snapshot N shows the menu after\n"
    "                          the first N - 1 keys; the exit key follows the list (not with --window)\n"
    "  --key-every N           N calls of TAP_SystemProc from one key to the next (default 1), so key k\n"
    "                          arrives during call (k - 1) * N + 1\n";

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
    sim::RunOptions opts;
    std::vector<std::uint32_t> keys;
    std::uint64_t every = 1;
    const int status = sim::parseRunnerCommandLine("menudemo", kUsage, argc, argv, opts,
        [&](const std::vector<std::string>& args, std::size_t& i, std::string& error) {
            const std::string& name = args[i];
            if (name != "--keys" && name != "--key-every") return sim::ParseStatus::NotMine;
            std::string value, bad;
            if (!sim::takeValue(args, i, value, error)) return sim::ParseStatus::Error;
            if (name == "--keys" && !parseKeys(value, keys, bad))
                error = "--keys: '" + bad + "' is neither a key name nor a number";
            else if (name == "--key-every" && (!sim::parseNumber(value, 1000000, every) || every == 0))
                error = "--key-every " + value + ": expected a number of calls from 1";
            return error.empty() ? sim::ParseStatus::Ok : sim::ParseStatus::Error;
        });
    if (status >= 0) return status;
    std::uint64_t call = 1;
    for (std::uint32_t key : keys) {
        opts.events.push_back({call, TAP_EVENT_KEY, key});
        call += every;
    }
    if (!opts.window) opts.events.push_back({call, TAP_EVENT_KEY, RKEY_EXIT});
    if (opts.giveUpAfter <= call) opts.giveUpAfter = call + 1;

    return sim::finishRun("menudemo", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
