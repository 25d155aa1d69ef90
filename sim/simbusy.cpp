// simbusy.cpp - noise, soak, flicker check and trace of a run, and the noise check.
#include "simbusy.h"

#include "simappstack.h"
#include "simpng.h"

#include <string>

namespace sim {
namespace {

// Adds noise, a soak and a trace to one application run: the constructor sets up what the options
// ask for, atCall drives it at each call, and finish turns the results into report lines and
// errors. The noise check makes two runs, a quiet one in a child process and a noisy one here, and
// compares their traces.
std::uintptr_t frameAddress() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

BusyRun::BusyRun(const RunOptions& opts, EventHandler inner)
    : opts_(opts), host_(inner), stackBase_(frameAddress()) {
    if (opts.noise) {
        noise_ = std::make_unique<Noise>(opts.noiseSeed);
        host_ = noise_->attach(inner);
    }
    if (opts.soak != 0) soak_ = std::make_unique<Soak>(opts.soak);
    // Made once the host has its display for the run: the first pass starts there.
    if (opts.flicker) {
        flicker_ = std::make_unique<Flicker>();
        flicker_->keepWorst(!opts.flickerPng.empty());
        flicker_->attach();
    }
}

void BusyRun::atCall(std::uint64_t call) {
    if (flicker_) flicker_->endOfPass();
    if (opts_.trace) trace_.atCall();
    if (soak_) {
        // The application's own stack, the deepest so far (runApplication
        // opens it for a soak); without one, the runner's stack grows downward
        // from where the run began, measured as the pass calls TAP_SystemProc.
        const std::uintptr_t here = frameAddress();
        const std::uint64_t depth = opts_.stackDepth   ? opts_.stackDepth()
                                    : appStackIsOpen() ? appStackPeakSoFar()
                                                       : (here < stackBase_ ? stackBase_ - here : 0);
        soak_->endOfPass(call, heapStats().liveBytes, depth);
    }
    if (noise_) noise_->atCall(call);
    // A soak's keys (or a repeat's) go round until its last call, which has the final key.
    const std::uint64_t rounds = opts_.soak != 0 ? opts_.soak : opts_.repeat;
    if (rounds != 0 && !opts_.keys.empty() && call < rounds && (call - 1) % opts_.keyEvery == 0 && host_ != nullptr) {
        const auto& press = opts_.keys[static_cast<std::size_t>(((call - 1) / opts_.keyEvery) % opts_.keys.size())];
        for (std::uint32_t key : press) host_(TAP_EVENT_KEY, key);
    }
}

void BusyRun::finish(std::int32_t result, RunReport& report) {
    if (flicker_) finishFlicker(report);
    if (noise_) {
        noise_->detach();
        report.noise = noise_->summary();
        for (const std::string& r : noise_->reports()) report.errors.push_back("noise: " + r);
        if (noise_->wrongResults() > noise_->reports().size())
            report.errors.push_back("noise: " + std::to_string(noise_->wrongResults() - noise_->reports().size()) +
                                    " more wrong results");
    }
    if (soak_) {
        report.soak = soak_->summary();
        for (const std::string& f : soak_->failures()) report.errors.push_back(f);
    }
    if (opts_.trace) {
        trace_.atEnd(result);
        report.trace = std::move(trace_);
    }
}

// The last stretch judged, the summary, the passes over the limit, the
// stores the check could not see, the picture of the worst pass.
void BusyRun::finishFlicker(RunReport& report) {
    Flicker& f = *flicker_;
    f.endOfRun();
    f.detach();
    const FlickerFigures& figures = f.figures();
    report.flickerFigures = figures;
    report.flicker = f.summary();
    for (const std::string& r : f.unseenReports()) report.errors.push_back(r);
    if (figures.most > opts_.flickerMost)
        report.errors.push_back("flicker: " + f.passName(figures.mostPass) + " flickers in " + std::to_string(figures.most) +
                                " pixels, more than the " + std::to_string(opts_.flickerMost) + " of --flicker-most");
    if (opts_.flickerPng.empty()) return;
    if (figures.most == 0) {
        report.flicker += "\nflicker: no pass flickers, so " + opts_.flickerPng.string() + " was not written";
        return;
    }
    std::string why;
    // Pass k ends as call k begins (the end as the call that would come next),
    // and is seen over that call's television.
    const Video* video = opts_.video.get();
    const Picture* under = video != nullptr ? &videoFrame(*video, figures.mostPass) : nullptr;
    if (!pngWrite(opts_.flickerPng, f.worstPicture(under), why)) report.errors.push_back(why);
}

RunReport runNoiseChecked(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler) {
    RunOptions quiet = opts;
    quiet.noiseCheck = false;
    quiet.noise = false;
    quiet.trace = true;
    quiet.captures.clear();
    quiet.sheets.clear();
    quiet.digests.clear();
    quiet.record.clear();
    quiet.flicker = false;
    quiet.flickerPng.clear();
    quiet.flickerMost = ~std::uint64_t{0};
    RunTrace without;
    std::string why;
    const bool ran = traceInChild([&] { return runApplication(quiet, entry, handler).trace; }, without, why);

    RunOptions noisy = opts;
    noisy.noiseCheck = false;
    noisy.noise = true;
    noisy.trace = true;
    RunReport report = runApplication(noisy, entry, handler);
    if (!ran) {
        report.errors.push_back("noise check: the run without noise: " + why);
        return report;
    }
    const std::string difference = firstDifference(without, report.trace);
    if (difference.empty())
        report.noiseCheck = "noise check: the same display and live heap at the end of all " +
                            std::to_string(without.displays.size()) + " passes as without noise, the same heap and result";
    else
        report.errors.push_back("noise check: " + difference + ", with the noise of seed " +
                                std::to_string(opts.noiseSeed) + " against the same run without it");
    return report;
}

}  // namespace sim
