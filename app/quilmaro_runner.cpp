// quilmaro - runs the test application's real TAP_Main on the simulated receiver.
#include "quilmaro.h"
#include "simrun.h"

#include <string>

int main(int argc, char** argv) {
    const std::string usage = std::string(
                                  "usage: quilmaro [options]\n"
                                  "Runs the test application Quilmaro on the simulated receiver and prints a summary.\n"
                                  "Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise,\n"
                                  "2 for a usage error.\n") +
                              sim::finalKeyHelp();
    sim::RunOptions opts;
    sim::FinalKey finalKey;
    const int status = sim::parseRunnerCommandLine("quilmaro", usage.c_str(), argc, argv, opts,
        [&](const std::vector<std::string>& args, std::size_t& i, std::string& error) {
            return sim::parseFinalKeyOption(args, i, finalKey, error);
        });
    if (status >= 0) return status;
    sim::scriptFinalKey(finalKey, opts);

    _exitFlag = 0;
    return sim::finishRun("quilmaro", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
