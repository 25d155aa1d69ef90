// stbcodec.h - what the picture module needs of the decoder's one compiled
// copy (stbcodec.cpp) beyond stb's own interface: a memory rule, a look at
// the header through one kind's decoder alone, and a sink for its writers.
//
//   sim::stbcodecSetBlockLimit(4096);   // no block of the next decode exceeds 4 KiB
//   int w = 0, h = 0, channels = 0;
//   unsigned char* px = stbi_load_from_memory(file, size, &w, &h, &channels, 4);  // null: refused
//   sim::stbcodecSetBlockLimit(0);      // no limit
#ifndef TROVASK_SIM_STBCODEC_H
#define TROVASK_SIM_STBCODEC_H

#include "simpng.h"

#include <cstddef>

namespace sim {

// Refuses every block larger than bytes that the decoder asks for from now on
// (0: no limit), so that a file whose data unpacks to far more than its header
// promises fails instead of taking the machine's memory. Not thread-safe.
void stbcodecSetBlockLimit(std::size_t bytes);
// Size and channels from the header of a picture of the given kind, read by
// that kind's decoder only, so that a refusal gives that decoder's reason
// (stbi_failure_reason) rather than the last of all kinds tried. False when
// the header is refused.
bool stbcodecInfo(const unsigned char* data, int size, PictureFormat format, int* w, int* h, int* channels);
// Appends what an stb picture writer hands over to the std::vector of bytes
// that bytes points to: stbi_write_png_to_func(sim::stbcodecAppendBytes, &bytes, ...).
void stbcodecAppendBytes(void* bytes, void* data, int size);

}  // namespace sim

#endif
