// trovask_bench - the library's drawing, loading and menu operations beside
// the references, timed with Google Benchmark. It prints one table of every
// case (the median when repetitions are asked for), then, for every case
// that has references, how the library's time per pixel compares with each
// reference's.
#include "benchkit.h"
#include "suite.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Registers the benchmark groups, runs them through Google Benchmark and prints the results only
// at the end. ReportRuns reduces what the library delivers to one Row per case name, held in
// rows_. Finalize then walks the registered names, so the table follows their order and a case
// without a row, such as one filtered out, is passed over. printRatios works from the same rows
// and compares items per second within a case, which is why the names to be compared must share
// everything before the last slash.
struct Row {
    double time = 0;           // real (or manual) time per iteration
    std::string unit;          // of time
    double items = 0;          // per second
    double bytes = 0;          // per second
    std::string label;
    std::string error;
};

class TableReporter : public benchmark::ConsoleReporter {
public:
    // Replaces the console output without calling the base, so no result line appears while the
    // cases run. The key is the bare function name: the full run name would carry suffixes such as
    // the manual time mark and not match the registered one.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            Row row;
            if (run.error_occurred) {
                row.error = run.error_message;
            } else {
                // With repetitions the median stands for the case.
                const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
                // Repetitions also deliver the single runs and further aggregates such as the
                // mean; they are skipped so that they cannot overwrite the median's row.
                const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
                if (!single && !median) continue;
                row.time = run.GetAdjustedRealTime();
                row.unit = benchmark::GetTimeUnitString(run.time_unit);
                if (const auto it = run.counters.find("items_per_second"); it != run.counters.end()) row.items = it->second.value;
                if (const auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) row.bytes = it->second.value;
                row.label = run.report_label;
            }
            rows_[name] = row;
        }
    }

    void Finalize() override {
        std::ostream& out = GetOutputStream();
        char line[256];
        std::snprintf(line, sizeof line, "%-46s %12s %12s %10s  %s\n", "benchmark", "time", "M items/s", "MB/s", "note");
        out << line;
        for (const std::string& name : benchkit::registeredNames()) {
            const auto it = rows_.find(name);
            if (it == rows_.end()) continue;
            const Row& r = it->second;
            if (!r.error.empty()) {
                std::snprintf(line, sizeof line, "%-46s skipped: %s\n", name.c_str(), r.error.c_str());
            } else {
                const std::string time = format(r.time) + " " + r.unit;
                std::snprintf(line, sizeof line, "%-46s %12s %12s %10.0f  %s\n", name.c_str(), time.c_str(),
                              format(r.items / 1e6).c_str(), r.bytes / 1e6, r.label.c_str());
            }
            out << line;
        }
        printRatios(out);
        ConsoleReporter::Finalize();
    }

private:
    // Keeps about three significant digits: 0.4567 gives 0.457, 4.567 gives 4.57, 45.67 gives 45.7
    // and 456.7 gives 457.
    static std::string format(double v) {
        char text[32];
        std::snprintf(text, sizeof text, v < 1 ? "%.3f" : v < 10 ? "%.2f" : v < 100 ? "%.1f" : "%.0f", v);
        return text;
    }

    // Cases are named "<group>/<case>/<what>"; the library is "trovask".
    void printRatios(std::ostream& out) {
        // The map sorts its keys, so this list keeps the cases in the sequence in which
        // registeredNames first gives them.
        std::vector<std::string> order;
        std::map<std::string, std::map<std::string, double>> rates;
        for (const std::string& name : benchkit::registeredNames()) {
            const auto it = rows_.find(name);
            const auto slash = name.rfind('/');
            if (it == rows_.end() || !it->second.error.empty() || slash == std::string::npos) continue;
            // "put_opaque/sprite_20x20/limit" splits into the case "put_opaque/sprite_20x20" and
            // the drawer "limit".
            const std::string key = name.substr(0, slash);
            if (rates.find(key) == rates.end()) order.push_back(key);
            rates[key][name.substr(slash + 1)] = it->second.items;
        }
        // memcpy and memset share a column: the memory limit of the case.
        // "put": one put of an image holding the same pixels as a string.
        const char* refs[][2] = {{"limit", "put"},     {"legacy", "legacy"},       {"hand", "hand"},
                                 {"walk", "walk"},     {"memcpy", "memset"},       {"sdl2_1555", "sdl2_1555"},
                                 {"sdl2_x8888", "sdl2_x8888"}, {"sdl2_8888", "sdl2_8888"}};
        out << "\nRatios: the library's time per pixel over the reference's (1.00 = as fast, above 1 = slower)\n";
        char line[200];
        std::snprintf(line, sizeof line, "%-34s %14s %9s %8s %8s %8s %8s %8s %8s %8s\n", "case", "trovask Mpx/s",
                      "/limit|put", "/legacy", "/hand", "/walk", "/mem", "/sdl1555", "/sdlx8888", "/sdl8888");
        out << line;
        for (const std::string& key : order) {
            const auto& whats = rates[key];
            const auto lib = whats.find("trovask");
            // No line without a library rate above 0, which is the divisor below, or without a
            // second entry to compare.
            if (lib == whats.end() || lib->second <= 0 || whats.size() < 2) continue;
            std::string cells;
            for (const auto& ref : refs) {
                auto r = whats.find(ref[0]);
                if (r == whats.end()) r = whats.find(ref[1]);
                char cell[16];
                // The first column is wider because its heading "/limit|put" has ten characters;
                // comparing addresses works since ref is a reference into refs.
                const int width = &ref == &refs[0] ? 10 : 8;
                // The rates are per second, so dividing the reference's by the library's gives the
                // ratio of times: 300 over 200 Mpx/s prints 1.50, the library being slower.
                if (r == whats.end())
                    std::snprintf(cell, sizeof cell, " %*s", width, "-");
                else
                    std::snprintf(cell, sizeof cell, " %*.2f", width, r->second / lib->second);
                cells += cell;
            }
            std::snprintf(line, sizeof line, "%-34s %14.1f%s\n", key.c_str(), lib->second / 1e6, cells.c_str());
            out << line;
        }
    }

    std::map<std::string, Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    benchkit::registerGrBenchmarks();
    benchkit::registerTextBenchmarks();
    benchkit::registerMenuBenchmarks();
    benchkit::registerAppBenchmarks();
#ifndef TROVASK_HAVE_SDL2
    std::printf("SDL2 comparison skipped: built without SDL2 (libsdl2-dev not installed)\n");
#endif
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; an argument left over is reported and ends
    // the program with 2 before a case runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
