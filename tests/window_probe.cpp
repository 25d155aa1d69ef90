// window_probe - the probe application (probe_app.h) on the runner kit, for
// the test of the live window: --exits N ends it on the N-th exit key.
#include "probe_app.h"
#include "simrun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    sim::RunOptions opts;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        switch (sim::parseRunOption(args, i, opts, error)) {
        case sim::ParseStatus::Ok:
            continue;
        case sim::ParseStatus::Help:
            std::printf("usage: window_probe [--exits N] [options]\n%s", sim::runOptionsHelp());
            return 0;
        case sim::ParseStatus::Error:
            std::fprintf(stderr, "window_probe: %s\n", error.c_str());
            return 2;
        case sim::ParseStatus::NotMine:
            break;
        }
        std::uint64_t exits = 0;
        if (args[i] == "--exits" && i + 1 < args.size() && sim::parseNumber(args[i + 1], 1000, exits) && exits > 0) {
            probeEndAfterExits(exits);
            ++i;
            continue;
        }
        std::fprintf(stderr, "window_probe: bad option %s\n", args[i].c_str());
        return 2;
    }
    sim::scriptKeys(opts);
    const sim::RunReport report = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
    sim::printSummary(stdout, "window_probe", report);
    return sim::exitStatus(report);
}
