// simappstack.cpp - the application's own stack and the gates between it and the host's.
//
// The application and the host take turns as two contexts: a call across
// (the application calling a service, the host calling its event handler from
// TAP_SystemProc) leaves a message and switches; the side switched to runs
// the call and switches back with its return, serving any call the other side
// makes meanwhile, so calls nest as on one stack. Under AddressSanitizer each
// switch is announced to it, which keeps its own record of the stack in use.
#include "simappstack.h"

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#endif

#include <cstdarg>
#include <cstddef>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVASK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TROVASK_ASAN 1
#endif
#ifdef TROVASK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define TROVASK_NO_ASAN __attribute__((no_sanitize_address))
#else
#define TROVASK_NO_ASAN
#endif

namespace sim {

#ifdef __EMSCRIPTEN__

bool appStackOpen(std::uint32_t, std::int32_t (*)(), EventHandler, std::string& why) {
    why = "a WebAssembly build has no stack of the application's own";
    return false;
}
bool appStackIsOpen() { return false; }
Services appStackGates() {
    return {TAP_MemAlloc, TAP_MemFree, TAP_Hdd_Fopen, TAP_Hdd_Fread, TAP_Hdd_Fclose, TAP_Osd_GetBaseInfo,
            TAP_SPrint, TAP_SystemProc, TAP_ExitNormal, TAP_EnterNormal};
}
void appStackGateServices() {}
std::int32_t appStackStart() { return 0; }
std::uint32_t appStackHandler(std::uint16_t, std::uint32_t param1) { return param1; }
std::uint32_t appStackPeak() { return 0; }
std::uint32_t appStackPeakSoFar() { return 0; }
void appStackClose() {}

#else

namespace {

// A call for the other context: run(context).
struct Work {
    void (*run)(void* context);
    void* context;
};

struct Message {
    bool isReturn;
    const Work* work;
};

ucontext_t _hostContext;
ucontext_t _appContext;
Message _message;

std::uint8_t* _mapping;     // the guard page, then the stack
std::size_t _mappingBytes;
std::uint8_t* _stackLow;    // lowest byte of the stack
std::size_t _stackBytes;
std::uintptr_t _stackTop;   // the frame from which the entry is called
std::uint32_t _peak;
std::size_t _lowestAt;      // offset in the stack of the deepest byte found touched so far in the run

std::int32_t (*_entry)();
EventHandler _handler;
std::int32_t _startResult;
Services _host;             // the services the gates run
Services _saved;            // tap.h's pointers before appStackGateServices
bool _gated;

#ifdef TROVASK_ASAN
const void* _hostBottom;
std::size_t _hostSize;
#endif

// True on the application's stack. The frame's own address, no state kept
// across the switches: the gates' frames are part of the figure.
bool onAppStack() {
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto low = reinterpret_cast<std::uintptr_t>(_stackLow);
    return _mapping != nullptr && here >= low && here - low < _stackBytes;
}

// Switches from self to other; back here once the other side switches to
// self again.
void switchTo(ucontext_t* self, ucontext_t* other) {
#ifdef TROVASK_ASAN
    void* fake = nullptr;
    if (other == &_appContext) __sanitizer_start_switch_fiber(&fake, _stackLow, _stackBytes);
    else __sanitizer_start_switch_fiber(&fake, _hostBottom, _hostSize);
#endif
    swapcontext(self, other);
#ifdef TROVASK_ASAN
    __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#endif
}

// Leaves work for the other context and switches to it; serves its calls
// until it returns from this one.
void callAcross(ucontext_t* self, ucontext_t* other, const Work& work) {
    _message = {false, &work};
    for (;;) {
        switchTo(self, other);
        if (_message.isReturn) return;
        const Work* nested = _message.work;
        nested->run(nested->context);
        _message = {true, nullptr};
    }
}

// f() on the host's stack: across from the application's side, at once from the host's.
template <typename F>
void onHost(F& f) {
    if (!onAppStack()) {
        f();
        return;
    }
    const Work work{[](void* c) { (*static_cast<F*>(c))(); }, &f};
    callAcross(&_appContext, &_hostContext, work);
}

// Where the application's fresh context begins: the entry is called from
// here, so the stack's top is this frame.
void appBegins() {
#ifdef TROVASK_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &_hostBottom, &_hostSize);
#endif
    _stackTop = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    _lowestAt = _stackTop - reinterpret_cast<std::uintptr_t>(_stackLow);
    _startResult = _entry();
    _message = {true, nullptr};
#ifdef TROVASK_ASAN
    // This context is done: its fake frames go.
    __sanitizer_start_switch_fiber(nullptr, _hostBottom, _hostSize);
#endif
    // Not resumed. swapcontext, not setcontext: the host has called it
    // already, so no lazy binding of a new library function runs here, on
    // the application's stack.
    swapcontext(&_appContext, &_hostContext);
}

// The gates, one per service.
void* gateMemAlloc(std::uint32_t size) {
    void* r = nullptr;
    auto f = [&] { r = _host.memAlloc(size); };
    onHost(f);
    return r;
}
void gateMemFree(void* block) {
    auto f = [&] { _host.memFree(block); };
    onHost(f);
}
TapFile* gateHddFopen(const char* name) {
    TapFile* r = nullptr;
    auto f = [&] { r = _host.hddFopen(name); };
    onHost(f);
    return r;
}
std::uint32_t gateHddFread(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file) {
    std::uint32_t r = 0;
    auto f = [&] { r = _host.hddFread(buf, size, count, file); };
    onHost(f);
    return r;
}
void gateHddFclose(TapFile* file) {
    auto f = [&] { _host.hddFclose(file); };
    onHost(f);
}
void gateOsdGetBaseInfo(TapOsdBaseInfo* info) {
    auto f = [&] { _host.osdGetBaseInfo(info); };
    onHost(f);
}
// The host formats "%d" with one integer and nothing more, so one word is all
// it can use; it is taken from the argument words the caller always reserves.
int gateSPrint(char* buf, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int value = va_arg(args, int);
    va_end(args);
    int r = 0;
    auto f = [&] { r = _host.sprint(buf, format, value); };
    onHost(f);
    return r;
}
void gateSystemProc() {
    auto f = [] { _host.systemProc(); };
    onHost(f);
}
void gateExitNormal() {
    auto f = [] { _host.exitNormal(); };
    onHost(f);
}
void gateEnterNormal() {
    auto f = [] { _host.enterNormal(); };
    onHost(f);
}

Services tapServices() {
    return {TAP_MemAlloc, TAP_MemFree, TAP_Hdd_Fopen, TAP_Hdd_Fread, TAP_Hdd_Fclose, TAP_Osd_GetBaseInfo,
            TAP_SPrint, TAP_SystemProc, TAP_ExitNormal, TAP_EnterNormal};
}

void setTapServices(const Services& s) {
    TAP_MemAlloc = s.memAlloc;
    TAP_MemFree = s.memFree;
    TAP_Hdd_Fopen = s.hddFopen;
    TAP_Hdd_Fread = s.hddFread;
    TAP_Hdd_Fclose = s.hddFclose;
    TAP_Osd_GetBaseInfo = s.osdGetBaseInfo;
    TAP_SPrint = s.sprint;
    TAP_SystemProc = s.systemProc;
    TAP_ExitNormal = s.exitNormal;
    TAP_EnterNormal = s.enterNormal;
}

constexpr std::size_t kBlock = 256;

// True when the kBlock bytes at from all hold the pattern still. Under the
// sanitizer byte by byte and unwatched: frames of the application lie there,
// their guard zones marked, while the host looks (memcmp would be checked).
TROVASK_NO_ASAN bool untouchedBlock(const std::uint8_t* from) {
#ifdef TROVASK_ASAN
    for (std::size_t i = 0; i < kBlock; ++i)
        if (from[i] != kStackPatternByte) return false;
    return true;
#else
    static std::uint8_t untouched[kBlock];
    if (untouched[0] != kStackPatternByte) std::memset(untouched, kStackPatternByte, sizeof untouched);
    return std::memcmp(from, untouched, kBlock) == 0;
#endif
}

// The offset of the first byte at or above at that no longer holds the pattern.
TROVASK_NO_ASAN std::size_t firstTouched(std::size_t at) {
    while (at < _stackBytes && _stackLow[at] == kStackPatternByte) ++at;
    return at;
}

}  // namespace

bool appStackOpen(std::uint32_t bytes, std::int32_t (*entry)(), EventHandler handler, std::string& why) {
    if (_mapping != nullptr) {
        why = "an application is on its own stack already";
        return false;
    }
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t mapped = page + (bytes + page - 1) / page * page;
    void* got = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) {
        why = "a stack of " + std::to_string(bytes) + " bytes cannot be mapped";
        return false;
    }
    _mapping = static_cast<std::uint8_t*>(got);
    _mappingBytes = mapped;
    mprotect(_mapping, page, PROT_NONE);
    _stackLow = _mapping + page;
    _stackBytes = mapped - page;
    _peak = 0;
    _stackTop = 0;
    _entry = entry;
    _handler = handler;
    _host = tapServices();
    _gated = false;
    return true;
}

bool appStackIsOpen() { return _mapping != nullptr; }

Services appStackGates() {
    return {gateMemAlloc, gateMemFree, gateHddFopen, gateHddFread, gateHddFclose, gateOsdGetBaseInfo,
            gateSPrint, gateSystemProc, gateExitNormal, gateEnterNormal};
}

void appStackGateServices() {
    if (_mapping == nullptr || _gated) return;
    _saved = tapServices();
    setTapServices(appStackGates());
    _gated = true;
}

std::int32_t appStackStart() {
    if (_mapping == nullptr) return -1;
#ifdef TROVASK_ASAN
    ASAN_UNPOISON_MEMORY_REGION(_stackLow, _stackBytes);
#endif
    std::memset(_stackLow, kStackPatternByte, _stackBytes);
    getcontext(&_appContext);
    _appContext.uc_stack.ss_sp = _stackLow;
    _appContext.uc_stack.ss_size = _stackBytes;
    _appContext.uc_link = nullptr;
    makecontext(&_appContext, appBegins, 0);
    // The fresh context runs appBegins, not this work; it only returns.
    const Work begin{[](void*) {}, nullptr};
    callAcross(&_hostContext, &_appContext, begin);

    // Whole blocks first, then byte by byte: the run is counted under qemu-mips.
    std::size_t at = 0;
    while (at + kBlock <= _stackBytes && untouchedBlock(_stackLow + at)) at += kBlock;
    at = firstTouched(at) & ~std::size_t{3};
    const auto lowest = reinterpret_cast<std::uintptr_t>(_stackLow + at);
    _peak = lowest < _stackTop ? static_cast<std::uint32_t>(_stackTop - lowest) : 0;
    _stackTop = 0;
    return _startResult;
}

std::uint32_t appStackHandler(std::uint16_t event, std::uint32_t param1) {
    if (_mapping == nullptr || _stackTop == 0) return _handler != nullptr ? _handler(event, param1) : param1;
    std::uint32_t r = 0;
    auto f = [&] { r = _handler(event, param1); };
    if (onAppStack()) {
        f();
        return r;
    }
    const Work work{[](void* c) { (*static_cast<decltype(f)*>(c))(); }, &f};
    callAcross(&_hostContext, &_appContext, work);
    return r;
}

std::uint32_t appStackPeak() { return _peak; }

// Downward from the deepest byte found so far, block by block, until four
// blocks in a row lie untouched: a pass that goes no deeper costs a few
// comparisons, not a walk over the whole stack.
std::uint32_t appStackPeakSoFar() {
    if (_mapping == nullptr || _stackTop == 0) return 0;
    std::size_t probe = _lowestAt;
    for (int quiet = 0; quiet < 4 && probe >= kBlock;) {
        probe -= kBlock;
        if (untouchedBlock(_stackLow + probe)) {
            ++quiet;
            continue;
        }
        quiet = 0;
        const std::size_t at = firstTouched(probe);
        if (at < _lowestAt) _lowestAt = at;
    }
    return static_cast<std::uint32_t>(_stackTop - reinterpret_cast<std::uintptr_t>(_stackLow + (_lowestAt & ~std::size_t{3})));
}

void appStackClose() {
    if (_mapping == nullptr) return;
    if (_gated) setTapServices(_saved);
    _gated = false;
    munmap(_mapping, _mappingBytes);
    _mapping = nullptr;
    _stackTop = 0;
}

#endif

}  // namespace sim
