// bench_app.cpp - loading a full-screen picture from the simulated disk, and
// whole frame passes of the test application.
#include "benchkit.h"

#include "grprim.h"
#include "loadimage.h"
#include "quilmaro.h"
#include "simhost.h"
#include "suite.h"

#include <benchmark/benchmark.h>


#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A disk folder holding one 720 x 576 picture, for the life of the object.
class PictureDisk {
public:
    PictureDisk() {
        std::vector<std::uint8_t> bytes{720 >> 8, 720 & 0xFF, 576 >> 8, 576 & 0xFF};
        std::uint32_t seed = 99;
        for (int k = 0; k < 720 * 576 * 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            bytes.push_back(static_cast<std::uint8_t>(seed >> 24));
        }
        folder_.write(kName, bytes);
        fileBytes_ = std::int64_t(bytes.size());
    }
    const std::filesystem::path& folder() const { return folder_.path(); }
    std::int64_t fileBytes() const { return fileBytes_; }
    static constexpr const char* kName = "full.img";

private:
    sim::TempFolder folder_{"trovask-bench"};
    std::int64_t fileBytes_ = 0;
};

void benchLoadImage(benchmark::State& state, std::uint8_t transparency) {
    const PictureDisk disk;
    const std::filesystem::path before = sim::diskFolder();
    sim::diskSetFolder(disk.folder());
    for (auto _ : state) {
        Image* image = LoadImage(PictureDisk::kName, transparency);
        if (image == nullptr) {
            state.SkipWithError("LoadImage found no picture");
            break;
        }
        grDeleteImage(image);
    }
    sim::diskSetFolder(before);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * 720 * 576);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * disk.fileBytes());
}

// TAP_Main as the host runs it, the key arriving during call frames + 1 of
// TAP_SystemProc. Only the passes between the end of the first and the end
// of the last are timed: loading, preparing and shutting down stay out.
void benchFrames(benchmark::State& state) {
    const std::uint64_t frames = 500;
    using Clock = std::chrono::steady_clock;
    Clock::time_point first, last;
    bool complete = true;
    for (auto _ : state) {
        sim::reset();
        _exitFlag = 0;
        sim::eventAt(frames + 1, TAP_EVENT_KEY, 1);
        sim::onSystemProc([&](std::uint64_t call) {
            if (call == 1) first = Clock::now();
            if (call == frames + 1) last = Clock::now();
        });
        TAP_Main();
        if (sim::systemProcCalls() != frames + 1) complete = false;
        state.SetIterationTime(std::chrono::duration<double>(last - first).count());
    }
    sim::reset();
    if (!complete) state.SkipWithError("the frame loop did not run its passes");
    state.SetItemsProcessed(std::int64_t(state.iterations() * frames));
    const std::filesystem::path disk = sim::diskFolder();
    std::string files;
    for (const char* name : {"font.fnt", "rockhouse.img", "conan.img"})
        if (!std::filesystem::exists(disk / name)) files += std::string(files.empty() ? "without " : ", ") + name;
    state.SetLabel(files.empty() ? "items = frames, default disk" : "items = frames, " + files);
}

}  // namespace

namespace benchkit {

void registerAppBenchmarks() {
    add("load/image_720x576/trovask", benchLoadImage, std::uint8_t{0});
    add("load/image_720x576_transparency/trovask", benchLoadImage, std::uint8_t{1});
    add("app/frame_pass/trovask", benchFrames)->UseManualTime();
}

}  // namespace benchkit
