// count_lists.cpp - the list cases of trovask_bench_count: one operation of
// a menu of N entries, or of a list view over N entries, REPEATS times.
//
// A case is MODULE_OPERATION_N: menu_build, menu_key, menu_key_text,
// menu_draw, menu_draw_text, menu_lookup; list_build, list_move (a cursor
// move within the window), list_key (a step down that scrolls by one row),
// list_page, list_jump, list_draw; N one of 100, 300, 1000, 3000, 10000. Everything but
// the REPEATS operations (the menu or the view built first, the font, the
// images) happens whatever REPEATS is, so the difference between a run with
// REPEATS and one with 0 counts the operations alone. The program prints
// REPEATS, which the difference divides by.
#include "count_lists.h"

#include "benchkit.h"
#include "fntprim.h"
#include "grprim.h"
#include "lstprim.h"
#include "menprim.h"
#include "quilmaro.h"
#include "remote_keys.h"
#include "tap.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kOperations[] = {"menu_build", "menu_key", "menu_key_text", "menu_draw", "menu_draw_text",
                                       "menu_lookup", "list_build", "list_move", "list_key", "list_page", "list_jump",
                                       "list_draw"};
constexpr std::int32_t kSizes[] = {100, 300, 1000, 3000, 10000};

struct Pieces {
    Font* font = nullptr;
    Image* cold = nullptr;
    Image* hot = nullptr;
    Image* logo = nullptr;
};

std::string nameOf(std::int32_t e) { return "entry" + std::to_string(e); }

// N entries of two looks sharing a name (cold and hot; images 48 x 24, or
// the entry's name in the font), in rows of ten, with key paths to the four
// neighbours: the menu of the measurements.
__attribute__((noinline)) Menu* buildMenu(const Pieces& p, std::int32_t n, bool text) {
    Menu* menu = menuCreateMenu("count");
    for (std::int32_t e = 0; e < n; ++e) {
        const std::string name = nameOf(e);
        const std::int32_t x = 16 + (e % 10) * 68, y = 16 + (e / 10) * 32;
        const std::int32_t kind = text ? MENU_CONTENT_TEXT : MENU_CONTENT_IMAGE;
        void* cold = text ? static_cast<void*>(p.font) : p.cold;
        void* hot = text ? static_cast<void*>(p.font) : p.hot;
        menuAddItem(menu, name.c_str(), x, y, 0, MENU_TRIGGER_COLD, kind, cold, text ? name.c_str() : nullptr, e);
        menuAddItem(menu, name.c_str(), x, y, 0, MENU_TRIGGER_HOT, kind, hot, text ? name.c_str() : nullptr, e);
    }
    for (std::int32_t e = 0; e < n; ++e)
        menuSetKeyPath(menu, e, e >= 10 ? e - 10 : -1, e + 10 < n ? e + 10 : -1, e % 10 > 0 ? e - 1 : -1,
                       e % 10 < 9 && e + 1 < n ? e + 1 : -1);
    return menu;
}

// The same menu, its records made here item by item as menuAddItem makes
// them but without its walks: what the steps cost does not depend on how
// the list was made, and building menus of thousands of entries with
// menuAddItem takes thousands of millions of instructions, too many to
// count under the emulator.
Menu* handMenu(const Pieces& p, std::int32_t n, bool text) {
    Menu* menu = menuCreateMenu("count");
    MenuItem* last = nullptr;
    for (std::int32_t e = 0; e < 2 * n; ++e) {
        auto* item = static_cast<MenuItem*>(TAP_MemAlloc(sizeof(MenuItem)));
        const std::string name = nameOf(e / 2);
        std::snprintf(item->name, MENU_NAME_SIZE, "%s", name.c_str());
        item->id = e / 2;
        item->x = 16 + (e / 2 % 10) * 68;
        item->y = 16 + (e / 2 / 10) * 32;
        item->layer = 0;
        item->triggerType = e % 2 == 0 ? MENU_TRIGGER_COLD : MENU_TRIGGER_HOT;
        item->contentKind = text ? MENU_CONTENT_TEXT : MENU_CONTENT_IMAGE;
        item->content = text ? static_cast<void*>(p.font) : (e % 2 == 0 ? p.cold : p.hot);
        item->text = nullptr;
        if (text) {
            item->text = static_cast<char*>(TAP_MemAlloc(static_cast<std::uint32_t>(name.size() + 1)));
            std::memcpy(item->text, name.c_str(), name.size() + 1);
        }
        item->addInfo = e / 2;
        item->state = 0;
        const std::int32_t k = e / 2;
        item->keyPath1 = k >= 10 ? k - 10 : -1;
        item->keyPath2 = k + 10 < n ? k + 10 : -1;
        item->keyPath3 = k % 10 > 0 ? k - 1 : -1;
        item->keyPath4 = k % 10 < 9 && k + 1 < n ? k + 1 : -1;
        item->hotkey1 = item->hotkey2 = item->hotkey3 = -1;
        item->next = nullptr;
        item->prev = last;
        if (last == nullptr) menu->firstItem = item; else last->next = item;
        last = item;
        menuCalcSizeFromItem(item);
    }
    return menu;
}

// The channel list's rows: 14 of them, a number, a logo and a name. The
// numbers have five digits whatever N is, so every N draws the same texts' lengths.
Image* entryOf(void* context, std::int32_t n, std::int32_t column, char* text) {
    if (column == 1) return static_cast<Pieces*>(context)->logo;
    std::snprintf(text, LST_TEXT_SIZE, column == 0 ? "%05d" : "CHANNEL %05d", n + 1);
    return nullptr;
}

__attribute__((noinline)) ListView* buildList(Pieces* p, std::int32_t n) {
    const ListColumn columns[] = {
        {MENU_CONTENT_TEXT, 12, 2, p->font}, {MENU_CONTENT_IMAGE, 92, 4, nullptr}, {MENU_CONTENT_TEXT, 146, 2, p->font}};
    return lstCreateList(40, 64, 14, 30, p->cold, p->hot, columns, 3, entryOf, p, n);
}

__attribute__((noinline)) void countedMenu(const char* op, Menu* menu, std::int32_t n, int repeats, const Pieces& p) {
    const std::string last = nameOf(n - 1);
    for (int r = 0; r < repeats; ++r) {
        if (std::strcmp(op, "menu_build") == 0)
            buildMenu(p, n, false);  // kept: releasing it is not part of building
        else if (std::strncmp(op, "menu_key", 8) == 0)
            menuDoMenu(menu, -1, -1, 2);
        else if (std::strncmp(op, "menu_draw", 9) == 0)
            menuDrawMenu(menu);
        else
            menuName2ID(menu, last.c_str());
    }
}

__attribute__((noinline)) void countedList(const char* op, ListView* view, std::int32_t n, int repeats, Pieces* p) {
    for (int r = 0; r < repeats; ++r) {
        if (std::strcmp(op, "list_build") == 0) {
            buildList(p, n);  // kept, as the menu is
        } else if (std::strcmp(op, "list_move") == 0) {
            lstDoList(view, r % 2 == 0 ? RKEY_UP : RKEY_DOWN);  // between the last two rows: no scroll
        } else if (std::strcmp(op, "list_key") == 0) {
            lstDoList(view, RKEY_DOWN);
        } else if (std::strcmp(op, "list_page") == 0) {
            lstDoList(view, RKEY_CH_DOWN);
        } else if (std::strcmp(op, "list_jump") == 0) {
            lstSetCurrent(view, (n / 3 + r * (n / 7)) % n);
            lstDoList(view, 0);  // draws what the jump changed
        } else {
            lstDrawList(view);
        }
    }
}

}  // namespace

namespace benchkit {

void listListCases() {
    for (const char* op : kOperations)
        for (std::int32_t n : kSizes) std::printf("%s_%d\n", op, n);
}

int runListCase(const char* name, int repeats) {
    const char* op = nullptr;
    std::int32_t n = 0;
    for (const char* o : kOperations)
        for (std::int32_t s : kSizes)
            if (std::string(name) == std::string(o) + "_" + std::to_string(s)) op = o, n = s;
    if (op == nullptr) return -1;
    if (repeats < 0) repeats = 1;
    openScreen();
    Pieces p;
    p.font = LoadFont("font.fnt", 0);
    p.cold = grCreateImage(48, 24, 0x8000 | (8 << 10) | (8 << 5) | 16);
    p.hot = grCreateImage(48, 24, 0x8000 | (31 << 10) | (24 << 5));
    p.logo = grCreateImage(40, 22, 0x801F);
    if (p.font == nullptr || p.cold == nullptr || p.hot == nullptr || p.logo == nullptr) {
        std::fprintf(stderr, "trovask_bench_count: no font.fnt on the simulated disk, or no memory\n");
        return 1;
    }
    if (op[0] == 'm') {
        const bool text = std::strstr(op, "_text") != nullptr;
        Menu* menu = std::strcmp(op, "menu_build") == 0 ? nullptr : handMenu(p, n, text);
        if (menu != nullptr) menuDoMenu(menu, -1, -1, 0);
        countedMenu(op, menu, n, repeats, p);
    } else {
        ListView* view = std::strcmp(op, "list_build") == 0 ? nullptr : buildList(&p, n);
        if (view != nullptr) {
            // The current entry in the window's last row: every step down scrolls.
            lstSetCurrent(view, n / 2);
            lstDrawList(view);
        }
        countedList(op, view, n, repeats, &p);
    }
    std::printf("%d\n", repeats);
    return 0;
}

}  // namespace benchkit
