// Menu model: the ID rule, lookups, per-entry setters, sizes, text copies and
// emptying and refilling; the heap running dry is test_menualloc's.
#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "menutest.h"
#include "testkit.h"

#include "tap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using menutest::MenuTest;

// The order of the fields in both records is pinned down: a swap in Menu stops the build, a swap
// in MenuItem fails at run time. A new field may be put between two others, since only the order
// is compared and not the distance.
TEST(MenuRecords, KeepTheirFieldOrder) {
    static_assert(offsetof(Menu, name) < offsetof(Menu, currentID));
    static_assert(offsetof(Menu, currentID) < offsetof(Menu, firstItem));
    // The offsets stand in the order the record must have, with keyPath3 and keyPath4 ahead of
    // keyPath1 and keyPath2. Sorting the paths by number here or in the record makes the loop
    // below fail.
    const std::size_t order[] = {
        offsetof(MenuItem, name),     offsetof(MenuItem, id),          offsetof(MenuItem, x),
        offsetof(MenuItem, y),        offsetof(MenuItem, layer),       offsetof(MenuItem, triggerType),
        offsetof(MenuItem, contentKind), offsetof(MenuItem, content),  offsetof(MenuItem, text),
        offsetof(MenuItem, addInfo),  offsetof(MenuItem, state),       offsetof(MenuItem, width),
        offsetof(MenuItem, height),   offsetof(MenuItem, keyPath3),    offsetof(MenuItem, keyPath4),
        offsetof(MenuItem, keyPath1), offsetof(MenuItem, keyPath2),    offsetof(MenuItem, hotkey1),
        offsetof(MenuItem, hotkey2),  offsetof(MenuItem, hotkey3),     offsetof(MenuItem, next),
        offsetof(MenuItem, prev)};
    // Each offset is compared with the one before it, so k starts at 1. A failure reported for
    // field 1 means that id no longer follows name.
    for (std::size_t k = 1; k < std::size(order); ++k) EXPECT_LT(order[k - 1], order[k]) << "field " << k;
    // addInfo holds a reference as well as a number on every host.
    static_assert(sizeof(MenuItem::addInfo) >= sizeof(void*));
}

// An ID of -1 stands for no selection, because 0 is already the first ID an entry can get.
TEST_F(MenuTest, CreatedMenuIsEmptyWithNoSelection) {
    EXPECT_STREQ(menu->name, "main");
    EXPECT_EQ(menu->currentID, -1);
    EXPECT_EQ(menu->firstItem, nullptr);
}

// A name already in the menu gets the ID it has, and a new name gets the highest ID plus one. The
// calls therefore yield 0, 1, 0, 2, 1, 3: six items, but only four entries.
TEST_F(MenuTest, IdsFollowNamesInArrivalOrder) {
    EXPECT_EQ(addImage("play"), 0);
    EXPECT_EQ(addImage("stop"), 1);
    EXPECT_EQ(addImage("play"), 0);
    // Three items are in the menu by now, yet the highest ID is 1, as the second "play" joined
    // entry 0 instead of opening a new one.
    EXPECT_EQ(menuGetHighestID(menu), 1);
    EXPECT_EQ(addImage("Play"), 2);  // names are case-sensitive
    EXPECT_EQ(addImage("stop"), 1);
    EXPECT_EQ(addImage("pause"), 3);
    EXPECT_EQ(menuGetHighestID(menu), 3);

    // Items stay in the order they were added and are not grouped by entry, so the second "play"
    // comes after "stop".
    const char* expected[] = {"play", "stop", "play", "Play", "stop", "pause"};
    const std::vector<MenuItem*> all = items();
    ASSERT_EQ(all.size(), std::size(expected));
    // The walk follows next, and the check of prev against the item before it proves that the
    // links agree in both directions.
    for (std::size_t k = 0; k < all.size(); ++k) {
        EXPECT_STREQ(all[k]->name, expected[k]) << "item " << k;
        EXPECT_EQ(all[k]->prev, k == 0 ? nullptr : all[k - 1]) << "item " << k;
    }
    EXPECT_EQ(all.back()->next, nullptr);
}

TEST_F(MenuTest, NoMenuAddsNothingAndYieldsZero) {
    // The count of heap requests must not move even though a text is passed, so the null menu has
    // to be noticed before an item or a text copy is asked for.
    const std::uint64_t before = sim::heapRequests();
    EXPECT_EQ(menuAddItem(nullptr, "play", 0, 0, 0, 0, MENU_CONTENT_IMAGE, image, "text", 0), 0);
    EXPECT_EQ(sim::heapRequests(), before);
    menuRemoveAll(nullptr);
}

TEST_F(MenuTest, NewItemHasNoPathsNorHotkeysAndTheGivenValues) {
    int anchor = 0;
    // The address of a local variable needs the full width of a pointer. A field of 32 bits would
    // lose its upper half on a 64-bit host, and the comparison after casting back would fail.
    const std::intptr_t reference = reinterpret_cast<std::intptr_t>(&anchor);
    menuAddItem(menu, "a", -4, 300, 2, 9, MENU_CONTENT_IMAGE, image, nullptr, reference);
    // A negative number goes through the same field, so its sign has to survive as well.
    menuAddItem(menu, "b", 0, 0, 0, 0, MENU_CONTENT_IMAGE, image, nullptr, -123456789);
    const MenuItem* a = menu->firstItem;
    EXPECT_EQ(a->x, -4);
    EXPECT_EQ(a->y, 300);
    EXPECT_EQ(a->layer, 2);
    EXPECT_EQ(a->triggerType, 9);
    EXPECT_EQ(a->content, image);
    EXPECT_EQ(a->text, nullptr);
    EXPECT_EQ(reinterpret_cast<int*>(a->addInfo), &anchor);
    EXPECT_EQ(a->next->addInfo, -123456789);
    // All seven fields start at -1. Zero would not do as the unset value of a key path, since 0 is
    // the ID of the first entry.
    for (std::int32_t v : {a->keyPath1, a->keyPath2, a->keyPath3, a->keyPath4, a->hotkey1, a->hotkey2, a->hotkey3})
        EXPECT_EQ(v, -1);
}

TEST_F(MenuTest, LookupsOnAnEmptyMenuFindNothing) {
    char buffer[MENU_NAME_SIZE];
    // The buffer is filled with 'x' first, so a terminator found at its start must have been
    // written by the failed lookup.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(menuGetHighestID(menu), -1);
    EXPECT_EQ(menuName2ID(menu, "play"), -1);
    EXPECT_EQ(menuID2Name(menu, 0, buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(menuGetIDFromPos(menu, 0, 0), -1);
    EXPECT_EQ(menuGetColdIDFromPos(menu, 0, 0), -1);
    EXPECT_EQ(menuGetFirstHotItem(menu), -1);
    EXPECT_EQ(menuGetKeyPath(menu, 0, 1), -1);
    // The key passed here equals the value of an unset hotkey, and with no items there is still
    // nothing to match.
    EXPECT_EQ(menuCheckHotkeys(menu, -1), -1);
    // The lookup by ID has already put a terminator at the start, so the buffer is filled again
    // before the lookup by position is checked.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(menuGetNameFromPos(menu, 0, 0, buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(MenuTest, NamesAndIdsMapBothWays) {
    addImage("play");
    addImage("stop");
    addImage("play");
    EXPECT_EQ(menuName2ID(menu, "stop"), 1);
    // One name is a letter short and the next a letter long. Both miss, so names are compared
    // whole and not by a common beginning.
    EXPECT_EQ(menuName2ID(menu, "sto"), -1);
    EXPECT_EQ(menuName2ID(menu, "stopp"), -1);
    char buffer[MENU_NAME_SIZE];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(menuID2Name(menu, 1, buffer), buffer);
    EXPECT_STREQ(buffer, "stop");
    // The menu has three items but only the IDs 0 and 1, so 2 is the first ID without a name. The
    // buffer still held "stop" and has to be emptied.
    EXPECT_EQ(menuID2Name(menu, 2, buffer), nullptr);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(menuID2Name(menu, -1, buffer), nullptr);
}

TEST_F(MenuTest, LongNamesAreCutToThirtyOneCharacters) {
    const std::string longName(40, 'n');
    const std::string cut(31, 'n');
    Menu* named = menuCreateMenu(longName.c_str());
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(std::string(named->name), cut);
    EXPECT_EQ(named->currentID, -1);
    // No items were added to this menu, so its record is all that is released here.
    TAP_MemFree(named);

    EXPECT_EQ(addImage(longName.c_str()), 0);
    EXPECT_EQ(addImage((cut + "other").c_str()), 0);  // the same first 31 characters: the same entry
    // This name has 30 letters, all equal to the stored ones, and differs in length alone. That is
    // enough for a new entry.
    EXPECT_EQ(addImage(cut.substr(1).c_str()), 1);
    EXPECT_EQ(std::string(menu->firstItem->name), cut);
    // The lookup takes the uncut name of 40 letters and still finds the entry, so callers need not
    // cut names themselves.
    EXPECT_EQ(menuName2ID(menu, longName.c_str()), 0);

    // The name with its terminator fills the 32-byte buffer and not one byte more.
    char buffer[MENU_NAME_SIZE + 8];
    // The eight bytes past MENU_NAME_SIZE act as a guard: they must still hold 'x' after the name
    // has been copied.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(menuID2Name(menu, 0, buffer), buffer);
    EXPECT_EQ(std::string(buffer), cut);
    for (std::size_t k = MENU_NAME_SIZE; k < sizeof buffer; ++k) EXPECT_EQ(buffer[k], 'x');
}

// Entry "e" has three items with "o" between them; a setter on "e" changes
// all three and leaves "o" alone, and an absent ID changes nothing.
TEST_F(MenuTest, SettersApplyToEveryItemOfTheEntry) {
    // One row pairs a setter with the check of an item it should have changed. Both are plain
    // function pointers, which a lambda converts to only if it captures nothing, so the fixture's
    // image is handed in as an argument.
    struct Case {
        const char* what;
        void (*set)(Menu*, std::int32_t, Image*);
        void (*check)(const MenuItem*, Image*);
    };
    const Case cases[] = {
        {"position", [](Menu* m, std::int32_t id, Image*) { menuSetPosition(m, id, -30, 400, 3); },
         [](const MenuItem* i, Image*) {
             EXPECT_EQ(i->x, -30);
             EXPECT_EQ(i->y, 400);
             EXPECT_EQ(i->layer, 3);
             EXPECT_EQ(i->width, 7);  // moving keeps the size
             EXPECT_EQ(i->height, 5);
         }},
        {"trigger type", [](Menu* m, std::int32_t id, Image*) { menuSetTriggerType(m, id, MENU_TRIGGER_EXTRA); },
         [](const MenuItem* i, Image*) { EXPECT_EQ(i->triggerType, MENU_TRIGGER_EXTRA); }},
        {"content", [](Menu* m, std::int32_t id, Image* o) { menuSetContent(m, id, MENU_CONTENT_IMAGE, o, nullptr, 77); },
         [](const MenuItem* i, Image* o) {
             EXPECT_EQ(i->content, o);
             EXPECT_EQ(i->addInfo, 77);
             // The item was added with the 7 x 5 image, and 3 x 9 is the size of the new one, so
             // setting content also measures again.
             EXPECT_EQ(i->width, 3);
             EXPECT_EQ(i->height, 9);
         }},
        {"add info", [](Menu* m, std::int32_t id, Image*) { menuSetAddInfo(m, id, -5); },
         [](const MenuItem* i, Image*) { EXPECT_EQ(i->addInfo, -5); }},
        {"key paths", [](Menu* m, std::int32_t id, Image*) { menuSetKeyPath(m, id, 10, 11, 12, 13); },
         [](const MenuItem* i, Image*) {
             // Four different values show that the arguments go to paths 1 to 4 by number,
             // although the record stores paths 3 and 4 first.
             EXPECT_EQ(i->keyPath1, 10);
             EXPECT_EQ(i->keyPath2, 11);
             EXPECT_EQ(i->keyPath3, 12);
             EXPECT_EQ(i->keyPath4, 13);
         }},
        {"hotkeys", [](Menu* m, std::int32_t id, Image*) { menuSetHotkeys(m, id, 7, 8, 9); },
         [](const MenuItem* i, Image*) {
             EXPECT_EQ(i->hotkey1, 7);
             EXPECT_EQ(i->hotkey2, 8);
             EXPECT_EQ(i->hotkey3, 9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the menu makes the IDs start over, so in each case "o" is 0 and "e" is 1,
        // whatever the case before it did.
        menuRemoveAll(menu);
        addImage("o");
        const std::int32_t e = addImage("e");
        addImage("o");
        addImage("e");
        addImage("e");
        std::vector<std::vector<std::intptr_t>> before;
        for (const MenuItem* i : items()) before.push_back(fields(i));

        // The highest ID is 1, so 9 belongs to no entry. The snapshot stays valid for the real
        // call below only because this one changes nothing.
        c.set(menu, 9, other);
        for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(fields(items()[k]), before[k]) << "item " << k;

        c.set(menu, e, other);
        const std::vector<MenuItem*> all = items();
        for (std::size_t k = 0; k < all.size(); ++k) {
            // The items lie in the order o, e, o, e, e. Those at 1, 3 and 4 must pass the check,
            // while those at 0 and 2 must equal their snapshots.
            if (all[k]->id == e) {
                c.check(all[k], other);
            } else {
                EXPECT_EQ(fields(all[k]), before[k]) << "item " << k;
            }
        }
    }
}

TEST_F(MenuTest, ItemFormsReportAndTolerateAsStated) {
    addImage("a");
    MenuItem* item = menu->firstItem;
    // The item form returns the value it replaces: first the 0 from adding, then 41.
    EXPECT_EQ(_menuSetAddInfo(item, 41), 0);
    EXPECT_EQ(_menuSetAddInfo(item, -2), 41);
    EXPECT_EQ(item->addInfo, -2);
    // A null item is accepted by these two item forms and ignored.
    _menuSetKeyPath(nullptr, 1, 2, 3, 4);
    _menuSetHotkeys(nullptr, 1, 2, 3);
    _menuSetKeyPath(item, 1, 2, 3, 4);
    _menuSetHotkeys(item, 5, 6, 7);
    EXPECT_EQ(item->keyPath3, 3);
    EXPECT_EQ(item->hotkey3, 7);
}

TEST_F(MenuTest, SizeFollowsTheContent) {
    Font* f = testFont();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char* what;
        std::int32_t kind;
        void* content;
        const char* text;
        std::int32_t width, height;
    };
    // A text on an image does not affect the size, and an empty text keeps the font's height of 4
    // at width 0. A missing image, font or text, or a kind other than these two, measures 0 x 0.
    const Case cases[] = {
        {"image", MENU_CONTENT_IMAGE, image, nullptr, 7, 5},
        {"image with a text", MENU_CONTENT_IMAGE, other, "AB", 3, 9},
        {"image without an image", MENU_CONTENT_IMAGE, nullptr, nullptr, 0, 0},
        {"text", MENU_CONTENT_TEXT, f, "ABBA", fntGetFontWidth(f, "ABBA"), 4},
        {"empty text", MENU_CONTENT_TEXT, f, "", 0, 4},
        {"text without a text", MENU_CONTENT_TEXT, f, nullptr, 0, 0},
        {"text without a font", MENU_CONTENT_TEXT, nullptr, "AB", 0, 0},
        {"kind 2", 2, image, "AB", 0, 0},
        {"kind -1", -1, image, nullptr, 0, 0},
    };
    // The widths of the test font: A 3 + B 5, each with the spacing after it.
    EXPECT_EQ(fntGetFontWidth(f, "ABBA"), 2 * 3 + 2 * 5 + 4 * f->spacing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menuRemoveAll(menu);
        menuAddItem(menu, "x", 0, 0, 0, 0, c.kind, c.content, c.text, 0);
        EXPECT_EQ(menu->firstItem->width, c.width);
        EXPECT_EQ(menu->firstItem->height, c.height);
        // The same through menuSetContent on an item that had other content.
        menuRemoveAll(menu);
        // The item starts out at 3 x 9, so a size left over from the old content shows up in every
        // case except the one that sets this same image again.
        menuAddItem(menu, "x", 0, 0, 0, 0, MENU_CONTENT_IMAGE, other, nullptr, 0);
        menuSetContent(menu, 0, c.kind, c.content, c.text, 0);
        EXPECT_EQ(menu->firstItem->width, c.width);
        EXPECT_EQ(menu->firstItem->height, c.height);
    }
}

TEST_F(MenuTest, EveryItemKeepsItsOwnTextCopy) {
    Font* f = testFont();
    // An array and not a pointer to a literal, because the text is changed after the items are
    // added.
    char text[] = "AB";
    menuAddItem(menu, "t", 0, 0, 1, 0, MENU_CONTENT_TEXT, f, text, 1);
    menuAddItem(menu, "t", 5, 0, 1, 0, MENU_CONTENT_TEXT, f, text, 2);
    text[0] = 'B';  // the caller's text is not the items'
    const std::vector<MenuItem*> all = items();
    EXPECT_STREQ(all[0]->text, "AB");
    // Items of one entry do not share a copy either, so each can release its own without touching
    // the other's.
    EXPECT_NE(all[0]->text, all[1]->text);

    const std::uint64_t live = sim::heapStats().liveBlocks;
    menuSetContent(menu, 0, MENU_CONTENT_TEXT, f, "BBB", 99);
    EXPECT_EQ(sim::heapStats().liveBlocks, live);  // each old copy released, each new one taken
    for (const MenuItem* i : all) {
        EXPECT_STREQ(i->text, "BBB");
        EXPECT_EQ(i->addInfo, 99);
        EXPECT_EQ(i->width, fntGetFontWidth(f, "BBB"));
    }
    EXPECT_NE(all[0]->text, all[1]->text);
}

TEST_F(MenuTest, SetContentTakesAnItemsOwnCopy) {
    Font* f = testFont();
    menuAddItem(menu, "t", 0, 0, 1, 0, MENU_CONTENT_TEXT, f, "ABAB", 0);
    // This item holds a different text, so finding "ABAB" in it later proves that the copy really
    // reached it.
    menuAddItem(menu, "t", 0, 9, 1, 0, MENU_CONTENT_TEXT, f, "B", 0);
    menuAddItem(menu, "u", 0, 0, 1, 0, MENU_CONTENT_TEXT, f, "A", 0);
    const std::vector<MenuItem*> all = items();

    // The first item's copy is released while the entry is walked; every item
    // still gets the text it held.
    menuSetContent(menu, 0, MENU_CONTENT_TEXT, f, all[0]->text, 0);
    EXPECT_STREQ(all[0]->text, "ABAB");
    EXPECT_STREQ(all[1]->text, "ABAB");
    // Here source and target are the same copy, so the new one has to be made before the old one
    // is released.
    _menuSetContent(all[2], MENU_CONTENT_TEXT, f, all[2]->text, 0);
    EXPECT_STREQ(all[2]->text, "A");
    EXPECT_EQ(all[2]->width, fntGetFontWidth(f, "A"));
    EXPECT_EQ(sim::heapStats().badFrees, 0u);
}

TEST_F(MenuTest, TextCopiesOfEveryKindAreReleased) {
    // An image item given a text, one turned from text to image, one from
    // image to kind 2 with a text: the fixture finds no block left.
    menuAddItem(menu, "i", 0, 0, 0, 0, MENU_CONTENT_IMAGE, image, "caption", 0);
    menuAddItem(menu, "t", 0, 0, 0, 0, MENU_CONTENT_TEXT, testFont(), "AB", 0);
    // Setting content without a text drops the copy the item had, even though the new kind is an
    // image.
    menuSetContent(menu, 1, MENU_CONTENT_IMAGE, image, nullptr, 0);
    EXPECT_EQ(items()[1]->text, nullptr);
    menuSetContent(menu, 0, 2, nullptr, "note", 0);
    // The same kind is set twice so that one copy replaces another, and "note" has to be released
    // on the way.
    menuSetContent(menu, 0, 2, nullptr, "note 2", 0);
    EXPECT_STREQ(items()[0]->text, "note 2");
}

TEST_F(MenuTest, RemoveAllEmptiesForAFreshFillFromZero) {
    menuRemoveAll(menu);  // already empty: nothing happens
    addImage("a");
    addImage("b");
    // The item has no font and so no size, but it still keeps a copy of its text, which counts as
    // the fourth block below.
    menuAddItem(menu, "c", 0, 0, 0, 0, MENU_CONTENT_TEXT, nullptr, "words", 0);
    menu->currentID = 1;
    const std::uint64_t live = sim::heapStats().liveBlocks;
    menuRemoveAll(menu);
    EXPECT_EQ(menu->firstItem, nullptr);
    // Removing the items leaves the selection alone. ID 1 meant "b" before and means "a" after the
    // refill, so a caller that refills a menu has to set the selection itself.
    EXPECT_EQ(menu->currentID, 1);
    EXPECT_EQ(menuGetHighestID(menu), -1);
    EXPECT_EQ(sim::heapStats().liveBlocks, live - 4);  // three items and one text copy
    // Numbering starts over because the highest ID of an empty menu is -1. "a" had ID 0 before and
    // now gets 1, as it arrives second.
    EXPECT_EQ(addImage("z"), 0);
    EXPECT_EQ(addImage("a"), 1);
    EXPECT_EQ(menu->firstItem->prev, nullptr);
}

}  // namespace
