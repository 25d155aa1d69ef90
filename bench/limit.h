// limit.h - the machine's limit for a put and a clear: the plainest row
// loops, in a file of their own built -O3 -march=native, so that they use
// everything the CPU running the benchmarks has (AVX-512 where there is
// some). The library's row back end is measured against them.
#ifndef TROVASK_BENCH_LIMIT_H
#define TROVASK_BENCH_LIMIT_H

#include "grprim.h"

#include <cstdint>

namespace benchkit {

// grPutImage's contract (clipped to 720 x 576, key pixels skipped) as one
// plain loop per visible row; after openScreen.
void limitPut(std::int32_t x, std::int32_t y, const Image* image);
// grClearScreen's contract for 720 x 576, one plain loop per row.
void limitClear(std::int32_t colour);

}  // namespace benchkit

#endif
