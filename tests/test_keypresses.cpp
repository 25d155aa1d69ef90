// Key presses per character: 50 real channel and programme names typed with
// the fewest presses on the name editor's tables (the disk's label.fnt,
// English multi-tap, the keyboard of 10 x 4 cells), found by a search over
// the real modules' key steps and replayed from the start to the name.
// Prints the table of docs/performance.md ("Text entry") and holds
// multi-tap to at most 2.5 presses a character on average.
#include "edtprim.h"
#include "entrykit.h"
#include "fntprim.h"
#include "loadimage.h"
#include "mtpprim.h"
#include "nameedit.h"
#include "oskprim.h"
#include "remote_keys.h"
#include "testkit.h"

#include "charset.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <string>
#include <vector>

namespace {

const char* const kNames[50] = {
    "BBC One", "BBC Two", "ITV", "Channel 4", "Sky News", "Das Erste", "ZDF", "Arte", "RTL", "SAT.1",
    "ProSieben", "VOX", "Kabel Eins", "3sat", "KiKA", "TF1", "France 2", "Canal+", "M6", "Rai 1",
    "Rai 3", "Canale 5", "Italia 1", "La 1", "Antena 3", "Cuatro", "Telecinco", "NPO 1", "ORF 2", "SRF 1",
    "Eurosport 1", "TV5Monde", "Euronews", "CNN International", "Tagesschau", "Heute Journal", "Tatort", "Top Gear",
    "Doctor Who", "EastEnders", "Coronation Street", "Match of the Day", "The Simpsons", "Journal de 20h",
    "Telegiornale", "Newsnight", "Planet Earth", "Sportschau", "Eurovision Song Contest", "Formula 1",
};

// A key step of a plan: a remote key, or a pause (kPause) that ends a cycle.
constexpr std::int32_t kPause = -2;

// What the field holds on the way to a name: its first `settled` codes,
// then (when not 0) a code still being chosen, marked, the cursor at the end.
struct Typed {
    std::int32_t settled = 0;
    std::uint8_t pending = 0;
};

// Sets the field to what typed says of name.
void restore(EditField* f, const std::string& name, const Typed& t) {
    char text[64];
    std::memcpy(text, name.data(), static_cast<std::size_t>(t.settled));
    std::int32_t n = t.settled;
    if (t.pending != 0) text[n++] = static_cast<char>(t.pending);
    text[n] = '\0';
    edtSetText(f, text);
    edtSetMark(f, t.pending != 0 ? t.settled : -1);
}

// What the field holds, if it is still on the way to name (its codes before
// the mark are name's, the cursor at its end, no longer than name).
bool typedOf(const EditField* f, const std::string& name, Typed* t) {
    const std::int32_t n = f->length;
    if (n > static_cast<std::int32_t>(name.size()) || f->cursor != n) return false;
    const std::int32_t settled = f->mark >= 0 ? f->mark : n;
    if (f->mark >= 0 && f->mark != n - 1) return false;
    if (std::memcmp(f->text, name.data(), static_cast<std::size_t>(settled)) != 0) return false;
    t->settled = settled;
    t->pending = f->mark >= 0 ? f->text[n - 1] : 0;
    return true;
}

// A search's nodes: each the step that reached it from its parent.
struct Step {
    std::int32_t parent;
    std::int32_t key;
};

// The keys of the steps from the first node to node.
std::vector<std::int32_t> planOf(const std::vector<Step>& steps, std::int32_t node) {
    std::vector<std::int32_t> plan;
    for (; steps[std::size_t(node)].parent >= 0; node = steps[std::size_t(node)].parent)
        plan.insert(plan.begin(), steps[std::size_t(node)].key);
    return plan;
}

class KeyPressTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        grOpen(720, 576);
        sim::diskSetFolder(testkit::sourceDir() / "data");
        Image* picture = LoadImage("label.fnt", 0);
        ASSERT_NE(picture, nullptr);
        font = fntConvertImage2Font(picture, APP_CHARSET);
        grDeleteImage(picture);
        ASSERT_NE(font, nullptr);
        // The field and the keyboard off the screen: the search draws nothing.
        field = edtCreate(-1000, 0, 4, 4, font, NAMEEDIT_MAX_LENGTH, &kColours);
        tap = mtpCreate(font, MTP_ENGLISH, NAMEEDIT_PAUSE, RKEY_GREEN, RKEY_YELLOW);
        kb = oskCreate(-1000, NAMEEDIT_KB_Y, NAMEEDIT_KB_COLUMNS, NAMEEDIT_KB_ROWS, NAMEEDIT_CELL_W,
                       NAMEEDIT_CELL_H, font, &kKeyColours);
        ASSERT_TRUE(field != nullptr && tap != nullptr && kb != nullptr);
    }
    void TearDown() override {
        oskFree(kb);
        mtpFree(tap);
        edtFree(field);
        if (font != nullptr) fntFreeFontMemory(font);
        SimTest::TearDown();
    }

    // One multi-tap step from a tap and field state.
    void tapStep(std::int32_t key) {
        if (key == kPause) {
            for (std::int32_t k = 0; k < tap->pause; ++k) mtpDoKey(tap, field, 0);
            return;
        }
        mtpDoKey(tap, field, key);
    }

    // The fewest multi-tap presses that type name from an empty field
    // (a 0-1 search: a pause costs no press), pauses allowed or not; the
    // plan in *plan.
    int tapPresses(const std::string& name, bool pauses, std::vector<std::int32_t>* plan) {
        struct Node {
            Typed typed;
            std::int32_t key, step, upper, caseMode, digits;
            std::uint64_t id() const {
                return std::uint64_t(typed.settled) | std::uint64_t(typed.pending) << 8 | std::uint64_t(key + 1) << 16 |
                       std::uint64_t(step) << 24 | std::uint64_t(upper) << 32 | std::uint64_t(caseMode) << 33 |
                       std::uint64_t(digits) << 35;
            }
        };
        std::vector<Step> steps;
        std::vector<Node> nodes;
        std::vector<int> cost;
        std::unordered_map<std::uint64_t, std::int32_t> index;
        std::deque<std::int32_t> queue;
        const auto visit = [&](const Node& n, std::int32_t parent, std::int32_t key, int c, bool front) {
            auto it = index.find(n.id());
            std::int32_t k;
            if (it == index.end()) {
                k = static_cast<std::int32_t>(nodes.size());
                index[n.id()] = k;
                nodes.push_back(n);
                steps.push_back({parent, key});
                cost.push_back(c);
            } else {
                k = it->second;
                if (cost[std::size_t(k)] <= c) return;
                cost[std::size_t(k)] = c;
                steps[std::size_t(k)] = {parent, key};
            }
            if (front)
                queue.push_front(k);
            else
                queue.push_back(k);
        };
        visit(Node{{}, -1, 0, 0, MTP_CASE_WORDS, 0}, -1, 0, 0, false);
        std::vector<std::int32_t> keys = {RKEY_GREEN, RKEY_YELLOW, RKEY_RIGHT};
        for (std::int32_t d = 0; d < 10; ++d) keys.push_back(RKEY_0 + d);
        if (pauses) keys.push_back(kPause);
        std::vector<bool> done;
        while (!queue.empty()) {
            const std::int32_t k = queue.front();
            queue.pop_front();
            if (done.size() <= std::size_t(k)) done.resize(std::size_t(k) + 1, false);
            if (done[std::size_t(k)]) continue;
            done[std::size_t(k)] = true;
            const Node node = nodes[std::size_t(k)];
            const int c = cost[std::size_t(k)];
            if (node.typed.settled + (node.typed.pending != 0 ? 1 : 0) == static_cast<std::int32_t>(name.size()) &&
                (node.typed.pending == 0 || node.typed.pending == static_cast<std::uint8_t>(name.back()))) {
                *plan = planOf(steps, k);
                return c;
            }
            for (std::int32_t key : keys) {
                restore(field, name, node.typed);
                tap->key = node.key;
                tap->step = node.step;
                tap->upper = node.upper;
                tap->caseMode = node.caseMode;
                tap->digits = node.digits;
                tap->idle = 0;
                tapStep(key);
                Node next{{}, tap->key, tap->step, tap->upper, tap->caseMode, tap->digits};
                if (!typedOf(field, name, &next.typed)) continue;
                if (next.key == -1) next.step = next.upper = 0;
                visit(next, k, key, c + (key == kPause ? 0 : 1), key == kPause);
            }
        }
        return -1;
    }

    // The fewest keyboard presses that type name from an empty field.
    int keyboardPresses(const std::string& name, std::vector<std::int32_t>* plan) {
        struct Node {
            Typed typed;
            std::int32_t page, row, column, caseMode;
            std::uint64_t id() const {
                return std::uint64_t(typed.settled) | std::uint64_t(page) << 8 | std::uint64_t(row) << 16 |
                       std::uint64_t(column) << 24 | std::uint64_t(caseMode) << 32;
            }
        };
        std::vector<Step> steps;
        std::vector<Node> nodes;
        std::unordered_map<std::uint64_t, std::int32_t> index;
        const std::int32_t keys[] = {RKEY_UP,    RKEY_DOWN,   RKEY_LEFT,  RKEY_RIGHT,  RKEY_OK,
                                     RKEY_GREEN, RKEY_YELLOW, RKEY_CH_UP, RKEY_CH_DOWN};
        nodes.push_back(Node{{}, 0, 0, 0, OSK_CASE_WORDS});
        steps.push_back({-1, 0});
        index[nodes[0].id()] = 0;
        // Breadth first: every step costs one press.
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Node node = nodes[k];
            if (node.typed.settled == static_cast<std::int32_t>(name.size())) {
                *plan = planOf(steps, static_cast<std::int32_t>(k));
                return static_cast<int>(plan->size());
            }
            for (std::int32_t key : keys) {
                restore(field, name, node.typed);
                kb->page = node.page;
                kb->row = node.row;
                kb->column = node.column;
                kb->caseMode = node.caseMode;
                oskDoKey(kb, field, key);
                Node next{{}, kb->page, kb->row, kb->column, kb->caseMode};
                if (!typedOf(field, name, &next.typed) || index.count(next.id()) != 0) continue;
                index[next.id()] = static_cast<std::int32_t>(nodes.size());
                nodes.push_back(next);
                steps.push_back({static_cast<std::int32_t>(k), key});
            }
        }
        return -1;
    }

    static constexpr EditColours kColours = {0x8000, 0xFFFF, 0xFFE0};
    static constexpr KeyboardColours kKeyColours = {0x8000, 0x8421, 0xFE00};
    Font* font = nullptr;
    EditField* field = nullptr;
    MultiTap* tap = nullptr;
    Keyboard* kb = nullptr;
};

TEST_F(KeyPressTest, FiftyNamesTakeAtMostTwoAndAHalfMultiTapPressesACharacter) {
    int characters = 0, tapTotal = 0, noPauseTotal = 0, keyboardTotal = 0, pausesTotal = 0;
    std::printf("%-24s %5s %9s %8s %13s %9s\n", "name", "chars", "multi-tap", "(pauses)", "without pause", "keyboard");
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        std::vector<std::int32_t> tapPlan, noPausePlan, keyboardPlan;
        const int withPauses = tapPresses(name, true, &tapPlan);
        const int noPauses = tapPresses(name, false, &noPausePlan);
        const int onKeyboard = keyboardPresses(name, &keyboardPlan);
        ASSERT_GT(withPauses, 0);
        ASSERT_GE(noPauses, withPauses);
        ASSERT_GT(onKeyboard, 0);
        // Each plan, replayed on fresh records, types the name.
        for (const auto* p : {&tapPlan, &noPausePlan}) {
            mtpSetCase(tap, MTP_CASE_WORDS);
            tap->digits = 0;
            tap->key = -1;
            edtSetText(field, "");
            for (std::int32_t key : *p) tapStep(key);
            EXPECT_STREQ(edtGetText(field), name);
        }
        Keyboard* fresh = oskCreate(0, 0, NAMEEDIT_KB_COLUMNS, NAMEEDIT_KB_ROWS, NAMEEDIT_CELL_W, NAMEEDIT_CELL_H, font,
                                    &kKeyColours);
        ASSERT_NE(fresh, nullptr);
        edtSetText(field, "");
        for (std::int32_t key : keyboardPlan) oskDoKey(fresh, field, key);
        oskFree(fresh);
        EXPECT_STREQ(edtGetText(field), name);
        int pauses = 0;
        for (std::int32_t key : tapPlan) pauses += key == kPause ? 1 : 0;
        const int n = static_cast<int>(std::strlen(name));
        std::printf("%-24s %5d %9d %8d %13d %9d\n", name, n, withPauses, pauses, noPauses, onKeyboard);
        characters += n;
        tapTotal += withPauses;
        pausesTotal += pauses;
        noPauseTotal += noPauses;
        keyboardTotal += onKeyboard;
    }
    const double tapMean = double(tapTotal) / characters;
    std::printf("%-24s %5d %9d %8d %13d %9d\n", "all 50", characters, tapTotal, pausesTotal, noPauseTotal, keyboardTotal);
    std::printf("%-24s %5s %9.2f %8.2f %13.2f %9.2f\n", "presses a character", "", tapMean,
                double(pausesTotal) / characters, double(noPauseTotal) / characters, double(keyboardTotal) / characters);
    EXPECT_LE(tapMean, 2.5);
}

}  // namespace
