// quilmaro - runs the test application's real TAP_Main on the simulated receiver.
#include "quilmaro.h"
#include "remote_keys.h"
#include "simrun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsage =
    "usage: quilmaro [options]\n"
    "Runs the test application Quilmaro on the simulated receiver and prints a summary.\n"
    "  --frames N              the key event arrives during call N of TAP_SystemProc, so the loop\n"
    "                          runs N passes (default 300; with --window none unless given: a key\n"
    "                          pressed in the window ends the run)\n"
    "  --key CODE              its key code: a number or a remote key name such as exit, ok, up, 5\n"
    "                          (default exit)\n";

int usageError(const std::string& message) {
    std::fprintf(stderr, "quilmaro: %s (see --help)\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    sim::RunOptions opts;
    std::uint64_t frames = 300;
    bool framesGiven = false;
    std::uint32_t key = RKEY_EXIT;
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
        if ((args[i] == "--frames" || args[i] == "--key") && i + 1 >= args.size()) return usageError(args[i] + " needs a value");
        if (args[i] == "--frames") {
            framesGiven = true;
            if (!sim::parseNumber(args[++i], 1000000000, frames) || frames == 0)
                return usageError("--frames " + args[i] + ": expected a number of passes from 1");
        } else if (args[i] == "--key") {
            if (!sim::parseKey(args[++i], key)) return usageError("--key " + args[i] + ": expected a number or a key name");
        } else {
            return usageError("unknown option " + args[i]);
        }
    }
    if (!opts.window || framesGiven) {
        opts.events.push_back({frames, TAP_EVENT_KEY, key});
        if (opts.giveUpAfter <= frames) opts.giveUpAfter = frames + 1;
    }

    _exitFlag = 0;
    const sim::RunReport report = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
    sim::printSummary(stdout, "quilmaro", report);
    return sim::exitStatus(report);
}
