// The list view: moving, paging, jumping and choosing over lists of every
// length, what the rows show and draw, the work a step asks of the entries
// whatever their number, changed lists, refused arguments and memory.
#include "fntprim.h"
#include "fontkit.h"
#include "grprim.h"
#include "lstprim.h"
#include "menprim.h"
#include "remote_keys.h"
#include "stringputs.h"
#include "testkit.h"

#include "tap.h"

#include <string>
#include <vector>

namespace {

constexpr std::int32_t kCold = 0x8000 | 0x0210;
constexpr std::int32_t kHot = 0x8000 | 0x7E00;
constexpr std::int32_t kRowHeight = 12;

// Entries "E<n>" in one text column and, in a second, the image of entry n
// % 3 (none for n % 3 == 2); every call is counted.
struct Entries {
    Image* images[2] = {nullptr, nullptr};
    std::int64_t calls = 0;
    std::vector<std::int32_t> asked;  // the entries of the calls, in order
};

Image* entryOf(void* context, std::int32_t n, std::int32_t column, char* text) {
    auto* e = static_cast<Entries*>(context);
    ++e->calls;
    e->asked.push_back(n);
    EXPECT_EQ(text[0], '\0');
    if (column == 1) return n % 3 < 2 ? e->images[n % 3] : nullptr;
    const std::string s = "E" + std::to_string(n);
    for (std::size_t k = 0; k <= s.size(); ++k) text[k] = s[k];
    return nullptr;
}

class ListTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        Image* picture = fontkit::picture(fontkit::columnsOf({3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3}), 8);
        font = fntConvertImage2Font(picture, "E0123456789");
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        fntSetFontTransparency(font, 1, fontkit::kBg);
        cold = grCreateImage(200, kRowHeight, kCold);
        hot = grCreateImage(200, kRowHeight, kHot);
        entries.images[0] = grCreateImage(8, 8, 0x8000 | 0x001F);
        entries.images[1] = grCreateImage(6, 10, 0x8000 | 0x7C00);
        ASSERT_TRUE(cold != nullptr && hot != nullptr && entries.images[0] != nullptr && entries.images[1] != nullptr);
    }
    void TearDown() override {
        if (view != nullptr) lstFreeList(view);
        for (Image* i : {cold, hot, entries.images[0], entries.images[1]}) grDeleteImage(i);
        fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    ListView* make(std::int32_t rows, std::int32_t count) {
        const ListColumn columns[] = {{MENU_CONTENT_TEXT, 4, 2, font}, {MENU_CONTENT_IMAGE, 150, 1, nullptr}};
        return lstCreateList(30, 40, rows, kRowHeight, cold, hot, columns, 2, entryOf, &entries, count);
    }
    // The texts the rows hold, row after row ("" past the list's end).
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (std::int32_t r = 0; r < view->rows; ++r) t.emplace_back(view->cells[r * 2]->text);
        return t;
    }
    std::int64_t menuItems() const {
        std::int64_t n = 0;
        for (MenuItem* i = view->menu->firstItem; i != nullptr; i = i->next) ++n;
        return n;
    }
    // What the view must draw, as plain puts: every bar (the hot one in the
    // current entry's row) and every cell.
    void drawByPuts() const {
        for (std::int32_t r = 0; r < view->rows; ++r)
            grPutImageLegacy(30, 40 + r * kRowHeight, view->top + r == view->current ? hot : cold);
        for (std::int32_t r = 0; r < view->rows; ++r) {
            const std::int32_t n = view->top + r;
            if (n >= view->count) continue;
            testkit::drawByPuts(font, 34, 42 + r * kRowHeight, ("E" + std::to_string(n)).c_str(), false);
            if (n % 3 < 2) grPutImageLegacy(180, 41 + r * kRowHeight, entries.images[n % 3]);
        }
    }

    Font* font = nullptr;
    Image* cold = nullptr;
    Image* hot = nullptr;
    Entries entries;
    ListView* view = nullptr;
};

// Keys on a list of 20 entries in 5 rows: (key, current, top) after each step.
TEST_F(ListTest, KeysMoveThePageAndKeepTheCurrentEntryShown) {
    view = make(5, 20);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(lstGetCurrent(view), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"E0", "E1", "E2", "E3", "E4"}));
    struct Step {
        std::int32_t key, current, top;
    };
    const Step steps[] = {
        {RKEY_UP, 19, 15},      {RKEY_DOWN, 0, 0},      {RKEY_DOWN, 1, 0},      {RKEY_CH_DOWN, 6, 5},
        {RKEY_CH_DOWN, 11, 10}, {RKEY_CH_DOWN, 16, 15}, {RKEY_CH_DOWN, 19, 15}, {RKEY_CH_DOWN, 19, 15},
        {RKEY_UP, 18, 15},      {RKEY_CH_UP, 13, 10},   {RKEY_LEFT, 13, 10},    {0, 13, 10},
        {RKEY_UP, 12, 10},      {RKEY_UP, 11, 10},      {RKEY_UP, 10, 10},      {RKEY_UP, 9, 9},
        {RKEY_CH_UP, 4, 4},     {RKEY_CH_UP, 0, 0},     {RKEY_CH_UP, 0, 0},     {RKEY_DOWN, 1, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(lstDoList(view, s.key), -1);
        ASSERT_EQ(lstGetCurrent(view), s.current) << "key " << std::hex << s.key;
        ASSERT_EQ(view->top, s.top) << "key " << std::hex << s.key;
        for (std::int32_t r = 0; r < 5; ++r) EXPECT_EQ(texts()[std::size_t(r)], "E" + std::to_string(s.top + r));
    }
    EXPECT_EQ(lstGetChosen(view), -1);
    EXPECT_EQ(lstDoList(view, RKEY_OK), 1);
    EXPECT_EQ(lstGetChosen(view), 1);
    EXPECT_EQ(lstDoList(view, RKEY_DOWN), -1);
    EXPECT_EQ(lstGetChosen(view), 1);
}

TEST_F(ListTest, JumpsShowTheEntryMovingTheWindowAsLittleAsPossible) {
    view = make(5, 1000);
    ASSERT_NE(view, nullptr);
    struct Jump {
        std::int32_t n, current, top;
    };
    const Jump jumps[] = {{2, 2, 0}, {700, 700, 696}, {698, 698, 696}, {695, 695, 695}, {5000, 999, 995},
                          {-3, 0, 0}, {997, 997, 993}};
    for (const Jump& j : jumps) {
        lstSetCurrent(view, j.n);
        EXPECT_EQ(lstGetCurrent(view), j.current) << j.n;
        EXPECT_EQ(view->top, j.top) << j.n;
        EXPECT_EQ(texts()[std::size_t(j.current - j.top)], "E" + std::to_string(j.current));
    }
}

// The view draws its bars, the hot one for the current entry, and every
// cell of every row, as plain puts of them would; rows past a short list's
// end show their bars alone.
TEST_F(ListTest, DrawsWhatPlainPutsOfItsRowsDraw) {
    for (std::int32_t count : {3, 40}) {
        view = make(6, count);
        ASSERT_NE(view, nullptr);
        for (std::int32_t key : std::vector<std::int32_t>{0, RKEY_DOWN, RKEY_CH_DOWN, RKEY_UP, RKEY_UP, RKEY_UP}) {
            sim::displayFill(0x1234);
            lstDoList(view, key);
            const std::vector<std::uint16_t> drawn = sim::displaySnapshot();
            sim::displayFill(0x1234);
            drawByPuts();
            ASSERT_EQ(drawn, sim::displaySnapshot()) << count << " entries, current " << view->current;
        }
        lstFreeList(view);
        view = nullptr;
    }
}

// A step asks the entry function only for the entries it shows, and only
// when the window moved: the work of building, stepping and jumping does not
// grow with the list. The menu holds the rows' items alone.
TEST_F(ListTest, AStepAsksOnlyForTheRowsShownWhateverTheListsLength) {
    for (std::int32_t count : {100, 1000000}) {
        entries.calls = 0;
        entries.asked.clear();
        view = make(8, count);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(menuItems(), 8 * 4);
        EXPECT_EQ(entries.calls, 8 * 2);
        for (std::int32_t n : entries.asked) EXPECT_LT(n, 8);
        const std::pair<std::int32_t, std::int64_t> steps[] = {
            {RKEY_DOWN, 0}, {RKEY_CH_DOWN, 16}, {RKEY_UP, 0}, {RKEY_UP, 16}, {RKEY_OK, 0}, {0, 0}};
        for (const auto& [key, calls] : steps) {
            entries.calls = 0;
            lstDoList(view, key);
            EXPECT_EQ(entries.calls, calls) << count << " entries, key " << std::hex << key;
        }
        entries.calls = 0;
        entries.asked.clear();
        lstSetCurrent(view, count / 2);
        EXPECT_EQ(entries.calls, 16);
        for (std::int32_t n : entries.asked) EXPECT_TRUE(n > count / 2 - 8 && n <= count / 2) << n;
        lstFreeList(view);
        view = nullptr;
    }
}

TEST_F(ListTest, AChangedListIsAskedAgainAndCutToItsLength) {
    view = make(4, 30);
    ASSERT_NE(view, nullptr);
    lstSetCurrent(view, 25);
    lstDoList(view, RKEY_OK);
    EXPECT_EQ(lstGetChosen(view), 25);
    lstSetCount(view, 22);
    EXPECT_EQ(lstGetCurrent(view), 21);
    EXPECT_EQ(view->top, 18);
    EXPECT_EQ(lstGetChosen(view), -1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"E18", "E19", "E20", "E21"}));
    entries.calls = 0;
    lstSetCount(view, 22);
    EXPECT_EQ(entries.calls, 8);  // the same length, but the entries may have changed
    lstSetCount(view, 2);
    EXPECT_EQ(lstGetCurrent(view), 1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"E0", "E1", "", ""}));
    EXPECT_EQ(view->cells[2 * 2 + 1]->content, nullptr);
    lstSetCount(view, -4);
    EXPECT_EQ(lstGetCurrent(view), -1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "", "", ""}));
    for (std::int32_t key : std::vector<std::int32_t>{RKEY_DOWN, RKEY_UP, RKEY_CH_DOWN, RKEY_CH_UP, RKEY_OK}) EXPECT_EQ(lstDoList(view, key), -1);
    lstSetCurrent(view, 3);
    EXPECT_EQ(lstGetCurrent(view), -1);
    lstSetCount(view, 9);
    EXPECT_EQ(lstGetCurrent(view), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"E0", "E1", "E2", "E3"}));
}

TEST_F(ListTest, TextsFromArraysAndCutTexts) {
    static const char* names[] = {"Zero", "One", "a text far longer than a cell holds, which the view cuts to its size, no more",
                                  nullptr, "Four"};
    const ListColumn twice[] = {{MENU_CONTENT_TEXT, 0, 0, font}, {MENU_CONTENT_TEXT, 90, 0, nullptr}};
    view = lstCreateList(0, 0, 5, 10, nullptr, nullptr, twice, 2, lstArrayEntry, names, 5);
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(view->cells[2]->text, "One");
    EXPECT_STREQ(view->cells[3]->text, "One");
    EXPECT_EQ(std::string(view->cells[4]->text), std::string(names[2]).substr(0, LST_TEXT_SIZE - 1));
    EXPECT_EQ(view->cells[2]->width, fntGetFontWidth(font, "One"));
    EXPECT_STREQ(view->cells[6]->text, "") << "a null text shows as an empty one";
    EXPECT_EQ(view->cells[6]->width, 0);
    EXPECT_STREQ(view->cells[8]->text, "Four");
    lstDrawList(view);
    EXPECT_EQ(lstDoList(view, RKEY_DOWN), -1);
}

// An entry function may fill the whole text it is given, its last byte
// included: the cell holds the first LST_TEXT_SIZE - 1 characters, measured
// and drawn as those, whatever lies after the cell's bytes.
Image* fillsEveryByte(void* context, std::int32_t n, std::int32_t column, char* text) {
    (void)context;
    (void)column;
    for (std::int32_t k = 0; k < LST_TEXT_SIZE; ++k) text[k] = static_cast<char>('0' + (n + k) % 10);
    return nullptr;
}

TEST_F(ListTest, ATextFilledToItsLastByteIsCutToTheCell) {
    const ListColumn one[] = {{MENU_CONTENT_TEXT, 0, 0, font}};
    view = lstCreateList(0, 0, 3, 10, nullptr, nullptr, one, 1, fillsEveryByte, nullptr, 5);
    ASSERT_NE(view, nullptr);
    for (std::int32_t r = 0; r < 3; ++r) {
        std::string want;
        for (std::int32_t k = 0; k < LST_TEXT_SIZE - 1; ++k) want += static_cast<char>('0' + (r + k) % 10);
        EXPECT_EQ(std::string(view->cells[r]->text), want) << "row " << r;
        EXPECT_EQ(view->cells[r]->width, fntGetFontWidth(font, want.c_str())) << "row " << r;
    }
    lstDrawList(view);
    const std::vector<std::uint16_t> drawn = sim::displaySnapshot();
    EXPECT_EQ(lstDoList(view, RKEY_DOWN), -1);
    EXPECT_EQ(lstDoList(view, RKEY_UP), -1);
    EXPECT_EQ(sim::displaySnapshot(), drawn) << "a step and its way back draw the same rows";
}

TEST_F(ListTest, RefusedArgumentsTakeNothing) {
    const ListColumn columns[LST_MAX_COLUMNS + 1] = {};
    struct Case {
        std::int32_t rows, columns, count;
        ListEntryFn entry;
    };
    const Case cases[] = {{0, 1, 10, entryOf},  {-1, 1, 10, entryOf}, {4, -1, 10, entryOf},
                          {4, LST_MAX_COLUMNS + 1, 10, entryOf}, {4, 1, -1, entryOf}, {4, 1, 10, nullptr},
                          {0x7FFFFFFF, 4, 10, entryOf}};
    const std::uint64_t requests = sim::heapRequests();
    for (const Case& c : cases)
        EXPECT_EQ(lstCreateList(0, 0, c.rows, 10, cold, hot, columns, c.columns, c.entry, &entries, c.count), nullptr);
    EXPECT_EQ(sim::heapRequests(), requests);
    lstFreeList(nullptr);
    // No columns: bars alone, the current one hot.
    view = lstCreateList(0, 0, 3, kRowHeight, cold, hot, columns, 0, entryOf, &entries, 7);
    ASSERT_NE(view, nullptr);
    lstDoList(view, RKEY_DOWN);
    EXPECT_EQ(sim::displayPixel(1, 1), kCold);
    EXPECT_EQ(sim::displayPixel(1, kRowHeight + 1), kHot);
    EXPECT_EQ(entries.calls, 0);
}

// Whichever request is refused, a view is whole or null, nothing stays live,
// and a whole one draws as one built with nothing refused.
TEST_F(ListTest, BuildingIsWholeOrNothingWhicheverAllocationFails) {
    std::vector<std::uint16_t> whole;
    std::uint64_t built = 0;
    const std::uint64_t n = testkit::sweepAllocations("list view", [&](std::uint64_t k, std::uint64_t) {
        ListView* v = make(6, 3000);
        if (v == nullptr) {
            EXPECT_NE(k, 0u);
            return;
        }
        ++built;
        std::swap(v, view);
        sim::displayFill(0);
        lstSetCurrent(view, 1500);
        lstDoList(view, RKEY_CH_DOWN);
        if (k == 0)
            whole = sim::displaySnapshot();
        else
            EXPECT_EQ(sim::displaySnapshot(), whole);
        std::swap(v, view);
        lstFreeList(v);
    });
    // The record, the cells' table, the menu, and per row two bars and two
    // cells, the text cell with its copy.
    EXPECT_EQ(n, 3u + 6u * 5u);
    EXPECT_EQ(built, 1u);
}

}  // namespace
