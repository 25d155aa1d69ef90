// trovask_bench_count - runs one put or clear loop for an instruction counter.
//
//   trovask_bench_count CASE [REPEATS]    (CASE from --list)
//
// Only the function countedRun (countedRunText for text) is to be counted, with
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*countedRun*'
// or, where no such toggle exists (qemu-mips on the receiver's build), as the
// difference between a run with REPEATS and one with REPEATS 0, which does
// everything else alike. The program prints the number of screen pixels the
// loop covers (a keyed put covers its key pixels too), so the instructions
// counted divide into instructions per pixel. The list cases (menus and list
// views of N entries, count_lists.h) print the number of operations instead,
// the screen cases (count_screens.h) the characters wrapped or the operations,
// the data file cases (count_data.h) the bytes loaded or checked.
#include "benchkit.h"
#include "count_epg.h"
#include "count_chars.h"
#include "count_data.h"
#include "count_lists.h"
#include "count_screens.h"

#include "fntprim.h"
#include "grprim.h"
#include "quilmaro.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

enum class Kind { Put, Clear };
// Who draws: the library's row back end, its per-pixel back end, or a hand loop.
enum class Drawer { Rows, Legacy, Hand, Walk };

struct DrawerName {
    Drawer drawer;
    const char* name;
};
constexpr DrawerName kDrawers[] = {{Drawer::Rows, "rows"}, {Drawer::Legacy, "legacy"}, {Drawer::Hand, "hand"}, {Drawer::Walk, "walk"}};

// Each case runs with every drawer, as CASE_DRAWER (put_keyed_full_rows).
struct CountCase {
    const char* name;
    Kind kind;
    std::int32_t w, h, x, y;
    bool keyed;
    int repeats;
};

constexpr CountCase kCases[] = {
    {"put_opaque_full", Kind::Put, 720, 576, 0, 0, false, 4},
    {"put_keyed_full", Kind::Put, 720, 576, 0, 0, true, 4},
    {"put_opaque_sprite", Kind::Put, 20, 20, 300, 300, false, 1000},
    {"put_keyed_sprite", Kind::Put, 20, 20, 300, 300, true, 1000},
    {"put_opaque_clip_left", Kind::Put, 200, 200, -100, 188, false, 40},
    {"clear", Kind::Clear, 720, 576, 0, 0, false, 4},
};

// Everything callgrind counts happens in here; kept out of line so the
// toggle sees one entry and one exit.
__attribute__((noinline)) void countedRun(const CountCase* c, Drawer drawer, Image* image, int repeats) {
    for (int r = 0; r < repeats; ++r) {
        const std::int32_t colour = 0x8000 | r;
        const bool clear = c->kind == Kind::Clear;
        switch (drawer) {
        case Drawer::Rows:
            if (clear) grClearScreenRows(colour); else grPutImageRows(c->x, c->y, image);
            break;
        case Drawer::Legacy:
            if (clear) grClearScreenLegacy(colour); else grPutImageLegacy(c->x, c->y, image);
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

// The timing suite's 40-character line at (0, 100), clipped at the right
// edge: drawn as a string (TEXT_string) or as one put of an image of the
// pixels it paints (TEXT_put), opaque and transparent.
struct TextCase {
    const char* name;
    bool transparent;
    int repeats;
};

constexpr TextCase kTextCases[] = {{"text_line_opaque", false, 20}, {"text_line_transparent", true, 20}};
constexpr const char* kTextDrawers[] = {"string", "put"};

__attribute__((noinline)) void countedRunText(Font* font, Image* line, int repeats) {
    for (int r = 0; r < repeats; ++r) {
        if (line != nullptr)
            grPutImage(0, 100, line);
        else
            fntDrawString(font, 0, 100, benchkit::kLine);
    }
}

// Runs a text case; the exit status of the program.
int runText(const TextCase& c, bool asPut, int repeats) {
    benchkit::openScreen();
    Font* font = LoadFont("font.fnt", 0);
    if (font == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no font.fnt on the simulated disk\n");
        return 1;
    }
    if (c.transparent) fntSetFontTransparency(font, 1, grGetPixelOnImage(font->glyphs[static_cast<std::uint8_t>(' ')], 0, 0));
    Image* line = benchkit::lineImage(font, benchkit::kLine);
    if (line == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no memory for the line's image\n");
        return 1;
    }
    std::int64_t written = 0;
    const std::int64_t perRun = benchkit::pixelsCovered(0, 100, line, &written);
    if (repeats < 0) repeats = c.repeats;
    countedRunText(font, asPut ? line : nullptr, repeats);
    grDeleteImage(line);
    fntFreeFontMemory(font);
    std::printf("%lld\n", static_cast<long long>(perRun * repeats));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (argc < 2 || argc > 3 || help) {
        std::fprintf(help ? stdout : stderr,
                     "usage: trovask_bench_count CASE [REPEATS] | --list\n"
                     "Runs one loop for an instruction counter and prints the screen pixels it covers.\n");
        return help ? 0 : 2;
    }
    int repeats = -1;
    if (argc == 3) {
        char* end = nullptr;
        const long n = std::strtol(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || n < 0 || n > 100000) {
            std::fprintf(stderr, "trovask_bench_count: REPEATS must be a number from 0 to 100000, not '%s'\n", argv[2]);
            return 2;
        }
        repeats = static_cast<int>(n);
    }
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const CountCase& c : kCases)
            for (const DrawerName& d : kDrawers) std::printf("%s_%s\n", c.name, d.name);
        for (const TextCase& c : kTextCases)
            for (const char* d : kTextDrawers) std::printf("%s_%s\n", c.name, d);
        benchkit::listListCases();
        benchkit::listEpgCases();
        benchkit::listScreenCases();
        benchkit::listCharCases();
        benchkit::listDataCases();
        return 0;
    }
    const int list = benchkit::runListCase(argv[1], repeats);
    if (list != -1) return list;
    const int grid = benchkit::runEpgCase(argv[1], repeats);
    if (grid != -1) return grid;
    const int screen = benchkit::runScreenCase(argv[1], repeats);
    if (screen != -1) return screen;
    const int chars = benchkit::runCharCase(argv[1], repeats);
    if (chars != -1) return chars;
    const int data = benchkit::runDataCase(argv[1], repeats);
    if (data != -1) return data;
    for (const TextCase& c : kTextCases) {
        const std::size_t length = std::strlen(c.name);
        if (std::strncmp(argv[1], c.name, length) != 0 || argv[1][length] != '_') continue;
        for (const char* d : kTextDrawers)
            if (std::strcmp(argv[1] + length + 1, d) == 0) return runText(c, d == kTextDrawers[1], repeats);
    }
    for (const CountCase& c : kCases) {
        const std::size_t length = std::strlen(c.name);
        if (std::strncmp(argv[1], c.name, length) != 0 || argv[1][length] != '_') continue;
        const DrawerName* d = kDrawers;
        while (d != std::end(kDrawers) && std::strcmp(argv[1] + length + 1, d->name) != 0) ++d;
        if (d == std::end(kDrawers)) continue;
        benchkit::openScreen();
        Image* image = c.kind == Kind::Put ? benchkit::makeImage(c.w, c.h, c.keyed) : nullptr;
        if (c.kind == Kind::Put && image == nullptr) {
            std::fprintf(stderr, "trovask_bench_count: no memory for a %d x %d image\n", c.w, c.h);
            return 1;
        }
        std::int64_t written = 0;
        const std::int64_t perRun =
            c.kind == Kind::Clear ? std::int64_t{720} * 576 : benchkit::pixelsCovered(c.x, c.y, image, &written);
        if (repeats < 0) repeats = c.repeats;
        countedRun(&c, d->drawer, image, repeats);
        if (image != nullptr) grDeleteImage(image);
        std::printf("%lld\n", static_cast<long long>(perRun * repeats));
        return 0;
    }
    std::fprintf(stderr, "trovask_bench_count: unknown case '%s' (see --list)\n", argv[1]);
    return 2;
}
