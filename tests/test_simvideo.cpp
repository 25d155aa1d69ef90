// Television under the simulated display (simvideo.h, the runners' --video):
// what is read as frames and what is refused, which frame a call shows, the
// view composed over it, and a run's captures over it while display memory,
// dumps and digests stay those of the run without it.
#include "runnerkittest.h"
#include "simvideo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace runnerkittest;

constexpr int kW = 720, kH = 576;

// A picture of w x h in one colour (RGBA bytes).
sim::Picture solid(int w, int h, std::uint32_t rgba) {
    sim::Picture p{w, h, {}};
    for (int i = 0; i < w * h; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) p.rgba.push_back(static_cast<std::uint8_t>(rgba >> shift));
    return p;
}

std::uint32_t pixelAt(const sim::Picture& p, int x, int y) {
    const std::uint8_t* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
    return (std::uint32_t(q[0]) << 24) | (std::uint32_t(q[1]) << 16) | (std::uint32_t(q[2]) << 8) | q[3];
}

// Three frames of colours no display pixel widens to (their low bits are not
// the top bits repeated), so a view's pixel tells which one it came from.
const std::uint32_t kFrameColours[] = {0x114477FFu, 0x772211FFu, 0x227711FFu};

class VideoTest : public RunnerKitTest {
protected:
    // A folder of the three frames, named so that name order is theirs.
    fs::path frames() {
        const fs::path folder = dir.path() / "tv";
        fs::create_directories(folder);
        for (int k = 0; k < 3; ++k) write(folder / ("f" + std::to_string(k) + ".png"), solid(16, 12, kFrameColours[k]));
        return folder;
    }
    void write(const fs::path& file, const sim::Picture& p) {
        std::string error;
        ASSERT_TRUE(sim::pngWrite(file, p, error)) << error;
    }
};

TEST_F(VideoTest, WhatCannotBeFramesIsRefusedInOneLineNamingIt) {
    const fs::path empty = dir.path() / "empty", notes = dir.path() / "notes", many = dir.path() / "many";
    fs::create_directories(empty);
    fs::create_directories(notes / "sub.png");  // a folder, whatever its name
    std::ofstream(notes / "readme.txt") << "no picture";
    ASSERT_TRUE(dir.write("broken.png", std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2}));
    fs::create_directories(many);
    for (std::size_t k = 0; k <= sim::kMostVideoFrames; ++k) write(many / (std::to_string(k) + ".png"), solid(1, 1, 0xFFu));
    const fs::path brokenFrame = dir.path() / "brokenframe";
    fs::create_directories(brokenFrame);
    write(brokenFrame / "a.png", solid(2, 2, 0xFFu));
    std::ofstream(brokenFrame / "b.jpg") << "not a JPEG";
    struct Case {
        fs::path path;
        std::string says;
    };
    const Case cases[] = {
        {dir.path() / "missing.png", "missing.png: no such file or folder"},
        {empty, "empty: no picture (.png, .jpg, .bmp, .gif, .tga) in the folder"},
        {notes, "notes: no picture (.png, .jpg, .bmp, .gif, .tga) in the folder"},
        {dir.path() / "broken.png", "broken.png: not a readable PNG picture"},
        {many, "many: 101 pictures, more than the 100 frames a video may have"},
        {brokenFrame, "b.jpg: not a PNG, JPEG, BMP or GIF picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        sim::Video video;
        video.frames.push_back(solid(1, 1, 0x123456FFu));
        std::string error;
        EXPECT_FALSE(sim::videoLoad(c.path, &video, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        ASSERT_EQ(video.frames.size(), 1u) << "left as it was";
        EXPECT_EQ(video.frames[0].width, 1);

        // The runners' option says the same after its name and value.
        sim::RunOptions opts;
        std::vector<std::string> args = {"runner", "--video", c.path.string()};
        std::size_t i = 1;
        EXPECT_EQ(sim::parseRunOption(args, i, opts, error), sim::ParseStatus::Error);
        EXPECT_EQ(error.rfind("--video " + c.path.string() + ": ", 0), 0u) << error;
        EXPECT_EQ(opts.video, nullptr);
    }
}

TEST_F(VideoTest, AFoldersPicturesAreItsFramesInNameOrderEachScaledAndOpaque) {
    const fs::path folder = dir.path() / "mixed";
    fs::create_directories(folder / "c.png");
    // Four blocks of four colours: scaled up, the middle of each keeps its
    // colour. The clear one comes out opaque with its colour.
    const std::uint32_t blocks[] = {0xC80000FFu, 0x00C800FFu, 0x0000C8FFu, 0xC8C80000u};
    sim::Picture corners{8, 8, {}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int shift = 24; shift >= 0; shift -= 8)
                corners.rgba.push_back(static_cast<std::uint8_t>(blocks[(y / 4) * 2 + x / 4] >> shift));
    write(folder / "b.PNG", corners);
    write(folder / "a.png", solid(kW, kH, 0x336699FFu));
    std::ofstream(folder / "list.txt") << "a\nb\n";
    sim::Video video;
    std::string error;
    ASSERT_TRUE(sim::videoLoad(folder, &video, error)) << error;
    ASSERT_EQ(video.frames.size(), 2u);
    for (const sim::Picture& f : video.frames) {
        ASSERT_EQ(f.width, kW);
        ASSERT_EQ(f.height, kH);
        for (std::size_t i = 3; i < f.rgba.size(); i += 4) ASSERT_EQ(f.rgba[i], 255) << "pixel " << i / 4;
    }
    EXPECT_EQ(pixelAt(video.frames[0], 360, 288), 0x336699FFu) << "a.png first, as it was";
    for (int b = 0; b < 4; ++b) {
        const int x = kW / 4 + (b % 2) * kW / 2, y = kH / 4 + (b / 2) * kH / 2;
        const std::uint32_t got = pixelAt(video.frames[1], x, y);
        for (int shift = 24; shift >= 8; shift -= 8)
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((blocks[b] >> shift) & 0xFF), 2)
                << x << ", " << y << std::hex << ": " << got;
        EXPECT_EQ(got & 0xFF, 0xFFu);
    }
    // A single picture is a still: one frame.
    ASSERT_TRUE(sim::videoLoad(folder / "b.PNG", &video, error)) << error;
    EXPECT_EQ(video.frames.size(), 1u);
}

TEST_F(VideoTest, EachCallShowsTheNextFrameGoingRound) {
    sim::Video video;
    std::string error;
    ASSERT_TRUE(sim::videoLoad(frames(), &video, error)) << error;
    ASSERT_EQ(video.frames.size(), 3u);
    const std::pair<std::uint64_t, std::size_t> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 1}, {300, 2}, {301, 0}};
    for (const auto& [call, frame] : cases)
        EXPECT_EQ(&sim::videoFrame(video, call), &video.frames[frame]) << "call " << call;
}

TEST_F(VideoTest, AClearPixelShowsTheFrameAndAnOpaqueOneItself) {
    const std::uint16_t pixels[] = {0x801F, 0x0000, 0x7FFF, 0xFFFF, 0x0123, 0x8000};
    const sim::Picture display = sim::pictureOfPixels(pixels, 3, 2);
    sim::Picture frame{3, 2, {}};
    for (int i = 0; i < 6; ++i)
        for (const std::uint8_t b : {std::uint8_t(10 * i), std::uint8_t(100 + i), std::uint8_t(200 - i), std::uint8_t(255)})
            frame.rgba.push_back(b);
    const sim::Picture view = sim::pictureOverVideo(display, frame);
    for (int i = 0; i < 6; ++i) {
        const std::uint32_t want = (pixels[i] & 0x8000) ? sim::rgbaOfPixel(pixels[i]) : pixelAt(frame, i % 3, i / 3);
        EXPECT_EQ(pixelAt(view, i % 3, i / 3), want) << "pixel " << i << std::hex << " 0x" << pixels[i];
    }
}

// An application for the runs: the left half opaque and the rest clear,
// with a colour of the pass in the clear bits, so every pass changes the
// display but never its opaque part.
std::int32_t halvesMain() {
    for (std::uint16_t pass = 0;; ++pass) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                sim::displaySetPixel(x, y, x < kW / 2 ? 0xFC00 : static_cast<std::uint16_t>((pass * 7) & 0x7FFF));
        const std::size_t before = _delivered.size();
        TAP_SystemProc();
        for (std::size_t k = before; k < _delivered.size(); ++k)
            if (std::get<2>(_delivered[k]) == RKEY_EXIT) return 0;
    }
}

std::uint32_t halvesHandler(std::uint16_t event, std::uint32_t param1) {
    _delivered.emplace_back(sim::systemProcCalls(), event, param1);
    return 0;
}

TEST_F(VideoTest, ARunsPicturesShowTheFrameOfTheirCallWhileItsDisplayStaysItsOwn) {
    const std::string tvFolder = frames().string();
    const auto out = [&](const std::string& name) { return (dir.path() / name).string(); };
    // The same run without and with the television.
    for (const bool withVideo : {false, true}) {
        const std::string tag = withVideo ? "tv-" : "plain-";
        std::vector<std::string> options = {"--frames", "5", "--digests", out(tag + "digests"),
                                            "--dump", "2:" + out(tag + "2.dump"), "--dump", "end:" + out(tag + "end.dump"),
                                            "--snapshot", "1:" + out(tag + "1.png"), "--snapshot", "5:" + out(tag + "5.png"),
                                            "--snapshot", "end:" + out(tag + "end.png"),
                                            "--sheet", "2,3:" + out(tag + "sheet.png")};
        if (withVideo) options.insert(options.end(), {"--video", tvFolder});
        sim::RunOptions opts;
        std::string error;
        ASSERT_TRUE(parse(options, opts, error)) << error;
        _delivered.clear();
        const sim::RunReport r = sim::runApplication(opts, halvesMain, halvesHandler);
        ASSERT_EQ(sim::exitStatus(r), 0) << (r.errors.empty() ? "" : r.errors[0]);
        ASSERT_EQ(r.passes, 5u);
    }
    for (const char* same : {"digests", "2.dump", "end.dump"})
        EXPECT_EQ(slurp(out(std::string("tv-") + same)), slurp(out(std::string("plain-") + same))) << same;

    // A snapshot's call, and the frame that call shows; after the fifth and
    // last call, the end shows the frame a sixth would.
    struct Shot {
        std::string file;
        std::uint16_t clear;  // what the clear half of the display holds
        std::size_t frame;
        int x0 = 0, y0 = 0;  // where the display lies in the picture
    };
    const Shot shots[] = {
        {"1.png", 0, 0}, {"5.png", 4 * 7, 1}, {"end.png", 4 * 7, 2},
        {"sheet.png", 7, 1, 8, 8}, {"sheet.png", 2 * 7, 2, 8 + kW + 8, 8},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file + " at " + std::to_string(s.x0));
        sim::Picture plain, tv;
        std::string error;
        ASSERT_TRUE(sim::pictureRead(out("plain-" + s.file), sim::PictureLimits{}, &plain, nullptr, error)) << error;
        ASSERT_TRUE(sim::pictureRead(out("tv-" + s.file), sim::PictureLimits{}, &tv, nullptr, error)) << error;
        ASSERT_EQ(tv.width, plain.width);
        ASSERT_EQ(tv.height, plain.height);
        for (int y = 0; y < kH; y += 7)
            for (int x = 0; x < kW; x += 5) {
                const std::uint32_t got = pixelAt(tv, s.x0 + x, s.y0 + y);
                if (x < kW / 2) {
                    ASSERT_EQ(got, sim::rgbaOfPixel(0xFC00)) << x << ", " << y << ": the display's own";
                    ASSERT_EQ(pixelAt(plain, s.x0 + x, s.y0 + y), got) << x << ", " << y;
                } else {
                    ASSERT_EQ(got, kFrameColours[s.frame]) << x << ", " << y << ": the frame's";
                }
            }
        if (s.file != "sheet.png") {
            // Without television a snapshot keeps the clear pixels' bits, alpha 0.
            EXPECT_EQ(pixelAt(plain, kW - 1, 0), sim::rgbaOfPixel(s.clear));
        }
    }
}

}  // namespace
