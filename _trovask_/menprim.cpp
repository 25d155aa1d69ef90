// menprim.cpp - menus of image and text items.
//
// Call tree of one input step:
//   menuDoMenu -> menuAllStateInit, menuGetColdIDFromPos, menuGetKeyPath,
//                 menuCheckHotkeys, menuSetState
//              -> menuDrawMenu -> grImageShows, grPutImage | fntDrawString
#include "menprim.h"

#include "fntprim.h"
#include "grprim.h"
#include "tap.h"

#include <cstring>

// Stored names keep at most this many characters.
static constexpr std::size_t kNameChars = MENU_NAME_SIZE - 1;

// Copies name into a name field, cut to kNameChars so the field is never overrun.
static void copyName(char* field, const char* name) {
    std::size_t n = 0;
    while (n < kNameChars && name[n] != '\0') {
        field[n] = name[n];
        ++n;
    }
    field[n] = '\0';
}

// A stored name equals a given one when their first kNameChars characters do,
// so a long name finds the item it was cut for.
static bool nameEquals(const char* field, const char* name) {
    return std::strncmp(field, name, kNameChars) == 0;
}

// A heap copy of text; null for no text, no memory, or a text whose bytes
// do not fit the heap's 32-bit request (cut to 32 bits, the request would
// yield a block shorter than the copy).
static char* copyText(const char* text) {
    if (text == nullptr) return nullptr;
    const std::size_t length = std::strlen(text);
    if (length >= 0xFFFFFFFFu) return nullptr;
    const std::size_t bytes = length + 1;
    auto* copy = static_cast<char*>(TAP_MemAlloc(static_cast<std::uint32_t>(bytes)));
    if (copy != nullptr) std::memcpy(copy, text, bytes);
    return copy;
}

// A hit rectangle holds one column and one row more than the content.
static bool holds(const MenuItem* item, std::int32_t px, std::int32_t py) {
    return item->x <= px && std::int64_t{px} <= std::int64_t{item->x} + item->width && item->y <= py &&
           std::int64_t{py} <= std::int64_t{item->y} + item->height;
}

Menu* menuCreateMenu(const char* name) {
    auto* menu = static_cast<Menu*>(TAP_MemAlloc(sizeof(Menu)));
    if (menu == nullptr) return nullptr;
    copyName(menu->name, name);
    menu->firstItem = nullptr;
    menu->currentID = -1;
    return menu;
}

std::int32_t menuAddItem(Menu* menu, const char* name, std::int32_t x, std::int32_t y, std::int32_t layer,
                         std::int32_t triggerType, std::int32_t contentKind, void* content, const char* text,
                         std::intptr_t addInfo) {
    if (menu == nullptr) return 0;
    auto* item = static_cast<MenuItem*>(TAP_MemAlloc(sizeof(MenuItem)));
    if (item == nullptr) return -1;
    // The text is copied before the item joins the list, so a failed copy
    // leaves the menu as it was.
    char* copy = copyText(text);
    if (text != nullptr && copy == nullptr) {
        TAP_MemFree(item);
        return -1;
    }
    copyName(item->name, name);

    // The new item is not in the list yet, so the lookups see only the others.
    const std::int32_t known = menuName2ID(menu, item->name);
    item->id = known != -1 ? known : menuGetHighestID(menu) + 1;

    item->x = x;
    item->y = y;
    item->layer = layer;
    item->triggerType = triggerType;
    item->contentKind = contentKind;
    item->content = content;
    item->keyPath1 = item->keyPath2 = item->keyPath3 = item->keyPath4 = -1;
    item->hotkey1 = item->hotkey2 = item->hotkey3 = -1;
    item->text = copy;
    item->addInfo = addInfo;
    // Hidden until the first state operation decides.
    item->state = 0;

    item->next = nullptr;
    if (menu->firstItem == nullptr) {
        item->prev = nullptr;
        menu->firstItem = item;
    } else {
        MenuItem* last = menu->firstItem;
        while (last->next != nullptr) last = last->next;
        last->next = item;
        item->prev = last;
    }
    menuCalcSizeFromItem(item);
    return item->id;
}

void menuCalcSizeFromItem(MenuItem* item) {
    item->width = 0;
    item->height = 0;
    if (item->content == nullptr) return;
    if (item->contentKind == MENU_CONTENT_TEXT) {
        if (item->text == nullptr) return;
        auto* font = static_cast<Font*>(item->content);
        item->height = fntGetFontHeight(font);
        item->width = fntGetFontWidth(font, item->text);
    } else if (item->contentKind == MENU_CONTENT_IMAGE) {
        auto* image = static_cast<Image*>(item->content);
        item->width = image->width;
        item->height = image->height;
    }
}

std::int32_t menuName2ID(Menu* menu, const char* name) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (nameEquals(item->name, name)) return item->id;
    return -1;
}

char* menuID2Name(Menu* menu, std::int32_t id, char* buffer) {
    buffer[0] = '\0';
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
        if (item->id == id) {
            std::memcpy(buffer, item->name, std::strlen(item->name) + 1);
            return buffer;
        }
    }
    return nullptr;
}

std::int32_t menuGetHighestID(Menu* menu) {
    std::int32_t highest = -1;
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id > highest) highest = item->id;
    return highest;
}

void menuSetPosition(Menu* menu, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t layer) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetPosition(item, x, y, layer);
}

void _menuSetPosition(MenuItem* item, std::int32_t x, std::int32_t y, std::int32_t layer) {
    item->x = x;
    item->y = y;
    item->layer = layer;
}

void menuSetTriggerType(Menu* menu, std::int32_t id, std::int32_t triggerType) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetTriggerType(item, triggerType);
}

void _menuSetTriggerType(MenuItem* item, std::int32_t triggerType) { item->triggerType = triggerType; }

void menuSetContent(Menu* menu, std::int32_t id, std::int32_t contentKind, void* content, const char* text,
                    std::intptr_t addInfo) {
    // text may be the copy of an item of this entry, which the walk releases
    // before the later items copy it: they all copy from a private copy.
    char* source = copyText(text);
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetContent(item, contentKind, content, source, addInfo);
    if (source != nullptr) TAP_MemFree(source);
}

void _menuSetContent(MenuItem* item, std::int32_t contentKind, void* content, const char* text,
                     std::intptr_t addInfo) {
    // Copy first, release after: text may be this item's own copy. The copy of
    // an item of any kind goes, so a text given with an image never leaks.
    char* copy = copyText(text);
    if (item->text != nullptr) TAP_MemFree(item->text);
    item->contentKind = contentKind;
    item->content = content;
    item->text = copy;
    item->addInfo = addInfo;
    menuCalcSizeFromItem(item);
}

void menuSetAddInfo(Menu* menu, std::int32_t id, std::intptr_t addInfo) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetAddInfo(item, addInfo);
}

std::intptr_t _menuSetAddInfo(MenuItem* item, std::intptr_t addInfo) {
    const std::intptr_t old = item->addInfo;
    item->addInfo = addInfo;
    return old;
}

void menuSetKeyPath(Menu* menu, std::int32_t id, std::int32_t path1, std::int32_t path2, std::int32_t path3,
                    std::int32_t path4) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetKeyPath(item, path1, path2, path3, path4);
}

void _menuSetKeyPath(MenuItem* item, std::int32_t path1, std::int32_t path2, std::int32_t path3, std::int32_t path4) {
    if (item == nullptr) return;
    item->keyPath1 = path1;
    item->keyPath2 = path2;
    item->keyPath3 = path3;
    item->keyPath4 = path4;
}

void menuSetHotkeys(Menu* menu, std::int32_t id, std::int32_t key1, std::int32_t key2, std::int32_t key3) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) _menuSetHotkeys(item, key1, key2, key3);
}

void _menuSetHotkeys(MenuItem* item, std::int32_t key1, std::int32_t key2, std::int32_t key3) {
    if (item == nullptr) return;
    item->hotkey1 = key1;
    item->hotkey2 = key2;
    item->hotkey3 = key3;
}

void menuRemoveAll(Menu* menu) {
    if (menu == nullptr || menu->firstItem == nullptr) return;
    MenuItem* item = menu->firstItem;
    while (item != nullptr) {
        MenuItem* next = item->next;
        if (item->text != nullptr) TAP_MemFree(item->text);
        TAP_MemFree(item);
        item = next;
    }
    menu->firstItem = nullptr;
}

void menuAllStateInit(Menu* menu) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        item->state = item->triggerType == MENU_TRIGGER_HOT || item->triggerType == MENU_TRIGGER_EXTRA ? 0 : 1;
}

void menuSetState(Menu* menu, std::int32_t id, std::int32_t value) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->id == id) item->state = value != 0 && value == item->triggerType ? 1 : 0;
}

void menuSetStateByName(Menu* menu, const char* name, std::int32_t value) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (nameEquals(item->name, name)) item->state = value != 0 && value == item->triggerType ? 1 : 0;
}

std::int32_t menuGetIDFromPos(Menu* menu, std::int32_t px, std::int32_t py) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (holds(item, px, py)) return item->id;
    return -1;
}

std::int32_t menuGetColdIDFromPos(Menu* menu, std::int32_t px, std::int32_t py) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->triggerType == MENU_TRIGGER_COLD && holds(item, px, py)) return item->id;
    return -1;
}

char* menuGetNameFromPos(Menu* menu, std::int32_t px, std::int32_t py, char* buffer) {
    return menuID2Name(menu, menuGetIDFromPos(menu, px, py), buffer);
}

std::int32_t menuGetFirstHotItem(Menu* menu) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->triggerType == MENU_TRIGGER_HOT) return item->id;
    return -1;
}

std::int32_t menuGetKeyPath(Menu* menu, std::int32_t id, std::int32_t key) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
        if (item->id != id) continue;
        switch (key) {
        case 1: return item->keyPath1;
        case 2: return item->keyPath2;
        case 3: return item->keyPath3;
        case 4: return item->keyPath4;
        default: return -1;
        }
    }
    return -1;
}

std::int32_t menuCheckHotkeys(Menu* menu, std::int32_t key) {
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next)
        if (item->hotkey1 == key || item->hotkey2 == key || item->hotkey3 == key) return item->id;
    return -1;
}

void menuDoMenu(Menu* menu, std::int32_t px, std::int32_t py, std::int32_t key) {
    std::int32_t c = menu->currentID;
    if (c == -1) c = menuGetFirstHotItem(menu);
    menuAllStateInit(menu);
    if (px != -1 && py != -1) {
        const std::int32_t h = menuGetColdIDFromPos(menu, px, py);
        if (h != -1) {
            menuSetState(menu, h, MENU_TRIGGER_HOT);
            menu->currentID = h;
            c = h;
        }
    }
    if (key != 0) {
        const std::int32_t p = menuGetKeyPath(menu, c, key);
        if (p != -1) c = p;
        menu->currentID = c;
        const std::int32_t k = menuCheckHotkeys(menu, key);
        if (k != -1) {
            c = k;
            menu->currentID = k;
        }
    }
    menuSetState(menu, c, MENU_TRIGGER_HOT);
    menuDrawMenu(menu);
}

void menuDrawMenu(Menu* menu) {
    if (menu->firstItem == nullptr) return;
    for (std::int32_t layer = 0; layer <= 3; ++layer) {
        for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
            if (item->layer != layer || item->state == 0 || item->content == nullptr) continue;
            if (item->contentKind == MENU_CONTENT_IMAGE) {
                // Tested on the image as it is now: the item's size is that of its last content.
                auto* image = static_cast<Image*>(item->content);
                if (grImageShows(item->x, item->y, image)) grPutImage(item->x, item->y, image);
            } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
                fntDrawString(static_cast<Font*>(item->content), item->x, item->y, item->text);
            }
        }
    }
}
