// simsoak.cpp - growth of the heap and the stack over a long run.
#include "simsoak.h"

#include <cstdio>

namespace sim {

// For 200 passes the warm-up is 20 and half_ is 20 + 180 / 2 = 110: passes 21-110 set the level
// and 111-200 are held against it. half_ is computed from warmUp_, so warmUp_ must stay declared
// before it.
Soak::Soak(std::uint64_t passes)
    : passes_(passes), warmUp_(passes / 10), half_(warmUp_ + (passes - warmUp_) / 2) {}

void Soak::Watch::take(std::uint64_t pass, std::uint64_t value, std::uint64_t start, std::uint64_t half) {
    if (pass == start) first = value;
    last = value;
    if (value < least) least = value;
    if (value > most) most = value;
    if (pass <= half) {
        if (value > level) level = value;
    } else if (value > level && overPass == 0) {
        overPass = pass;
        overValue = value;
    }
}

// Call it only once overPass is set: that pass lies after half, so end is greater than start and
// the division below is sound.
std::string Soak::Watch::failure(const char* what, const char* unit, std::uint64_t start, std::uint64_t half,
                                 std::uint64_t end) const {
    char rate[32];
    // The unsigned difference wraps when the last value is below the first, so the text prints "-"
    // in place of this rate in that case.
    std::snprintf(rate, sizeof rate, "%.1f", double(last - first) / double(end - start));
    return std::string("soak: ") + what + " keeps growing: pass " + std::to_string(overPass) + " ends with " +
           std::to_string(overValue) + " bytes" + unit + ", " + std::to_string(overValue - level) +
           " above the most of passes " + std::to_string(start) + "-" + std::to_string(half) + "; " +
           (last >= first ? std::to_string(last - first) + " bytes more" : std::to_string(first - last) + " bytes less") +
           " from pass " + std::to_string(start) + " to " + std::to_string(end) + " (" +
           (last >= first ? rate : "-") + " a pass)";
}

void Soak::endOfPass(std::uint64_t pass, std::uint64_t liveBytes, std::uint64_t stackBytes) {
    // Counted before the range check, so that a run ending within the warm-up still reports how
    // far it came.
    seen_ = pass;
    if (pass <= warmUp_ || pass > passes_) return;
    heap_.take(pass, liveBytes, warmUp_ + 1, half_);
    stack_.take(pass, stackBytes, warmUp_ + 1, half_);
}

std::vector<std::string> Soak::failures() const {
    std::vector<std::string> out;
    // seen_ can run past passes_, but nothing is recorded there, so the report stops at passes_.
    const std::uint64_t end = seen_ < passes_ ? seen_ : passes_;
    if (heap_.overPass != 0) out.push_back(heap_.failure("the live heap", " live", warmUp_ + 1, half_, end));
    if (stack_.overPass != 0) out.push_back(stack_.failure("the stack", " deep", warmUp_ + 1, half_, end));
    if (seen_ < passes_)
        out.push_back("soak: the run ended after " + std::to_string(seen_) + " of its " + std::to_string(passes_) +
                      " passes, before the soak could tell a level from growth");
    return out;
}

std::string Soak::summary() const {
    // Until a pass after the warm-up is recorded, least still holds its starting value of all
    // ones, which must not be printed.
    if (seen_ <= warmUp_) return "soak: " + std::to_string(seen_) + " of " + std::to_string(passes_) + " passes, within the warm-up";
    const std::uint64_t end = seen_ < passes_ ? seen_ : passes_;
    return "soak: " + std::to_string(passes_) + " passes, the live heap " + std::to_string(heap_.least) + " to " +
           std::to_string(heap_.most) + " bytes and the stack up to " + std::to_string(stack_.most) +
           " bytes at the ends of passes " + std::to_string(warmUp_ + 1) + "-" + std::to_string(end);
}

}  // namespace sim
