// quilmaro - runs the test application's real TAP_Main on the simulated receiver.
#include "quilmaro.h"
#include "simrun.h"

// Runs the test application as a host program, clearing its exit flag between parsing the options
// and starting TAP_Main.
int main(int argc, char** argv) {
    const char* const usage =
        "usage: quilmaro [options]\n"
        "Runs the test application Quilmaro on the simulated receiver and prints a summary.\n"
        "Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise,\n"
        "2 for a usage error.\n";
    sim::RunOptions opts;
    const int status = sim::parseRunnerCommandLine("quilmaro", usage, argc, argv, opts, {});
    if (status >= 0) return status;

    // TAP_Main does not clear the flag itself; left at 1, it would skip the frame loop.
    _exitFlag = 0;
    return sim::finishRun("quilmaro", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
