// bench_gr.cpp - image puts and screen clearing, beside memcpy, the
// hand-written loop and SDL2's blitter on the same pixels.
#include "benchkit.h"

#include "grprim.h"
#include "simhost.h"
#include "suite.h"

#include <benchmark/benchmark.h>

#ifdef TROVASK_HAVE_SDL2
#include <SDL.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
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
// the display (a keyed put covers more pixels than it writes).
void setPixels(benchmark::State& state, std::int64_t covered, std::int64_t written) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * covered);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written * 2);
}

void setPixels(benchmark::State& state, std::int64_t pixels) { setPixels(state, pixels, pixels); }

// Who draws: the library or one of the hand-written loops.
enum class Drawer { Library, Hand, Walk };

// Keeps one image alive for the benchmark's run.
class ImageHolder {
public:
    ImageHolder(std::int32_t w, std::int32_t h, bool keyed) : image_(benchkit::makeImage(w, h, keyed)) {}
    ~ImageHolder() {
        if (image_ != nullptr) grDeleteImage(image_);
    }
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    Image* get() const { return image_; }

private:
    Image* image_;
};

void benchPut(benchmark::State& state, PutCase c, bool keyed, Drawer drawer) {
    benchkit::openScreen();
    ImageHolder holder(c.w, c.h, keyed);
    Image* image = holder.get();
    for (auto _ : state) {
        switch (drawer) {
        case Drawer::Library: grPutImage(c.x, c.y, image); break;
        case Drawer::Hand: benchkit::handPut(c.x, c.y, image); break;
        case Drawer::Walk: benchkit::walkPut(c.x, c.y, image); break;
        }
        benchmark::ClobberMemory();
    }
    std::int64_t written;
    const std::int64_t covered = benchkit::pixelsCovered(c.x, c.y, image, &written);
    setPixels(state, covered, written);
}

// The bytes the put writes, copied in one go into the planes.
void benchPutMemcpy(benchmark::State& state, PutCase c, bool keyed) {
    benchkit::openScreen();
    ImageHolder holder(c.w, c.h, keyed);
    std::int64_t pixels;
    const std::int64_t covered = benchkit::pixelsCovered(c.x, c.y, holder.get(), &pixels);
    const std::size_t bytes = static_cast<std::size_t>(pixels) * 2;
    const std::size_t planeBytes = std::size_t{sim::kPlaneRows} * sim::kRowBytes;
    std::vector<std::uint16_t> source(static_cast<std::size_t>(pixels));
    for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<std::uint16_t>(holder.get()->pixels[k]);
    const std::size_t even = std::min(bytes, planeBytes);
    for (auto _ : state) {
        std::memcpy(sim::planeEven(), source.data(), even);
        if (bytes > even) std::memcpy(sim::planeOdd(), reinterpret_cast<const char*>(source.data()) + even, bytes - even);
        benchmark::ClobberMemory();
    }
    setPixels(state, covered, pixels);
}

void benchClear(benchmark::State& state, Drawer drawer) {
    benchkit::openScreen();
    std::int32_t colour = 0x8000;
    for (auto _ : state) {
        switch (drawer) {
        case Drawer::Library: grClearScreen(colour); break;
        case Drawer::Hand: benchkit::handClear(colour); break;
        case Drawer::Walk: benchkit::walkClear(colour); break;
        }
        benchmark::ClobberMemory();
        colour ^= 0x1F;
    }
    setPixels(state, std::int64_t{sim::kScreenWidth} * sim::kScreenHeight);
}

void benchClearMemset(benchmark::State& state) {
    const std::size_t planeBytes = std::size_t{sim::kPlaneRows} * sim::kRowBytes;
    int value = 0x80;
    for (auto _ : state) {
        std::memset(sim::planeEven(), value, planeBytes);
        std::memset(sim::planeOdd(), value, planeBytes);
        benchmark::ClobberMemory();
        value ^= 0x1F;
    }
    setPixels(state, std::int64_t{sim::kScreenWidth} * sim::kScreenHeight);
}

#ifdef TROVASK_HAVE_SDL2
// The same pixels as a 32-bit surface (each 5-bit channel widened to 8
// bits, alpha from the opaque bit) blitted onto a 720 x 576 ARGB1555 surface.
void benchPutSdl(benchmark::State& state, PutCase c, bool keyed) {
    ImageHolder holder(c.w, c.h, keyed);
    const Image* image = holder.get();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, sim::kScreenWidth, sim::kScreenHeight, 16, SDL_PIXELFORMAT_ARGB1555);
    if (src == nullptr || dst == nullptr) {
        state.SkipWithError(SDL_GetError());
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        return;
    }
    auto widen = [](std::int32_t v, int shift) { const std::uint32_t c5 = (std::uint32_t(v) >> shift) & 31u; return (c5 << 3) | (c5 >> 2); };
    auto argb = [&](std::int32_t v) {
        return ((v & 0x8000) ? 0xFF000000u : 0u) | widen(v, 10) << 16 | widen(v, 5) << 8 | widen(v, 0);
    };
    for (std::int32_t y = 0; y < c.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(src->pixels) + std::ptrdiff_t(y) * src->pitch);
        for (std::int32_t x = 0; x < c.w; ++x) row[x] = argb(image->pixels[y * c.w + x]);
    }
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (keyed) SDL_SetColorKey(src, SDL_TRUE, argb(benchkit::kKey));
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
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, sim::kScreenWidth, sim::kScreenHeight, 16, SDL_PIXELFORMAT_ARGB1555);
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
    setPixels(state, std::int64_t{sim::kScreenWidth} * sim::kScreenHeight);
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
            add(base + "hand", benchPut, c, keyed, Drawer::Hand);
            add(base + "walk", benchPut, c, keyed, Drawer::Walk);
            add(base + "memcpy", benchPutMemcpy, c, keyed);
#ifdef TROVASK_HAVE_SDL2
            add(base + "sdl2", benchPutSdl, c, keyed);
#endif
        }
    }
    for (std::int32_t n : kSizes) {
        const PutCase c{"size", n, n, 0, 0};
        const std::string base = "put_opaque_size/" + std::to_string(n) + "x" + std::to_string(n) + "/";
        add(base + "trovask", benchPut, c, false, Drawer::Library);
        add(base + "hand", benchPut, c, false, Drawer::Hand);
        add(base + "walk", benchPut, c, false, Drawer::Walk);
    }
    add("clear/720x576/trovask", benchClear, Drawer::Library);
    add("clear/720x576/hand", benchClear, Drawer::Hand);
    add("clear/720x576/walk", benchClear, Drawer::Walk);
    add("clear/720x576/memset", benchClearMemset);
#ifdef TROVASK_HAVE_SDL2
    add("clear/720x576/sdl2", benchClearSdl);
#endif
}

}  // namespace benchkit
