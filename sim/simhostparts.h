// simhostparts.h - what the files of the simulated receiver (simheap,
// simdisk, simdisplay, simhost) share and nothing else uses.
#ifndef TROVASK_SIM_SIMHOSTPARTS_H
#define TROVASK_SIM_SIMHOSTPARTS_H

#include <cstdint>

namespace sim {

// The next of the values a host might leave where nothing is promised: a
// fixed sequence, restarted by reset(), so runs repeat exactly.
std::uint32_t nextJunk();
// The disk back to its defaults: the default folder, read result and bytes
// past the end, no names not found.
void diskRestart();

}  // namespace sim

#endif
