// simvideo.cpp - the frames of the television under the display, read and
// scaled once, and the display composed over them.
#include "simvideo.h"

#include "simhost.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace sim {
namespace {

namespace fs = std::filesystem;

// Turns a picture file or a folder of them into opaque frames of the display's size, and lays the
// display over one of them. videoLoad does all the reading up front, passing each file through
// readFrame, so showing a frame later needs no disk. displayView picks the frame by call number
// and hands it to pictureOverVideo. Frames are built in locals and moved out only when complete,
// so a failed load leaves the caller's Video as it was.
bool isPictureName(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tga"})
        if (ext == known) return true;
    return false;
}

// One frame: read, made opaque and scaled to the display. Alpha is dropped
// before scaling, so a picture's clear parts show their colour, as a
// broadcast has no clear parts.
bool readFrame(const fs::path& file, Picture* frame, std::string& error) {
    Picture picture;
    if (!pictureRead(file, PictureLimits{}, &picture, nullptr, error)) return false;
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    if (picture.width != TAP_SCREEN_WIDTH || picture.height != TAP_SCREEN_HEIGHT) {
        Picture scaled;
        if (!pictureResize(picture, TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT, &scaled)) {
            error = file.string() + ": out of memory while scaling it to the display";
            return false;
        }
        picture = std::move(scaled);
    }
    *frame = std::move(picture);
    return true;
}

}  // namespace

bool videoLoad(const fs::path& path, Video* video, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        if (!fs::exists(path, ec)) {
            error = path.string() + ": no such file or folder";
            return false;
        }
        Video still;
        still.frames.resize(1);
        if (!readFrame(path, &still.frames[0], error)) return false;
        *video = std::move(still);
        return true;
    }
    std::vector<fs::path> files;
    // The increment overwrites what is_regular_file left in ec, so an entry that cannot be
    // examined is passed over; after the loop ec tells only of a failure to open or walk the
    // folder.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (isPictureName(it->path()) && it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) {
        error = path.string() + ": cannot read the folder: " + ec.message();
        return false;
    }
    if (files.empty()) {
        error = path.string() + ": no picture (.png, .jpg, .bmp, .gif, .tga) in the folder";
        return false;
    }
    if (files.size() > kMostVideoFrames) {
        error = path.string() + ": " + std::to_string(files.size()) + " pictures, more than the " +
                std::to_string(kMostVideoFrames) + " frames a video may have";
        return false;
    }
    // A directory is walked in no set order. Names compare as text, so 10.png comes before 2.png
    // unless the numbers have leading zeros.
    std::sort(files.begin(), files.end());
    Video frames;
    frames.frames.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!readFrame(files[i], &frames.frames[i], error)) return false;
    *video = std::move(frames);
    return true;
}

const Picture& videoFrame(const Video& video, std::uint64_t call) {
    // With 3 frames, calls 1 and 4 show frame 0 and call 5 frame 1. Call 0 counts as call 1, as 0
    // - 1 would wrap to a huge number.
    return video.frames[static_cast<std::size_t>((call == 0 ? 0 : call - 1) % video.frames.size())];
}

Picture pictureOverVideo(const Picture& picture, const Picture& frame) {
    Picture out = picture;
    for (std::size_t i = 0; i + 3 < out.rgba.size() && i + 3 < frame.rgba.size(); i += 4) {
        // Nothing is blended: a pixel with alpha 128 is replaced by the frame's as wholly as one
        // with 0.
        if (out.rgba[i + 3] == 255) continue;
        std::copy(&frame.rgba[i], &frame.rgba[i] + 3, &out.rgba[i]);
        out.rgba[i + 3] = 255;
    }
    return out;
}

Picture displayView(const Video* video, std::uint64_t call) {
    // An empty video also gets the checkerboard, which keeps videoFrame from dividing by zero.
    if (video == nullptr || video->frames.empty()) return pictureOverCheckerboard(pictureOfDisplay());
    return pictureOverVideo(pictureOfDisplay(), videoFrame(*video, call));
}

}  // namespace sim
