// count_data.h - the data file cases of trovask_bench_count (count_data.cpp):
// a packed file loaded whole and checked, and its check value alone.
#ifndef TROVASK_BENCH_COUNT_DATA_H
#define TROVASK_BENCH_COUNT_DATA_H

namespace benchkit {

// Prints the names of the data file cases, one a line.
void listDataCases();
// Runs data file case name REPEATS times (-1: its own number) and prints the
// data bytes loaded or checked; yields the exit status, or -1 when name is no
// data file case.
int runDataCase(const char* name, int repeats);

}  // namespace benchkit

#endif
