// suite.h - registering a benchmark of the timing suite under a name that
// the final table lists in registration order.
#ifndef TROVASK_BENCH_SUITE_H
#define TROVASK_BENCH_SUITE_H

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace benchkit {

// Names of the registered benchmarks, in registration order.
inline std::vector<std::string>& registeredNames() {
    static std::vector<std::string> names;
    return names;
}

template <class... Args>
benchmark::internal::Benchmark* add(const std::string& name, Args&&... args) {
    registeredNames().push_back(name);
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...);
}

}  // namespace benchkit

#endif
