// simhost.h - the simulated receiver: heap, disk, display memory and events
// behind the TAP_ services, with a small API to configure and inspect them.
//
// Everything works without a set-up call: the heap is unlimited, the disk is
// $TROVASK_DISK or the current folder, the display planes are filled
// with 0 and no events are scripted. sim::reset() returns to those defaults.
// Where the host interface promises nothing (a read's result, bytes past a
// file's end, unused results and words, a fresh block's bytes, alignment
// beyond 32-bit words) nothing reliable is on offer either.
//
//   sim::TempFolder disk;               // a folder of its own, removed with its files
//   disk.write("font.fnt", fontFile);
//   sim::diskSetFolder(disk.path());
//   sim::diskSetReadResult(sim::ReadResult::Items);  // TAP_Hdd_Fread yields what fread would
//   sim::heapFailAt(3);                 // the 3rd allocation from now yields null
//   sim::eventAt(1, TAP_EVENT_KEY, 42); // key 42 during the first TAP_SystemProc
//   const std::int32_t result = TAP_Main();
//   const std::uint64_t live = sim::heapStats().liveBlocks;  // 0 when everything was released
#ifndef TROVASK_SIM_SIMHOST_H
#define TROVASK_SIM_SIMHOST_H

#include "tap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// ---- heap -------------------------------------------------------------------

struct HeapStats {
    std::uint64_t allocations = 0;  // blocks handed out
    std::uint64_t frees = 0;        // blocks returned
    std::uint64_t refused = 0;      // requests answered with null (limit, failure switch, too large)
    std::uint64_t badFrees = 0;     // frees of a pointer that is not a live block
    std::uint64_t overruns = 0;     // blocks found written past their end when freed
    std::uint64_t liveBlocks = 0;
    std::uint64_t liveBytes = 0;
    std::uint64_t peakBytes = 0;
};

// Byte pattern of every fresh block, so code that relies on zeroed memory fails.
// Blocks are aligned for pointers and 32-bit words and nothing wider (4 bytes
// on a 32-bit host, as on the receiver); a block above 1 GiB, which no
// receiver could hold, is refused.
constexpr std::uint8_t kFreshFill = 0xA5;

HeapStats heapStats();
// Forgets the counters (live blocks stay live and keep being counted).
void heapResetCounters();
// Refuses any request that would take the live bytes above limit; 0 = no limit.
void heapSetLimit(std::uint64_t limit);
// Makes the k-th request from now (1 = the next) yield null; 0 = never.
void heapFailAt(std::uint64_t k);
// Number of TAP_MemAlloc requests since the last heapResetCounters / heapFailAt.
std::uint64_t heapRequests();
// Messages about bad frees and overruns, oldest first.
const std::vector<std::string>& heapReports();
// True when blocks come straight from malloc (sanitizer builds), without
// guard bytes of the simulator's own.
bool heapPassThrough();

// ---- disk -------------------------------------------------------------------

// Reads the disk from this folder (the default disk) from now on.
void diskSetFolder(const std::filesystem::path& folder);
const std::filesystem::path& diskFolder();
// Holds the disk in memory from now on, empty at first: only files given to
// diskPut are there, read as the folder's files are (same names refused, same
// conventions), and nothing touches the file system. diskSetFolder and reset
// return to a folder.
//
//   sim::diskUseMemory();
//   sim::diskPut("pic.img", bytes.data(), bytes.size());
//   Image* image = LoadImage("pic.img", 0);
void diskUseMemory();
bool diskInMemory();
// Puts a copy of the bytes on the disk in memory as the file name, in place of
// one of that name (a file open already goes on reading what it opened).
void diskPut(const std::string& name, const std::uint8_t* data, std::size_t size);
// Files opened and not yet closed.
int diskOpenFiles();
// The names TAP_Hdd_Fopen could not open since the last reset, each once, in
// the order they were first asked for.
const std::vector<std::string>& diskNotFound();

// What TAP_Hdd_Fread yields. The host interface promises nothing about it, so
// an application never looks at it; each convention is one a host might have:
// the bytes delivered, the whole items delivered (as the standard fread), 0,
// or a meaningless value. The default is the meaningless one.
enum class ReadResult { Bytes, Items, Zero, Junk };
constexpr ReadResult kReadResults[] = {ReadResult::Bytes, ReadResult::Items, ReadResult::Zero, ReadResult::Junk};
constexpr ReadResult kDefaultReadResult = ReadResult::Junk;
void diskSetReadResult(ReadResult result);
ReadResult diskReadResult();
// "bytes", "items", "zero", "junk"; parseReadResult takes the same names.
const char* readResultName(ReadResult result);
bool parseReadResult(const std::string& name, ReadResult& result);

// What a read leaves in the part of its buffer that lies past the file's end.
// Nothing promises either: by default bytes that depend only on their offset
// in the file; Untouched leaves the buffer as it was, as the standard fread.
enum class PastEnd { Junk, Untouched };
constexpr PastEnd kDefaultPastEnd = PastEnd::Junk;
void diskSetPastEnd(PastEnd pastEnd);

// A folder of its own for a disk's contents, made under the system's
// temporary folder (in memory, /dev/shm, where there is one) and removed with
// everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "trovask");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes the bytes as the file name inside the folder; false when that fails.
    bool write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    bool write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        return write(name, bytes.data(), bytes.size());
    }

private:
    std::filesystem::path path_;
};

// ---- display ----------------------------------------------------------------

// The planes, each TAP_PLANE_ROWS rows of TAP_ROW_BYTES bytes, at addresses below 4 GiB.
std::uint16_t* planeEven();
std::uint16_t* planeOdd();
// Sets every display pixel to value.
void displayFill(std::uint16_t value);
// The pixel at (x, y) in display order (row y lies in plane y % 2).
std::uint16_t displayPixel(int x, int y);
void displaySetPixel(int x, int y, std::uint16_t value);
// The whole display in display order, TAP_SCREEN_WIDTH * TAP_SCREEN_HEIGHT pixels.
std::vector<std::uint16_t> displaySnapshot();
// True when every pixel is 0.
bool displayIsClear();
// The display as 720 x 576 x 2 bytes, row 0 first, each pixel high byte first.
std::vector<std::uint8_t> displayDump();
// 64-bit FNV-1a digest of displayDump(), the same on every host for the same picture.
std::uint64_t displayDigest();

// ---- events and the host's own calls ----------------------------------------

// Delivers (event, param1) to the event handler during the call-th call of
// TAP_SystemProc (1 = the first). Several events for one call arrive in the
// order they were scripted.
void eventAt(std::uint64_t call, std::uint16_t event, std::uint32_t param1);
void eventsClear();
// The handler events go to; by default the program's TAP_EventHandler.
using EventHandler = std::uint32_t (*)(std::uint16_t, std::uint32_t);
void setEventHandler(EventHandler handler);
// Results the handler gave, one per delivered event, in order.
const std::vector<std::uint32_t>& handlerResults();
// Called at the start of every TAP_SystemProc, before its events, with the
// number of that call.
void onSystemProc(std::function<void(std::uint64_t call)> hook);
std::uint64_t systemProcCalls();

// Every host call that marks a stage: "ExitNormal", "EnterNormal",
// "GetBaseInfo" and "SystemProc", in order.
const std::vector<std::string>& journal();
// Calls of a service beyond what it promises (TAP_SPrint with a format other
// than "%d"), one message each, oldest first.
const std::vector<std::string>& serviceMisuses();

// Back to program-start defaults: counters, limits, disk and its read
// conventions, events, journal, display 0.
// Live heap blocks are left alone (they stay counted).
void reset();
// reset() but for the display, which keeps its pixels: for runs that never
// look at it or set it up themselves, where clearing 800 KB would cost more
// than the run.
void resetKeepingDisplay();

}  // namespace sim

#endif
