// simappstack.h - an application on a stack of its own, and the deepest use
// of it: the stack is filled with a pattern before each run, the entry and
// the event handler run on it, and the services of tap.h that they call run
// on the caller's stack, entered through gates. So the figure is the
// application's own code (application, library, port) plus, at each call of
// a service, the gate's frame, not what the desk's implementation of the
// service needs; and a frame that unwinds before the next TAP_SystemProc
// still shows. The image's stack (simstack.h) and the desk's soak (simbusy.h)
// are made with it. WebAssembly has no second stack to switch to: there
// appStackOpen says so.
//
//   std::string why;
//   if (sim::appStackOpen(sim::kDeskStackBytes, TAP_Main, TAP_EventHandler, why)) {  // else why says why
//       sim::appStackGateServices();               // tap.h's services now run on the caller's stack
//       sim::setEventHandler(sim::appStackHandler);
//       sim::eventAt(5, TAP_EVENT_KEY, RKEY_EXIT);
//       const std::int32_t result = sim::appStackStart();  // TAP_Main, on the stack of its own
//       const std::uint32_t deepest = sim::appStackPeak();  // bytes, below sim::kDeskStackBytes
//       sim::appStackClose();                      // the services as they were
//       (void)result, (void)deepest;
//   }
#ifndef TROVASK_SIM_SIMAPPSTACK_H
#define TROVASK_SIM_SIMAPPSTACK_H

#include "simhost.h"

#include <cstdint>
#include <string>

namespace sim {

// The desk's stack for an application: a build for the desk's CPU has frames
// larger than the receiver's, and the sanitizers' larger still.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVASK_SIM_ASAN_FRAMES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TROVASK_SIM_ASAN_FRAMES)
constexpr std::uint32_t kDeskStackBytes = 8u << 20;
#else
constexpr std::uint32_t kDeskStackBytes = 1u << 20;
#endif
// What fills every byte of the stack before a run; the peak ends at the lowest
// word holding anything else.
constexpr std::uint8_t kStackPatternByte = 0xA5;

// The services of tap.h, as its pointers hold them.
struct Services {
    void* (*memAlloc)(std::uint32_t);
    void (*memFree)(void*);
    TapFile* (*hddFopen)(const char*);
    std::uint32_t (*hddFread)(void*, std::uint32_t, std::uint32_t, TapFile*);
    void (*hddFclose)(TapFile*);
    void (*osdGetBaseInfo)(TapOsdBaseInfo*);
    int (*sprint)(char*, const char*, ...);
    void (*systemProc)();
    void (*exitNormal)();
    void (*enterNormal)();
};

// Maps a stack of bytes (below it an unmapped page stops an overflow) for
// entry and handler, whose calls of the services the gates pass to tap.h's
// pointers as they are now. One at a time; false with a one-line reason in
// why when one is open already or the stack cannot be mapped (or the build has none).
bool appStackOpen(std::uint32_t bytes, std::int32_t (*entry)(), EventHandler handler, std::string& why);
// True between appStackOpen and appStackClose.
bool appStackIsOpen();
// The gates, each running its service on the caller's stack when called from
// the application's, directly otherwise (an open stack's; the host's own otherwise).
Services appStackGates();
// Puts the gates into tap.h's pointers, as the desk's application calls them
// (an image has them in its start table instead); appStackClose restores them.
void appStackGateServices();
// Runs entry on the stack, filled with the pattern first; yields its result.
std::int32_t appStackStart();
// Runs handler on the stack (the host calls it from TAP_SystemProc); yields its result.
std::uint32_t appStackHandler(std::uint16_t event, std::uint32_t param1);
// Bytes of the stack used at the deepest during the last run: from its top
// down to the lowest word no longer holding kStackPatternByte.
std::uint32_t appStackPeak();
// The deepest use so far of the run going on, as a call of a service sees it
// (0 outside a run): for watching a long run pass by pass. It looks below the
// deepest word found so far until 1 KiB lies untouched, so a frame that
// leaves more than that of itself unwritten may show only in appStackPeak.
std::uint32_t appStackPeakSoFar();
// Unmaps the stack and puts back tap.h's pointers if the gates were put there.
void appStackClose();

}  // namespace sim

#endif
