// menudemo - runs the menu demonstration's TAP_Main on the simulated receiver.
#include "simrun.h"
#include "tap.h"

// Runs the menu demonstration as a host program: the options are parsed into opts, then
// runApplication's result goes through finishRun to become the exit status.
int main(int argc, char** argv) {
    const char* const usage =
        "usage: menudemo [options]\n"
        "Runs the menu demonstration on the simulated receiver and prints a summary; press its\n"
        "keys with --keys (up, down, left, right, ok, red, 1 ... 6) or in the window.\n"
        "Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise,\n"
        "2 for a usage error.\n";
    sim::RunOptions opts;
    const int status = sim::parseRunnerCommandLine("menudemo", usage, argc, argv, opts, {});
    // Only a negative status goes on to the run.
    if (status >= 0) return status;
    return sim::finishRun("menudemo", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
