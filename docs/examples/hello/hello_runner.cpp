// hello - runs the example's TAP_Main on the simulated receiver.
#include "simrun.h"
#include "tap.h"

#include <string>

int main(int argc, char** argv) {
    const std::string usage = std::string("usage: hello [options]\n"
                                          "Runs the example application on the simulated receiver and prints a summary.\n") +
                              sim::finalKeyHelp();
    sim::RunOptions opts;
    sim::FinalKey finalKey;
    const int status = sim::parseRunnerCommandLine("hello", usage.c_str(), argc, argv, opts,
        [&](const std::vector<std::string>& args, std::size_t& i, std::string& error) {
            return sim::parseFinalKeyOption(args, i, finalKey, error);
        });
    if (status >= 0) return status;
    sim::scriptFinalKey(finalKey, opts);
    return sim::finishRun("hello", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
