// simnoise.h - a host as busy as a receiver: events other than keys during
// random calls of TAP_SystemProc, several in one call, before the call's
// scripted events and right after a key, with every result the handler gives
// checked (a key event must come back 0, any other event with its param1).
// The same seed gives the same events for the same run, on every host.
//
//   sim::Noise noise(7);                                   // seed 7
//   sim::setEventHandler(noise.attach(TAP_EventHandler));  // results checked from now on
//   sim::onSystemProc([&](std::uint64_t call) { noise.atCall(call); });
//   sim::eventAt(40, TAP_EVENT_KEY, RKEY_EXIT);
//   TAP_Main();
//   sim::onSystemProc(nullptr);
//   noise.detach();
//   const bool right = noise.wrongResults() == 0;          // else noise.reports() names each
//   std::puts(noise.summary().c_str());                    // "noise: seed 7, 11 events other than keys, ..."
#ifndef TROVASK_SIM_SIMNOISE_H
#define TROVASK_SIM_SIMNOISE_H

#include "simhost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Noise {
public:
    // Wrong results beyond this many are counted, not described.
    static constexpr std::size_t kMaxReports = 8;

    explicit Noise(std::uint64_t seed);
    ~Noise();
    Noise(const Noise&) = delete;
    Noise& operator=(const Noise&) = delete;

    // Puts the noise between the host and handler, and yields the handler to
    // give the host (sim::setEventHandler): it passes every event on to
    // handler, checks the result, and after some keys delivers noise of its
    // own. One Noise is attached at a time; attaching another detaches it.
    EventHandler attach(EventHandler handler);
    // Back to nothing attached (also when the Noise goes).
    void detach();
    // As call begins (from the hook of sim::onSystemProc, or a hook it calls):
    // delivers the noise that comes before the call's scripted events.
    void atCall(std::uint64_t call);
    // Delivers one event through the noise, result checked, as a scripted one would be.
    std::uint32_t deliver(std::uint16_t event, std::uint32_t param1);

    std::uint64_t seed() const { return seed_; }
    // Events of the noise's own delivered so far.
    std::uint64_t events() const { return events_; }
    // Results (of any event) that broke the handler's contract.
    std::uint64_t wrongResults() const { return wrong_; }
    // The first kMaxReports of them: "call 17: event 0x2A51 with param1 0x1F came back 0x0, not 0x1F".
    const std::vector<std::string>& reports() const { return reports_; }
    // "noise: seed 7, 11 events other than keys, every result right" (or how many were wrong).
    std::string summary() const;

private:
    std::uint64_t next();
    void burst(std::uint64_t oneIn, std::uint64_t most);
    std::uint32_t pass(std::uint16_t event, std::uint32_t param1);

    std::uint64_t seed_;
    std::uint64_t state_;
    std::uint64_t events_ = 0;
    std::uint64_t wrong_ = 0;
    std::vector<std::string> reports_;
    EventHandler inner_ = nullptr;
};

}  // namespace sim

#endif
