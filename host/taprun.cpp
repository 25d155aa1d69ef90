// taprun - loads a receiver's application image (quilmaro.tap) into the
// simulated receiver as the receiver does and runs it from its start-up
// routine. Built only for the receiver's CPU (run it under qemu-mips).
#include "remote_keys.h"
#include "simload.h"
#include "simrun.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns the command line into one set of run options, loads the image, runs it and reports the
// result. Shared simulator options are tried first and the two options of this program after them;
// the key event is added once both are known. Bad arguments or a failed load end the program with
// status 2 before anything runs.
const char* const kUsage =
    "usage: taprun IMAGE.tap [options]\n"
    "Maps the application image at its link address, writes the simulated services into its\n"
    "start table, calls its start-up routine (word 0) and prints a summary.\n"
    "  --frames N              the key event arrives during call N of TAP_SystemProc (default 300)\n"
    "  --key CODE              its key code: a number or a remote key name (default exit)\n";

// Hands back the exit status, so main can report and leave in one return statement.
int usageError(const std::string& message) {
    std::fprintf(stderr, "taprun: %s (see --help)\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    sim::RunOptions opts;
    std::uint64_t frames = 300;
    std::uint32_t key = RKEY_EXIT;
    std::string imageFile;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string error;
        switch (sim::parseRunOption(args, i, opts, error)) {
        case sim::ParseStatus::Ok:
            continue;
        case sim::ParseStatus::Help:
            std::printf("%s%s", kUsage, sim::runOptionsHelp());
            std::printf("Exit status: 0 when TAP_Main returned 0 and no heap block is live, 1 otherwise,\n"
                        "2 for a usage error or a file that is no application image.\n");
            return 0;
        case sim::ParseStatus::Error:
            return usageError(error);
        // Leaves only the switch, so the argument goes on to the tests below.
        case sim::ParseStatus::NotMine:
            break;
        }
        // Tested before either branch steps i, so args[++i] stays inside the vector.
        if ((args[i] == "--frames" || args[i] == "--key") && i + 1 >= args.size()) return usageError(args[i] + " needs a value");
        if (args[i] == "--frames") {
            if (!sim::parseNumber(args[++i], 1000000000, frames) || frames == 0)
                return usageError("--frames " + args[i] + ": expected a number of passes from 1");
        } else if (args[i] == "--key") {
            // Reached only after the named options, so a lone leading dash still counts as a file
            // name.
            if (!sim::parseKey(args[++i], key)) return usageError("--key " + args[i] + ": expected a number or a key name");
        } else if (args[i].rfind("--", 0) == 0) {
            return usageError("unknown option " + args[i]);
        } else if (!imageFile.empty()) {
            return usageError("one image file only, not also " + args[i]);
        } else {
            imageFile = args[i];
        }
    }
    if (imageFile.empty()) return usageError("no image file given");
    // Added after the loop, so --frames and --key work in either order.
    opts.events.push_back({frames, TAP_EVENT_KEY, key});
    // The limit must lie beyond the key's call: with frames at 300, a limit of 300 or less becomes
    // 301.
    if (opts.giveUpAfter <= frames) opts.giveUpAfter = frames + 1;

    sim::TapImage image;
    std::string why;
    if (!sim::tapLoad(imageFile, image, why)) {
        std::fprintf(stderr, "taprun: %s\n", why.c_str());
        return 2;
    }
    const sim::RunReport report = sim::runApplication(opts, image.start, image.eventHandler);
    // The image stays loaded until the run returns, because the start routine and event handler
    // come from it.
    sim::tapUnload(image);
    sim::printSummary(stdout, "taprun", report);
    return sim::exitStatus(report);
}
