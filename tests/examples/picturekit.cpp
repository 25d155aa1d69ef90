// picturekit.h's usage example: a 4 x 2 picture of one colour read from the
// input, written as an image file whose frame the check accepts.
#include "fuzzkit.h"
#include "imgconvert.h"
#include "picturekit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(PicturekitExample, ReadsAPictureAndChecksItsImageFile) {
    const std::vector<std::uint8_t> input = {3, 1, 1, 10, 20, 30, 255};
    const std::uint8_t* data = input.data();
    const std::size_t size = input.size();
#include "examples/picturekit.inc"
    EXPECT_EQ(picture.width, 4);
    EXPECT_EQ(picture.height, 2);
    ASSERT_EQ(c.file.size(), 4u + 8u * 3u);
    for (std::size_t i = 4; i < c.file.size(); i += 3)
        EXPECT_EQ(std::vector<std::uint8_t>(c.file.begin() + std::ptrdiff_t(i), c.file.begin() + std::ptrdiff_t(i) + 3),
                  (std::vector<std::uint8_t>{10, 20, 30}));
}

}  // namespace
