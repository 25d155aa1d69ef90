// simhost.cpp - the simulated receiver behind the TAP_ services.
#include "simhost.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <unordered_map>

#pragma weak TAP_EventHandler

namespace sim {
namespace {

// ---- heap -------------------------------------------------------------------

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

// ---- disk -------------------------------------------------------------------

// The runners always name a disk; a test that names none sees the current folder.
std::filesystem::path defaultDisk() {
    if (const char* env = std::getenv("TROVASK_DISK"); env != nullptr && *env != '\0') return env;
    return ".";
}

using FileBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct Disk {
    std::filesystem::path folder = defaultDisk();
    bool inMemory = false;
    std::unordered_map<std::string, FileBytes> files;  // the disk in memory
    int openFiles = 0;
    ReadResult readResult = kDefaultReadResult;
    PastEnd pastEnd = kDefaultPastEnd;
    std::vector<std::string> notFound;
};

Disk& disk() {
    static Disk d;
    return d;
}

// A bare name can never leave the disk folder: no separators, no "..", and a
// symbolic link inside the folder must not lead out of it either.
bool nameIsSafe(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    if (std::strstr(name, "..") != nullptr) return false;
    return true;
}

}  // namespace
}  // namespace sim

// A file of the folder (stream) or of the disk in memory (bytes).
struct TapFile {
    std::FILE* stream;
    sim::FileBytes bytes;
    std::uint64_t position;  // moves over every byte asked for, past the end too
};

namespace sim {
namespace {

TapFile* openOnDisk(const char* name) {
    if (!nameIsSafe(name)) return nullptr;
    if (disk().inMemory) {
        const auto it = disk().files.find(name);
        if (it == disk().files.end()) return nullptr;
        ++disk().openFiles;
        return new TapFile{nullptr, it->second, 0};
    }
    std::error_code ec;
    const auto folder = std::filesystem::canonical(disk().folder, ec);
    if (ec) return nullptr;
    const auto target = std::filesystem::canonical(folder / name, ec);
    if (ec || target.parent_path() != folder || !std::filesystem::is_regular_file(target, ec)) return nullptr;
    std::FILE* stream = std::fopen(target.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    ++disk().openFiles;
    return new TapFile{stream, nullptr, 0};
}

// Values a host might leave where nothing is promised: a fixed sequence of
// the standard's own generator, restarted by reset(), so runs repeat exactly.
constexpr std::uint32_t kJunkSeed = 0x6D2B79F5u;

std::mt19937& junk() {
    static std::mt19937 generator{kJunkSeed};
    return generator;
}

std::uint32_t nextJunk() { return static_cast<std::uint32_t>(junk()()); }

// The byte a read past the end leaves at that file offset: the same for the
// same offset whatever was read before, so every run and every read-result
// convention sees the same bytes.
std::uint8_t junkByte(std::uint64_t offset) {
    const std::uint64_t h = (offset + 1) * 0x9E3779B97F4A7C15u;
    return static_cast<std::uint8_t>(h >> 56);
}

TapFile* hddFopen(const char* name) {
    TapFile* file = openOnDisk(name);
    if (file == nullptr && name != nullptr) {
        std::vector<std::string>& missing = disk().notFound;
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) missing.emplace_back(name);
    }
    return file;
}

std::uint32_t hddFread(void* buf, std::uint32_t size, std::uint32_t count, TapFile* file) {
    std::uint64_t got = 0;
    std::uint64_t want = 0;
    if (file != nullptr && buf != nullptr) {
        want = std::min<std::uint64_t>(std::uint64_t{size} * count, std::numeric_limits<std::size_t>::max());
        auto* bytes = static_cast<std::uint8_t*>(buf);
        if (file->stream != nullptr) {
            got = std::fread(bytes, 1, static_cast<std::size_t>(want), file->stream);
        } else {
            // As fread: the bytes from the position on, none once it is past the end.
            const std::uint64_t length = file->bytes->size();
            got = file->position < length ? std::min(want, length - file->position) : 0;
            if (got != 0)
                std::memcpy(bytes, file->bytes->data() + static_cast<std::size_t>(file->position),
                            static_cast<std::size_t>(got));
        }
        if (disk().pastEnd == PastEnd::Junk)
            for (std::uint64_t k = got; k < want; ++k) bytes[k] = junkByte(file->position + k);
        file->position += want;
    }
    const std::uint64_t items = size == 0 ? 0 : got / size;
    switch (disk().readResult) {
        case ReadResult::Bytes:
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(got, UINT32_MAX));
        case ReadResult::Items:
            return static_cast<std::uint32_t>(items);
        case ReadResult::Zero:
            return 0;
        case ReadResult::Junk:
            break;
    }
    // Never a value that could pass for a count by luck.
    std::uint32_t v = nextJunk();
    while (v == got || v == items || v == want || v == count) v = nextJunk();
    return v;
}

void hddFclose(TapFile* file) {
    if (file == nullptr) return;
    if (file->stream != nullptr) std::fclose(file->stream);
    --disk().openFiles;
    delete file;
}

// ---- display ----------------------------------------------------------------

constexpr std::size_t kPlaneBytes = std::size_t{TAP_PLANE_ROWS} * TAP_ROW_BYTES;

// Maps bytes where every address fits in 32 bits, as the base information
// record carries 32-bit words. Never truncates: gives up with a message.
std::uint8_t* mapLow(std::size_t bytes) {
    constexpr std::uintptr_t kLimit = std::uintptr_t{0xFFFFFFFFu};
    const int prot = PROT_READ | PROT_WRITE;
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    auto fits = [&](void* p) { return p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) + bytes - 1 <= kLimit; };
    void* p = MAP_FAILED;
    if constexpr (sizeof(void*) == 4) {
        p = mmap(nullptr, bytes, prot, flags, -1, 0);
        if (p != MAP_FAILED) return static_cast<std::uint8_t*>(p);
    } else {
#ifdef MAP_32BIT
        p = mmap(nullptr, bytes, prot, flags | MAP_32BIT, -1, 0);
        if (fits(p)) return static_cast<std::uint8_t*>(p);
        if (p != MAP_FAILED) munmap(p, bytes);
#endif
        for (std::uintptr_t hint = 0x10000000u; hint < 0xF0000000u; hint += 0x01000000u) {
            p = mmap(reinterpret_cast<void*>(hint), bytes, prot, flags, -1, 0);
            if (fits(p)) return static_cast<std::uint8_t*>(p);
            if (p != MAP_FAILED) munmap(p, bytes);
        }
    }
    std::fprintf(stderr, "simhost: cannot map the display planes below 4 GiB; the 32-bit plane addresses would not hold them\n");
    std::exit(3);
}

struct Display {
    std::uint16_t* even = nullptr;
    std::uint16_t* odd = nullptr;
    Display() {
        // Each plane ends exactly at an inaccessible page, so a pixel written
        // past the last row faults instead of landing in the other plane.
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t span = (kPlaneBytes + page - 1) / page * page;
        std::uint8_t* base = mapLow(2 * (span + page));
        mprotect(base + span, page, PROT_NONE);
        mprotect(base + 2 * span + page, page, PROT_NONE);
        even = reinterpret_cast<std::uint16_t*>(base + span - kPlaneBytes);
        odd = reinterpret_cast<std::uint16_t*>(base + 2 * span + page - kPlaneBytes);
    }
};

Display& display() {
    static Display d;
    return d;
}

std::uint16_t* pixelAddress(int x, int y) {
    std::uint16_t* plane = (y % 2 == 0) ? display().even : display().odd;
    return plane + std::size_t(y / 2) * TAP_SCREEN_WIDTH + x;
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
    info->evenPlane = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(display().even));
    info->oddPlane = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(display().odd));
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

TempFolder::TempFolder(const std::string& prefix) {
    static std::uint64_t made = 0;
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    std::random_device rd;
    path_ = base / (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool TempFolder::write(const std::string& name, const std::uint8_t* data, std::size_t size) const {
    std::ofstream f(path_ / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return bool(f);
}

void diskSetFolder(const std::filesystem::path& folder) {
    disk().folder = folder;
    disk().inMemory = false;
    disk().files.clear();
}

void diskUseMemory() {
    disk().inMemory = true;
    disk().files.clear();
}

bool diskInMemory() { return disk().inMemory; }

void diskPut(const std::string& name, const std::uint8_t* data, std::size_t size) {
    disk().files[name] = std::make_shared<const std::vector<std::uint8_t>>(data, data + size);
}
const std::filesystem::path& diskFolder() { return disk().folder; }
int diskOpenFiles() { return disk().openFiles; }
const std::vector<std::string>& diskNotFound() { return disk().notFound; }

void diskSetReadResult(ReadResult result) { disk().readResult = result; }
ReadResult diskReadResult() { return disk().readResult; }
void diskSetPastEnd(PastEnd pastEnd) { disk().pastEnd = pastEnd; }

const char* readResultName(ReadResult result) {
    switch (result) {
        case ReadResult::Bytes: return "bytes";
        case ReadResult::Items: return "items";
        case ReadResult::Zero: return "zero";
        case ReadResult::Junk: return "junk";
    }
    return "?";
}

bool parseReadResult(const std::string& name, ReadResult& result) {
    for (ReadResult r : kReadResults)
        if (name == readResultName(r)) {
            result = r;
            return true;
        }
    return false;
}

std::uint16_t* planeEven() { return display().even; }
std::uint16_t* planeOdd() { return display().odd; }

// Both go through memset and memcmp where they can: every run starts and ends
// with them, and under qemu-mips (where runs are counted) a loop per pixel costs.
void displayFill(std::uint16_t value) {
    if ((value >> 8) == (value & 0xFF)) {
        std::memset(display().even, value & 0xFF, kPlaneBytes);
        std::memset(display().odd, value & 0xFF, kPlaneBytes);
        return;
    }
    std::fill_n(display().even, kPlaneBytes / 2, value);
    std::fill_n(display().odd, kPlaneBytes / 2, value);
}

std::uint16_t displayPixel(int x, int y) { return *pixelAddress(x, y); }
void displaySetPixel(int x, int y, std::uint16_t value) { *pixelAddress(x, y) = value; }

std::vector<std::uint16_t> displaySnapshot() {
    std::vector<std::uint16_t> out(std::size_t{TAP_SCREEN_WIDTH} * TAP_SCREEN_HEIGHT);
    for (int y = 0; y < TAP_SCREEN_HEIGHT; ++y) {
        std::copy_n(pixelAddress(0, y), TAP_SCREEN_WIDTH, out.begin() + std::ptrdiff_t(y) * TAP_SCREEN_WIDTH);
    }
    return out;
}

bool displayIsClear() {
    static const std::uint8_t clearRow[TAP_ROW_BYTES] = {};
    for (const std::uint16_t* plane : {display().even, display().odd}) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plane);
        for (std::size_t at = 0; at < kPlaneBytes; at += TAP_ROW_BYTES)
            if (std::memcmp(bytes + at, clearRow, TAP_ROW_BYTES) != 0) return false;
    }
    return true;
}

std::vector<std::uint8_t> displayDump() {
    const auto pixels = displaySnapshot();
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * 2);
    for (std::uint16_t p : pixels) {
        out.push_back(static_cast<std::uint8_t>(p >> 8));
        out.push_back(static_cast<std::uint8_t>(p & 0xFF));
    }
    return out;
}

std::uint64_t displayDigest() {
    std::uint64_t h = 0xCBF29CE484222325u;
    auto mix = [&h](std::uint8_t byte) { h = (h ^ byte) * 0x100000001B3u; };
    for (int y = 0; y < TAP_SCREEN_HEIGHT; ++y) {
        const std::uint16_t* row = pixelAddress(0, y);
        for (int x = 0; x < TAP_SCREEN_WIDTH; ++x) {
            mix(static_cast<std::uint8_t>(row[x] >> 8));
            mix(static_cast<std::uint8_t>(row[x] & 0xFF));
        }
    }
    return h;
}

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
    diskSetFolder(defaultDisk());
    disk().readResult = kDefaultReadResult;
    disk().pastEnd = kDefaultPastEnd;
    junk().seed(kJunkSeed);
    disk().notFound.clear();
    Host& h = host();
    h = Host{};
}

}  // namespace sim

extern "C" {
void* (*TAP_MemAlloc)(std::uint32_t) = sim::memAlloc;
void (*TAP_MemFree)(void*) = sim::memFree;
TapFile* (*TAP_Hdd_Fopen)(const char*) = sim::hddFopen;
std::uint32_t (*TAP_Hdd_Fread)(void*, std::uint32_t, std::uint32_t, TapFile*) = sim::hddFread;
void (*TAP_Hdd_Fclose)(TapFile*) = sim::hddFclose;
void (*TAP_Osd_GetBaseInfo)(TapOsdBaseInfo*) = sim::osdGetBaseInfo;
int (*TAP_SPrint)(char*, const char*, ...) = sim::sprint;
void (*TAP_SystemProc)(void) = sim::systemProc;
void (*TAP_ExitNormal)(void) = sim::exitNormal;
void (*TAP_EnterNormal)(void) = sim::enterNormal;
}
