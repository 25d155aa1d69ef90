// stbcodec.cpp - the one compiled copy of the picture codecs (stb_image,
// stb_image_write, stb_image_resize from libstb-dev). It is built apart from
// the project's own code and without its warnings: the headers are
// maintained elsewhere and are used as they are.
//
// Only the formats the tools take are compiled in; files are read and written
// by the callers, so the codecs work on memory only. The decoder's blocks go
// through a limit that the picture module sets from the header's size.
#include "stbcodec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace sim {
namespace {

std::size_t _blockLimit = 0;

// Blocks start zeroed: on a damaged file the decoder reads parts of its
// records that it never wrote (a quantisation table that a frame names but
// the file never defines), and a picture must not depend on what the heap
// held before.
void* limitedAlloc(std::size_t bytes) {
    if (_blockLimit != 0 && bytes > _blockLimit) return nullptr;
    return std::calloc(1, bytes);
}

void* limitedRealloc(void* block, std::size_t bytes) {
    if (_blockLimit != 0 && bytes > _blockLimit) return nullptr;
    return std::realloc(block, bytes);
}

// memcpy that copies nothing for n == 0 without passing its pointers on: the
// decoder copies 0 bytes to a null buffer for an empty first PNG data chunk,
// which memcpy's contract does not allow.
void* copyBytes(void* to, const void* from, std::size_t n) { return n == 0 ? to : std::memcpy(to, from, n); }

}  // namespace

void stbcodecSetBlockLimit(std::size_t bytes) { _blockLimit = bytes; }

void stbcodecAppendBytes(void* bytes, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(bytes);
    const auto* from = static_cast<const unsigned char*>(data);
    out->insert(out->end(), from, from + size);
}

}  // namespace sim

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(bytes) sim::limitedAlloc(bytes)
#define STBI_REALLOC(block, bytes) sim::limitedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_IMPLEMENTATION
// The decoder's copies through copyBytes (<string.h>, which it includes, is in already).
#define memcpy sim::copyBytes
#include <stb_image.h>
#undef memcpy

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

bool sim::stbcodecInfo(const unsigned char* data, int size, PictureFormat format, int* w, int* h, int* channels) {
    stbi__context s;
    stbi__start_mem(&s, data, size);
    switch (format) {
    case PictureFormat::Png: return stbi__png_info(&s, w, h, channels) != 0;
    case PictureFormat::Jpeg: return stbi__jpeg_info(&s, w, h, channels) != 0;
    case PictureFormat::Bmp: return stbi__bmp_info(&s, w, h, channels) != 0;
    case PictureFormat::Gif: return stbi__gif_info(&s, w, h, channels) != 0;
    case PictureFormat::Tga: return stbi__tga_info(&s, w, h, channels) != 0;
    }
    return false;
}
