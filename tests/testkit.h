// testkit.h - shared pieces of the tests: a fixture over the simulated host,
// reference-image comparison and temporary disk folders.
#ifndef TROVASK_TESTS_TESTKIT_H
#define TROVASK_TESTS_TESTKIT_H

#include "simhost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

// The project's source folder.
std::filesystem::path sourceDir();

// Starts every test on a fresh simulated host and fails it when the test left
// a heap block live or freed something it did not own.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Compares the display rectangle (x, y, w, h) with tests/ref_imgs/<name>.png.
// On a mismatch the actual picture is written beside it as <name>_err.png.
// With TROVASK_UPDATE_REFS=1 in the environment the reference is rewritten.
::testing::AssertionResult matchesReference(const std::string& name, int x, int y, int w, int h);

// An image file of the disk: width and height, high byte first, then the
// given pixel bytes (red, green, blue per pixel), however many there are.
std::vector<std::uint8_t> imageFile(int width, int height, const std::vector<std::uint8_t>& pixelBytes = {});
// An image file of width x height pixels whose colour at (x, y) is rgb(x, y) = 0xRRGGBB.
std::vector<std::uint8_t> imageFileOf(int width, int height, const std::function<std::uint32_t(int, int)>& rgb);

// Appends what a picture writer of the stb codecs hands over to the vector
// bytes points to: stbi_write_png_to_func(testkit::appendBytes, &bytes, ...).
void appendBytes(void* bytes, void* data, int size);

// A folder that exists for the life of the object, for disk contents.
using TempDir = sim::TempFolder;

}  // namespace testkit

#endif
