// Menu interaction and drawing: states, hit tests, key paths, hotkeys, the
// steps of menuDoMenu, and drawing by layers.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "menprim.h"
#include "stringputs.h"
#include "testkit.h"

#include "tap.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Colours are 16-bit values with five bits each for red (bits 10 to 14), green (5 to 9) and blue
// (0 to 4). Bit 15 is set in every one, so none equals the 0 that displayFill(0) leaves and a
// drawn pixel can be told from an untouched one.
constexpr std::int32_t kRed = 0x8000 | 0x7C00;
constexpr std::int32_t kGreen = 0x8000 | 0x03E0;
constexpr std::int32_t kBlue = 0x8000 | 0x001F;
constexpr std::int32_t kWhite = 0xFFFF;
constexpr std::int32_t kGrey = 0x8000 | 0x4210;

// The fixture owns the menu, the images and the font. Menu items only point at their content, so
// one image may serve many items and is still deleted once, through the images list.
class MenuDrawTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        menu = menuCreateMenu("draw");
        ASSERT_NE(menu, nullptr);
    }
    // The items go before the content they point at. menuRemoveAll frees the items but not the
    // Menu block, which needs its own TAP_MemFree; tests also call it halfway through and go on
    // using the same menu and images.
    void TearDown() override {
        menuRemoveAll(menu);
        TAP_MemFree(menu);
        for (Image* i : images) grDeleteImage(i);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    // The caller must not delete the result. Images are kept in order of creation, so images[0] is
    // the first one a test made.
    Image* solid(int w, int h, std::int32_t colour) {
        images.push_back(grCreateImage(w, h, colour));
        return images.back();
    }
    // Items with the same name form one entry, and entries are numbered by the first appearance of
    // their name: adding a, b, b, a gives the IDs 0, 1, 1, 0. IDs therefore differ from positions
    // in the list.
    std::int32_t add(const char* name, std::int32_t x, std::int32_t y, std::int32_t layer, std::int32_t trigger,
                     Image* img) {
        return menuAddItem(menu, name, x, y, layer, trigger, MENU_CONTENT_IMAGE, img, nullptr, 0);
    }
    // Follows the linked list, which is in the order of the add calls, so items()[3] is the fourth
    // item added. The pointers are valid until menuRemoveAll.
    std::vector<MenuItem*> items() const {
        std::vector<MenuItem*> all;
        for (MenuItem* i = menu->firstItem; i != nullptr; i = i->next) all.push_back(i);
        return all;
    }
    // One value per item, not per entry, in list order.
    std::vector<int> states() const {
        std::vector<int> s;
        for (const MenuItem* i : items()) s.push_back(i->state);
        return s;
    }

    Menu* menu = nullptr;
    std::vector<Image*> images;
    Font* font = nullptr;
};

TEST_F(MenuDrawTest, StateInitHidesHotAndExtraItems) {
    // 7 and -1 are not among the named triggers; items with such values start visible, like those
    // with none or cold.
    const std::int32_t triggers[] = {MENU_TRIGGER_NONE, MENU_TRIGGER_HOT, MENU_TRIGGER_COLD, MENU_TRIGGER_EXTRA, 7, -1};
    Image* img = solid(2, 2, kRed);
    for (std::int32_t t : triggers) add("e", 0, 0, 0, t, img);
    menuAllStateInit(menu);
    EXPECT_EQ(states(), (std::vector<int>{1, 0, 1, 0, 1, 1}));
}

// Entry "e" holds one item of each trigger type, "o" a cold and a hot one.
TEST_F(MenuDrawTest, StateValueShowsTheMatchingItemsOfOneEntry) {
    Image* img = solid(2, 2, kRed);
    for (std::int32_t t : {MENU_TRIGGER_NONE, MENU_TRIGGER_HOT, MENU_TRIGGER_COLD, MENU_TRIGGER_EXTRA, 7}) {
        add("e", 0, 0, 0, t, img);
        // Puts an item of "o" in the middle of those of "e", so a state change that stopped at the
        // first item of another entry would miss e2, e3 and e7.
        if (t == MENU_TRIGGER_HOT) add("o", 0, 0, 0, MENU_TRIGGER_COLD, img);
    }
    add("o", 0, 0, 0, MENU_TRIGGER_HOT, img);
    // List: e0 e1 o2 e2 e3 e7 o1.
    struct Case {
        std::int32_t value;
        std::vector<int> expected;
    };
    // Each row has the seven items in list order. Only the items of "e" whose trigger equals the
    // value are shown; "o" keeps its initial 1 for cold and 0 for hot. Value 0 hides even the item
    // with trigger 0, and 9 matches no item, so both leave "e" wholly hidden.
    const Case cases[] = {
        {0, {0, 0, 1, 0, 0, 0, 0}},
        {1, {0, 1, 1, 0, 0, 0, 0}},
        {2, {0, 0, 1, 1, 0, 0, 0}},
        {3, {0, 0, 1, 0, 1, 0, 0}},
        {7, {0, 0, 1, 0, 0, 1, 0}},
        {9, {0, 0, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        menuAllStateInit(menu);
        menuSetState(menu, 0, c.value);
        EXPECT_EQ(states(), c.expected) << "menuSetState value " << c.value;
        // Starts again from the initial states, so the call by name has to reach the same result
        // by itself instead of inheriting it from the call by ID.
        menuAllStateInit(menu);
        menuSetStateByName(menu, "e", c.value);
        EXPECT_EQ(states(), c.expected) << "menuSetStateByName value " << c.value;
    }
    menuAllStateInit(menu);
    const std::vector<int> initial = states();
    // Neither ID 5 nor the name "x" exists, and a request for an absent entry must leave every
    // item as it was.
    menuSetState(menu, 5, 2);
    menuSetStateByName(menu, "x", 2);
    EXPECT_EQ(states(), initial);
}

TEST_F(MenuDrawTest, HitRectangleIncludesTheFarEdges) {
    // The image covers columns 10 to 13 and rows 20 to 22, but the hit area runs to 10 + 4 = 14
    // and 20 + 3 = 23 inclusive, one column and one row past the last drawn pixel.
    add("cold", 10, 20, 0, MENU_TRIGGER_COLD, solid(4, 3, kRed));
    struct Case {
        std::int32_t px, py;
        bool hit;
    };
    const Case cases[] = {
        {10, 20, true}, {14, 23, true}, {12, 21, true}, {14, 20, true}, {10, 23, true},
        {15, 23, false}, {14, 24, false}, {9, 20, false}, {10, 19, false}, {-1, -1, false},
    };
    char buffer[MENU_NAME_SIZE];
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        EXPECT_EQ(menuGetIDFromPos(menu, c.px, c.py), c.hit ? 0 : -1);
        EXPECT_EQ(menuGetColdIDFromPos(menu, c.px, c.py), c.hit ? 0 : -1);
        // Filled with junk first, so the empty string expected after a miss proves that the
        // function wrote to the buffer and did not just return null.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(menuGetNameFromPos(menu, c.px, c.py, buffer), c.hit ? buffer : nullptr);
        EXPECT_STREQ(buffer, c.hit ? "cold" : "");
    }
}

TEST_F(MenuDrawTest, HitTestsTakeTheFirstItemWhateverItsStateOrLayer) {
    Image* img = solid(10, 10, kRed);
    add("hot", 0, 0, 9, MENU_TRIGGER_HOT, img);       // hidden, on a layer never drawn
    add("cold a", 5, 5, 0, MENU_TRIGGER_COLD, img);
    add("cold b", 0, 0, 0, MENU_TRIGGER_COLD, img);   // overlaps "cold a"
    add("cold a", 40, 40, 0, MENU_TRIGGER_COLD, img);
    menuAllStateInit(menu);
    EXPECT_EQ(menuGetIDFromPos(menu, 2, 2), 0);
    EXPECT_EQ(menuGetColdIDFromPos(menu, 2, 2), 2);
    EXPECT_EQ(menuGetColdIDFromPos(menu, 7, 7), 1);   // both cold items: the earlier one
    // This point lies in the second item named "cold a", which is fourth in the list but belongs
    // to entry 1.
    EXPECT_EQ(menuGetColdIDFromPos(menu, 45, 45), 1);
    EXPECT_EQ(menuGetIDFromPos(menu, 30, 30), -1);

    // A pointer over a hot item alone is no hit.
    menuRemoveAll(menu);
    add("hot", 0, 0, 0, MENU_TRIGGER_HOT, img);
    add("cold", 100, 0, 0, MENU_TRIGGER_COLD, img);
    // Point (3, 3) lies in the hot item only. The step looks for cold items under the pointer, so
    // currentID keeps the -1 of a fresh menu.
    menuDoMenu(menu, 3, 3, 0);
    EXPECT_EQ(menu->currentID, -1);
}

TEST_F(MenuDrawTest, FirstHotItemKeyPathsAndHotkeys) {
    Image* img = solid(2, 2, kRed);
    add("a", 0, 0, 0, MENU_TRIGGER_COLD, img);
    add("b", 0, 0, 0, MENU_TRIGGER_COLD, img);
    add("b", 0, 0, 0, MENU_TRIGGER_HOT, img);
    add("a", 0, 0, 0, MENU_TRIGGER_HOT, img);
    // The first hot item is third in the list; the result is the ID of its entry "b", 1, not its
    // position 2.
    EXPECT_EQ(menuGetFirstHotItem(menu), 1);

    // The four values belong to keys 1 to 4 in that order. They are stored without a check that
    // such entries exist, and other keys such as 0, 5 and -1 yield -1.
    menuSetKeyPath(menu, 0, 10, 11, 12, 13);
    _menuSetKeyPath(items()[3], 20, 21, 22, 23);  // a later item of the entry is not consulted
    const std::int32_t keys[] = {1, 2, 3, 4, 0, 5, -1};
    const std::int32_t paths[] = {10, 11, 12, 13, -1, -1, -1};
    for (std::size_t k = 0; k < std::size(keys); ++k) EXPECT_EQ(menuGetKeyPath(menu, 0, keys[k]), paths[k]) << keys[k];
    EXPECT_EQ(menuGetKeyPath(menu, 1, 2), -1);   // present but unset
    EXPECT_EQ(menuGetKeyPath(menu, 7, 1), -1);   // absent

    EXPECT_EQ(menuCheckHotkeys(menu, 42), -1);
    EXPECT_EQ(menuCheckHotkeys(menu, -1), 0);    // the first item with an unset hotkey
    // Fills all three hotkey slots of the first item. The search for -1 then passes it and stops
    // at items()[1], which belongs to "b", so the result changes from 0 to 1.
    menuSetHotkeys(menu, 0, 42, 43, 44);
    EXPECT_EQ(menuCheckHotkeys(menu, -1), 1);
    _menuSetHotkeys(items()[1], 50, 51, 44);
    EXPECT_EQ(menuCheckHotkeys(menu, 44), 0);    // list order decides
    EXPECT_EQ(menuCheckHotkeys(menu, 51), 1);
    EXPECT_EQ(menuCheckHotkeys(menu, -1), 1);    // items()[2] still has none
}

// Three entries A (0), B (1), C (2), each a cold and a hot look of its own
// colour at its own place; B also has an extra look. Key paths: A -2-> B,
// A -3-> B, A -4-> C, B -1-> A, C -2-> 5 (no such entry). C has hotkey 3.
// D (3), a cold item alone at (-5, -5), 10 x 10, holds the points where a
// pointer coordinate is -1.
class MenuStepTest : public MenuDrawTest {
protected:
    static constexpr std::int32_t kCold[] = {kRed, kGreen, kBlue};
    static constexpr std::int32_t kHot = kWhite;
    static constexpr std::int32_t kExtra = kGrey;
    void SetUp() override {
        MenuDrawTest::SetUp();
        const char* names[] = {"A", "B", "C"};
        for (int e = 0; e < 3; ++e) {
            // Each entry has its cold and hot looks on the same square, 20 columns apart from the
            // next entry, so a single pixel tells which look was drawn.
            add(names[e], 20 * e, 0, 0, MENU_TRIGGER_COLD, solid(10, 10, kCold[e]));
            add(names[e], 20 * e, 0, 0, MENU_TRIGGER_HOT, solid(10, 10, kHot));
        }
        // Added after A, B and C so that their IDs stay 0 to 2. On the screen it reaches column
        // and row 4 only, so it paints over a corner of A but not the pixel (5, 5) that shown(0)
        // reads.
        add("D", -5, -5, 0, MENU_TRIGGER_COLD, solid(10, 10, kGrey));
        // Lies below B's square, which ends at row 9, so pixel (21, 13) belongs to this item
        // alone. It must be added last, because the step test finds it with items().back().
        add("B", 20, 12, 0, MENU_TRIGGER_EXTRA, solid(4, 4, kExtra));
        menuSetKeyPath(menu, 0, -1, 1, 1, 2);
        menuSetKeyPath(menu, 1, 0, -1, -1, -1);
        menuSetKeyPath(menu, 2, -1, 5, -1, -1);
        menuSetHotkeys(menu, 2, 3, -1, -1);
    }
    // What entry e shows at its place: its cold colour, white, or nothing (0).
    static std::int32_t shown(int e) { return sim::displayPixel(20 * e + 5, 5); }
};

TEST_F(MenuStepTest, OneStepSelectsAndShows) {
    struct Case {
        const char* what;
        std::int32_t current;       // currentID before the step
        std::int32_t px, py, key;
        std::int32_t after;         // currentID after the step
        std::vector<int> hot;       // entries showing their hot look
    };
    // A currentID of -1 means nothing is chosen yet, and the step then works from the first hot
    // item's entry, A. Without input A is shown hot but -1 stays; key 7 writes 0, and key 2
    // follows A's path and writes 1. When pointer and key come together the pointer acts first: B
    // under the pointer turns hot, then key 1 leads from B to A, which leaves both hot and
    // currentID at 0.
    const Case cases[] = {
        {"no input on a fresh menu: the first hot item's entry", -1, -1, -1, 0, -1, {0}},
        {"no input keeps the selection", 2, -1, -1, 0, 2, {2}},
        {"key path 2 from the default selection", -1, -1, -1, 2, 1, {1}},
        {"key path 2 unset: the selection stays", 1, -1, -1, 2, 1, {1}},
        {"key path 4", 0, -1, -1, 4, 2, {2}},
        {"key path to an absent entry selects it all the same", 2, -1, -1, 2, 5, {}},
        {"hotkey 3 wins over key path 3", 0, -1, -1, 3, 2, {2}},
        {"key 7 without hotkey writes the default selection", -1, -1, -1, 7, 0, {0}},
        {"pointer on B's far corner", -1, 30, 10, 0, 1, {1}},
        {"pointer one column further", -1, 31, 10, 0, -1, {0}},
        {"pointer one row further", 2, 30, 11, 0, 2, {2}},
        {"pointer with py -1 is ignored", -1, 25, -1, 0, -1, {0}},
        {"pointer with px -1 is ignored", -1, -1, 5, 0, -1, {0}},
        {"pointer on D", -1, -5, -5, 0, 3, {}},
        {"pointer on D across the origin", -1, 2, -3, 0, 3, {}},
        {"pointer with py -1 is ignored, though D holds the point", -1, 2, -1, 0, -1, {0}},
        {"pointer with px -1 is ignored, though D holds the point", 1, -1, 2, 0, 1, {1}},
        {"pointer at (-1, -1) is none, though D holds the point", 2, -1, -1, 0, 2, {2}},
        {"pointer on B, key path 1 to A: both hot, A current", 2, 25, 5, 1, 0, {0, 1}},
        {"pointer on C, hotkey 3 on C", 0, 45, 5, 3, 2, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden items are not erased, so pixels of the previous case would otherwise remain and
        // could pass for this one's.
        sim::displayFill(0);
        menu->currentID = c.current;
        menuDoMenu(menu, c.px, c.py, c.key);
        EXPECT_EQ(menu->currentID, c.after);
        for (int e = 0; e < 3; ++e) {
            const bool hot = std::find(c.hot.begin(), c.hot.end(), e) != c.hot.end();
            EXPECT_EQ(shown(e), hot ? kHot : kCold[e]) << "entry " << e;
        }
        // The extra look is hidden by every step.
        EXPECT_EQ(sim::displayPixel(21, 13), 0);
        EXPECT_EQ(items().back()->state, 0);
    }
}

TEST_F(MenuStepTest, StatesSetBetweenStepsShowOnlyUntilTheNextStep) {
    menuDoMenu(menu, -1, -1, 0);
    // Leaves only B's extra item visible. menuDrawMenu draws the states as they stand, while
    // menuDoMenu sets them anew and so hides the extra look again.
    menuSetState(menu, 1, MENU_TRIGGER_EXTRA);
    menuDrawMenu(menu);
    EXPECT_EQ(sim::displayPixel(21, 13), kExtra);
    // Without this the grey square would still be on the display after the step, since drawing
    // does not clear what has become hidden.
    sim::displayFill(0);
    menuDoMenu(menu, -1, -1, 0);
    EXPECT_EQ(sim::displayPixel(21, 13), 0);
    EXPECT_EQ(shown(1), kCold[1]);
}

TEST_F(MenuDrawTest, EmptyMenuStepChangesAndDrawsNothing) {
    Image* img = solid(4, 4, kRed);
    add("a", 0, 0, 0, MENU_TRIGGER_HOT, img);
    // Key 4 has no path here, yet any key writes the default selection, so currentID becomes 0.
    // The steps on the emptied menu must keep that 0, which a reset to -1 would break.
    menuDoMenu(menu, -1, -1, 4);
    menuRemoveAll(menu);
    sim::displayFill(0);
    for (std::int32_t key : {0, 1, 7}) {
        menuDoMenu(menu, 0, 0, key);
        EXPECT_EQ(menu->currentID, 0);
    }
    menuDrawMenu(menu);
    EXPECT_TRUE(sim::displayIsClear());
}

TEST_F(MenuDrawTest, WithoutHotItemsNothingIsSelectedAndTheRestIsDrawn) {
    // The four items stand apart on layers 0, 1, 3 and 2. The one with the unknown trigger 9 is
    // drawn like the plain ones; only the extra item stays hidden.
    add("none", 0, 0, 0, MENU_TRIGGER_NONE, solid(2, 2, kRed));
    add("cold", 10, 0, 1, MENU_TRIGGER_COLD, solid(2, 2, kGreen));
    add("odd", 20, 0, 3, 9, solid(2, 2, kBlue));
    add("extra", 30, 0, 2, MENU_TRIGGER_EXTRA, solid(2, 2, kWhite));
    menuDoMenu(menu, -1, -1, 0);
    EXPECT_EQ(menu->currentID, -1);
    EXPECT_EQ(sim::displayPixel(0, 0), kRed);
    EXPECT_EQ(sim::displayPixel(10, 0), kGreen);
    EXPECT_EQ(sim::displayPixel(20, 0), kBlue);
    EXPECT_EQ(sim::displayPixel(30, 0), 0);
}

// Nested squares at one place, added in the list order 3, 0, 2, 1 with the
// smallest on layer 3: drawn by layers each stays visible as a ring.
TEST_F(MenuDrawTest, LayersAreDrawnInOrderWhateverTheListOrder) {
    add("l3", 0, 0, 3, MENU_TRIGGER_NONE, solid(2, 2, kWhite));
    add("l0", 0, 0, 0, MENU_TRIGGER_NONE, solid(8, 8, kRed));
    add("l2", 0, 0, 2, MENU_TRIGGER_NONE, solid(4, 4, kBlue));
    add("l1", 0, 0, 1, MENU_TRIGGER_NONE, solid(6, 6, kGreen));
    add("l0 later", 6, 6, 0, MENU_TRIGGER_NONE, solid(3, 3, kGrey));  // over l0, under l1
    // Only layers 0 to 3 and the known content kinds are drawn. Layers 4 and -1 and kind 2 each
    // get a 12 x 12 grey square, so if any of them were drawn, (9, 9) and (11, 11), which no other
    // item reaches, would not be 0.
    add("l4", 0, 0, 4, MENU_TRIGGER_NONE, solid(12, 12, kGrey));
    add("l-1", 0, 0, -1, MENU_TRIGGER_NONE, solid(12, 12, kGrey));
    menuAddItem(menu, "kind 2", 0, 0, 3, MENU_TRIGGER_NONE, 2, solid(12, 12, kGrey), nullptr, 0);
    menuAllStateInit(menu);
    menuDrawMenu(menu);
    EXPECT_EQ(sim::displayPixel(1, 1), kWhite);
    EXPECT_EQ(sim::displayPixel(3, 3), kBlue);
    EXPECT_EQ(sim::displayPixel(5, 5), kGreen);
    EXPECT_EQ(sim::displayPixel(7, 0), kRed);
    // Both items of layer 0 cover this pixel; grey shows that within a layer the later item in the
    // list is drawn on top.
    EXPECT_EQ(sim::displayPixel(7, 7), kGrey);
    EXPECT_EQ(sim::displayPixel(9, 9), 0);
    EXPECT_EQ(sim::displayPixel(11, 11), 0);
    EXPECT_TRUE(testkit::matchesReference("menudraw_layers", 0, 0, 12, 12));
}

TEST_F(MenuDrawTest, HiddenItemsAreNotErased) {
    add("a", 0, 0, 0, MENU_TRIGGER_COLD, solid(4, 4, kBlue));
    // The hot look is larger than the cold one, so pixel (6, 6) is covered by the hot look alone
    // and shows whether it was erased.
    add("a", 0, 0, 0, MENU_TRIGGER_HOT, solid(8, 8, kRed));
    add("b", 20, 0, 0, MENU_TRIGGER_COLD, solid(4, 4, kGreen));
    add("b", 20, 0, 0, MENU_TRIGGER_HOT, solid(4, 4, kWhite));
    menuSetKeyPath(menu, 0, -1, -1, -1, 1);
    menuDoMenu(menu, -1, -1, 0);
    EXPECT_EQ(sim::displayPixel(6, 6), kRed);
    menuDoMenu(menu, -1, -1, 4);
    EXPECT_EQ(menu->currentID, 1);
    EXPECT_EQ(sim::displayPixel(1, 1), kBlue);  // the cold look is back on top ...
    EXPECT_EQ(sim::displayPixel(6, 6), kRed);   // ... and the hot one still shows around it
    EXPECT_EQ(sim::displayPixel(21, 1), kWhite);
    // Value 0 hides all items of an entry, so the following draw has nothing to put and must not
    // change a single pixel.
    menuSetState(menu, 0, 0);
    menuSetState(menu, 1, 0);
    const std::vector<std::uint16_t> before = sim::displaySnapshot();
    menuDrawMenu(menu);
    EXPECT_EQ(sim::displaySnapshot(), before);
}

TEST_F(MenuDrawTest, TextItemsAreDrawnAsTheFontDrawsThem) {
    Image* picture = fontkit::picture(fontkit::columnsOf({3, 5, 4}), 7);
    font = fntConvertImage2Font(picture, "ABC");
    grDeleteImage(picture);
    ASSERT_NE(font, nullptr);
    // The font's background becomes transparent, so the grey button, drawn earlier on layer 0,
    // shows between the letters.
    fntSetFontTransparency(font, 1, fontkit::kBg);
    add("button", 30, 40, 0, MENU_TRIGGER_NONE, solid(40, 12, kGrey));
    menuAddItem(menu, "button", 33, 42, 1, MENU_TRIGGER_NONE, MENU_CONTENT_TEXT, font, "CAB A", 0);
    // Items without text, font or image must be passed over. They lie below the button, and the
    // comparison of whole displays would reveal anything drawn there.
    menuAddItem(menu, "no text", 33, 60, 1, MENU_TRIGGER_NONE, MENU_CONTENT_TEXT, font, nullptr, 0);
    menuAddItem(menu, "no font", 33, 60, 1, MENU_TRIGGER_NONE, MENU_CONTENT_TEXT, nullptr, "AB", 0);
    menuAddItem(menu, "no image", 33, 60, 1, MENU_TRIGGER_NONE, MENU_CONTENT_IMAGE, nullptr, nullptr, 0);
    menuDoMenu(menu, -1, -1, 0);
    const std::vector<std::uint16_t> drawn = sim::displaySnapshot();

    sim::displayFill(0);
    // images[0] is the button, the first image made through solid in this test. Drawing it and
    // then the string by hand gives the display that the menu has to match.
    grPutImage(30, 40, images[0]);
    fntDrawString(font, 33, 42, "CAB A");
    EXPECT_EQ(drawn, sim::displaySnapshot());
    EXPECT_TRUE(testkit::matchesReference("menudraw_text", 30, 40, 40, 12));
}

// Items at the screen's edges, partly and wholly outside it and at the ends
// of the 32-bit range, images (opaque and keyed) and texts (opaque and
// transparent fonts) on every layer: on screens of several sizes, and before
// one is opened, the menu leaves the display that a plain per-pixel put of
// every visible item, layer by layer, leaves.
TEST_F(MenuDrawTest, ItemsAroundTheScreenLeaveTheDisplayOfPlainPuts) {
    Image* picture = fontkit::picture(fontkit::columnsOf({3, 5, 4}), 7);
    font = fntConvertImage2Font(picture, "ABC");
    grDeleteImage(picture);
    ASSERT_NE(font, nullptr);
    Image* opaque = solid(30, 20, kRed);
    Image* keyed = solid(25, 15, kGreen);
    // Sets nine blue pixels, in columns 0, 3 and so on to 24; x % 15 keeps the row inside the
    // image's 15 rows. With green as the transparent colour these are the only pixels the image
    // puts.
    for (int x = 0; x < 25; x += 3) grSetPixelOnImage(keyed, x, x % 15, kBlue);
    grSetImageTransparency(keyed, 1, kGreen);
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Positions on both sides of each edge: the 30-column image at -30 is just outside and at -29
    // shows one column, at 690 it ends exactly at column 719, and 332 and 333 are the last column
    // inside and the first outside the small screen. At kMax - 10 the sum of x and width no longer
    // fits in 32 bits.
    const std::int32_t xs[] = {kMin, -5000, -31, -30, -29, -1, 0, 301, 332, 333, 690, 719, 720, 9000, kMax - 10};
    const std::int32_t ys[] = {kMin, -21, -20, -19, -7, -6, 0, 16, 17, 300, 556, 575, 576, 10000, kMax};
    int n = 0;
    for (std::int32_t x : xs) {
        for (std::int32_t y : ys) {
            const std::string name = "e" + std::to_string(n);
            // Opaque images fall on layers 0 and 2, keyed ones on 1 and 3. The text goes one layer
            // higher, except that from layer 3 it wraps to layer 0 and lies under its own image.
            add(name.c_str(), x, y, n % 4, MENU_TRIGGER_COLD, n % 2 == 0 ? opaque : keyed);
            menuAddItem(menu, name.c_str(), x, y, (n + 1) % 4, MENU_TRIGGER_COLD, MENU_CONTENT_TEXT, font, "ABC CBA", 0);
            ++n;
        }
    }
    // States the drawing rules independently of menuDrawMenu: layers 0 to 3 in turn, list order
    // within a layer, and no item with state 0. A change to those rules has to be made here too.
    auto plainPuts = [&] {
        for (std::int32_t layer = 0; layer <= 3; ++layer)
            for (const MenuItem* i : items()) {
                if (i->layer != layer || i->state == 0) continue;
                if (i->contentKind == MENU_CONTENT_IMAGE)
                    grPutImageLegacy(i->x, i->y, static_cast<Image*>(i->content));
                else
                    testkit::drawByPuts(font, i->x, i->y, i->text, false);
            }
    };
    struct Screen {
        std::int32_t w, h;
    };
    const Screen screens[] = {{0, 0}, {720, 576}, {333, 17}};
    for (const Screen& screen : screens) {
        for (bool transparent : {false, true}) {
            grOpen(screen.w, screen.h);
            fntSetFontTransparency(font, transparent ? 1 : 0, fontkit::kBg);
            menuAllStateInit(menu);
            // Both drawings start from the same fill, so pixels left through transparency compare
            // equal. The value is not 0, so a pixel wrongly set to 0 shows up as well.
            sim::displayFill(0x1234);
            menuDrawMenu(menu);
            const std::vector<std::uint16_t> drawn = sim::displaySnapshot();
            sim::displayFill(0x1234);
            plainPuts();
            EXPECT_EQ(drawn, sim::displaySnapshot()) << screen.w << " x " << screen.h << (transparent ? ", transparent" : "");
        }
    }
}

}  // namespace
