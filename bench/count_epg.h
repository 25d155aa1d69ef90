// count_epg.h - the guide grid cases of trovask_bench_count (count_epg.cpp):
// one step of a grid of 8 rows over two hours, over C channels of P
// programmes an hour.
#ifndef TROVASK_BENCH_COUNT_EPG_H
#define TROVASK_BENCH_COUNT_EPG_H

namespace benchkit {

// Prints the names of the grid cases, one a line.
void listEpgCases();
// Runs grid case name REPEATS times (-1: once) and prints REPEATS; yields the
// exit status, or -1 when name is no grid case.
int runEpgCase(const char* name, int repeats);

}  // namespace benchkit

#endif
