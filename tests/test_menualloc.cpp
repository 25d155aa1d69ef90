// Menu model when memory runs out: filling a menu while the heap runs dry,
// failures elsewhere, and a text longer than 32 bits can count.
#include "fntprim.h"
#include "grprim.h"
#include "menprim.h"
#include "menutest.h"
#include "testkit.h"

#include "tap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

using menutest::MenuTest;

// Fills a menu with the k-th allocation failing, for every k the fill makes:
// a refused item yields -1 and leaves the menu exactly as it was, the IDs of
// the rest still follow the names that did arrive, and nothing leaks.
TEST_F(MenuTest, FillingSurvivesEveryFailedAllocation) {
    struct Add {
        const char* name;
        const char* text;
    };
    const Add fill[] = {{"a", nullptr}, {"b", "one"}, {"a", "two"}, {"c", nullptr}, {"b", nullptr}, {"d", "three"}};
    const std::uint64_t requests = testkit::sweepAllocations("filling", [&](std::uint64_t k, std::uint64_t) {
        menuRemoveAll(menu);
        std::vector<std::string> names;  // distinct names in the order they arrived
        int refused = 0;
        for (const Add& a : fill) {
            const std::size_t before = items().size();
            const std::int32_t id = menuAddItem(menu, a.name, 0, 0, 0, 0, MENU_CONTENT_IMAGE, image, a.text, 0);
            if (id == -1) {
                ++refused;
                EXPECT_EQ(items().size(), before);
                continue;
            }
            const auto known = std::find(names.begin(), names.end(), a.name);
            EXPECT_EQ(id, std::int32_t(known - names.begin()));
            if (known == names.end()) names.push_back(a.name);
            ASSERT_EQ(items().size(), before + 1);
            EXPECT_STREQ(items().back()->name, a.name);
            if (a.text != nullptr) {
                EXPECT_STREQ(items().back()->text, a.text);
            }
        }
        EXPECT_EQ(refused, k == 0 ? 0 : 1);
        EXPECT_EQ(menuGetHighestID(menu), std::int32_t(names.size()) - 1);
    });
    EXPECT_EQ(requests, 9u);  // six items and three text copies
}

TEST_F(MenuTest, FailedAllocationsElsewhereLeaveNoDamage) {
    sim::heapFailAt(1);
    EXPECT_EQ(menuCreateMenu("other"), nullptr);

    // A text copy that cannot be had leaves the item without text, measured 0 x 0.
    Font* f = testFont();
    menuAddItem(menu, "t", 0, 0, 0, 0, MENU_CONTENT_TEXT, f, "AB", 0);
    sim::heapFailAt(1);
    menuSetContent(menu, 0, MENU_CONTENT_TEXT, f, "BA", 5);
    sim::heapFailAt(0);
    const MenuItem* item = menu->firstItem;
    EXPECT_EQ(item->text, nullptr);
    EXPECT_EQ(item->addInfo, 5);
    EXPECT_EQ(item->width, 0);
    EXPECT_EQ(item->height, 0);
}

// A text of 2^32 bytes 'a' and its terminator, as one small block of 'a's
// mapped again and again, so it costs 16 MiB of memory. Null where addresses
// are 32 bits wide and no such text can exist.
class HugeText {
public:
    HugeText() {
        if (sizeof(void*) < 8) return;
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const int fd = memfd_create("huge-text", 0);
        if (fd < 0 || ftruncate(fd, kChunk) != 0) return;
        void* fill = mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (fill != MAP_FAILED) {
            std::memset(fill, 'a', kChunk);
            munmap(fill, kChunk);
            span_ = static_cast<std::size_t>(kLength) + page;
            void* base = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (base != MAP_FAILED) {
                auto* at = static_cast<char*>(base);
                bool ok = true;
                for (std::size_t off = 0; ok && off < kLength; off += kChunk)
                    ok = mmap(at + off, kChunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) != MAP_FAILED;
                // The terminator: a fresh zero page after the last 'a'.
                ok = ok && mmap(at + kLength, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
                if (ok) text_ = at;
                else munmap(base, span_);
            }
        }
        close(fd);
    }
    ~HugeText() {
        if (text_ != nullptr) munmap(text_, span_);
    }
    const char* text() const { return text_; }

private:
    static constexpr std::size_t kChunk = std::size_t{16} << 20;
    static constexpr std::uint64_t kLength = std::uint64_t{1} << 32;
    char* text_ = nullptr;
    std::size_t span_ = 0;
};

TEST_F(MenuTest, TextLongerThan32BitsCanCountIsRefusedNotCut) {
    const HugeText huge;
    if (huge.text() == nullptr) GTEST_SKIP() << "no text of 2^32 bytes fits this host's addresses";
    Font* f = testFont();
    // Its length + 1 cut to 32 bits would ask the heap for 1 byte.
    const std::uint64_t live = sim::heapStats().liveBlocks;
    EXPECT_EQ(menuAddItem(menu, "t", 0, 0, 0, 0, MENU_CONTENT_TEXT, f, huge.text(), 0), -1);
    EXPECT_EQ(menu->firstItem, nullptr);
    EXPECT_EQ(sim::heapStats().liveBlocks, live);

    menuAddItem(menu, "t", 0, 0, 0, 0, MENU_CONTENT_TEXT, f, "AB", 0);
    menuSetContent(menu, 0, MENU_CONTENT_TEXT, f, huge.text(), 7);
    MenuItem* item = menu->firstItem;
    EXPECT_EQ(item->text, nullptr);
    EXPECT_EQ(item->addInfo, 7);
    _menuSetContent(item, MENU_CONTENT_TEXT, f, huge.text(), 8);
    EXPECT_EQ(item->text, nullptr);
    EXPECT_EQ(item->width, 0);
    EXPECT_EQ(sim::heapStats().overruns, 0u);
}

}  // namespace
