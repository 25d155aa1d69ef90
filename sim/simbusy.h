// simbusy.h - what a run of sim::runApplication does beside its script, as
// the options ask: the noise (--noise), the soak (--soak: the keys going
// round, the heap and the stack watched), the flicker check (--flicker), the
// trace of every pass, and the noise check (--noise-check: the same run
// without noise as well, in a copy of the process, compared pass by pass).
//
//   sim::RunOptions opts;
//   opts.disk = disk;                       // the application's disk folder
//   opts.soak = 200;                        // a soak of 200 passes
//   opts.noise = true;
//   opts.noiseSeed = 5;                     // with noise of seed 5 beside it
//   std::string error;
//   sim::scriptKeys(opts, error);           // the exit key during call 200
//   const sim::RunReport r = sim::runApplication(opts, TAP_Main, TAP_EventHandler);
//   // r.noise and r.soak: the summary lines; r.errors: wrong results, growth
#ifndef TROVASK_SIM_SIMBUSY_H
#define TROVASK_SIM_SIMBUSY_H

#include "simflicker.h"
#include "simnoise.h"
#include "simrun.h"
#include "simsoak.h"
#include "simtrace.h"

#include <cstdint>
#include <memory>

namespace sim {

// The part of one run beside its script; runApplication makes one per run.
class BusyRun {
public:
    // For a run of opts whose events go to inner (the application's, or
    // the recorder in front of it). Made in the frame that calls TAP_Main: the
    // runner's own stack is measured from there.
    BusyRun(const RunOptions& opts, EventHandler inner);
    BusyRun(const BusyRun&) = delete;
    BusyRun& operator=(const BusyRun&) = delete;
    // The handler to give the host: the noise's in front of inner, or inner.
    EventHandler handler() const { return host_; }
    // As call begins, after the run's captures: the pass judged for
    // flicker, the trace, the soak's watch, the noise before the call's
    // events, the soak's keys of this call.
    void atCall(std::uint64_t call);
    // Right after TAP_Main returned with result: the flicker check's last
    // stretch, the summaries, the errors, the trace, the flicker picture.
    void finish(std::int32_t result, RunReport& report);

private:
    void finishFlicker(RunReport& report);

    const RunOptions& opts_;
    std::unique_ptr<Noise> noise_;
    std::unique_ptr<Soak> soak_;
    std::unique_ptr<Flicker> flicker_;
    EventHandler host_;
    RunTrace trace_;
    std::uintptr_t stackBase_;
};

// runApplication with opts.noiseCheck: the run without noise in a copy of the
// process (so it starts from the application's state of now), without
// captures or recordings of its own; then the run with the noise of
// opts.noiseSeed here, as opts asks, with the first difference between the
// two among its errors.
RunReport runNoiseChecked(const RunOptions& opts, std::int32_t (*entry)(), EventHandler handler);

}  // namespace sim

#endif
