// probe_app.h - a small application for the tests of the live window and the
// web page: it draws colour bars with a clear band, moves a box one pixel per
// pass, prints the code of every key event it is given ("key 0x10105"), and
// ends on the exit key (the N-th one after probeEndAfterExits(N)).
//
//   probeEndAfterExits(3);
//   sim::runApplication(opts, TAP_Main, TAP_EventHandler);
#ifndef TROVASK_TESTS_PROBE_APP_H
#define TROVASK_TESTS_PROBE_APP_H

#include "tap.h"

#include <cstdint>

// TAP_Main returns on the count-th exit key (1 unless set).
void probeEndAfterExits(std::uint64_t count);

#endif
