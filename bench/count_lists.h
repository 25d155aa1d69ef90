// count_lists.h - the list cases of trovask_bench_count (count_lists.cpp):
// menus of N entries and list views over N entries, one operation at a time.
#ifndef TROVASK_BENCH_COUNT_LISTS_H
#define TROVASK_BENCH_COUNT_LISTS_H

namespace benchkit {

// Prints the names of the list cases, one a line.
void listListCases();
// Runs list case name REPEATS times (-1: once) and prints REPEATS; yields the
// exit status, or -1 when name is no list case.
int runListCase(const char* name, int repeats);

}  // namespace benchkit

#endif
