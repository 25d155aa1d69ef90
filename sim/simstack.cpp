// simstack.cpp - the image's own stack and the gates between it and the host's.
//
// The image and the host take turns as two contexts: a call across (the image
// calling a service, the host calling the image's event handler from
// TAP_SystemProc) leaves a message and switches; the side switched to runs
// the call and switches back with its return, serving any call the other side
// makes meanwhile, so calls nest as on one stack.
#include "simstack.h"

#include "tapimage.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>

namespace sim {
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
ucontext_t _imageContext;
Message _message;

std::uint8_t* _mapping;     // the guard page, then the stack
std::size_t _mappingBytes;
std::uint32_t* _stackLow;   // lowest word of the stack
std::uintptr_t _stackTop;   // the frame from which the start routine is called
std::uint32_t _peak;
std::size_t _lowestAt;      // offset in the stack of the deepest byte found touched so far in the run

std::int32_t (*_imageStart)();
EventHandler _imageHandler;
std::uint32_t _services[TAP_START_FIRST_FREE - TAP_START_MEM_ALLOC];  // the start table's, restored at detach
std::int32_t _startResult;

// Leaves work for the other context and switches to it; serves its calls
// until it returns from this one.
void callAcross(ucontext_t* self, ucontext_t* other, const Work& work) {
    _message = {false, &work};
    for (;;) {
        swapcontext(self, other);
        if (_message.isReturn) return;
        const Work* nested = _message.work;
        nested->run(nested->context);
        _message = {true, nullptr};
    }
}

template <typename F>
void onHost(F& f) {
    const Work work{[](void* c) { (*static_cast<F*>(c))(); }, &f};
    callAcross(&_imageContext, &_hostContext, work);
}

// Where the image's fresh context begins: the start routine is called from
// here, so the stack's top is this frame.
void imageBegins() {
    _stackTop = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    _lowestAt = _stackTop - reinterpret_cast<std::uintptr_t>(_stackLow);
    _startResult = _imageStart();
    _message = {true, nullptr};
    // Not resumed. swapcontext, not setcontext: the host has called it
    // already, so no lazy binding of a new library function runs here, on
    // the image's stack.
    swapcontext(&_imageContext, &_hostContext);
}

// The gates, one per service, written into the start table.
void* gateMemAlloc(std::uint32_t size) {
    void* r = nullptr;
    auto f = [&] { r = TAP_MemAlloc(size); };
    onHost(f);
    return r;
}
void gateMemFree(void* block) {
    auto f = [&] { TAP_MemFree(block); };
    onHost(f);
}
TapFile* gateHddFopen(const char* name) {
    TapFile* r = nullptr;
    auto f = [&] { r = TAP_Hdd_Fopen(name); };
    onHost(f);
    return r;
}
std::uint32_t gateHddFread(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file) {
    std::uint32_t r = 0;
    auto f = [&] { r = TAP_Hdd_Fread(buf, size, count, file); };
    onHost(f);
    return r;
}
void gateHddFclose(TapFile* file) {
    auto f = [&] { TAP_Hdd_Fclose(file); };
    onHost(f);
}
void gateOsdGetBaseInfo(TapOsdBaseInfo* info) {
    auto f = [&] { TAP_Osd_GetBaseInfo(info); };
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
    auto f = [&] { r = TAP_SPrint(buf, format, value); };
    onHost(f);
    return r;
}
void gateSystemProc() {
    auto f = [] { TAP_SystemProc(); };
    onHost(f);
}
void gateExitNormal() {
    auto f = [] { TAP_ExitNormal(); };
    onHost(f);
}
void gateEnterNormal() {
    auto f = [] { TAP_EnterNormal(); };
    onHost(f);
}

// The image's header record, where its start table is.
std::uint8_t* recordOf(const TapImage& image) { return reinterpret_cast<std::uint8_t*>(std::uintptr_t{image.base}); }

constexpr std::size_t kBlock = 256;

// True when the kBlock bytes at from all hold the pattern still.
bool untouchedBlock(const std::uint8_t* from) {
    static std::uint8_t untouched[kBlock];
    if (untouched[0] != kStackPatternByte) std::memset(untouched, kStackPatternByte, sizeof untouched);
    return std::memcmp(from, untouched, kBlock) == 0;
}

// What runApplication calls as the entry: the start routine on the image's
// stack, filled with the pattern first.
std::int32_t startOnImageStack() {
    std::memset(_stackLow, kStackPatternByte, kImageStackBytes);
    getcontext(&_imageContext);
    _imageContext.uc_stack.ss_sp = _stackLow;
    _imageContext.uc_stack.ss_size = kImageStackBytes;
    _imageContext.uc_link = nullptr;
    makecontext(&_imageContext, imageBegins, 0);
    // The fresh context runs imageBegins, not this work; it only returns.
    const Work begin{[](void*) {}, nullptr};
    callAcross(&_hostContext, &_imageContext, begin);

    // Whole blocks first, then word by word: the run is counted under qemu-mips.
    const auto* low = reinterpret_cast<const std::uint8_t*>(_stackLow);
    std::size_t at = 0;
    while (at + kBlock <= kImageStackBytes && untouchedBlock(low + at)) at += kBlock;
    while (at < kImageStackBytes && low[at] == kStackPatternByte) ++at;
    at &= ~std::size_t{3};
    const auto lowest = reinterpret_cast<std::uintptr_t>(low + at);
    _peak = lowest < _stackTop ? static_cast<std::uint32_t>(_stackTop - lowest) : 0;
    return _startResult;
}

// What the host calls as the event handler: the image's, on the image's stack.
std::uint32_t handlerOnImageStack(std::uint16_t event, std::uint32_t param1) {
    std::uint32_t r = 0;
    auto f = [&] { r = _imageHandler(event, param1); };
    const Work work{[](void* c) { (*static_cast<decltype(f)*>(c))(); }, &f};
    callAcross(&_hostContext, &_imageContext, work);
    return r;
}

}  // namespace

bool stackAttach(TapImage& image, std::string& why) {
    if (_mapping != nullptr) {
        why = "an image is on its own stack already";
        return false;
    }
    std::uint32_t gates[TAP_START_FIRST_FREE - TAP_START_MEM_ALLOC];
    const bool fit = startWordOf(gateMemAlloc, gates[0]) && startWordOf(gateMemFree, gates[1]) && startWordOf(gateHddFopen, gates[2]) &&
                     startWordOf(gateHddFread, gates[3]) && startWordOf(gateHddFclose, gates[4]) &&
                     startWordOf(gateOsdGetBaseInfo, gates[5]) && startWordOf(gateSPrint, gates[6]) &&
                     startWordOf(gateSystemProc, gates[7]) && startWordOf(gateExitNormal, gates[8]) && startWordOf(gateEnterNormal, gates[9]);
    if (!fit) {
        why = "the gates to the services lie above 4 GiB, beyond the start table's 32-bit words";
        return false;
    }
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = page + kImageStackBytes;
    void* got = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) {
        why = "the image's stack of " + std::to_string(kImageStackBytes) + " bytes cannot be mapped";
        return false;
    }
    _mapping = static_cast<std::uint8_t*>(got);
    _mappingBytes = bytes;
    mprotect(_mapping, page, PROT_NONE);
    _stackLow = reinterpret_cast<std::uint32_t*>(_mapping + page);
    _peak = 0;
    _stackTop = 0;

    _imageStart = image.start;
    _imageHandler = image.eventHandler;
    image.start = startOnImageStack;
    image.eventHandler = handlerOnImageStack;
    for (std::uint32_t w = TAP_START_MEM_ALLOC; w < TAP_START_FIRST_FREE; ++w) {
        _services[w - TAP_START_MEM_ALLOC] = startWord(recordOf(image), w);
        setStartWord(recordOf(image), w, gates[w - TAP_START_MEM_ALLOC]);
    }
    return true;
}

std::uint32_t stackPeak() { return _peak; }

// Downward from the deepest byte found so far, block by block, until four
// blocks in a row lie untouched: a pass that goes no deeper costs a few
// comparisons, not a walk over the whole stack.
std::uint32_t stackPeakSoFar() {
    if (_mapping == nullptr || _stackTop == 0) return 0;
    const auto* low = reinterpret_cast<const std::uint8_t*>(_stackLow);
    std::size_t probe = _lowestAt;
    for (int quiet = 0; quiet < 4 && probe >= kBlock;) {
        probe -= kBlock;
        if (untouchedBlock(low + probe)) {
            ++quiet;
            continue;
        }
        quiet = 0;
        std::size_t at = probe;
        while (low[at] == kStackPatternByte) ++at;
        if (at < _lowestAt) _lowestAt = at;
    }
    return static_cast<std::uint32_t>(_stackTop - reinterpret_cast<std::uintptr_t>(low + (_lowestAt & ~std::size_t{3})));
}

void stackDetach(TapImage& image) {
    if (_mapping == nullptr) return;
    for (std::uint32_t w = TAP_START_MEM_ALLOC; w < TAP_START_FIRST_FREE; ++w)
        setStartWord(recordOf(image), w, _services[w - TAP_START_MEM_ALLOC]);
    image.start = _imageStart;
    image.eventHandler = _imageHandler;
    munmap(_mapping, _mappingBytes);
    _mapping = nullptr;
}

}  // namespace sim
