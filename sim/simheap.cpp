// simheap.cpp - the simulated receiver's heap behind TAP_MemAlloc and
// TAP_MemFree: fresh blocks filled, guard bytes checked, limits and failures.
#include "simhost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace sim {
namespace {

#ifdef TROVASK_SIM_HEAP_PASSTHROUGH
constexpr bool kPassThrough = true;
#else
constexpr bool kPassThrough = false;
#endif
// Guard bytes after every block; a block freed with a changed guard was overrun.
constexpr std::size_t kGuardBytes = kPassThrough ? 0 : 16;
constexpr std::uint8_t kGuardFill = 0xFD;
// Blocks are handed out this far into what malloc gave, so they are aligned
// for pointers and 32-bit words and for nothing wider: 4 bytes on a 32-bit
// host, as on the receiver, 8 on a 64-bit one, where records hold 8-byte
// pointers. malloc's own wider alignment would hide code that needs more.
constexpr std::size_t kLeadBytes = kPassThrough ? 0 : sizeof(void*);
// No receiver serves a block this large: its 32-bit address space holds
// program, display and heap in far less. Refusing it keeps a 64-bit desk from
// committing gigabytes to a request the receiver could never meet.
constexpr std::uint64_t kLargestBlock = std::uint64_t{1} << 30;

struct Block {
    std::size_t size;
    std::uint8_t* base;  // what malloc gave
};

struct Heap {
    std::unordered_map<void*, Block> live;
    HeapStats stats;
    std::uint64_t limit = 0;
    std::uint64_t failAt = 0;
    std::uint64_t requests = 0;
    std::vector<std::string> reports;
};

Heap& heap() {
    static Heap h;
    return h;
}

void report(const std::string& message) {
    heap().reports.push_back(message);
    std::fprintf(stderr, "simhost: %s\n", message.c_str());
}

void* memAlloc(std::uint32_t size) {
    Heap& h = heap();
    ++h.requests;
    // Sizes are summed in 64 bits: a request near 4 GiB plus the guard bytes
    // would wrap round in a 32-bit size_t and yield a tiny block.
    const std::uint64_t whole = kLeadBytes + std::max<std::uint64_t>(size, 1) + kGuardBytes;
    if ((h.failAt != 0 && h.requests == h.failAt) || (h.limit != 0 && h.stats.liveBytes + size > h.limit) ||
        size > kLargestBlock || whole > std::numeric_limits<std::size_t>::max()) {
        ++h.stats.refused;
        return nullptr;
    }
    // malloc(0) may yield null; a zero-byte block is still a distinct block.
    auto* base = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(whole)));
    if (base == nullptr) {
        ++h.stats.refused;
        return nullptr;
    }
    std::uint8_t* block = base + kLeadBytes;
    std::memset(block, kFreshFill, size);
    std::memset(block + size, kGuardFill, kGuardBytes);
    h.live.emplace(block, Block{size, base});
    ++h.stats.allocations;
    ++h.stats.liveBlocks;
    h.stats.liveBytes += size;
    h.stats.peakBytes = std::max(h.stats.peakBytes, h.stats.liveBytes);
    return block;
}

void memFree(void* block) {
    Heap& h = heap();
    auto it = h.live.find(block);
    if (it == h.live.end()) {
        ++h.stats.badFrees;
        char text[96];
        std::snprintf(text, sizeof text, "TAP_MemFree of %p, which is not a live block", block);
        report(text);
        return;
    }
    const std::size_t size = it->second.size;
    std::uint8_t* base = it->second.base;
    const auto* guard = static_cast<const std::uint8_t*>(block) + size;
    for (std::size_t i = 0; i < kGuardBytes; ++i) {
        if (guard[i] != kGuardFill) {
            ++h.stats.overruns;
            char text[96];
            std::snprintf(text, sizeof text, "block %p of %zu bytes was written past its end", block, size);
            report(text);
            break;
        }
    }
    h.live.erase(it);
    ++h.stats.frees;
    --h.stats.liveBlocks;
    h.stats.liveBytes -= size;
    std::free(base);
}

}  // namespace

HeapStats heapStats() { return heap().stats; }

void heapResetCounters() {
    Heap& h = heap();
    const HeapStats old = h.stats;
    h.stats = HeapStats{};
    h.stats.liveBlocks = old.liveBlocks;
    h.stats.liveBytes = old.liveBytes;
    h.stats.peakBytes = old.liveBytes;
    h.requests = 0;
    h.reports.clear();
}

void heapSetLimit(std::uint64_t limit) { heap().limit = limit; }

void heapFailAt(std::uint64_t k) {
    heap().requests = 0;
    heap().failAt = k;
}

std::uint64_t heapRequests() { return heap().requests; }
const std::vector<std::string>& heapReports() { return heap().reports; }
bool heapPassThrough() { return kPassThrough; }

}  // namespace sim

extern "C" {
void* (*TAP_MemAlloc)(std::uint32_t) = sim::memAlloc;
void (*TAP_MemFree)(void*) = sim::memFree;
}
