// bench_gr.cpp - image puts and screen clearing with both back ends
// (grPutImage's rows and the per-pixel Legacy one), beside the limit loops,
// memcpy, the hand-written loops and SDL2's blitter on the same pixels.
#include "benchkit.h"
#include "limit.h"

#include "grprim.h"
#include "simhost.h"
#include "suite.h"

#include <benchmark/benchmark.h>

#ifdef TROVASK_HAVE_SDL2
#include <SDL.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct PutCase {
    const char* name;
    std::int32_t w, h, x, y;
};

// Whole screen, the test application's sprite, and an image cut by each edge.
constexpr PutCase kPutCases[] = {
    {"full_720x576", 720, 576, 0, 0},
    {"sprite_20x20", 20, 20, 300, 300},
    {"clip_left_200x200", 200, 200, -100, 188},
    {"clip_right_200x200", 200, 200, 620, 188},
    {"clip_top_200x200", 200, 200, 260, -100},
    {"clip_bottom_200x200", 200, 200, 260, 476},
};

// Square sizes of the growth series, put at (0, 0).
constexpr std::int32_t kSizes[] = {4, 16, 64, 256, 576};

// Items are the pixels of the screen area covered, bytes those written to
// the display (a keyed put covers more pixels than it writes; a keyed memcpy
// writes them all).
void setPixels(benchmark::State& state, std::int64_t covered, std::int64_t written) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * covered);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written * 2);
}

void setPixels(benchmark::State& state, std::int64_t pixels) { setPixels(state, pixels, pixels); }

// Who draws: the library (its row back end in this build), its per-pixel
// back end, one of the hand-written loops, or the limit loop.
enum class Drawer { Library, Legacy, Hand, Walk, Limit };

// One image per size and kind for the whole run, made on first use: every
// drawer of a case reads the same pixels at the same addresses. Where the
// heap puts an image decides how its rows and the display rows share the
// caches, and a new image per repetition landed somewhere else each time,
// which showed as noise between the drawers. The images live as long as the
// program (the simulated heap they come from may be gone before a static's
// destructor would return them).
Image* caseImage(std::int32_t w, std::int32_t h, bool keyed) {
    static auto* images = new std::map<std::tuple<std::int32_t, std::int32_t, bool>, Image*>;
    Image*& image = (*images)[{w, h, keyed}];
    if (image == nullptr) image = benchkit::makeImage(w, h, keyed);
    return image;
}

void benchPut(benchmark::State& state, PutCase c, bool keyed, Drawer drawer) {
    benchkit::openScreen();
    Image* image = caseImage(c.w, c.h, keyed);
    for (auto _ : state) {
        switch (drawer) {
        case Drawer::Library: grPutImage(c.x, c.y, image); break;
        case Drawer::Legacy: grPutImageLegacy(c.x, c.y, image); break;
        case Drawer::Hand: benchkit::handPut(c.x, c.y, image); break;
        case Drawer::Walk: benchkit::walkPut(c.x, c.y, image); break;
        case Drawer::Limit: benchkit::limitPut(c.x, c.y, image); break;
        }
        benchmark::ClobberMemory();
    }
    std::int64_t written;
    const std::int64_t covered = benchkit::pixelsCovered(c.x, c.y, image, &written);
    setPixels(state, covered, written);
}

// The visible part of the image as display pixels, copied row by row with
// memcpy into the display rows the put writes: every pixel it covers, key
// pixels included, so it is credited with them all.
void benchPutMemcpy(benchmark::State& state, PutCase c, bool keyed) {
    benchkit::openScreen();
    const Image* image = caseImage(c.w, c.h, keyed);
    std::int32_t i0, i1, j0, j1;
    if (!benchkit::clipToScreen(c.x, c.y, image, &i0, &i1, &j0, &j1)) {
        state.SkipWithError("nothing visible");
        return;
    }
    const std::size_t n = static_cast<std::size_t>(i1 - i0);
    std::vector<std::uint16_t> source(n * static_cast<std::size_t>(j1 - j0));
    std::vector<std::uint16_t*> rows;
    for (std::int32_t j = j0; j < j1; ++j) {
        rows.push_back(benchkit::displayRow(c.y + j) + c.x + i0);
        for (std::int32_t i = i0; i < i1; ++i)
            source[static_cast<std::size_t>(j - j0) * n + static_cast<std::size_t>(i - i0)] =
                static_cast<std::uint16_t>(image->pixels[j * c.w + i]);
    }
    for (auto _ : state) {
        const std::uint16_t* from = source.data();
        for (std::uint16_t* row : rows) {
            std::memcpy(row, from, n * 2);
            from += n;
        }
        benchmark::ClobberMemory();
    }
    setPixels(state, std::int64_t(source.size()));
}

void benchClear(benchmark::State& state, Drawer drawer) {
    benchkit::openScreen();
    std::int32_t colour = 0x8000;
    for (auto _ : state) {
        switch (drawer) {
        case Drawer::Library: grClearScreen(colour); break;
        case Drawer::Legacy: grClearScreenLegacy(colour); break;
        case Drawer::Hand: benchkit::handClear(colour); break;
        case Drawer::Walk: benchkit::walkClear(colour); break;
        case Drawer::Limit: benchkit::limitClear(colour); break;
        }
        benchmark::ClobberMemory();
        colour ^= 0x1F;
    }
    setPixels(state, std::int64_t{TAP_SCREEN_WIDTH} * TAP_SCREEN_HEIGHT);
}

void benchClearMemset(benchmark::State& state) {
    const std::size_t planeBytes = std::size_t{TAP_PLANE_ROWS} * TAP_ROW_BYTES;
    int value = 0x80;
    for (auto _ : state) {
        std::memset(sim::planeEven(), value, planeBytes);
        std::memset(sim::planeOdd(), value, planeBytes);
        benchmark::ClobberMemory();
        value ^= 0x1F;
    }
    setPixels(state, std::int64_t{TAP_SCREEN_WIDTH} * TAP_SCREEN_HEIGHT);
}

#ifdef TROVASK_HAVE_SDL2
// The source formats of the comparison: the display's own ARGB1555, the
// path a developer would pick; 32-bit XRGB8888 onto XRGB1555; and 32-bit
// ARGB8888 onto the display's format, which SDL converts generically.
struct SdlPath {
    const char* name;
    std::uint32_t source, target;
};
constexpr SdlPath kSdlPaths[] = {
    {"sdl2_1555", SDL_PIXELFORMAT_ARGB1555, SDL_PIXELFORMAT_ARGB1555},
    {"sdl2_x8888", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB555},
    {"sdl2_8888", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB1555},
};

// The colour value in a surface's format: 5-bit channels widened to 8 bits,
// alpha from the opaque bit.
std::uint32_t sdlColour(const SDL_PixelFormat* format, std::int32_t v) {
    auto widen = [](std::int32_t c, int shift) {
        const std::uint32_t c5 = (std::uint32_t(c) >> shift) & 31u;
        return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2));
    };
    return SDL_MapRGBA(format, widen(v, 10), widen(v, 5), widen(v, 0), (v & 0x8000) != 0 ? 255 : 0);
}

// The same pixels in the path's source format, blitted onto a 720 x 576
// surface of its target format (blend mode none; keyed with SDL_SetColorKey).
void benchPutSdl(benchmark::State& state, PutCase c, bool keyed, SdlPath path) {
    const Image* image = caseImage(c.w, c.h, keyed);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, SDL_BITSPERPIXEL(path.source), path.source);
    SDL_Surface* dst =
        SDL_CreateRGBSurfaceWithFormat(0, TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT, SDL_BITSPERPIXEL(path.target), path.target);
    if (src == nullptr || dst == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        return;
    }
    const int bytes = src->format->BytesPerPixel;
    for (std::int32_t y = 0; y < c.h; ++y) {
        auto* row = static_cast<std::uint8_t*>(src->pixels) + std::ptrdiff_t(y) * src->pitch;
        for (std::int32_t x = 0; x < c.w; ++x) {
            const std::uint32_t v = sdlColour(src->format, image->pixels[y * c.w + x]);
            if (bytes == 2) {
                const auto v16 = static_cast<std::uint16_t>(v);
                std::memcpy(row + x * 2, &v16, 2);
            } else {
                std::memcpy(row + x * 4, &v, 4);
            }
        }
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (keyed) SDL_SetColorKey(src, SDL_TRUE, sdlColour(src->format, benchkit::kKey));
    for (auto _ : state) {
        SDL_Rect at{c.x, c.y, c.w, c.h};
        SDL_BlitSurface(src, nullptr, dst, &at);
        benchmark::ClobberMemory();
    }
    std::int64_t written;
    const std::int64_t covered = benchkit::pixelsCovered(c.x, c.y, image, &written);
    setPixels(state, covered, written);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

void benchClearSdl(benchmark::State& state) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT, 16, SDL_PIXELFORMAT_ARGB1555);
    if (dst == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    std::uint32_t colour = 0x8000;
    for (auto _ : state) {
        SDL_FillRect(dst, nullptr, colour);
        benchmark::ClobberMemory();
        colour ^= 0x1F;
    }
    setPixels(state, std::int64_t{TAP_SCREEN_WIDTH} * TAP_SCREEN_HEIGHT);
    SDL_FreeSurface(dst);
}
#endif

}  // namespace

namespace benchkit {

void registerGrBenchmarks() {
    for (bool keyed : {false, true}) {
        const std::string group = keyed ? "put_keyed/" : "put_opaque/";
        for (const PutCase& c : kPutCases) {
            const std::string base = group + c.name + "/";
            add(base + "trovask", benchPut, c, keyed, Drawer::Library);
            add(base + "limit", benchPut, c, keyed, Drawer::Limit);
            add(base + "legacy", benchPut, c, keyed, Drawer::Legacy);
            add(base + "hand", benchPut, c, keyed, Drawer::Hand);
            add(base + "walk", benchPut, c, keyed, Drawer::Walk);
            add(base + "memcpy", benchPutMemcpy, c, keyed);
#ifdef TROVASK_HAVE_SDL2
            for (const SdlPath& path : kSdlPaths) add(base + path.name, benchPutSdl, c, keyed, path);
#endif
        }
    }
    for (std::int32_t n : kSizes) {
        const PutCase c{"size", n, n, 0, 0};
        const std::string base = "put_opaque_size/" + std::to_string(n) + "x" + std::to_string(n) + "/";
        add(base + "trovask", benchPut, c, false, Drawer::Library);
        add(base + "limit", benchPut, c, false, Drawer::Limit);
        add(base + "legacy", benchPut, c, false, Drawer::Legacy);
        add(base + "hand", benchPut, c, false, Drawer::Hand);
        add(base + "walk", benchPut, c, false, Drawer::Walk);
    }
    add("clear/720x576/trovask", benchClear, Drawer::Library);
    add("clear/720x576/limit", benchClear, Drawer::Limit);
    add("clear/720x576/legacy", benchClear, Drawer::Legacy);
    add("clear/720x576/hand", benchClear, Drawer::Hand);
    add("clear/720x576/walk", benchClear, Drawer::Walk);
    add("clear/720x576/memset", benchClearMemset);
#ifdef TROVASK_HAVE_SDL2
    add("clear/720x576/sdl2_1555", benchClearSdl);
#endif
}

}  // namespace benchkit
