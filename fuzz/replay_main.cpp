// replay_main.cpp - runs a fuzz target over saved inputs without libFuzzer,
// so its corpus is an ordinary test in every build (native, sanitizer, cross).
//
//   fuzz_loadimage_replay fuzz/corpus/fuzz_loadimage [more files or folders]
//
// Every regular file named, and every regular file directly inside a folder
// named, is one input; its name goes to stderr before it runs, and it fails
// each of its allocations in turn where the target sweeps them. A fault aborts
// the run. No input at all is an error, so a corpus gone missing is noticed.
#include "fuzzkit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& arg) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_directory(arg, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(arg, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(arg, ec)) {
        files.push_back(arg);
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc < 2 ? stderr : stdout, "usage: %s FILE-OR-FOLDER...\nRuns the fuzz target once per input file.\n",
                     argv[0]);
        return argc < 2 ? 2 : 0;
    }
    // A committed input goes through every failing allocation, not one.
    fuzzkit::failEveryAllocation();
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const auto files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: %s: no input files\n", argv[0], argv[i]);
            return 1;
        }
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
                return 1;
            }
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // Named first, so a run that aborts shows which input did it.
            std::fprintf(stderr, "%s\n", file.c_str());
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++runs;
        }
    }
    std::printf("%s: %zu inputs replayed\n", argv[0], runs);
    return 0;
}
