// taprun - loads a receiver's application image (quilmaro.tap) into the
// simulated receiver as the receiver does and runs it from its start-up
// routine. Built only for the receiver's CPU (run it under qemu-mips).
#include "simload.h"
#include "simrun.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* const usage =
        "usage: taprun IMAGE.tap [options]\n"
        "Maps the application image at its link address, writes the simulated services into its\n"
        "start table, calls its start-up routine (word 0) and prints a summary.\n"
        "An image carries no disk of its own: --disk DIR names the application's (required).\n"
        "Exit status: 0 when TAP_Main returned 0, no heap block is live, every file asked for\n"
        "was written and no service was misused; 1 otherwise, 2 for a usage error or a file\n"
        "that is no application image.\n";
    sim::RunOptions opts;
    std::string imageFile;
    // Options of taprun's own go into this table, ahead of the shared ones.
    const std::vector<sim::Option> own;
    const int status = sim::parseRunnerCommandLine("taprun", usage, argc, argv, opts, own,
        [&](const std::string& arg, std::string& error) {
            if (!imageFile.empty()) {
                error = "one image file only, not also " + arg;
                return false;
            }
            imageFile = arg;
            return true;
        });
    if (status >= 0) return status;
    if (imageFile.empty()) {
        std::fprintf(stderr, "taprun: no image file given (see --help)\n");
        return 2;
    }

    sim::TapImage image;
    std::string why;
    if (!sim::tapLoad(imageFile, image, why)) {
        std::fprintf(stderr, "taprun: %s\n", why.c_str());
        return 2;
    }
    if (opts.disk.empty()) {
        sim::tapUnload(image);
        std::fprintf(stderr, "taprun: no disk: give --disk DIR (an image carries no disk of its own)\n");
        return 2;
    }
    const sim::RunReport report = sim::runApplication(opts, image.start, image.eventHandler);
    sim::tapUnload(image);
    return sim::finishRun("taprun", report);
}
