#include "testkit.h"

#include "simpng.h"

#include <cstdlib>

namespace testkit {

std::filesystem::path sourceDir() { return TROVASK_SOURCE_DIR; }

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

::testing::AssertionResult matchesReference(const std::string& name, int x, int y, int w, int h) {
    const auto dir = sourceDir() / "tests" / "ref_imgs";
    const auto ref = dir / (name + ".png");
    const auto err = dir / (name + "_err.png");
    const sim::Picture actual = sim::pictureOfDisplay(x, y, w, h);
    std::string why;
    const char* update = std::getenv("TROVASK_UPDATE_REFS");
    if (update != nullptr && std::string(update) == "1") {
        if (!sim::pngWrite(ref, actual, &why)) return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess() << "reference rewritten";
    }
    sim::Picture expected;
    if (!sim::pictureRead(ref, sim::PictureLimits{}, &expected, nullptr, &why))
        return ::testing::AssertionFailure() << why << " (run with TROVASK_UPDATE_REFS=1 to create it)";
    if (expected.width != w || expected.height != h) {
        sim::pngWrite(err, actual, nullptr);
        return ::testing::AssertionFailure() << name << ": reference is " << expected.width << "x" << expected.height
                                             << ", display rectangle is " << w << "x" << h;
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
    sim::pngWrite(err, actual, nullptr);
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at ("
                                         << first % w + x << ", " << first / w + y << "); actual written to " << err;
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

void appendBytes(void* bytes, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(bytes);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

}  // namespace testkit
