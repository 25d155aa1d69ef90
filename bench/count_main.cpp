// trovask_bench_count - runs one put or clear loop for callgrind to count.
//
//   trovask_bench_count CASE    (CASE from --list)
//
// Only the function countedRun is to be counted, with
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='countedRun*'
// The program prints the number of screen pixels the loop covers (a keyed
// put covers its key pixels too), so the instructions callgrind collected
// divide into instructions per pixel.
#include "benchkit.h"

#include "grprim.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

enum class Kind { Put, Clear };
enum class Drawer { Library, Hand, Walk };

struct CountCase {
    const char* name;
    Kind kind;
    Drawer drawer;
    std::int32_t w, h, x, y;
    bool keyed;
    int repeats;
};

constexpr CountCase kCases[] = {
    {"put_opaque_full_trovask", Kind::Put, Drawer::Library, 720, 576, 0, 0, false, 4},
    {"put_opaque_full_hand", Kind::Put, Drawer::Hand, 720, 576, 0, 0, false, 4},
    {"put_opaque_full_walk", Kind::Put, Drawer::Walk, 720, 576, 0, 0, false, 4},
    {"put_keyed_full_trovask", Kind::Put, Drawer::Library, 720, 576, 0, 0, true, 4},
    {"put_keyed_full_hand", Kind::Put, Drawer::Hand, 720, 576, 0, 0, true, 4},
    {"put_keyed_full_walk", Kind::Put, Drawer::Walk, 720, 576, 0, 0, true, 4},
    {"put_opaque_sprite_trovask", Kind::Put, Drawer::Library, 20, 20, 300, 300, false, 1000},
    {"put_opaque_sprite_hand", Kind::Put, Drawer::Hand, 20, 20, 300, 300, false, 1000},
    {"put_opaque_sprite_walk", Kind::Put, Drawer::Walk, 20, 20, 300, 300, false, 1000},
    {"put_keyed_sprite_trovask", Kind::Put, Drawer::Library, 20, 20, 300, 300, true, 1000},
    {"put_keyed_sprite_hand", Kind::Put, Drawer::Hand, 20, 20, 300, 300, true, 1000},
    {"put_keyed_sprite_walk", Kind::Put, Drawer::Walk, 20, 20, 300, 300, true, 1000},
    {"put_opaque_clip_left_trovask", Kind::Put, Drawer::Library, 200, 200, -100, 188, false, 40},
    {"put_opaque_clip_left_hand", Kind::Put, Drawer::Hand, 200, 200, -100, 188, false, 40},
    {"put_opaque_clip_left_walk", Kind::Put, Drawer::Walk, 200, 200, -100, 188, false, 40},
    {"clear_trovask", Kind::Clear, Drawer::Library, 720, 576, 0, 0, false, 4},
    {"clear_hand", Kind::Clear, Drawer::Hand, 720, 576, 0, 0, false, 4},
    {"clear_walk", Kind::Clear, Drawer::Walk, 720, 576, 0, 0, false, 4},
};

// Everything callgrind counts happens in here; kept out of line so the
// toggle sees one entry and one exit.
__attribute__((noinline)) void countedRun(const CountCase* c, Image* image) {
    for (int r = 0; r < c->repeats; ++r) {
        const std::int32_t colour = 0x8000 | r;
        const bool clear = c->kind == Kind::Clear;
        switch (c->drawer) {
        case Drawer::Library:
            if (clear) grClearScreen(colour); else grPutImage(c->x, c->y, image);
            break;
        case Drawer::Hand:
            if (clear) benchkit::handClear(colour); else benchkit::handPut(c->x, c->y, image);
            break;
        case Drawer::Walk:
            if (clear) benchkit::walkClear(colour); else benchkit::walkPut(c->x, c->y, image);
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: trovask_bench_count CASE | --list\n"
                     "Runs one loop for callgrind and prints the screen pixels it covers.\n");
        return argc == 2 ? 0 : 2;
    }
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const CountCase& c : kCases) std::printf("%s\n", c.name);
        return 0;
    }
    for (const CountCase& c : kCases) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        benchkit::openScreen();
        Image* image = c.kind == Kind::Put ? benchkit::makeImage(c.w, c.h, c.keyed) : nullptr;
        if (c.kind == Kind::Put && image == nullptr) {
            std::fprintf(stderr, "trovask_bench_count: no memory for a %d x %d image\n", c.w, c.h);
            return 1;
        }
        std::int64_t written = 0;
        const std::int64_t perRun =
            c.kind == Kind::Clear ? std::int64_t{720} * 576 : benchkit::pixelsCovered(c.x, c.y, image, &written);
        countedRun(&c, image);
        if (image != nullptr) grDeleteImage(image);
        std::printf("%lld\n", static_cast<long long>(perRun * c.repeats));
        return 0;
    }
    std::fprintf(stderr, "trovask_bench_count: unknown case '%s' (see --list)\n", argv[1]);
    return 2;
}
