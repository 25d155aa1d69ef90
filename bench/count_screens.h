// count_screens.h - the screen cases of trovask_bench_count (count_screens.cpp):
// a text wrapped, a text box scrolled, a progress bar stepped, a message
// shown and hidden.
#ifndef TROVASK_BENCH_COUNT_SCREENS_H
#define TROVASK_BENCH_COUNT_SCREENS_H

namespace benchkit {

// Prints the names of the screen cases, one a line.
void listScreenCases();
// Runs screen case name REPEATS times (-1: its own number) and prints what
// the count divides by (characters wrapped, or REPEATS); yields the exit
// status, or -1 when name is no screen case.
int runScreenCase(const char* name, int repeats);

}  // namespace benchkit

#endif
