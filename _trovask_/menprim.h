// menprim.h - menus of image and text items: entries shared by name, states,
// layers, key paths and hotkeys.
//
// A menu is a list of items in insertion order. Items with one name form one
// entry and share its ID; IDs are 0, 1, 2, ... in the order new names arrive.
// Names are significant up to 31 characters: longer ones are cut when stored
// and compared by their first 31. The menu owns its items and their text
// copies, never the images and fonts they show. Lookups that find nothing
// yield -1 (an ID) or null (a name); menuAddItem yields -1 when memory runs out.
//
//   Menu* m = menuCreateMenu("main");               // null: no memory
//   menuAddItem(m, "play", 40, 40, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, cold, nullptr, 0);
//   menuAddItem(m, "play", 40, 40, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, hot, nullptr, 0);
//   menuAddItem(m, "play", 52, 48, 1, MENU_TRIGGER_COLD, MENU_CONTENT_TEXT, font, "Play", 0);  // the label,
//   menuAddItem(m, "play", 52, 48, 1, MENU_TRIGGER_HOT, MENU_CONTENT_TEXT, font, "Play", 0);   // in both looks
//   menuAddItem(m, "quit", 40, 100, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, cold, nullptr, 0);
//   menuAddItem(m, "quit", 40, 100, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, hot, nullptr, 0);
//   menuSetKeyPath(m, 0, -1, 1, -1, -1);            // key 2 leads from "play" (ID 0) to "quit" (ID 1)
//   menuDoMenu(m, -1, -1, key);                     // once per input step: select, then draw
//   menuRemoveAll(m);
//   TAP_MemFree(m);
#ifndef TROVASK_MENPRIM_H
#define TROVASK_MENPRIM_H

#include <cstdint>

// Bytes of a stored name, its terminator included; the caller's buffer for
// menuID2Name and menuGetNameFromPos holds this many.
constexpr std::int32_t MENU_NAME_SIZE = 32;

// Trigger types: which state value shows an item.
constexpr std::int32_t MENU_TRIGGER_NONE = 0;   // visible after state initialisation, hidden by any state value of its entry
constexpr std::int32_t MENU_TRIGGER_HOT = 1;    // the look of the selected entry
constexpr std::int32_t MENU_TRIGGER_COLD = 2;   // the look of an unselected entry; answers the pointer
constexpr std::int32_t MENU_TRIGGER_EXTRA = 3;  // hidden after state initialisation, shown by state value 3

// Content kinds; any other value has nothing to measure or draw.
constexpr std::int32_t MENU_CONTENT_IMAGE = 0;  // content is an Image
constexpr std::int32_t MENU_CONTENT_TEXT = 1;   // content is a Font, text the text shown in it

struct MenuItem {
    char name[MENU_NAME_SIZE];
    std::int32_t id;
    std::int32_t x;
    std::int32_t y;
    std::int32_t layer;         // 0 ... 3 are drawn, 0 first
    std::int32_t triggerType;
    std::int32_t contentKind;
    void* content;              // Image or Font, not owned
    char* text;                 // the item's own copy, or null
    std::intptr_t addInfo;      // the application's number or reference, never interpreted
    std::uint8_t state;         // 1 visible, 0 hidden
    std::int32_t width;
    std::int32_t height;
    std::int32_t keyPath3;      // entry reached with navigation key 3; -1 = none
    std::int32_t keyPath4;
    std::int32_t keyPath1;
    std::int32_t keyPath2;
    std::int32_t hotkey1;       // key code that selects this entry; -1 = none
    std::int32_t hotkey2;
    std::int32_t hotkey3;
    MenuItem* next;
    MenuItem* prev;
};

struct Menu {
    char name[MENU_NAME_SIZE];
    std::int32_t currentID;     // selected entry; -1 until the first pointer hit or key
    MenuItem* firstItem;        // null while empty
};

// Yields a new empty menu named name, currentID -1; null when memory runs out.
// The caller owns it and frees it with TAP_MemFree after menuRemoveAll.
Menu* menuCreateMenu(const char* name);
// Appends an item and yields its entry's ID; text (may be null) is copied.
// No menu: adds nothing, yields 0. No memory: adds nothing, yields -1.
std::int32_t menuAddItem(Menu* menu, const char* name, std::int32_t x, std::int32_t y, std::int32_t layer,
                         std::int32_t triggerType, std::int32_t contentKind, void* content, const char* text,
                         std::intptr_t addInfo);
// Sets the item's width and height from its content; 0 x 0 without image, font or text.
void menuCalcSizeFromItem(MenuItem* item);

// Yields the ID of the first item named name; -1 if none.
std::int32_t menuName2ID(Menu* menu, const char* name);
// Empties buffer (MENU_NAME_SIZE bytes, the caller's), then copies the name of
// the first item with id into it and yields buffer; null if no item has id.
char* menuID2Name(Menu* menu, std::int32_t id, char* buffer);
// Yields the greatest ID of the menu; -1 when it is empty.
std::int32_t menuGetHighestID(Menu* menu);

// The per-ID setters apply their item form to every item of entry id; an
// absent ID changes nothing.
void menuSetPosition(Menu* menu, std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t layer);
void _menuSetPosition(MenuItem* item, std::int32_t x, std::int32_t y, std::int32_t layer);
// Sets the trigger type; visibility is not recomputed.
void menuSetTriggerType(Menu* menu, std::int32_t id, std::int32_t triggerType);
void _menuSetTriggerType(MenuItem* item, std::int32_t triggerType);
// Replaces kind, content, text copy (text may be null, or an item's own copy)
// and addInfo, then recomputes the size. Without memory for the copy the item has no text.
void menuSetContent(Menu* menu, std::int32_t id, std::int32_t contentKind, void* content, const char* text,
                    std::intptr_t addInfo);
void _menuSetContent(MenuItem* item, std::int32_t contentKind, void* content, const char* text,
                     std::intptr_t addInfo);
// Sets addInfo; the item form yields the value it replaced.
void menuSetAddInfo(Menu* menu, std::int32_t id, std::intptr_t addInfo);
std::intptr_t _menuSetAddInfo(MenuItem* item, std::intptr_t addInfo);
// Sets the entries reached with navigation keys 1, 2, 3, 4; the item form does nothing for null.
void menuSetKeyPath(Menu* menu, std::int32_t id, std::int32_t path1, std::int32_t path2, std::int32_t path3,
                    std::int32_t path4);
void _menuSetKeyPath(MenuItem* item, std::int32_t path1, std::int32_t path2, std::int32_t path3, std::int32_t path4);
// Sets the three hotkeys (-1 = none); the item form does nothing for null.
void menuSetHotkeys(Menu* menu, std::int32_t id, std::int32_t key1, std::int32_t key2, std::int32_t key3);
void _menuSetHotkeys(MenuItem* item, std::int32_t key1, std::int32_t key2, std::int32_t key3);

// Releases every item and its text copy; the menu stays, empty, currentID
// unchanged, and may be filled again. No menu: nothing.
void menuRemoveAll(Menu* menu);

// Hides hot and extra items, shows all others.
void menuAllStateInit(Menu* menu);
// Shows the items of entry id whose trigger type equals value (not 0) and hides its others.
void menuSetState(Menu* menu, std::int32_t id, std::int32_t value);
// Likewise for the items named name.
void menuSetStateByName(Menu* menu, const char* name, std::int32_t value);
// Yields the ID of the first item whose hit rectangle (x ... x + width,
// y ... y + height, edges included) holds (px, py); -1 if none.
std::int32_t menuGetIDFromPos(Menu* menu, std::int32_t px, std::int32_t py);
// Likewise among the cold items only.
std::int32_t menuGetColdIDFromPos(Menu* menu, std::int32_t px, std::int32_t py);
// menuID2Name of the entry at (px, py): buffer holding its name, or null with buffer emptied.
char* menuGetNameFromPos(Menu* menu, std::int32_t px, std::int32_t py, char* buffer);
// Yields the ID of the first hot item; -1 if none.
std::int32_t menuGetFirstHotItem(Menu* menu);
// Yields the key path of entry id's first item for navigation key 1 ... 4
// (may be -1); -1 for any other key or an absent ID.
std::int32_t menuGetKeyPath(Menu* menu, std::int32_t id, std::int32_t key);
// Yields the ID of the first item having key as a hotkey; -1 if none.
// Key -1 matches the first item with an unset hotkey.
std::int32_t menuCheckHotkeys(Menu* menu, std::int32_t key);
// One input step: pointer (px, py; -1 = none) and key (0 = none) select an
// entry, cold items answer the pointer, a hotkey wins over a key path; the
// selected entry shows its hot items; then the menu is drawn.
void menuDoMenu(Menu* menu, std::int32_t px, std::int32_t py, std::int32_t key);
// Draws the visible items of layers 0, 1, 2, 3 in this order, each layer in
// list order; erases nothing. An item wholly off the opened screen costs a
// test, not a put.
void menuDrawMenu(Menu* menu);

#endif
