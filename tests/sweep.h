// sweep.h - the allocation sweep of the test kit, apart from GoogleTest so
// that the fuzz targets share it: a piece of work done once with no heap
// request refused, then once with each of its requests refused in turn.
//
//   std::uint64_t refused = 0;
//   const std::uint64_t n = testkit::sweepAllocations([&](std::uint64_t, std::uint64_t) {
//       Image* img = grCreateImage(10, 10, 0);  // first with nothing refused
//       if (img == nullptr) ++refused;
//       else grDeleteImage(img);
//   });                                         // n = 2 (record, pixels); refused = 2
#ifndef TROVASK_TESTS_SWEEP_H
#define TROVASK_TESTS_SWEEP_H

#include "simhost.h"

#include <cstdint>
#include <functional>

namespace testkit {

// Calls attempt(k, n) for k = 1 ... n with the k-th heap request it makes
// refused, switching failing off again after every call.
inline void refuseEachRequest(std::uint64_t n, const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt) {
    for (std::uint64_t k = 1; k <= n; ++k) {
        sim::heapFailAt(k);
        attempt(k, n);
        sim::heapFailAt(0);
    }
}

// Calls attempt(0, 0) with no request failing and counts the heap requests it
// makes, n; then refuseEachRequest(n, attempt). Yields n.
inline std::uint64_t sweepAllocations(const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt) {
    sim::heapFailAt(0);
    attempt(0, 0);
    const std::uint64_t n = sim::heapRequests();
    refuseEachRequest(n, attempt);
    return n;
}

}  // namespace testkit

#endif
