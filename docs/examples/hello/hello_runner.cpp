// hello - runs the example's TAP_Main on the simulated receiver.
#include "simrun.h"
#include "tap.h"

// Runs the application only when parsing the command line returns a negative status; zero or more
// ends the process at once with that status.
int main(int argc, char** argv) {
    const char* const usage =
        "usage: hello [options]\n"
        "Runs the example application on the simulated receiver and prints a summary.\n";
    sim::RunOptions opts;
    const int status = sim::parseRunnerCommandLine("hello", usage, argc, argv, opts, {});
    if (status >= 0) return status;
    return sim::finishRun("hello", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
