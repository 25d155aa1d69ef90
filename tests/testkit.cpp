#include "testkit.h"

#include "remote_keys.h"
#include "simpng.h"
#include "tap.h"

#include <cstdlib>
#include <utility>

namespace testkit {

std::filesystem::path sourceDir() { return kSourceDir; }

std::filesystem::path referenceDir() { return kReferenceDir; }

void SimTest::SetUp() {
    sim::reset();
    ASSERT_EQ(sim::heapStats().liveBlocks, 0u) << "an earlier test left heap blocks live";
}

void SimTest::TearDown() {
    const sim::HeapStats s = sim::heapStats();
    EXPECT_EQ(s.liveBlocks, 0u) << "heap blocks left live: " << s.liveBlocks << " (" << s.liveBytes << " bytes)";
    EXPECT_EQ(s.badFrees, 0u);
    EXPECT_EQ(s.overruns, 0u);
    EXPECT_EQ(sim::diskOpenFiles(), 0);
}

std::uint64_t sweepAllocations(const std::string& what,
                               const std::function<void(std::uint64_t k, std::uint64_t n)>& attempt) {
    return sweepAllocations([&](std::uint64_t k, std::uint64_t n) {
        if (k == 0) return attempt(k, n);
        SCOPED_TRACE(what + ": allocation " + std::to_string(k) + " of " + std::to_string(n) + " refused");
        attempt(k, n);
    });
}

AppTest::AppTest(Entry entry, sim::EventHandler handler, std::filesystem::path diskFolder)
    : disk(std::move(diskFolder)), entry_(entry), handler_(handler) {}

std::int32_t AppTest::run(const std::vector<std::uint32_t>& keys, std::uint64_t failAt,
                          const std::function<void(std::uint64_t)>& look) {
    sim::reset();
    if (!disk.empty()) sim::diskSetFolder(disk);
    sim::setEventHandler(handler_);
    for (std::size_t k = 0; k < keys.size(); ++k) sim::eventAt(k + 1, TAP_EVENT_KEY, keys[k]);
    sim::eventAt(keys.size() + 1, TAP_EVENT_KEY, RKEY_EXIT);
    sim::onSystemProc(look);
    sim::heapFailAt(failAt);
    const std::int32_t result = entry_();
    sim::onSystemProc(nullptr);
    return result;
}

::testing::AssertionResult AppTest::endsCleanWhicheverAllocationFails(const std::vector<std::uint32_t>& keys,
                                                                      std::uint64_t* requests) {
    const std::int32_t first = run(keys);
    const std::uint64_t count = sim::heapRequests();
    if (requests != nullptr) *requests = count;
    if (first != 0) return ::testing::AssertionFailure() << "TAP_Main returned " << first << " with no allocation failing";
    // The first run that goes wrong is the answer; the runs after it are skipped.
    ::testing::AssertionResult outcome = ::testing::AssertionSuccess() << count << " allocations failed in turn";
    bool failed = false;
    refuseEachRequest(count, [&](std::uint64_t k, std::uint64_t) {
        if (failed) return;
        const std::int32_t result = run(keys, k);
        const sim::HeapStats heap = sim::heapStats();
        auto fail = [&] {
            failed = true;
            outcome = ::testing::AssertionFailure() << "allocation " << k << " of " << count << " failing: ";
            return &outcome;
        };
        if (result != 0) *fail() << "TAP_Main returned " << result;
        else if (heap.refused != 1) *fail() << heap.refused << " requests refused, not one";
        else if (heap.liveBlocks != 0) *fail() << heap.liveBlocks << " heap blocks left live";
        else if (sim::systemProcCalls() != keys.size() + 1)
            *fail() << sim::systemProcCalls() << " calls of TAP_SystemProc, not " << keys.size() + 1;
        else if (!sim::displayIsClear()) *fail() << "the display is not clear at the end";
    });
    return outcome;
}

::testing::AssertionResult matchesReference(const std::string& name, int x, int y, int w, int h) {
    return matchesReference(referenceDir(), name, x, y, w, h);
}

::testing::AssertionResult matchesReference(const std::filesystem::path& dir, const std::string& name, int x, int y,
                                            int w, int h) {
    const auto ref = dir / (name + ".png");
    const auto err = dir / (name + "_err.png");
    const sim::Picture actual = sim::pictureOfDisplay(x, y, w, h);
    std::string why;
    const char* update = std::getenv("TROVASK_UPDATE_REFS");
    if (update != nullptr && std::string(update) == "1") {
        if (!sim::pngWrite(ref, actual, why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess() << "reference rewritten";
    }
    sim::Picture expected;
    if (!sim::pictureRead(ref, sim::PictureLimits{}, &expected, nullptr, why))
        return ::testing::AssertionFailure() << why << " (run with TROVASK_UPDATE_REFS=1 to create it)";
    if (expected.width != w || expected.height != h) {
        const std::string written = sim::pngWrite(err, actual, why) ? "actual written to " + err.string() : why;
        return ::testing::AssertionFailure() << name << ": reference is " << expected.width << "x" << expected.height
                                             << ", display rectangle is " << w << "x" << h << "; " << written;
    }
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
        if (!std::equal(&actual.rgba[i], &actual.rgba[i] + 4, &expected.rgba[i])) {
            if (differing++ == 0) first = i / 4;
        }
    }
    if (differing == 0) {
        std::filesystem::remove(err);
        return ::testing::AssertionSuccess();
    }
    const std::string written = sim::pngWrite(err, actual, why) ? "actual written to " + err.string() : why;
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at ("
                                         << first % w + x << ", " << first / w + y << "); " << written;
}

std::vector<std::uint8_t> imageFile(int width, int height, const std::vector<std::uint8_t>& pixelBytes) {
    std::vector<std::uint8_t> file(4 + pixelBytes.size());
    file[0] = std::uint8_t(width >> 8);
    file[1] = std::uint8_t(width);
    file[2] = std::uint8_t(height >> 8);
    file[3] = std::uint8_t(height);
    std::copy(pixelBytes.begin(), pixelBytes.end(), file.begin() + 4);
    return file;
}

std::vector<std::uint8_t> imageFileOf(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
    std::vector<std::uint8_t> pixelBytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb(x, y);
            pixelBytes.insert(pixelBytes.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    return imageFile(width, height, pixelBytes);
}

}  // namespace testkit
