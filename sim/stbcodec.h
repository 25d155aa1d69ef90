// stbcodec.h - the memory rule of the picture decoder, shared by its one
// compiled copy (stbcodec.cpp) and the picture module that uses it.
//
//   sim::stbcodecSetBlockLimit(4096);   // no block of the next decode exceeds 4 KiB
//   unsigned char* px = stbi_load_from_memory(...);
//   sim::stbcodecSetBlockLimit(0);      // no limit
#ifndef TROVASK_SIM_STBCODEC_H
#define TROVASK_SIM_STBCODEC_H

#include <cstddef>

namespace sim {

// Refuses every block larger than bytes that the decoder asks for from now on
// (0: no limit), so that a file whose data unpacks to far more than its header
// promises fails instead of taking the machine's memory. Not thread-safe.
void stbcodecSetBlockLimit(std::size_t bytes);

}  // namespace sim

#endif
