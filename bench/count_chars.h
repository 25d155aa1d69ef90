// count_chars.h - the text cases of trovask_bench_count (count_chars.cpp):
// broadcast strings decoded, and decoded into a code page's font codes.
#ifndef TROVASK_BENCH_COUNT_CHARS_H
#define TROVASK_BENCH_COUNT_CHARS_H

namespace benchkit {

// Prints the names of the text cases, one a line.
void listCharCases();
// Runs text case name REPEATS times (-1: 100) and prints the input bytes
// read; yields the exit status, or -1 when name is no text case.
int runCharCase(const char* name, int repeats);

}  // namespace benchkit

#endif
