// simwindow.h - the simulated display live in a window, with the keyboard as
// the remote control. Built only where SDL2 is at hand (TROVASK_HAVE_SDL2);
// sim::runApplication uses it for --window.
//
//   std::string why;
//   auto window = sim::LiveWindow::open(/*fast=*/false, /*video=*/nullptr, why);  // null: why says what failed
//   sim::onSystemProc([&](std::uint64_t call) { window->onSystemProc(call); });
//
// Each call of onSystemProc shows the display as the viewer sees it, the
// picture of the sheets and the web page pixel for pixel
// (displayView(video, call): clear pixels over the grey checkerboard, or over
// the frame of the television of --video for this call, simvideo.h),
// scaled to fit the window with its shape kept; waits for the next field at
// 50 fields per second unless fast; and hands every key pressed since the
// previous call to sim::eventAt as a key event (0x100) of this very call.
// Once the window is closed it delivers RKEY_EXIT in every call, so an
// application that walks back out on the exit key ends too. The title shows
// the pass (the call's number), passes per second, how many calls waited for
// the field clock (0 when fast), heap in use and the last key.
//
// The keyboard presses the remote's keys as the key table of simkeys.h says
// (also --help's); a held key repeats, as a remote's does.
#ifndef TROVASK_SIM_SIMWINDOW_H
#define TROVASK_SIM_SIMWINDOW_H

#include <cstdint>
#include <memory>
#include <string>

namespace sim {

struct Video;

class LiveWindow {
public:
    // Opens a resizable window of 720 x 576 titled after the running program,
    // showing video (which must outlive it; null: none) where the display is
    // clear; null with a one-line reason in error when there is no display or SDL fails.
    static std::unique_ptr<LiveWindow> open(bool fast, const Video* video, std::string& error);
    ~LiveWindow();
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    // Shows the display, paces, and schedules the keys pressed since the last call.
    void onSystemProc(std::uint64_t call);
    // True once the window has been closed.
    bool closed() const;

    struct State;

private:
    explicit LiveWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The remote key code of a keyboard key (an SDL_Keycode) by the key table,
// 0 for a key the remote does not have.
std::uint32_t windowRemoteKey(std::int32_t sdlKey);

}  // namespace sim

#endif
