// trovask_bench - the library's drawing, loading and menu operations beside
// the references, timed with Google Benchmark. After the usual table it
// prints, for every case measured both ways, how the library's time per pixel
// compares with each reference's.
#include "benchkit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // With repetitions the median stands for the case; else the one run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto it = run.counters.find("items_per_second");
            if (it == run.counters.end()) continue;
            const std::string& name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string key = name.substr(0, slash);
            if (rates_.find(key) == rates_.end()) order_.push_back(key);
            rates_[key][name.substr(slash + 1)] = it->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::ostream& out = GetOutputStream();
        // memcpy and memset share a column: the memory limit of the case.
        const char* refs[][2] = {{"hand", "hand"}, {"walk", "walk"}, {"memcpy", "memset"}, {"sdl2", "sdl2"}};
        out << "\nRatios: the library's time per pixel over the reference's (1.00 = as fast, above 1 = slower)\n";
        char line[160];
        std::snprintf(line, sizeof line, "%-34s %14s %8s %8s %8s %8s\n", "case", "trovask Mpx/s", "/hand", "/walk", "/mem", "/sdl2");
        out << line;
        for (const std::string& key : order_) {
            const auto& whats = rates_[key];
            const auto lib = whats.find("trovask");
            if (lib == whats.end() || lib->second <= 0) continue;
            std::string cells;
            for (const auto& ref : refs) {
                auto r = whats.find(ref[0]);
                if (r == whats.end()) r = whats.find(ref[1]);
                char cell[16];
                if (r == whats.end())
                    std::snprintf(cell, sizeof cell, " %8s", "-");
                else
                    std::snprintf(cell, sizeof cell, " %8.2f", r->second / lib->second);
                cells += cell;
            }
            std::snprintf(line, sizeof line, "%-34s %14.1f%s\n", key.c_str(), lib->second / 1e6, cells.c_str());
            out << line;
        }
    }

private:
    std::vector<std::string> order_;
    std::map<std::string, std::map<std::string, double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    benchkit::registerGrBenchmarks();
#ifndef TROVASK_HAVE_SDL2
    std::printf("SDL2 comparison skipped: built without SDL2 (libsdl2-dev not installed)\n");
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
