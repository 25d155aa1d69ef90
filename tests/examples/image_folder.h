// image_folder.h - what the usage examples of simload.h and simstack.h find
// before they run: a folder of the test's own as the current folder, holding
// quilmaro.tap (the MIPS build's image; elsewhere, where no image can run,
// the shortest wrong file), and options for two passes on the default disk.
#ifndef TROVASK_TESTS_IMAGE_FOLDER_H
#define TROVASK_TESTS_IMAGE_FOLDER_H

#include "simhost.h"
#include "simrun.h"
#include "testkit.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ImageFolderExample : public testkit::SimTest {
protected:
    void SetUp() override {
        testkit::SimTest::SetUp();
        std::filesystem::current_path(folder.path());
        opts.frames = 2;
        opts.disk = testkit::sourceDir() / "data";
        std::string error;
        ASSERT_TRUE(sim::scriptKeys(opts, error)) << error;
#ifdef TROVASK_TAP_FILE
        std::filesystem::copy_file(TROVASK_TAP_FILE, "quilmaro.tap");
#else
        ASSERT_TRUE(folder.write("quilmaro.tap", std::vector<std::uint8_t>(100, 0)));
#endif
    }
    // Back to the folder the test started in, whatever failed.
    ~ImageFolderExample() override { std::filesystem::current_path(before_); }

    const std::filesystem::path before_ = std::filesystem::current_path();
    const sim::TempFolder folder{"trovask-image-example"};
    sim::RunOptions opts;
};

#endif
