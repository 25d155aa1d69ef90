// taprun - loads a receiver's application image (quilmaro.tap) into the
// simulated receiver as the receiver does and runs it from its start-up
// routine on a stack of its own. Built only for the receiver's CPU (run it
// under qemu-mips).
#include "simload.h"
#include "simrun.h"
#include "simstack.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* const usage =
        "usage: taprun IMAGE.tap [options]\n"
        "Maps the application image at its link address, writes the simulated services into its\n"
        "start table, calls its start-up routine (word 0) on a stack of its own and prints a\n"
        "summary, with the deepest use of that stack (the services run on taprun's own).\n"
        "An image carries no disk of its own: --disk DIR names the application's (required).\n"
        "Exit status: 0 when TAP_Main returned 0, no heap block is live, every file asked for\n"
        "was written, no service was misused and the stack stayed within --stack-limit; 1\n"
        "otherwise, 2 for a usage error or a file that is no application image.\n";
    sim::RunOptions opts;
    std::string imageFile;
    std::uint64_t stackLimit = 0;
    // Options of taprun's own go into this table, ahead of the shared ones.
    const std::vector<sim::Option> own = {
        {"--stack-limit", "BYTES", "fail the run when the image's stack use passes BYTES",
         [&](const std::string& value, std::string& error) {
             if (sim::parseNumber(value, sim::kImageStackBytes, stackLimit) && stackLimit > 0) return true;
             error = "a number of bytes from 1 to " + std::to_string(sim::kImageStackBytes);
             return false;
         }},
    };
    const int status = sim::parseRunnerCommandLine("taprun", usage, argc, argv, opts, own,
        [&](const std::string& arg, std::string& error) {
            if (!imageFile.empty()) {
                error = sim::notAnOption(arg) + ": taprun runs one image file";
                return false;
            }
            imageFile = arg;
            return true;
        });
    if (status >= 0) return status;
    // The image carries a port of its own, whose watch starts null with its
    // bss: the flicker check sees the stores of a runner's port only.
    if (opts.flicker) {
        std::fprintf(stderr, "taprun: --flicker: the image's stores into the display cannot be watched here; "
                             "run the application's runner with --flicker (see --help)\n");
        return 2;
    }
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
    if (!sim::stackAttach(image, why)) {
        std::fprintf(stderr, "taprun: %s\n", why.c_str());
        sim::tapUnload(image);
        return 2;
    }
    // A soak watches the image's own stack, not taprun's.
    opts.stackDepth = [] { return std::uint64_t{sim::stackPeakSoFar()}; };
    const sim::RunReport report = sim::runApplication(opts, image.start, image.eventHandler);
    const std::uint32_t peak = sim::stackPeak();
    sim::stackDetach(image);
    sim::tapUnload(image);

    sim::printSummary(stdout, stderr, "taprun", report);
    const bool over = stackLimit != 0 && peak > stackLimit;
    std::printf("stack: peak %u bytes of %u", static_cast<unsigned>(peak), static_cast<unsigned>(sim::kImageStackBytes));
    if (over) std::printf(", over the limit of %u", static_cast<unsigned>(stackLimit));
    std::printf("\n");
    std::fflush(stdout);
    return over ? 1 : sim::exitStatus(report);
}
