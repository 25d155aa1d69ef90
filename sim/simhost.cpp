// simhost.cpp - the simulated receiver's events and its other services
// (TAP_Osd_GetBaseInfo, TAP_SPrint, TAP_SystemProc, the mode calls), the
// journal of calls and the reset of the whole host.
#include "simhost.h"

#include "simhostparts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>

#pragma weak TAP_EventHandler

namespace sim {
namespace {

// Values a host might leave where nothing is promised: a fixed sequence of
// the standard's own generator, restarted by reset(), so runs repeat exactly.
constexpr std::uint32_t kJunkSeed = 0x6D2B79F5u;

std::mt19937& junk() {
    static std::mt19937 generator{kJunkSeed};
    return generator;
}

// ---- events -----------------------------------------------------------------

struct ScriptedEvent {
    std::uint64_t call;
    std::uint16_t event;
    std::uint32_t param1;
};

struct Host {
    std::vector<ScriptedEvent> events;
    EventHandler handler = nullptr;
    bool handlerSet = false;
    std::vector<std::uint32_t> results;
    std::function<void(std::uint64_t)> hook;
    std::uint64_t calls = 0;
    std::vector<std::string> journal;
    std::vector<std::string> misuses;
};

Host& host() {
    static Host h;
    return h;
}

void osdGetBaseInfo(TapOsdBaseInfo* info) {
    host().journal.emplace_back("GetBaseInfo");
    // Words 2-5 are the host's own: nothing says what they hold.
    for (std::uint32_t& w : info->hostWords) w = nextJunk();
    info->evenPlane = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(planeEven()));
    info->oddPlane = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(planeOdd()));
}

// The host formats "%d" with one int and nothing else. Any other format is
// reported and leaves a single '?', so an application that counts on more
// shows a wrong number on the desk too, not only on the receiver.
int sprint(char* buf, const char* format, ...) {
    if (std::strcmp(format, "%d") == 0) {
        va_list args;
        va_start(args, format);
        std::sprintf(buf, "%d", va_arg(args, int));
        va_end(args);
    } else {
        host().misuses.push_back(std::string("TAP_SPrint with the format \"") + format +
                                 "\": the host formats only \"%d\" with one integer");
        buf[0] = '?';
        buf[1] = '\0';
    }
    // The result is not part of the service: an application must not count on it.
    return static_cast<int>(nextJunk());
}

void systemProc() {
    Host& h = host();
    const std::uint64_t call = ++h.calls;
    h.journal.emplace_back("SystemProc");
    if (h.hook) h.hook(call);
    const EventHandler handler = h.handlerSet ? h.handler : &TAP_EventHandler;
    for (const ScriptedEvent& e : h.events) {
        if (e.call != call || handler == nullptr) continue;
        h.results.push_back(handler(e.event, e.param1));
    }
}

void exitNormal() { host().journal.emplace_back("ExitNormal"); }
void enterNormal() { host().journal.emplace_back("EnterNormal"); }

}  // namespace

std::uint32_t nextJunk() { return static_cast<std::uint32_t>(junk()()); }

void eventAt(std::uint64_t call, std::uint16_t event, std::uint32_t param1) {
    host().events.push_back({call, event, param1});
}

void eventsClear() { host().events.clear(); }

void setEventHandler(EventHandler handler) {
    host().handler = handler;
    host().handlerSet = true;
}

const std::vector<std::uint32_t>& handlerResults() { return host().results; }
void onSystemProc(std::function<void(std::uint64_t)> hook) { host().hook = std::move(hook); }
std::uint64_t systemProcCalls() { return host().calls; }
const std::vector<std::string>& journal() { return host().journal; }
const std::vector<std::string>& serviceMisuses() { return host().misuses; }

void reset() {
    resetKeepingDisplay();
    displayFill(0);
}

void resetKeepingDisplay() {
    heapResetCounters();
    heapSetLimit(0);
    heapFailAt(0);
    diskRestart();
    junk().seed(kJunkSeed);
    Host& h = host();
    h = Host{};
}

}  // namespace sim

extern "C" {
void (*TAP_Osd_GetBaseInfo)(TapOsdBaseInfo*) = sim::osdGetBaseInfo;
int (*TAP_SPrint)(char*, const char*, ...) = sim::sprint;
void (*TAP_SystemProc)(void) = sim::systemProc;
void (*TAP_ExitNormal)(void) = sim::exitNormal;
void (*TAP_EnterNormal)(void) = sim::enterNormal;
}
