// simvideo.h - live television under the simulated display. On the receiver
// the picture of the channel shows wherever a display pixel lacks the opaque
// bit 0x8000; on the desk a still picture or a folder of frames stands in for
// it in every view of the display: snapshots, sheets, the flicker picture,
// the live window and the web page. It is a view only: display memory, dumps,
// digests, recordings and every check of a run are the same with it as
// without it.
//
// A folder's frames are its picture files (PNG, JPEG, BMP, GIF, TGA by their
// extension; other files are passed over) in the order of their names, one
// frame per call of TAP_SystemProc, going round: the display as call N
// begins shows over frame (N - 1) mod count, the display after TAP_Main
// returned over the frame of the call that would have come next. A picture of
// another size than the display's is scaled to fill it, as a broadcast fills
// the screen.
//
//   sim::Video video;
//   std::string error;
//   if (!sim::videoLoad("tv", &video, error)) puts(error.c_str());
//   else if (!sim::pngWrite("seen.png", sim::displayView(&video, 12), error)) puts(error.c_str());
#ifndef TROVASK_SIM_SIMVIDEO_H
#define TROVASK_SIM_SIMVIDEO_H

#include "simpng.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sim {

// The most frames a folder may hold: each takes 1.6 MB as it is shown.
constexpr std::size_t kMostVideoFrames = 100;

struct Video {
    std::vector<Picture> frames;  // 720 x 576 each, every alpha 255
};

// Reads a picture file, or a folder of them, as the frames of a video, each
// scaled to the display's size where it differs. False with a one-line reason
// naming the file or folder in error (no such file, no picture in the folder,
// more than kMostVideoFrames, a picture that cannot be read); *video is then
// unchanged.
bool videoLoad(const std::filesystem::path& path, Video* video, std::string& error);
// The frame shown with the display as call begins (call from 1), going round
// the frames; the video must have one.
const Picture& videoFrame(const Video& video, std::uint64_t call);
// The picture with each pixel whose alpha is below 255 taken from frame, of
// the same size: every alpha 255.
Picture pictureOverVideo(const Picture& picture, const Picture& frame);
// The display as a viewer sees it as call begins: over the video's frame of
// that call, or over the grey checkerboard when video is null.
Picture displayView(const Video* video, std::uint64_t call);

}  // namespace sim

#endif
