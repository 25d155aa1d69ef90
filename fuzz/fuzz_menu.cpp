// fuzz_menu.cpp - a menu driven by an operation sequence decoded from the
// input: adds, the per-entry setters and the item forms, state values, input
// steps with pointer and key, queries, drawing, emptying, and allocations
// failing at chosen moments. After every operation the list must be intact
// and the IDs follow the name rule; every input step must leave the states and
// the selection that the step's rules give for the items as they stand, and
// every drawing the display that plain per-pixel puts of the visible items
// leave, layer by layer, whatever the menu skips as off the screen, and
// nothing written anywhere else on the display.
//
// Input: a byte that makes the menu's creation fail first when odd, then
// operations, each a byte (mod 16) and its arguments.
#include "displayparts.h"
#include "fntprim.h"
#include "fuzzkit.h"
#include "grprim.h"
#include "menprim.h"
#include "simhost.h"
#include "stringputs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kHeapLimit = 1u << 20;

const char* const kNames[] = {
    "a", "b", "c", "play", "",
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN",           // 31 characters, the most a name keeps
    "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNtail-cut",   // the same first 31 characters
    "a name of more than thirty-two characters in all",
};
const char* const kTexts[] = {"", "Play", "lalala", "a label longer than any name the menu keeps, by far"};

struct Pool {
    Image* images[2] = {nullptr, nullptr};
    Font* font = nullptr;
};

// The items in list order, in a buffer the next call fills anew.
const std::vector<MenuItem*>& itemsOf(Menu* menu) {
    static std::vector<MenuItem*> items;
    items.clear();
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) items.push_back(item);
    return items;
}

constexpr int kNameCount = static_cast<int>(std::size(kNames));

// True when a stored name (at most 31 characters) is name as stored: its
// first 31 characters. Compared by hand, as the sanitizers' string
// interceptors would cost more than the rest of a step.
bool storedAs(const char* field, const char* name) {
    std::size_t n = 0;
    for (; n < MENU_NAME_SIZE - 1 && name[n] != '\0'; ++n)
        if (field[n] != name[n]) return false;
    return field[n] == '\0';
}

// name as a menu stores it.
std::array<char, MENU_NAME_SIZE> stored(const char* name) {
    std::array<char, MENU_NAME_SIZE> field{};
    for (std::size_t n = 0; n < MENU_NAME_SIZE - 1 && name[n] != '\0'; ++n) field[n] = name[n];
    return field;
}

// The first name of kNames stored as field; -1 when none is.
int storedIndex(const char* field) {
    for (int k = 0; k < kNameCount; ++k)
        if (storedAs(field, kNames[k])) return k;
    return -1;
}

// storedIndex of each name of kNames as a menu stores it, found once.
const std::array<int, kNameCount>& storedIndices() {
    static const std::array<int, kNameCount> indices = [] {
        std::array<int, kNameCount> k{};
        for (int n = 0; n < kNameCount; ++n) k[std::size_t(n)] = storedIndex(stored(kNames[n]).data());
        return k;
    }();
    return indices;
}

// The model of the ID rule: the ID of each name as stored (at the storedIndex
// of its stored form; -1 while absent), given out in the order the names
// arrived, and the name of every item in list order.
struct Model {
    Model() { std::fill(std::begin(ids), std::end(ids), -1); }
    std::int32_t ids[kNameCount];
    std::int32_t names = 0;
    std::vector<int> items;  // the storedIndex of each item's name
    std::int32_t highest() const { return names - 1; }
    std::int32_t idOf(const char* name) const {
        const int k = storedIndex(stored(name).data());
        return k < 0 ? -1 : ids[k];
    }
    // idOf(kNames[n]).
    std::int32_t idOfName(int n) const { return ids[storedIndices()[std::size_t(n)]]; }
};

// The list runs both ways and its items carry the model's names and IDs.
void checkItems(Menu* menu, const Model& model) {
    std::size_t k = 0;
    MenuItem* prev = nullptr;
    for (MenuItem* item = menu->firstItem; item != nullptr; prev = item, item = item->next, ++k) {
        fuzzkit::check(k < model.items.size(), "the list holds no item that was not added");
        fuzzkit::check(item->prev == prev, "prev links the list backwards");
        fuzzkit::check(std::memchr(item->name, 0, MENU_NAME_SIZE) != nullptr, "a stored name is terminated");
        const int name = model.items[k];
        fuzzkit::check(storedAs(item->name, kNames[name]), "an item keeps its name");
        fuzzkit::check(model.ids[name] == item->id, "an item carries its name's ID");
    }
    fuzzkit::check(k == model.items.size(), "the list holds every item added");
}

// ID to name agrees with the model for id.
void checkIdLookup(Menu* menu, const Model& model, std::int32_t id) {
    char buffer[MENU_NAME_SIZE + 8];
    std::memset(buffer, 0x5A, sizeof buffer);
    const char* name = menuID2Name(menu, id, buffer);
    fuzzkit::check(std::all_of(buffer + MENU_NAME_SIZE, buffer + sizeof buffer, [](char b) { return b == 0x5A; }),
                   "ID to name stays within its 32 bytes");
    if (name == nullptr) {
        fuzzkit::check(buffer[0] == '\0' && (id < 0 || id > model.highest()), "an absent ID leaves the buffer empty");
        return;
    }
    fuzzkit::check(name == buffer && model.idOf(name) == id, "ID to name");
}

// The lookups agree with the model: the highest ID, name to ID for every
// name, ID to name for every ID and the two beside them.
void checkLookups(Menu* menu, const Model& model) {
    fuzzkit::check(menuGetHighestID(menu) == model.highest(), "the highest ID");
    for (int n = 0; n < kNameCount; ++n)
        fuzzkit::check(menuName2ID(menu, kNames[n]) == model.idOfName(n), "name to ID");
    for (std::int32_t id = -1; id <= model.highest() + 1; ++id) checkIdLookup(menu, model, id);
}

// The lookups an add of kNames[n] may change agree with the model: the
// highest ID, the name's ID and the name of that ID and of the one after it.
void checkAddedLookups(Menu* menu, const Model& model, int n) {
    fuzzkit::check(menuGetHighestID(menu) == model.highest(), "the highest ID");
    const std::int32_t id = model.idOfName(n);
    fuzzkit::check(menuName2ID(menu, kNames[n]) == id, "name to ID");
    checkIdLookup(menu, model, id);
    checkIdLookup(menu, model, model.highest() + 1);
}

// Width and height follow the content as it is now.
void checkSize(MenuItem* item) {
    std::int32_t w = 0, h = 0;
    if (item->content != nullptr && item->contentKind == MENU_CONTENT_IMAGE) {
        w = static_cast<Image*>(item->content)->width;
        h = static_cast<Image*>(item->content)->height;
    } else if (item->content != nullptr && item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
        w = fntGetFontWidth(static_cast<Font*>(item->content), item->text);
        h = fntGetFontHeight(static_cast<Font*>(item->content));
    }
    fuzzkit::check(item->width == w && item->height == h, "an item's size follows its content");
}

// One input step as its rules give it, over the items' present fields.
void expectedStep(Menu* menu, std::int32_t px, std::int32_t py, std::int32_t key, std::vector<std::uint8_t>& states,
                  std::int32_t& current) {
    const auto& items = itemsOf(menu);
    states.assign(items.size(), 0);
    current = menu->currentID;
    auto setState = [&](std::int32_t id, std::int32_t value) {
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k]->id == id) states[k] = value != 0 && value == items[k]->triggerType;
    };
    std::int32_t c = current;
    if (c == -1)
        for (MenuItem* item : items)
            if (item->triggerType == MENU_TRIGGER_HOT) {
                c = item->id;
                break;
            }
    for (std::size_t k = 0; k < items.size(); ++k)
        states[k] = !(items[k]->triggerType == MENU_TRIGGER_HOT || items[k]->triggerType == MENU_TRIGGER_EXTRA);
    if (px != -1 && py != -1) {
        for (MenuItem* item : items) {
            const bool inside = item->x <= px && std::int64_t{px} <= std::int64_t{item->x} + item->width && item->y <= py &&
                                std::int64_t{py} <= std::int64_t{item->y} + item->height;
            if (item->triggerType == MENU_TRIGGER_COLD && inside) {
                setState(item->id, 1);
                current = c = item->id;
                break;
            }
        }
    }
    if (key != 0) {
        for (MenuItem* item : items) {
            if (item->id != c) continue;
            const std::int32_t paths[] = {item->keyPath1, item->keyPath2, item->keyPath3, item->keyPath4};
            if (key >= 1 && key <= 4 && paths[key - 1] != -1) c = paths[key - 1];
            break;
        }
        current = c;
        for (MenuItem* item : items) {
            if (item->hotkey1 == key || item->hotkey2 == key || item->hotkey3 == key) {
                current = c = item->id;
                break;
            }
        }
    }
    setState(c, 1);
}

// What drawing the menu must leave: every visible item put pixel by pixel,
// layer by layer, in list order.
void drawByPuts(Menu* menu) {
    for (std::int32_t layer = 0; layer <= 3; ++layer)
        for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
            if (item->layer != layer || item->state == 0 || item->content == nullptr) continue;
            if (item->contentKind == MENU_CONTENT_IMAGE)
                grPutImageLegacy(item->x, item->y, static_cast<Image*>(item->content));
            else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr)
                testkit::drawByPuts(static_cast<Font*>(item->content), item->x, item->y, item->text, false);
        }
}

// The columns a text's puts reach from its first pen position: every glyph
// and, for an opaque font, every spacing image.
std::int64_t textReach(const Font* font, const char* text) {
    std::int64_t pen = 0, reach = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<std::uint8_t>(*p);
        if (font->glyphs[c] != nullptr) reach = std::max(reach, pen + font->glyphs[c]->width);
        pen += font->widths[c];
        if (font->transparent != 1) reach = std::max(reach, pen + font->spacingImage->width);
        pen += font->spacing;
    }
    return reach;
}

// The parts of the display that drawing the menu may touch, whichever of its
// items are visible: that of every item with something to draw on a drawn
// layer.
void partsOf(Menu* menu, std::vector<displayparts::Rect>& parts) {
    parts.clear();
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
        if (item->layer < 0 || item->layer > 3 || item->content == nullptr) continue;
        std::int64_t w = 0, h = 0;
        if (item->contentKind == MENU_CONTENT_IMAGE) {
            w = static_cast<Image*>(item->content)->width;
            h = static_cast<Image*>(item->content)->height;
        } else if (item->contentKind == MENU_CONTENT_TEXT && item->text != nullptr) {
            w = textReach(static_cast<Font*>(item->content), item->text);
            h = static_cast<Font*>(item->content)->height;
        }
        displayparts::Rect part;
        if (displayparts::onDisplay(item->x, item->y, w, h, &part)) parts.push_back(part);
    }
}

// True while a drawing has run since the display was last compared whole.
bool _drawn = false;

// Runs draw (which draws the menu) and checks what it leaves in the parts its
// items reach against drawByPuts on the display as it was before; the
// shadow takes those parts, so one compare of the whole display at the
// input's end (checkNothingElseDrawn) shows a write anywhere else.
template <class Draw>
void checkDrawing(Menu* menu, Draw draw) {
    static std::vector<displayparts::Rect> parts;
    static std::vector<std::uint16_t> before, drawn;
    partsOf(menu, parts);
    // What an earlier drawing wrote outside its items must not be taken
    // into the shadow with these parts.
    fuzzkit::check(displayparts::shadowHolds(parts), "a menu draws nothing outside its visible items");
    displayparts::save(parts, before);
    _drawn = true;
    draw();
    displayparts::save(parts, drawn);
    displayparts::restore(parts, before);
    drawByPuts(menu);
    fuzzkit::check(displayparts::holds(parts, drawn), "a menu draws what plain puts of its visible items draw");
    displayparts::shadowTake(parts);
}

// The display is the shadow: no drawing wrote outside its items.
void checkNothingElseDrawn() {
    if (!_drawn) return;
    _drawn = false;
    fuzzkit::check(displayparts::shadowIsDisplay(), "a menu draws nothing outside its visible items");
}

class Driver {
public:
    Driver(fuzzkit::Bytes& in, Menu* menu, const Pool& pool) : in_(in), menu_(menu), pool_(pool) {}

    void step() {
        const std::uint8_t op = in_.byte() % 16;
        const std::uint64_t refused = sim::heapStats().refused;
        switch (op) {
        case 0:
        case 1:
        case 2: add(refused); break;
        case 3: menuSetPosition(menu_, id(), coordinate(), coordinate(), in_.range(-1, 4)); break;
        case 4: menuSetTriggerType(menu_, id(), in_.range(0, 4)); break;
        case 5: setContent(nullptr); break;
        case 6: menuSetAddInfo(menu_, id(), static_cast<std::intptr_t>(in_.u32())); break;
        case 7: menuSetKeyPath(menu_, id(), in_.range(-1, 6), in_.range(-1, 6), in_.range(-1, 6), in_.range(-1, 6)); break;
        case 8: menuSetHotkeys(menu_, id(), key(), key(), key()); break;
        case 9:
        case 10: doMenu(); break;
        case 11:
            menuRemoveAll(menu_);
            model_ = Model{};
            break;
        case 12:
            if (in_.byte() & 1)
                menuSetState(menu_, id(), in_.range(0, 4));
            else
                menuSetStateByName(menu_, name(), in_.range(0, 4));
            break;
        case 13: itemForm(); break;
        case 14: sim::heapFailAt(in_.range(1, 3)); break;
        default: queries(); break;
        }
        // Only an add or an emptying changes names and IDs; every other step
        // must leave them, which checkItems sees, so the lookups, which
        // depend on nothing else, are asked again only after those: after an
        // add those of its name, all of them after an emptying and at the end.
        checkItems(menu_, model_);
        if (op <= 2 && added_ >= 0) checkAddedLookups(menu_, model_, added_);
        if (op == 11) checkLookups(menu_, model_);
        for (MenuItem* item = menu_->firstItem; item != nullptr; item = item->next) checkSize(item);
    }

    const Model& model() const { return model_; }

private:
    std::int32_t id() { return in_.range(-1, model_.highest() + 1); }
    int nameIndex() { return in_.byte() % 8; }
    const char* name() { return kNames[nameIndex()]; }
    std::int32_t coordinate() {
        const std::uint8_t b = in_.byte();
        return b < 250 ? b * 3 - 30 : static_cast<std::int32_t>(in_.u32());
    }
    std::int32_t pointer() { return in_.byte() % 8 == 0 ? -1 : coordinate(); }
    std::int32_t key() { return in_.range(-1, 8); }
    // A text, or an item's own copy, or none.
    const char* text() {
        const std::uint8_t b = in_.byte() % 8;
        if (b < 4) return kTexts[b];
        if (b == 4) {
            const auto& items = itemsOf(menu_);
            return items.empty() ? nullptr : items[in_.byte() % items.size()]->text;
        }
        return nullptr;
    }
    // Content that fits the kind: an image for images, the font for texts.
    void* content(std::int32_t kind) {
        const std::uint8_t b = in_.byte() % 3;
        if (b == 2) return nullptr;
        if (kind == MENU_CONTENT_TEXT) return pool_.font;
        return pool_.images[b];
    }

    void add(std::uint64_t refused) {
        added_ = -1;
        const int given = nameIndex();
        const char* n = kNames[given];
        const std::int32_t x = coordinate(), y = coordinate(), layer = in_.range(-1, 4);
        const std::int32_t trigger = in_.range(0, 4), kind = in_.range(0, 2);
        void* c = content(kind);
        const char* t = text();
        const auto addInfo = static_cast<std::intptr_t>(in_.u32());
        const std::int32_t known = model_.idOfName(given);
        const std::int32_t want = known != -1 ? known : model_.highest() + 1;
        const std::int32_t got = menuAddItem(menu_, n, x, y, layer, trigger, kind, c, t, addInfo);
        if (got == -1) {
            fuzzkit::check(sim::heapStats().refused > refused, "an add fails only for want of memory");
            return;
        }
        fuzzkit::check(got == want, "an add yields its name's ID");
        const int name = storedIndices()[std::size_t(given)];
        if (known == -1) {
            model_.ids[name] = got;
            ++model_.names;
        }
        model_.items.push_back(name);
        added_ = given;
        MenuItem* item = itemsOf(menu_).back();
        fuzzkit::check(item->x == x && item->y == y && item->layer == layer && item->triggerType == trigger &&
                           item->contentKind == kind && item->content == c && item->addInfo == addInfo,
                       "an added item holds its arguments");
        fuzzkit::check(item->keyPath1 == -1 && item->keyPath2 == -1 && item->keyPath3 == -1 && item->keyPath4 == -1 &&
                           item->hotkey1 == -1 && item->hotkey2 == -1 && item->hotkey3 == -1,
                       "a new item has no key paths and no hotkeys");
        fuzzkit::check(t == nullptr ? item->text == nullptr : item->text != t && std::strcmp(item->text, t) == 0,
                       "an added item has its own copy of the text");
    }

    void setContent(MenuItem* only) {
        const std::int32_t kind = in_.range(0, 2);
        void* c = content(kind);
        const char* t = text();
        const std::string given = t != nullptr ? t : "";
        const bool hasText = t != nullptr;
        const auto addInfo = static_cast<std::intptr_t>(in_.u32());
        const std::int32_t entry = only != nullptr ? only->id : id();
        const std::uint64_t refused = sim::heapStats().refused;
        if (only != nullptr)
            _menuSetContent(only, kind, c, t, addInfo);
        else
            menuSetContent(menu_, entry, kind, c, t, addInfo);
        const bool short_ = sim::heapStats().refused > refused;
        for (MenuItem* item : itemsOf(menu_)) {
            if (only != nullptr ? item != only : item->id != entry) continue;
            fuzzkit::check(item->contentKind == kind && item->content == c && item->addInfo == addInfo, "content set");
            // Without memory for the copy the item has no text; else its own.
            if (item->text == nullptr)
                fuzzkit::check(!hasText || short_, "content's text is dropped only for want of memory");
            else
                fuzzkit::check(hasText && given == item->text, "content's text is copied");
        }
    }

    void itemForm() {
        const auto& items = itemsOf(menu_);
        const std::uint8_t form = in_.byte() % 6;
        if (items.empty() || form == 5) {
            _menuSetKeyPath(nullptr, 1, 2, 3, 4);
            _menuSetHotkeys(nullptr, 1, 2, 3);
            fuzzkit::check(menuAddItem(nullptr, "a", 0, 0, 0, 0, 0, nullptr, "x", 0) == 0, "an add to no menu yields 0");
            menuRemoveAll(nullptr);
            return;
        }
        MenuItem* item = items[in_.byte() % items.size()];
        switch (form) {
        case 0: _menuSetPosition(item, coordinate(), coordinate(), in_.range(-1, 4)); break;
        case 1: _menuSetTriggerType(item, in_.range(0, 4)); break;
        case 2: setContent(item); break;
        case 3: {
            const std::intptr_t old = item->addInfo;
            fuzzkit::check(_menuSetAddInfo(item, static_cast<std::intptr_t>(in_.u32())) == old,
                           "the item form yields the addInfo it replaced");
            break;
        }
        default:
            _menuSetKeyPath(item, in_.range(-1, 6), in_.range(-1, 6), in_.range(-1, 6), in_.range(-1, 6));
            _menuSetHotkeys(item, key(), key(), key());
            break;
        }
    }

    void doMenu() {
        const std::int32_t px = pointer(), py = pointer(), k = key();
        static std::vector<std::uint8_t> states;
        std::int32_t current = -1;
        expectedStep(menu_, px, py, k, states, current);
        checkDrawing(menu_, [&] { menuDoMenu(menu_, px, py, k); });
        fuzzkit::check(menu_->currentID == current, "an input step selects as its rules say");
        const auto& items = itemsOf(menu_);
        for (std::size_t n = 0; n < items.size(); ++n)
            fuzzkit::check(items[n]->state == states[n], "an input step shows and hides as its rules say");
    }

    void queries() {
        const std::int32_t px = coordinate(), py = coordinate(), k = key();
        char buffer[MENU_NAME_SIZE];
        const std::int32_t hit = menuGetIDFromPos(menu_, px, py);
        const char* name = menuGetNameFromPos(menu_, px, py, buffer);
        fuzzkit::check((hit == -1) == (name == nullptr), "a name at a position exactly when an ID is there");
        menuGetColdIDFromPos(menu_, px, py);
        menuGetFirstHotItem(menu_);
        menuGetKeyPath(menu_, id(), k);
        menuCheckHotkeys(menu_, k);
        menuAllStateInit(menu_);
        checkDrawing(menu_, [&] { menuDrawMenu(menu_); });
    }

    fuzzkit::Bytes& in_;
    Menu* menu_;
    const Pool& pool_;
    Model model_;
    int added_ = -1;  // the kNames index the last add added, -1 when it failed
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::Bytes in(data, size);
    fuzzkit::openScreen();
    // Contents no menu operation changes: made once, live through every run.
    static const Pool pool = [] {
        Pool p;
        p.images[0] = grCreateImage(12, 8, 0x801F);
        p.images[1] = grCreateImage(0, 0, 0x8000);
        Image* picture = grCreateImage(16, 5, 0);
        for (int y = 0; y < 5; ++y)
            for (int x : {1, 2, 3, 6, 7, 10, 11, 12, 13}) grSetPixelOnImage(picture, x, y, 0xFFFF);
        p.font = fntConvertImage2Font(picture, "Pla");
        grDeleteImage(picture);
        fuzzkit::check(p.images[0] != nullptr && p.images[1] != nullptr && p.font != nullptr, "the pool");
        return p;
    }();
    // The display is kept from input to input, and so is its shadow.
    static const bool shadowed = [] {
        displayparts::shadowReset();
        return true;
    }();
    (void)shadowed;
    fuzzkit::begin(kHeapLimit);

    if (in.byte() & 1) {
        sim::heapFailAt(1);
        fuzzkit::check(menuCreateMenu("main") == nullptr, "a menu without memory is none");
    }
    Menu* menu = menuCreateMenu("a menu name much longer than the thirty-one characters kept");
    fuzzkit::check(menu != nullptr && menu->firstItem == nullptr && menu->currentID == -1, "a new menu is empty");
    fuzzkit::check(std::memchr(menu->name, 0, MENU_NAME_SIZE) != nullptr, "the menu's name is terminated");

    Driver driver(in, menu, pool);
    for (int n = 0; n < 200 && !in.empty(); ++n) driver.step();
    checkLookups(menu, driver.model());
    checkNothingElseDrawn();

    sim::heapFailAt(0);
    menuRemoveAll(menu);
    fuzzkit::check(menuGetHighestID(menu) == -1, "an emptied menu has no IDs");
    TAP_MemFree(menu);
    fuzzkit::end("fuzz_menu");
    return 0;
}
