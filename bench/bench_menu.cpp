// bench_menu.cpp - menuDoMenu on menus of 10 and 100 items, with drawing
// and, on a layer that is never drawn, the list work alone.
#include "benchkit.h"

#include "grprim.h"
#include "menprim.h"
#include "suite.h"
#include "tap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::int32_t kItemWidth = 48;
constexpr std::int32_t kItemHeight = 24;

// Entries of two items each, a cold and a hot look at one place, in rows of
// ten; navigation key 2 leads from every entry to the next. Layer 4 keeps
// every item from being drawn.
void benchDoMenu(benchmark::State& state, std::int32_t items, std::int32_t layer) {
    benchkit::openScreen();
    Image* cold = grCreateImage(kItemWidth, kItemHeight, 0x8000 | (8 << 10) | (8 << 5) | 16);
    Image* hot = grCreateImage(kItemWidth, kItemHeight, 0x8000 | (31 << 10) | (24 << 5));
    Menu* menu = menuCreateMenu("bench");
    if (cold == nullptr || hot == nullptr || menu == nullptr) {
        state.SkipWithError("no memory for the menu");
        if (menu != nullptr) TAP_MemFree(menu);
        if (cold != nullptr) grDeleteImage(cold);
        if (hot != nullptr) grDeleteImage(hot);
        return;
    }
    const std::int32_t entries = items / 2;
    for (std::int32_t e = 0; e < entries; ++e) {
        const std::string name = "entry" + std::to_string(e);
        const std::int32_t x = 16 + (e % 10) * (kItemWidth + 20);
        const std::int32_t y = 16 + (e / 10) * (kItemHeight + 8);
        menuAddItem(menu, name.c_str(), x, y, layer, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, cold, nullptr, e);
        menuAddItem(menu, name.c_str(), x, y, layer, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, hot, nullptr, e);
    }
    for (std::int32_t e = 0; e < entries; ++e) menuSetKeyPath(menu, e, -1, (e + 1) % entries, -1, -1);
    for (auto _ : state) {
        menuDoMenu(menu, -1, -1, 2);
        benchmark::ClobberMemory();
    }
    // Every entry shows one of its two looks.
    const std::int64_t drawn = layer <= 3 ? std::int64_t{entries} * kItemWidth * kItemHeight : 0;
    state.SetItemsProcessed(std::int64_t(state.iterations()) * (drawn > 0 ? drawn : items));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * drawn * 2);
    state.SetLabel(std::to_string(items) + (drawn > 0 ? " items, items/s = pixels/s" : " items, items/s = menu items/s"));
    menuRemoveAll(menu);
    TAP_MemFree(menu);
    grDeleteImage(cold);
    grDeleteImage(hot);
}

}  // namespace

namespace benchkit {

void registerMenuBenchmarks() {
    for (std::int32_t items : {10, 100}) {
        const std::string n = std::to_string(items);
        add("menu/do_menu_" + n + "_items/trovask", benchDoMenu, items, 0);
        add("menu/do_menu_" + n + "_items_undrawn/trovask", benchDoMenu, items, 4);
    }
}

}  // namespace benchkit
