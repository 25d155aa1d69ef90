// simsoak.h - a long run's watch on the heap and the stack: the live heap at
// the end of every pass and the deepest stack so far. After a warm-up (the
// first tenth of the passes), the passes up to half way of the rest set the
// levels; a later pass that ends above them shows a heap or a stack that
// keeps growing (a block leaked per pass, or per key), and the report names
// that pass, how far it went above, and the growth over the whole watch.
//
//   sim::Soak soak(1000);                      // a run of 1000 passes
//   sim::onSystemProc([&](std::uint64_t call) { soak.endOfPass(call, sim::heapStats().liveBytes, 0); });
//   sim::eventAt(1000, TAP_EVENT_KEY, RKEY_EXIT);
//   TAP_Main();
//   sim::onSystemProc(nullptr);
//   const std::vector<std::string> failures = soak.failures();  // empty when both held steady
//   std::puts(soak.summary().c_str());         // "soak: 1000 passes, the live heap 2048 bytes ..."
#ifndef TROVASK_SIM_SIMSOAK_H
#define TROVASK_SIM_SIMSOAK_H

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Soak {
public:
    // The fewest passes whose halves after the warm-up can tell growth from a level.
    static constexpr std::uint64_t kFewestPasses = 20;

    // A watch over passes passes (kFewestPasses or more).
    explicit Soak(std::uint64_t passes);
    // At the end of pass (from 1, in order): the live heap's bytes and the
    // stack's depth in bytes (the deepest so far, or the depth of now).
    void endOfPass(std::uint64_t pass, std::uint64_t liveBytes, std::uint64_t stackBytes);
    // One line for each of the heap and the stack that kept growing, and one
    // when the run ended before its passes: "soak: the live heap keeps
    // growing: pass 601 ends with 9632 bytes live, 16 above the most of passes
    // 101-600; 6400 bytes more from pass 101 to 1000 (7.1 a pass)".
    std::vector<std::string> failures() const;
    // "soak: 1000 passes, the live heap 2048 to 2048 bytes and the stack up to
    // 1200 bytes at the ends of passes 101-1000"
    std::string summary() const;

    std::uint64_t warmUp() const { return warmUp_; }
    std::uint64_t passes() const { return passes_; }

private:
    // One quantity watched: its level over the first half after the warm-up,
    // the first pass of the second half that went above it, its ends.
    struct Watch {
        std::uint64_t first = 0, last = 0, least = ~std::uint64_t{0}, most = 0;  // over the whole watch
        std::uint64_t level = 0;                                                 // the most of the first half
        std::uint64_t overPass = 0, overValue = 0;                               // 0: never above
        void take(std::uint64_t pass, std::uint64_t value, std::uint64_t start, std::uint64_t half);
        std::string failure(const char* what, const char* unit, std::uint64_t start, std::uint64_t half,
                            std::uint64_t end) const;
    };

    std::uint64_t passes_;
    std::uint64_t warmUp_;
    std::uint64_t half_;  // the last pass of the first half after the warm-up
    std::uint64_t seen_ = 0;
    Watch heap_, stack_;
};

}  // namespace sim

#endif
