// The edit field: a table of edit sequences against their texts, cursors and
// marks; the buffer never passed; the text scrolled sideways to keep the
// cursor shown; what a drawing puts and that it stays inside the box;
// refused arguments and memory.
#include "edtprim.h"
#include "entrykit.h"
#include "fntprim.h"
#include "grprim.h"
#include "simhost.h"
#include "stringputs.h"
#include "testkit.h"

#include "tap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr EditColours kColours = {0x8000 | 0x0008, 0x8000 | 0x7FFF, 0x8000 | 0x7FE0};

class EditTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        font = entrykit::fontOf("abcdefghxyzABC", 10);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (field != nullptr) edtFree(field);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }
    EditField* make(std::int32_t maxLength, std::int32_t width = 300) {
        field = edtCreate(100, 50, width, 20, font, maxLength, &kColours);
        return field;
    }
    // Runs the words of script on the field; yields how many were refused.
    // "+x" types x, "=x" replaces the code left of the cursor with x, "<" and
    // ">" move, "del" deletes left, "ovr" and "ins" set the mode, "home" and
    // "end" put the cursor at an end, "mark:n" marks code n, "set:text"
    // replaces the text.
    int apply(const std::string& script) {
        int refused = 0;
        for (const std::string& w : entrykit::wordsOf(script)) {
            bool ok = true;
            if (w.size() == 2 && w[0] == '+') ok = edtInsert(field, static_cast<std::uint8_t>(w[1]));
            else if (w.size() == 2 && w[0] == '=') ok = edtReplaceLeft(field, static_cast<std::uint8_t>(w[1]));
            else if (w == "<") ok = edtMoveLeft(field);
            else if (w == ">") ok = edtMoveRight(field);
            else if (w == "del") ok = edtDeleteLeft(field);
            else if (w == "ovr") edtSetOverwrite(field, 1);
            else if (w == "ins") edtSetOverwrite(field, 0);
            else if (w == "home") edtSetCursor(field, 0);
            else if (w == "end") edtSetCursor(field, 1 << 30);
            else if (w.rfind("mark:", 0) == 0) edtSetMark(field, std::stoi(w.substr(5)));
            else if (w.rfind("set:", 0) == 0) edtSetText(field, w.substr(4).c_str());
            else ADD_FAILURE() << "unknown word " << w;
            refused += ok ? 0 : 1;
        }
        return refused;
    }

    // The pixels of the field's box, row by row.
    std::vector<std::uint16_t> boxPixels() const {
        std::vector<std::uint16_t> pixels;
        for (int y = field->y; y < field->y + field->height; ++y)
            for (int x = field->x; x < field->x + field->width; ++x) pixels.push_back(sim::displayPixel(x, y));
        return pixels;
    }

    Font* font = nullptr;
    EditField* field = nullptr;
};

struct EditCase {
    const char* name;
    std::int32_t maxLength;
    const char* script;
    const char* expected;  // entrykit::shown
    int refused;
};

const EditCase kEditCases[] = {
    {"InsertAtTheEnd", 8, "+a +b +c", "abc|", 0},
    {"InsertAtTheStart", 8, "+b +c home +a", "a|bc", 0},
    {"InsertInTheMiddle", 8, "+a +c < +b", "ab|c", 0},
    {"OverwriteAtTheStart", 8, "+a +b +c home ovr +x", "x|bc", 0},
    {"OverwriteInTheMiddle", 8, "+a +b +c < < ovr +x +y", "axy|", 0},
    {"OverwriteAtTheEndAppends", 8, "+a ovr +b", "ab|", 0},
    {"OverwriteThenInsertAgain", 8, "+a +b home ovr +x ins +y", "xy|b", 0},
    {"OverwriteAFullTextButNotPastIt", 3, "+a +b +c home ovr +x +y +z +w", "xyz|", 1},
    {"DeleteAtTheStartIsRefused", 8, "+a +b home del", "|ab", 1},
    {"DeleteInTheMiddle", 8, "+a +b +c < del", "a|c", 0},
    {"DeleteEverythingAndOnceMore", 8, "+a +b del del del", "|", 1},
    {"MaximumLengthRefusesTheNext", 3, "+a +b +c +d", "abc|", 1},
    {"MaximumLengthRefusesAtTheStartToo", 3, "+a +b +c home +d", "|abc", 1},
    {"MaximumLengthAfterADelete", 3, "+a +b +c del +d +e", "abd|", 1},
    {"NoRoomAtAll", 0, "+a del ovr +b", "|", 3},
    {"MovesStopAtTheEnds", 8, "+a < < > >", "a|", 2},
    {"ReplaceLeft", 8, "+a +b =x", "ax|", 0},
    {"ReplaceLeftAtTheStartIsRefused", 8, "+a home =x", "|a", 1},
    {"MarkMovesWithAnInsertBeforeIt", 8, "+a +b mark:1 home +x", "x|a[b]", 0},
    {"MarkGoesWithItsCode", 8, "+a +b mark:1 del", "a|", 0},
    {"MarkOutsideTheTextIsNone", 8, "+a mark:1", "a|", 0},
    {"SetTextCutToTheMaximum", 4, "+x mark:0 set:abcdef", "abcd|", 0},
    {"SetTextThenEditAtTheStart", 8, "set:bc home +a", "a|bc", 0},
};

TEST_F(EditTest, SequencesGiveTheirTextCursorAndMark) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(make(c.maxLength), nullptr);
        EXPECT_EQ(apply(c.script), c.refused);
        EXPECT_EQ(entrykit::shown(field), c.expected);
        EXPECT_EQ(std::strlen(edtGetText(field)), static_cast<std::size_t>(field->length));
        edtFree(field);
        field = nullptr;
    }
}

TEST_F(EditTest, CodeZeroIsNeverTyped) {
    ASSERT_NE(make(4), nullptr);
    EXPECT_FALSE(edtInsert(field, 0));
    apply("+a");
    EXPECT_FALSE(edtReplaceLeft(field, 0));
    EXPECT_EQ(entrykit::shown(field), "a|");
}

// The buffer is maxLength + 1 bytes from the heap: the simulated heap fails
// the test at its end when anything wrote past it, and typing far beyond
// the maximum in both modes keeps the text and its terminator within it.
TEST_F(EditTest, NothingIsTypedPastTheBuffer) {
    ASSERT_NE(make(5), nullptr);
    for (int k = 0; k < 40; ++k) {
        edtSetOverwrite(field, static_cast<std::uint8_t>(k / 10 % 2));
        edtInsert(field, static_cast<std::uint8_t>('a' + k % 8));
        if (k % 7 == 0) edtMoveLeft(field);
        ASSERT_LE(field->length, 5);
        ASSERT_EQ(field->text[field->length], 0);
    }
    EXPECT_EQ(field->length, 5);
}

// Advances of 4 (glyphs of 4 columns, spacing 0) and 20 columns of room: five codes show.
TEST_F(EditTest, TextScrollsSidewaysToKeepTheCursorShown) {
    fntFreeFontMemory(font);
    font = entrykit::fontOf("abcdefgh", 10, 4);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->spacing, 0);
    ASSERT_NE(make(16, 2 * (EDT_BORDER + EDT_MARGIN) + 20), nullptr);
    const struct {
        const char* script;
        std::int32_t first;
    } steps[] = {
        {"+a +b +c +d +e", 0},   // exactly fills the room
        {"+f", 1},               // one more: the first goes
        {"+g +h", 3},
        {"< < < < <", 3},        // the cursor before code 3: still shown
        {"<", 2},                // before code 2: the text follows
        {"home", 0},
        {"end", 3},
        {"del del del", 0},      // five codes left: all of them show again
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.script);
        apply(s.script);
        EXPECT_EQ(field->first, s.first);
    }
}

// The box, then the codes shown as fntDrawString draws them, the cursor's
// bar centred on the gap before the next code.
TEST_F(EditTest, DrawsTheBoxTheCodesShownAndTheCursor) {
    ASSERT_NE(make(12, 30), nullptr);
    apply("+a +b +c +d +e +f +g +h +x <");
    edtDraw(field);
    const std::vector<std::uint16_t> drawn = sim::displaySnapshot();
    grClearScreen(0);
    grFillRectLegacy(100, 50, 30, 20, kColours.border);
    grFillRectLegacy(100 + EDT_BORDER, 50 + EDT_BORDER, 30 - 2 * EDT_BORDER, 20 - 2 * EDT_BORDER, kColours.background);
    const std::int32_t left = 100 + EDT_BORDER + EDT_MARGIN, top = 50 + (20 - font->height) / 2;
    std::string visible(edtGetText(field) + field->first);
    std::int32_t pen = left, cursorX = -1;
    std::size_t n = 0;
    for (std::int32_t k = field->first; k < field->length; ++k) {
        const std::uint8_t c = field->text[k];
        if (k == field->cursor) cursorX = pen;
        if (pen + font->widths[c] > 100 + 30 - EDT_BORDER - EDT_MARGIN) break;
        pen += font->widths[c] + font->spacing;
        ++n;
    }
    ASSERT_GT(field->first, 0);
    ASSERT_GE(cursorX, 0);
    testkit::drawByPuts(font, left, top, visible.substr(0, n).c_str(), false);
    grFillRectLegacy(cursorX - EDT_CURSOR_W / 2, top, EDT_CURSOR_W, font->height, kColours.cursor);
    EXPECT_EQ(drawn, sim::displaySnapshot());
}

// Drawing what changed leaves the display drawing everything would: after
// every step of edits, moves, marks and scrolls, for opaque and transparent
// fonts, with spacing left as built, widened and cut to nothing.
TEST_F(EditTest, DrawingWhatChangedLeavesWhatDrawingAllWould) {
    for (std::int32_t spacing : {-1, 0, 3}) {
        for (int transparent = 0; transparent < 2; ++transparent) {
            SCOPED_TRACE(testing::Message() << "spacing " << spacing << ", transparent " << transparent);
            fntFreeFontMemory(font);
            font = entrykit::fontOf("abcdefghxyzABC", 10);
            ASSERT_NE(font, nullptr);
            if (spacing != -1) fntSetSpacing(font, spacing);
            fntSetFontTransparency(font, static_cast<std::uint8_t>(transparent), fontkit::kBg);
            ASSERT_NE(make(20, 70), nullptr);
            std::uint32_t r = 12345;
            for (int step = 0; step < 300; ++step) {
                r = r * 1103515245u + 12345u;
                const std::uint32_t op = (r >> 16) % 9;
                if (op <= 2) edtInsert(field, static_cast<std::uint8_t>("abcdefghxyzABC"[(r >> 8) % 14]));
                if (op == 3) edtDeleteLeft(field);
                if (op == 4) edtMoveLeft(field);
                if (op == 5) edtMoveRight(field);
                if (op == 6) edtSetMark(field, field->cursor - 1);
                if (op == 7) edtReplaceLeft(field, static_cast<std::uint8_t>("abcxyz"[(r >> 8) % 6]));
                if (op == 8) edtSetOverwrite(field, static_cast<std::uint8_t>((r >> 9) & 1));
                edtDraw(field);
                if (step % 3 != 0) continue;
                const std::vector<std::uint16_t> drawn = boxPixels();
                edtDrawAll(field);
                ASSERT_EQ(drawn, boxPixels()) << "step " << step << ", " << entrykit::shown(field);
            }
            edtFree(field);
            field = nullptr;
        }
    }
}

// Typing at the end of a short text draws a few columns, not the box.
TEST_F(EditTest, TypingAtTheEndDrawsOnlyWhereTheCodeGoes) {
    ASSERT_NE(make(20, 300), nullptr);
    apply("+a +b +c");
    edtDraw(field);
    const std::vector<std::uint16_t> before = sim::displaySnapshot();
    apply("+d");
    edtDraw(field);
    const std::vector<std::uint16_t> after = sim::displaySnapshot();
    int minX = 720, maxX = -1;
    for (int y = 0; y < 576; ++y)
        for (int x = 0; x < 720; ++x)
            if (before[std::size_t(y) * 720 + x] != after[std::size_t(y) * 720 + x]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0);
    EXPECT_LT(maxX - minX, 20);
}

// Fonts taller than the box, boxes narrower than a glyph, spacing that runs
// backwards: whatever is typed, the drawing stays inside the box.
TEST_F(EditTest, DrawingNeverLeavesTheBox) {
    const struct {
        int height, width, boxWidth, boxHeight, spacing;
    } shapes[] = {{10, 0, 300, 20, -1}, {10, 0, 9, 20, -1}, {10, 0, 12, 14, -1}, {19, 0, 80, 20, -1},
                  {10, 3, 40, 20, -9}, {10, 3, 40, 20, 30}, {10, 0, 1, 1, -1}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(testing::Message() << "font " << s.height << " high, box " << s.boxWidth << " x " << s.boxHeight);
        fntFreeFontMemory(font);
        font = entrykit::fontOf("abcdefgh", s.height, s.width);
        ASSERT_NE(font, nullptr);
        if (s.spacing != -1) fntSetSpacing(font, s.spacing);
        for (int transparent = 0; transparent < 2; ++transparent) {
            fntSetFontTransparency(font, static_cast<std::uint8_t>(transparent), fontkit::kBg);
            grClearScreen(0);
            field = edtCreate(200, 100, s.boxWidth, s.boxHeight, font, 12, &kColours);
            ASSERT_NE(field, nullptr);
            for (int k = 0; k < 14; ++k) {
                edtInsert(field, static_cast<std::uint8_t>('a' + k % 8));
                if (k % 4 == 3) edtSetMark(field, field->cursor - 1);
                if (k == 9) edtSetCursor(field, 2);
                edtDraw(field);
            }
            for (int y = 0; y < 576; ++y)
                for (int x = 0; x < 720; ++x) {
                    const bool inBox = x >= 200 && x < 200 + s.boxWidth && y >= 100 && y < 100 + s.boxHeight;
                    if (!inBox) {
                        ASSERT_EQ(sim::displayPixel(x, y), 0) << "(" << x << ", " << y << ")";
                    }
                }
            edtFree(field);
            field = nullptr;
        }
    }
}

TEST_F(EditTest, RefusesBadArgumentsAndEndsCleanWhenMemoryRunsOut) {
    EXPECT_EQ(edtCreate(0, 0, 10, 10, font, -1, &kColours), nullptr);
    EXPECT_EQ(edtCreate(0, 0, 0, 10, font, 4, &kColours), nullptr);
    EXPECT_EQ(edtCreate(0, 0, 10, 0, font, 4, &kColours), nullptr);
    EXPECT_EQ(edtCreate(0, 0, 10, 10, nullptr, 4, &kColours), nullptr);
    EXPECT_EQ(edtCreate(0, 0, 10, 10, font, 4, nullptr), nullptr);
    edtFree(nullptr);
    const std::uint64_t n = testkit::sweepAllocations("edtCreate", [&](std::uint64_t, std::uint64_t) {
        EditField* f = edtCreate(0, 0, 40, 20, font, 4, &kColours);
        if (f != nullptr) edtFree(f);
    });
    EXPECT_EQ(n, 4u);  // the record, the buffer, the surface of two blocks
}

}  // namespace
