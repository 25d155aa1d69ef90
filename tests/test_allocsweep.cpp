// Allocation-failure sweeps over whole scenarios on the default disk: for every
// k from 1 to the number of allocations a scenario makes, exactly the k-th
// TAP_MemAlloc fails. Nothing may crash or stay live, and the result must be
// the sound one: what could not be had is left out, all the rest is as it is
// when nothing fails.
#include "charset.h"
#include "fntprim.h"
#include "loadimage.h"
#include "menprim.h"
#include "quilmaro.h"
#include "remote_keys.h"
#include "simrun.h"
#include "testkit.h"

#include "hw.h"
#include "tap.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using Snapshot = std::vector<std::uint16_t>;

std::filesystem::path dataDisk() { return testkit::sourceDir() / "data"; }

::testing::AssertionResult sameImage(const Image* a, const Image* b) {
    if (a == nullptr || b == nullptr)
        return a == b ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "one image is missing";
    if (a->width != b->width || a->height != b->height || a->transparent != b->transparent ||
        (a->transparent != 0 && a->transparentColor != b->transparentColor))
        return ::testing::AssertionFailure() << "sizes or transparency differ";
    for (std::int32_t y = 0; y < a->height; ++y)
        for (std::int32_t x = 0; x < a->width; ++x)
            if (grGetPixelOnImage(const_cast<Image*>(a), x, y) != grGetPixelOnImage(const_cast<Image*>(b), x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameFont(Font* a, Font* b) {
    if (a->height != b->height || a->maxWidth != b->maxWidth || a->spacing != b->spacing ||
        a->transparent != b->transparent || a->reservedByte != b->reservedByte || a->reservedValue != b->reservedValue)
        return ::testing::AssertionFailure() << "metrics differ";
    for (int c = 0; c < 256; ++c) {
        if (a->widths[c] != b->widths[c] || a->startColumns[c] != b->startColumns[c])
            return ::testing::AssertionFailure() << "code " << c << ": width or start column differs";
        if (auto r = sameImage(a->glyphs[c], b->glyphs[c]); !r) return r << " (glyph of code " << c << ")";
    }
    if (auto r = sameImage(a->spacingImage, b->spacingImage); !r) return r << " (spacing image)";
    return ::testing::AssertionSuccess();
}

// Images of the font without pixels; their zero-byte pixel arrays may fail unseen.
std::uint64_t emptyImagesOf(const Font* font) {
    std::uint64_t n = 0;
    for (const Image* g : font->glyphs) n += g != nullptr && g->width * g->height == 0;
    return n + (font->spacingImage->width * font->spacingImage->height == 0);
}

class AllocSweep : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::diskSetFolder(dataDisk());
    }
    // Requests the scenario makes when none fails.
    static std::uint64_t requestsOf(const std::function<void()>& scenario) {
        sim::heapFailAt(0);
        scenario();
        const std::uint64_t n = sim::heapRequests();
        EXPECT_EQ(sim::heapStats().refused, 0u) << "the scenario must fit the heap when nothing fails";
        return n;
    }
};

// ---- the test application, start to end -------------------------------------

constexpr std::uint16_t kSnapshotEvent = 0x7FFF;
Snapshot* _snapshot;

// Takes the snapshot on its own event and hands every other to the application.
std::uint32_t snapshotHandler(std::uint16_t event, std::uint32_t param1) {
    if (event != kSnapshotEvent) return TAP_EventHandler(event, param1);
    *_snapshot = sim::displaySnapshot();
    return 0;
}

struct AppRun {
    sim::RunReport report;
    Snapshot afterTwoPasses;
};

// Three passes of Quilmaro on disk, the failAlloc-th allocation failing (0: none).
AppRun runQuilmaro(const std::filesystem::path& disk, std::uint64_t failAlloc) {
    AppRun run;
    _snapshot = &run.afterTwoPasses;
    sim::RunOptions opts;
    opts.disk = disk;
    opts.failAlloc = failAlloc;
    opts.events = {{2, kSnapshotEvent, 0}, {3, TAP_EVENT_KEY, RKEY_EXIT}};
    _exitFlag = 0;
    _lastkey = 0;
    run.report = sim::runApplication(opts, TAP_Main, snapshotHandler);
    return run;
}

// The default disk without one of its files.
class DiskWithout {
public:
    explicit DiskWithout(const std::string& missing) {
        for (const char* name : {"font.fnt", "rockhouse.img", "conan.img"})
            if (name != missing) std::filesystem::copy_file(dataDisk() / name, dir_.path() / name);
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    sim::TempFolder dir_;
};

// True when a and b agree everywhere but in the square of side `side` at the top left.
bool sameOutsideCorner(const Snapshot& a, const Snapshot& b, int side) {
    for (int y = 0; y < TAP_SCREEN_HEIGHT; ++y)
        for (int x = 0; x < TAP_SCREEN_WIDTH; ++x)
            if ((x >= side || y >= side) && a[std::size_t(y) * TAP_SCREEN_WIDTH + x] != b[std::size_t(y) * TAP_SCREEN_WIDTH + x])
                return false;
    return true;
}

TEST_F(AllocSweep, QuilmaroLeavesOutWhatItCannotHaveAndEndsClean) {
    // Where the allocations of a run go, in the order TAP_Main makes them.
    const std::uint64_t fontRequests = requestsOf([] { fntFreeFontMemory(LoadFont("font.fnt", 0)); });
    const std::uint64_t stillRequests = requestsOf([] { grDeleteImage(LoadImage("rockhouse.img", 0)); });
    const std::uint64_t scrollRequests = requestsOf([] { grDeleteImage(LoadImage("conan.img", 1)); });
    const std::uint64_t spriteAndPatch = 4;

    const AppRun full = runQuilmaro(dataDisk(), 0);
    ASSERT_EQ(full.report.result, 0);
    const std::uint64_t requests = full.report.heap.allocations;
    ASSERT_EQ(requests, fontRequests + stillRequests + scrollRequests + spriteAndPatch);
    ASSERT_GT(fontRequests, 100u) << "the default font picture has glyphs for the whole set";
    RecordProperty("allocations", std::to_string(requests));

    std::map<std::string, Snapshot> without;
    for (const char* file : {"font.fnt", "rockhouse.img", "conan.img"}) {
        const DiskWithout disk(file);
        const AppRun run = runQuilmaro(disk.path(), 0);
        ASSERT_EQ(run.report.result, 0);
        without[file] = run.afterTwoPasses;
        ASSERT_NE(without[file], full.afterTwoPasses) << file << " shows";
    }

    for (std::uint64_t k = 1; k <= requests; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(requests) + " fails");
        const AppRun run = runQuilmaro(dataDisk(), k);
        const sim::RunReport& r = run.report;
        ASSERT_EQ(r.result, 0);
        ASSERT_EQ(r.passes, 3u);
        ASSERT_TRUE(r.displayClear);
        ASSERT_EQ(r.heap.liveBlocks, 0u);
        ASSERT_EQ(r.heap.refused, 1u);
        ASSERT_EQ(r.heap.badFrees + r.heap.overruns, 0u);
        ASSERT_EQ(sim::diskOpenFiles(), 0);
        ASSERT_EQ(sim::journal().back(), "EnterNormal");

        // The part whose allocation failed is missing, and only that part.
        const Snapshot& shot = run.afterTwoPasses;
        if (k <= fontRequests) {
            ASSERT_TRUE(shot == without["font.fnt"] || shot == full.afterTwoPasses) << "only the font is left out";
        } else if (k <= fontRequests + stillRequests) {
            ASSERT_EQ(shot, without["rockhouse.img"]) << "only the still picture is left out";
        } else if (k <= fontRequests + stillRequests + scrollRequests) {
            ASSERT_EQ(shot, without["conan.img"]) << "only the scrolling picture is left out";
        } else {
            // Sprite and patch have been put at (0, 0) ... (2, 2) only: 20 x 20 each.
            ASSERT_TRUE(sameOutsideCorner(shot, full.afterTwoPasses, 22)) << "only the sprite or the patch is left out";
            ASSERT_NE(shot, full.afterTwoPasses);
        }
    }
}

// ---- loading files -----------------------------------------------------------

TEST_F(AllocSweep, LoadingEachKindOfFileYieldsAllOrNothing) {
    struct Case {
        const char* file;
        std::uint8_t transparency;
        bool font;
    };
    for (const Case& c : {Case{"rockhouse.img", 0, false}, Case{"conan.img", 1, false}, Case{"font.fnt", 0, true}}) {
        Image* image = nullptr;
        Font* font = nullptr;
        std::uint64_t held = 0, refused = 0, absent = 0;
        const std::uint64_t requests = testkit::sweepAllocations(c.file, [&](std::uint64_t k, std::uint64_t) {
            if (k == 0) {
                image = c.font ? nullptr : LoadImage(c.file, c.transparency);
                font = c.font ? LoadFont(c.file, c.transparency) : nullptr;
                held = sim::heapStats().liveBlocks;
                refused = sim::heapStats().refused;
                return;
            }
            ASSERT_TRUE(image != nullptr || font != nullptr);
            if (c.font) {
                Font* partial = LoadFont(c.file, c.transparency);
                if (partial == nullptr) ++absent;
                else {
                    EXPECT_TRUE(sameFont(partial, font));
                    fntFreeFontMemory(partial);
                }
            } else {
                Image* partial = LoadImage(c.file, c.transparency);
                if (partial == nullptr) ++absent;
                else {
                    EXPECT_TRUE(sameImage(partial, image));
                    grDeleteImage(partial);
                }
            }
            EXPECT_EQ(sim::heapStats().refused, refused + k);
            EXPECT_EQ(sim::heapStats().liveBlocks, held);
            EXPECT_EQ(sim::diskOpenFiles(), 0);
        });
        ASSERT_TRUE(image != nullptr || font != nullptr) << c.file;
        RecordProperty(std::string("allocations ") + c.file, std::to_string(requests));
        // Only the pixel array of an empty image can fail unseen.
        EXPECT_EQ(absent, requests - (font != nullptr ? emptyImagesOf(font) : image->width * image->height == 0));
        if (font != nullptr) fntFreeFontMemory(font);
        if (image != nullptr) grDeleteImage(image);
    }
}

// ---- fonts -------------------------------------------------------------------

// Builds once with nothing failing (*full, the caller's to free), then with
// each of the build's allocations failing in turn: the font is whole (the
// same as *full) or absent, and nothing of a failed build stays live. Yields
// the number of allocations.
std::uint64_t sweepFontBuild(const char* what, const std::function<Font*()>& build, Font** full) {
    std::uint64_t held = 0, absent = 0;
    const std::uint64_t requests = testkit::sweepAllocations(what, [&](std::uint64_t k, std::uint64_t) {
        Font* partial = build();
        if (k == 0) {
            *full = partial;
            held = sim::heapStats().liveBlocks;
            return;
        }
        ASSERT_NE(*full, nullptr);
        if (partial == nullptr) ++absent;
        else {
            EXPECT_TRUE(sameFont(partial, *full));
            fntFreeFontMemory(partial);
        }
        EXPECT_EQ(sim::heapStats().liveBlocks, held);
    });
    if (*full != nullptr) {
        EXPECT_EQ(absent, requests - emptyImagesOf(*full)) << what;
    }
    return requests;
}

TEST_F(AllocSweep, BuildingAndRebuildingTheDefaultFont) {
    Image* picture = LoadImage("font.fnt", 0);
    ASSERT_NE(picture, nullptr);
    auto build = [&] { return fntConvertImage2Font(picture, APP_CHARSET); };
    Font* built = nullptr;
    const std::uint64_t buildRequests = sweepFontBuild("building", build, &built);
    ASSERT_NE(built, nullptr);
    RecordProperty("allocations", std::to_string(buildRequests));

    // The header block: one allocation, refused as a whole.
    sim::heapFailAt(1);
    std::int32_t length = -1;
    EXPECT_EQ(fntGetHeader(built, &length), nullptr);
    sim::heapFailAt(0);

    // Rebuilt from the block stored beside the picture on the disk.
    std::ifstream file(dataDisk() / "font.hdr", std::ios::binary);
    const std::vector<std::uint8_t> block{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(block.size(), std::size_t(FNT_HEADER_SIZE));
    auto rebuild = [&] { return fntConvertImageWithHeader(picture, block.data()); };
    Font* rebuilt = nullptr;
    EXPECT_EQ(sweepFontBuild("rebuilding from the header", rebuild, &rebuilt), buildRequests);
    ASSERT_NE(rebuilt, nullptr);

    fntFreeFontMemory(rebuilt);
    fntFreeFontMemory(built);
    grDeleteImage(picture);
}

// ---- menus -------------------------------------------------------------------

// A panel as an application builds it: six entries, each a cold and a hot
// button, a label in the default font and an extra badge, with key paths,
// hotkeys and a relabelling; driven by pointer and keys, then emptied.
struct Panel {
    Image* cold;
    Image* hot;
    Font* font;
};

const char* const kEntries[] = {"Play", "Stop", "Record", "Setup", "Info", "Exit"};

struct PanelResult {
    std::size_t items = 0;     // that arrived
    std::size_t textless = 0;  // items of "Setup" left without text by the relabelling
};

// Builds, drives and empties the panel; checks each step against what the
// allocations that did succeed allow.
PanelResult runPanel(const Panel& p) {
    PanelResult result;
    Menu* menu = menuCreateMenu("panel");
    if (menu == nullptr) return result;
    std::vector<std::string> names;  // distinct names in the order they arrived
    std::size_t& items = result.items;
    auto add = [&](const char* name, std::int32_t x, std::int32_t y, std::int32_t layer, std::int32_t trigger,
                   std::int32_t kind, void* content, const char* text) {
        const std::int32_t id = menuAddItem(menu, name, x, y, layer, trigger, kind, content, text, 0);
        if (id == -1) return;
        const auto known = std::find(names.begin(), names.end(), name);
        EXPECT_EQ(id, std::int32_t(known - names.begin())) << name;
        if (known == names.end()) names.push_back(name);
        ++items;
    };
    for (int e = 0; e < 6; ++e) {
        const std::int32_t x = 60 + (e % 3) * 200, y = 100 + (e / 3) * 120;
        add(kEntries[e], x, y, 0, MENU_TRIGGER_COLD, MENU_CONTENT_IMAGE, p.cold, nullptr);
        add(kEntries[e], x, y, 0, MENU_TRIGGER_HOT, MENU_CONTENT_IMAGE, p.hot, nullptr);
        add(kEntries[e], x + 10, y + 10, 1, MENU_TRIGGER_NONE, MENU_CONTENT_TEXT, p.font, kEntries[e]);
        add(kEntries[e], x + 150, y, 2, MENU_TRIGGER_EXTRA, MENU_CONTENT_IMAGE, p.hot, "badge");
    }
    for (std::int32_t id = 0; id < std::int32_t(names.size()); ++id) {
        menuSetKeyPath(menu, id, id >= 3 ? id - 3 : -1, id + 3, id - 1, id + 1);
        menuSetHotkeys(menu, id, RKEY_1 + id, -1, -1);
    }
    const std::int32_t setup = menuName2ID(menu, "Setup");
    menuSetContent(menu, setup, MENU_CONTENT_TEXT, p.font, "Setup...", 7);
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) {
        if (item->id != setup) continue;
        EXPECT_EQ(item->addInfo, 7);
        if (item->text == nullptr) {
            ++result.textless;
            EXPECT_EQ(item->width, 0) << "an item without its text measures nothing";
        } else {
            EXPECT_STREQ(item->text, "Setup...");
            EXPECT_EQ(item->width, fntGetFontWidth(p.font, "Setup..."));
        }
    }
    menuDoMenu(menu, -1, -1, 0);
    menuDoMenu(menu, 70, 110, 0);
    menuDoMenu(menu, -1, -1, 2);
    menuDoMenu(menu, -1, -1, RKEY_5);
    std::size_t listed = 0;
    for (MenuItem* item = menu->firstItem; item != nullptr; item = item->next) ++listed;
    EXPECT_EQ(listed, items);
    EXPECT_EQ(menuGetHighestID(menu), std::int32_t(names.size()) - 1);
    menuRemoveAll(menu);
    EXPECT_EQ(menu->firstItem, nullptr);
    TAP_MemFree(menu);
    return result;
}

TEST_F(AllocSweep, FillingAndEmptyingAMenu) {
    grOpen(720, 576);
    Image* picture = LoadImage("font.fnt", 1);
    ASSERT_NE(picture, nullptr);
    Panel p{grCreateImage(180, 100, 0x8210), grCreateImage(180, 100, 0xFE00), fntConvertImage2Font(picture, APP_CHARSET)};
    grDeleteImage(picture);
    ASSERT_TRUE(p.cold != nullptr && p.hot != nullptr && p.font != nullptr);
    const std::uint64_t held = sim::heapStats().liveBlocks;

    // The menu; each item followed by its text copy if it has text (labels
    // and badges); then the relabelling's private copy and one per item of "Setup".
    const std::uint64_t filling = 1 + 24 + 12;
    const std::uint64_t requests = testkit::sweepAllocations("the panel", [&](std::uint64_t k, std::uint64_t) {
        const std::uint64_t refused = sim::heapStats().refused;
        const PanelResult r = runPanel(p);
        EXPECT_EQ(sim::heapStats().refused, refused + (k == 0 ? 0 : 1));
        EXPECT_EQ(sim::heapStats().liveBlocks, held);
        // Whole with nothing refused. Without the menu nothing is built; a
        // refused item or text copy costs exactly that item; a refused
        // private copy leaves the whole entry without text, a refused item
        // copy that item alone.
        EXPECT_EQ(r.items, k == 0 ? 24u : k == 1 ? 0u : k <= filling ? 23u : 24u);
        EXPECT_EQ(r.textless, k == 0 || k <= filling ? 0u : k == filling + 1 ? 4u : 1u);
    });
    EXPECT_EQ(requests, filling + 1 + 4);

    fntFreeFontMemory(p.font);
    grDeleteImage(p.cold);
    grDeleteImage(p.hot);
}

}  // namespace
