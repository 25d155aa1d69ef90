// menutest.h - the fixture of the menu model's tests: a menu, two images and
// a two-glyph font made on demand, released after each test.
#ifndef TROVASK_TESTS_MENUTEST_H
#define TROVASK_TESTS_MENUTEST_H

#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "testkit.h"

#include "tap.h"

#include <cstdint>
#include <vector>

namespace menutest {

class MenuTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        menu = menuCreateMenu("main");
        ASSERT_NE(menu, nullptr);
        image = grCreateImage(7, 5, 0x801F);
        other = grCreateImage(3, 9, 0xFC00);
    }
    void TearDown() override {
        menuRemoveAll(menu);
        TAP_MemFree(menu);
        grDeleteImage(image);
        grDeleteImage(other);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    // A font of two glyphs: "A" 3 columns wide, "B" 5, on a clear background.
    Font* testFont() {
        Image* picture = grCreateImage(12, 4, 0);
        for (int y = 0; y < 4; ++y) {
            for (int x = 1; x < 4; ++x) grSetPixelOnImage(picture, x, y, 0xFFFF);
            for (int x = 6; x < 11; ++x) grSetPixelOnImage(picture, x, y, 0xFFFF);
        }
        font = fntConvertImage2Font(picture, "AB");
        grDeleteImage(picture);
        return font;
    }
    std::int32_t addImage(const char* name, std::int32_t trigger = MENU_TRIGGER_COLD) {
        return menuAddItem(menu, name, 10, 20, 0, trigger, MENU_CONTENT_IMAGE, image, nullptr, 0);
    }
    std::vector<MenuItem*> items() const {
        std::vector<MenuItem*> all;
        for (MenuItem* i = menu->firstItem; i != nullptr; i = i->next) all.push_back(i);
        return all;
    }
    // Every field an operation may change, for before/after comparisons.
    static std::vector<std::intptr_t> fields(const MenuItem* i) {
        return {i->id, i->x, i->y, i->layer, i->triggerType, i->contentKind,
                reinterpret_cast<std::intptr_t>(i->content), reinterpret_cast<std::intptr_t>(i->text),
                i->addInfo, i->width, i->height, i->keyPath1, i->keyPath2, i->keyPath3, i->keyPath4,
                i->hotkey1, i->hotkey2, i->hotkey3};
    }

    Menu* menu = nullptr;
    Image* image = nullptr;
    Image* other = nullptr;
    Font* font = nullptr;
};

}  // namespace menutest

#endif
