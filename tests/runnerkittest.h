// runnerkittest.h - what the tests of the runner kit share: the events a
// parse scripted, parsing as a runner does, a small probe application that
// logs what it is delivered, and the fixture that clears its log.
#ifndef TROVASK_TESTS_RUNNERKITTEST_H
#define TROVASK_TESTS_RUNNERKITTEST_H

#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace runnerkittest {

namespace fs = std::filesystem;
using Event = std::tuple<std::uint64_t, std::uint16_t, std::uint32_t>;

inline std::vector<Event> eventsOf(const sim::RunOptions& opts) {
    std::vector<Event> out;
    for (const sim::ScriptEvent& e : opts.events) out.emplace_back(e.call, e.event, e.param1);
    return out;
}

inline std::string slurp(const fs::path& file) {
    std::ifstream f(file);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Parses the options as a runner does, scriptKeys included; the error of the
// first refused option in error.
inline bool parse(const std::vector<std::string>& options, sim::RunOptions& opts, std::string& error) {
    std::vector<std::string> args = {"runner"};
    args.insert(args.end(), options.begin(), options.end());
    for (std::size_t i = 1; i < args.size(); ++i)
        if (sim::parseRunOption(args, i, opts, error) != sim::ParseStatus::Ok) return false;
    return sim::scriptKeys(opts, error);
}

// A small application: it asks the disk for the names in _wanted, then runs
// until the exit key; each event delivered is logged and marks one pixel of
// the top row with its parameter, so the display's digests follow the events.
inline std::vector<std::string> _wanted;
inline std::vector<Event> _delivered;

inline std::int32_t probeMain() {
    for (const std::string& name : _wanted)
        if (TapFile* f = TAP_Hdd_Fopen(name.c_str())) TAP_Hdd_Fclose(f);
    bool done = false;
    while (!done) {
        const std::size_t before = _delivered.size();
        TAP_SystemProc();
        for (std::size_t k = before; k < _delivered.size(); ++k)
            done = done || (std::get<1>(_delivered[k]) == TAP_EVENT_KEY && std::get<2>(_delivered[k]) == RKEY_EXIT);
    }
    sim::displayFill(0);
    return 0;
}

inline std::uint32_t probeHandler(std::uint16_t event, std::uint32_t param1) {
    sim::displaySetPixel(int(_delivered.size() % 720), 0, static_cast<std::uint16_t>(0x8000 | (param1 & 0x7FFF)));
    _delivered.emplace_back(sim::systemProcCalls(), event, param1);
    return 0;
}

class RunnerKitTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        _wanted.clear();
        _delivered.clear();
    }
    sim::TempFolder dir;
};

}  // namespace runnerkittest

#endif
