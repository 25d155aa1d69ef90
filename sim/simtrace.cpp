// simtrace.cpp - runs pass by pass, compared; a run in a copy of the process.
#include "simtrace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sim {
namespace {

// Records digests and heap figures call by call, finds the first point where two such records
// part, and carries a record between processes. atCall and atEnd fill a RunTrace from the host's
// current state, and firstDifference walks two of them in the order of the run. traceInChild
// forks, and the child sends its trace as traceBytes through a pipe to the parent, which rebuilds
// it with traceFromBytes. Those two must name the same fields in the same order, as the bytes
// carry no labels.
constexpr std::size_t kPlaneBytes = std::size_t{TAP_PLANE_ROWS} * TAP_ROW_BYTES;

std::string heapLine(const HeapStats& h) {
    return std::to_string(h.allocations) + " allocations, " + std::to_string(h.frees) + " frees, " +
           std::to_string(h.liveBlocks) + " live blocks of " + std::to_string(h.liveBytes) + " bytes, peak " +
           std::to_string(h.peakBytes);
}

bool sameHeap(const HeapStats& a, const HeapStats& b) {
    return a.allocations == b.allocations && a.frees == b.frees && a.refused == b.refused &&
           a.liveBlocks == b.liveBlocks && a.liveBytes == b.liveBytes && a.peakBytes == b.peakBytes;
}

// Lowest byte first by shifting, whatever the host's byte order: 0x0102 becomes 02 01 and six
// zeros.
void put(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Holds a reference, so the vector must outlive it. After a failed take the position stays put and
// ok stays false, so a caller may take many values and check ok once at the end.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool ok = true;
    std::uint64_t take() {
        // The position moves only when 8 bytes are left, so it never passes the size and this
        // subtraction cannot wrap.
        if (bytes.size() - at < 8) {
            ok = false;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= std::uint64_t{bytes[at++]} << (8 * i);
        return value;
    }
};

}  // namespace

// Adds one element to both vectors, which keeps them equally long; the comparing and packing loops
// index liveBytes by the length of displays.
void RunTrace::atCall() {
    displays.push_back(displayQuickDigest());
    liveBytes.push_back(heapStats().liveBytes);
}

void RunTrace::atEnd(std::int32_t mainResult) {
    ended = true;
    result = mainResult;
    heap = heapStats();
    endDisplay = displayQuickDigest();
}

// Word by word through both planes, in four lanes of the CPU's own word
// side by side: at every call of a long run this is the cost of the check.
// No lane waits for another's multiply, and a 32-bit CPU (the receiver's,
// under qemu-mips) multiplies its words in one instruction; a byte at a time
// (displayDigest) takes 8 times longer. A word that differs changes its
// lane's end state, as every step is one to one in the state.
std::uint64_t displayQuickDigest() {
    using Lane = std::uintptr_t;
    // The constants are cut to the lane's width, so 32-bit and 64-bit builds give different
    // digests; only traces from the same build can be compared.
    constexpr bool wide = sizeof(Lane) == 8;
    constexpr Lane kPrime = wide ? Lane(0x100000001B3u) : Lane(0x01000193u);
    constexpr unsigned kShift = wide ? 29 : 15;
    constexpr std::size_t kStep = 4 * sizeof(Lane);
    static_assert(kPlaneBytes % kStep == 0, "the lanes take whole steps");
    Lane lane[4] = {Lane(0x243F6A8885A308D3u), Lane(0x13198A2E03707344u), Lane(0xA4093822299F31D0u),
                    Lane(0x082EFA98EC4E6C89u)};
    for (const std::uint16_t* plane : {planeEven(), planeOdd()}) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(plane);
        for (std::size_t at = 0; at < kPlaneBytes; at += kStep) {
            for (std::size_t i = 0; i < 4; ++i) {
                Lane word;
                // Copied rather than read through a Lane pointer, since the planes are arrays of
                // 16-bit pixels.
                std::memcpy(&word, bytes + at + i * sizeof(Lane), sizeof(Lane));
                lane[i] = (lane[i] ^ word) * kPrime;
                // A multiply carries bits only upwards; this brings high bits down so that they
                // spread again in the next step.
                lane[i] ^= lane[i] >> kShift;
            }
        }
    }
    std::uint64_t h = 0x243F6A8885A308D3u;
    // The lanes are folded in one after another, so equal values in another order of lanes still
    // give another digest in general.
    for (Lane l : lane) {
        h = (h ^ std::uint64_t{l}) * 0x100000001B3u;
        h ^= h >> 29;
    }
    return h;
}

std::string firstDifference(const RunTrace& base, const RunTrace& other) {
    // Only the passes both runs have are compared first, so an early difference is named rather
    // than the different length it may have led to. With 10 and 12 calls that agree up to the
    // tenth, the answer is the number of calls.
    const std::size_t common = std::min(base.displays.size(), other.displays.size());
    for (std::size_t k = 0; k < common; ++k) {
        const std::string pass = "pass " + std::to_string(k + 1) + ": ";
        if (base.displays[k] != other.displays[k]) return pass + "the display at its end differs";
        if (base.liveBytes[k] != other.liveBytes[k])
            return pass + std::to_string(other.liveBytes[k]) + " bytes live at its end, not " +
                   std::to_string(base.liveBytes[k]);
    }
    if (base.displays.size() != other.displays.size())
        return "the run made " + std::to_string(other.displays.size()) + " calls of TAP_SystemProc, not " +
               std::to_string(base.displays.size());
    if (base.ended != other.ended) return other.ended ? "TAP_Main returned, but not in the other run" : "TAP_Main did not return";
    if (base.result != other.result)
        return "TAP_Main returned " + std::to_string(other.result) + ", not " + std::to_string(base.result);
    if (!sameHeap(base.heap, other.heap))
        return "the heap after TAP_Main: " + heapLine(other.heap) + ", not " + heapLine(base.heap);
    if (base.endDisplay != other.endDisplay) return "the display after TAP_Main differs";
    return "";
}

std::vector<std::uint8_t> traceBytes(const RunTrace& t) {
    std::vector<std::uint8_t> out;
    // Each call takes two values of 8 bytes and the rest is 12 values, 96 bytes: a trace of 3
    // calls is 144 bytes long.
    out.reserve(16 * t.displays.size() + 128);
    put(out, t.displays.size());
    for (std::size_t k = 0; k < t.displays.size(); ++k) {
        put(out, t.displays[k]);
        put(out, t.liveBytes[k]);
    }
    put(out, t.ended ? 1 : 0);
    // Goes through 32 unsigned bits: -1 travels as 4294967295 and is turned back into -1 on
    // reading.
    put(out, static_cast<std::uint32_t>(t.result));
    for (std::uint64_t v : {t.heap.allocations, t.heap.frees, t.heap.refused, t.heap.badFrees, t.heap.overruns,
                            t.heap.liveBlocks, t.heap.liveBytes, t.heap.peakBytes, t.endDisplay})
        put(out, v);
    return out;
}

bool traceFromBytes(const std::vector<std::uint8_t>& bytes, RunTrace& t) {
    Reader in{bytes};
    const std::uint64_t calls = in.take();
    // Refuses a count the bytes cannot hold before the loop would push that many elements; 144
    // bytes admit at most 9 calls. Here t is still untouched, while a failure found at the end
    // leaves it partly filled.
    if (!in.ok || calls > bytes.size() / 16) return false;
    t = RunTrace{};
    for (std::uint64_t k = 0; k < calls; ++k) {
        t.displays.push_back(in.take());
        t.liveBytes.push_back(in.take());
    }
    t.ended = in.take() != 0;
    t.result = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.take()));
    for (std::uint64_t* v : {&t.heap.allocations, &t.heap.frees, &t.heap.refused, &t.heap.badFrees, &t.heap.overruns,
                             &t.heap.liveBlocks, &t.heap.liveBytes, &t.heap.peakBytes, &t.endDisplay})
        *v = in.take();
    // Bytes left over are refused as well as missing ones.
    return in.ok && in.at == bytes.size();
}

#ifdef __EMSCRIPTEN__
bool traceInChild(const std::function<RunTrace()>&, RunTrace&, std::string& why) {
    why = "a WebAssembly build cannot run a copy of itself; use a native or MIPS build";
    return false;
}
#else
bool traceInChild(const std::function<RunTrace()>& run, RunTrace& trace, std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // Output still buffered would be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        why = std::string("no child process: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const std::vector<std::uint8_t> bytes = traceBytes(run());
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Any status but 0 makes the parent discard what it has read.
            if (n <= 0) _exit(3);
            done += static_cast<std::size_t>(n);
        }
        // Leaves without the exit handlers and static destructors that the child inherited with
        // the copy.
        _exit(0);
    }
    // While the parent held this end open, its read would never see the end of the data.
    close(fds[1]);
    std::vector<std::uint8_t> bytes;
    unsigned char chunk[65536];
    // The pipe is emptied before waitpid: a child with more to write than the pipe holds would
    // block, and the parent would wait for it forever.
    for (;;) {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        why = "the run in the child process ended on signal " + std::to_string(WTERMSIG(status));
        return false;
    }
    // The bytes are unpacked only after an exit with 0, so a child that failed leaves trace
    // unchanged.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !traceFromBytes(bytes, trace)) {
        why = "the run in the child process did not hand back its trace";
        return false;
    }
    return true;
}
#endif

}  // namespace sim
