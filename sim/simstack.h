// simstack.h - runs a loaded receiver's image on a stack of its own and
// measures the deepest use of it (simappstack.h). The stack is filled with a
// pattern before each run; the image's start routine and event handler run on
// it, while the simulated services run on the caller's stack, entered through
// gates that stackAttach writes into start-table words 11-20. So the figure is
// the image's own code (application, library, port) plus, at each call of a
// service, the gate's frame (64 to 88 bytes in the MIPS build), not what the
// desk's implementation of the service needs.
//
//   sim::TapImage image;
//   std::string why;
//   std::uint32_t deepest = 0;  // bytes of the image's stack, of sim::kImageStackBytes
//   if (sim::tapLoad("quilmaro.tap", image, why) && sim::stackAttach(image, why)) {  // else why says why
//       sim::runApplication(opts, image.start, image.eventHandler);
//       deepest = sim::stackPeak();
//       sim::stackDetach(image);
//   }
//   sim::tapUnload(image);
#ifndef TROVASK_SIM_SIMSTACK_H
#define TROVASK_SIM_SIMSTACK_H

#include "simappstack.h"
#include "simload.h"

#include <cstdint>
#include <string>

namespace sim {

// Size of the image's stack; below it an unmapped page stops an overflow
// (the run ends with a segmentation fault there).
constexpr std::uint32_t kImageStackBytes = 256u << 10;

// Puts the loaded image on a stack of its own: replaces image.start and
// image.eventHandler by host functions that run them there, and words 11-20 of
// its start table by gates to the services. One image at a time; false with
// a one-line reason in why when the stack cannot be mapped, an image is
// attached already or the gates lie beyond the start table's 32-bit words.
bool stackAttach(TapImage& image, std::string& why);
// Bytes of the image's stack used at the deepest during the last run: from
// its top down to the lowest word no longer holding kStackPatternByte.
std::uint32_t stackPeak();
// The deepest use so far of the run going on, as a call of a service sees it
// (0 outside a run): for watching a long run pass by pass. It looks below the
// deepest word found so far until 1 KiB lies untouched, so a frame that
// leaves more than that of itself unwritten may show only in stackPeak.
std::uint32_t stackPeakSoFar();
// Restores image.start, image.eventHandler and the start table's services
// and unmaps the stack.
void stackDetach(TapImage& image);

}  // namespace sim

#endif
