// The tools' answers to bad input and to an output that already exists: one
// line, a non-zero exit and nothing written.
#include "charset.h"
#include "fntprim.h"
#include "fontkit.h"
#include "imgconvert.h"
#include "loadimage.h"
#include "stbcodec.h"
#include "testkit.h"
#include "toolkit.h"
#include "tooltest.h"

#include <stb_image_write.h>

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tooltest;
using Bytes = std::vector<std::uint8_t>;

// Broken inputs are built first, then each tool is run over a table of bad command lines. The
// cases write to shared names, x.png, x.img, x.fnt and x.hdr, which nothing here creates, so a few
// existence checks at the end cover all the runs.
TEST_F(ToolTest, BadInputGivesOneLineAndNonZeroExit) {
    // An .img starts with width and height, two bytes each with the high byte first, followed by
    // three bytes per pixel. Three bytes break off inside the height.
    dir.write("three.img", {0, 1, 0});
    dir.write("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    dir.write("short.hdr", Bytes(2069, 0));
    // The header has its full size, so its length gives no ground for refusal; the wrong fourth
    // byte of the magic does.
    Bytes badMagic(FNT_HEADER_SIZE, 0);
    badMagic[0] = 'F', badMagic[1] = 'N', badMagic[2] = 'T', badMagic[3] = '0';
    dir.write("magic.hdr", badMagic);
    dir.write("few.fnt", {0, 3, 0, 1, 255, 255, 255, 0, 0, 0, 255, 255, 255});  // one glyph, black on white
    const std::vector<std::uint8_t> rgba = samplePixels(false);
    Bytes png, jpg;
    // The encoder passes its output to the callback, which appends it to the vector given by
    // address. ASSERT stops the test on failure, because the cut and the huge picture are both
    // made from these bytes.
    ASSERT_TRUE(stbi_write_png_to_func(sim::stbcodecAppendBytes, &png, 8, 4, 4, rgba.data(), 8 * 4));
    ASSERT_TRUE(stbi_write_jpg_to_func(sim::stbcodecAppendBytes, &jpg, 8, 4, 4, rgba.data(), 90));
    dir.write("ok.png", png);
    dir.write("ok.jpg", jpg);
    // The first half still begins with a valid PNG signature, so unlike text.png this file fails
    // only after it has been recognised as a PNG.
    dir.write("cut.png", Bytes(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2)));
    // The header's width and height (bytes 16 to 23) claim 60000 x 60000 pixels.
    Bytes huge = png;
    // PNG stores both sizes as four bytes, high byte first. The upper two are already zero for an
    // 8 x 4 picture, so EA 60 in the lower two gives 60000. Decoded to RGBA that would take 14.4
    // GB, so the refusal has to come without such a buffer.
    huge[18] = huge[22] = 0xEA, huge[19] = huge[23] = 0x60;
    dir.write("huge.png", huge);
    // The cases go from missing or unknown commands through unreadable files to option values out
    // of range. With --resize 65535x65535 the input is fine and only the result is too large: at
    // four bytes per pixel it would be about 17 GB.
    const std::vector<std::vector<std::string>> img = {
        {},
        {"bogus"},
        {"topng", path("three.img"), path("x.png")},
        {"topng", path("absent.img"), path("x.png")},
        {"topng", path("three.img")},
        {"frompng", path("text.png"), path("x.img")},
        {"frompng", path("text.png"), path("x.img"), "--transparent"},
        {"info", path("three.img")},
        {"info", path("three.img"), "--wild"},
        {"info", path("cut.png")},
        {"from", path("cut.png"), path("x.img")},
        {"from", path("three.img"), path("x.img")},
        {"from", path("absent.png"), path("x.img")},
        {"from", path("huge.png"), path("x.img")},
        {"from", path("ok.png"), path("x.img"), "--resize", "0x5"},
        {"from", path("ok.png"), path("x.img"), "--fit", "720x"},
        {"from", path("ok.png"), path("x.img"), "--fit", "720x576", "--resize", "10x"},
        {"from", path("ok.png"), path("x.img"), "--clear-below", "256"},
        {"from", path("ok.png"), path("x.img"), "--transparent"},
        {"from", path("ok.png"), path("x.img"), "--resize", "65535x65535"},
        {"frompng", path("ok.jpg"), path("x.img")},
    };
    for (const auto& args : img) {
        // The whole list is printed rather than its first element, because the first case has no
        // arguments.
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_TRUE(failsWithOneLine(run(TROVASK_IMG_TOOL, args), "trovask-img"));
    }
#ifdef TROVASK_FONT_TOOL
    // The character sets are refused for a repeated letter, a space, a code above 255 and a
    // character without a glyph. The two colours differ, but only by one in each component, and
    // that is refused too.
    const std::vector<std::vector<std::string>> font = {
        {"strip", path("absent.ttf"), path("x.fnt")},
        {"strip", path("text.png"), path("x.fnt")},
        {"strip", kDejaVu.string(), path("x.fnt"), "--size", "huge"},
        {"strip", kDejaVu.string(), path("x.fnt"), "--charset", "ABA"},
        {"strip", kDejaVu.string(), path("x.fnt"), "--charset", "A B"},
        {"strip", kDejaVu.string(), path("x.fnt"), "--charset", "A\xC4\x80"},  // U+0100
        {"strip", kDejaVu.string(), path("x.fnt"), "--charset", "A\x01"},      // not in the font
        {"strip", kDejaVu.string(), path("x.fnt"), "--fg", "102040", "--bg", "112141"},
        {"header", path("few.fnt"), path("x.hdr")},  // the default set has 79 characters
        {"header", path("three.img"), path("x.hdr"), "--charset", "AB"},
        {"dump", path("short.hdr")},
        {"dump", path("magic.hdr")},
        {"dump", path("absent.hdr")},
        {"preview", path("few.fnt"), path("x.png")},
    };
    for (const auto& args : font) {
        SCOPED_TRACE(testing::PrintToString(args));
        EXPECT_TRUE(failsWithOneLine(run(TROVASK_FONT_TOOL, args), "trovask-font"));
    }
    EXPECT_FALSE(fs::exists(path("x.fnt")));
    EXPECT_FALSE(fs::exists(path("x.hdr")));
#endif
    EXPECT_TRUE(failsWithOneLine(run(TROVASK_ART_TOOL, {path("absent-folder")}), "trovask-sample-art"));
    EXPECT_FALSE(fs::exists(path("x.png")));
    EXPECT_FALSE(fs::exists(path("x.img")));
}

// Each command runs twice on an output holding "keep": first it must fail and leave the file
// alone, then with --force it must succeed and replace it. The inputs are valid, so the existing
// file is the only reason for the first refusal.
TEST_F(ToolTest, AnExistingOutputIsKeptUnlessForced) {
    // One pixel: width 1, height 1, then its red, green and blue bytes.
    dir.write("p.img", {0, 1, 0, 1, 200, 100, 50});
    std::string why;
    sim::Picture png;
    png.width = png.height = 1;
    png.rgba = {1, 2, 3, 255};
    ASSERT_TRUE(sim::pngWrite(path("p.png"), png, why)) << why;
    struct Case {
        std::string tool;
        std::vector<std::string> args;
        // The file to be protected, relative to the test folder. It is not part of args, since the
        // loop appends the output argument itself.
        std::string out;
    };
    std::vector<Case> cases = {
        {TROVASK_IMG_TOOL, {"topng", path("p.img")}, "out.png"},
        {TROVASK_IMG_TOOL, {"frompng", path("p.png")}, "out.img"},
        {TROVASK_IMG_TOOL, {"from", path("p.png")}, "out.img"},
        {TROVASK_ART_TOOL, {}, "conan.img"},
    };
#ifdef TROVASK_FONT_TOOL
    cases.push_back({TROVASK_FONT_TOOL, {"strip", kDejaVu.string(), "--charset", "AB"}, "out.fnt"});
#endif
    for (Case& c : cases) {
        // Written afresh for each case, because two cases share out.img and the forced run of the
        // first has already replaced it.
        dir.write(c.out, {'k', 'e', 'e', 'p'});
        std::vector<std::string> args = c.args;
        // The art tool takes a folder and chooses the file names in it, so it gets the folder
        // while the check still watches conan.img. The other tools get the output file itself.
        args.push_back(c.tool == TROVASK_ART_TOOL ? dir.path().string() : path(c.out));
        EXPECT_TRUE(failsWithOneLine(run(c.tool, args), fs::path(c.tool).filename().string())) << c.out;
        EXPECT_EQ(slurp(path(c.out)), "keep") << c.out;
        // Added to the same argument list, so --force is the only difference between the two runs.
        args.push_back("--force");
        const Outcome forced = run(c.tool, args);
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(slurp(path(c.out)), "keep") << c.out;
    }
    // The sample television's last frame, kept, keeps the others from being
    // written too (drawn with --force, as every build does, they take seconds).
    dir.write("frame-8.png", {'k', 'e', 'e', 'p'});
    EXPECT_TRUE(failsWithOneLine(run(TROVASK_ART_TOOL, {dir.path().string(), "--video"}), "trovask-sample-art"));
    EXPECT_EQ(slurp(path("frame-8.png")), "keep");
    EXPECT_FALSE(fs::exists(path("frame-1.png"))) << "written before every frame was checked";
}

}  // namespace
