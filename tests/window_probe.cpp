// window_probe - the probe application (probe_app.h) on the runner kit, for
// the test of the live window: --exits N ends it on the N-th exit key.
#include "probe_app.h"
#include "simrun.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<sim::Option> own = {
        {"--exits", "N", "end on the N-th exit key (default 1)", [](const std::string& value, std::string& error) {
             std::uint64_t exits = 0;
             if (!sim::parseNumber(value, 1000, exits) || exits == 0) {
                 error = "expected a number of exit keys from 1 to 1000";
                 return false;
             }
             probeEndAfterExits(exits);
             return true;
         }}};
    sim::RunOptions opts;
    const int status = sim::parseRunnerCommandLine("window_probe", "usage: window_probe [options]\n", argc, argv, opts, own);
    if (status >= 0) return status;
    return sim::finishRun("window_probe", sim::runApplication(opts, TAP_Main, TAP_EventHandler));
}
