// simwindow.cpp - the live window of the simulated display, on SDL2.
#include "simwindow.h"

#include "remote_keys.h"
#include "simhost.h"
#include "simkeys.h"
#include "simpng.h"
#include "simrun.h"
#include "simvideo.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace sim {
namespace {

using Clock = std::chrono::steady_clock;

// One field of the receiver's 50 per second.
constexpr auto kField = std::chrono::microseconds(20000);
// Behind by more than this (a slow pass, a debugger stop), pacing starts
// afresh instead of racing to catch up.
constexpr auto kMaxLag = 5 * kField;
// How often the title's figures are renewed.
constexpr auto kTitleEvery = std::chrono::milliseconds(500);

// The keyboard's keys that are no character, by the names of the key table
// (simkeys.h); a character key goes by its character.
struct NamedKeycode {
    SDL_Keycode key;
    const char* name;
};

const NamedKeycode kNamedKeys[] = {
    {SDLK_RETURN, "Enter"}, {SDLK_ESCAPE, "Escape"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_UP, "Up"}, {SDLK_DOWN, "Down"}, {SDLK_LEFT, "Left"}, {SDLK_RIGHT, "Right"},
    {SDLK_PAGEUP, "Page Up"}, {SDLK_PAGEDOWN, "Page Down"},
    {SDLK_F1, "F1"}, {SDLK_F2, "F2"}, {SDLK_F3, "F3"}, {SDLK_F4, "F4"},
    {SDLK_KP_0, "Keypad 0"}, {SDLK_KP_1, "Keypad 1"}, {SDLK_KP_2, "Keypad 2"}, {SDLK_KP_3, "Keypad 3"},
    {SDLK_KP_4, "Keypad 4"}, {SDLK_KP_5, "Keypad 5"}, {SDLK_KP_6, "Keypad 6"}, {SDLK_KP_7, "Keypad 7"},
    {SDLK_KP_8, "Keypad 8"}, {SDLK_KP_9, "Keypad 9"},
    {SDLK_KP_ENTER, "Keypad Enter"}, {SDLK_KP_PLUS, "Keypad +"}, {SDLK_KP_MINUS, "Keypad -"},
};

// The key table's name of a keyboard key: SDL's keycode of a character key
// is the character itself (a letter in lower case).
std::string keyboardName(SDL_Keycode key) {
    for (const NamedKeycode& k : kNamedKeys)
        if (k.key == key) return k.name;
    if (key > ' ' && key < 0x7F) return std::string(1, static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key));
    return "";
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The runner's file name, for the title.
std::string programName() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec || exe.filename().empty() ? std::string("trovask") : exe.filename().string();
}

}  // namespace

struct LiveWindow::State {
    std::string name;
    bool fast = false;
    const Video* video = nullptr;  // the television under the display; null: the checkerboard
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* display = nullptr;
    bool closed = false;
    Clock::time_point nextField;
    std::uint64_t pacedCalls = 0;  // calls that waited for the field clock (none when fast)
    Clock::time_point rateSince;
    std::uint64_t rateCalls = 0;  // the call number at rateSince
    double passesPerSecond = 0;
    std::string lastKey = "none";
    Clock::time_point titledAt;

    ~State() {
        release();
        SDL_Quit();
    }

    void release() {
        if (display) SDL_DestroyTexture(display);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        display = nullptr;
        renderer = nullptr;
        window = nullptr;
    }

    // The display as call begins, as the snapshots and the web page show it:
    // the same picture, the same expansion of each 5-bit channel, the same
    // checkerboard or television.
    void show(std::uint64_t call) {
        const Picture shown = displayView(video, call);
        SDL_UpdateTexture(display, nullptr, shown.rgba.data(), shown.width * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, display, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void pace() {
        ++pacedCalls;
        const Clock::time_point now = Clock::now();
        if (now < nextField) {
            std::this_thread::sleep_until(nextField);
        } else if (now - nextField > kMaxLag) {
            nextField = now;
        }
        nextField += kField;
    }

    void close() {
        closed = true;
        release();
    }

    void takeKeys(std::uint64_t call) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
                if (!closed) close();
            } else if (e.type == SDL_KEYDOWN && !closed) {
                const std::uint32_t code = windowRemoteKey(e.key.keysym.sym);
                if (code == 0) continue;
                eventAt(call, TAP_EVENT_KEY, code);
                lastKey = keyName(code);
                titledAt = {};  // show it at once
            }
        }
        if (closed) eventAt(call, TAP_EVENT_KEY, RKEY_EXIT);
    }

    void retitle(std::uint64_t call) {
        const Clock::time_point now = Clock::now();
        if (now - rateSince >= std::chrono::seconds(1)) {
            passesPerSecond = double(call - rateCalls) / std::chrono::duration<double>(now - rateSince).count();
            rateSince = now;
            rateCalls = call;
        }
        if (now - titledAt < kTitleEvery) return;
        titledAt = now;
        char title[200];
        std::snprintf(title, sizeof title, "%s | pass %llu | %.1f passes/s | paced %llu | heap %llu bytes | last key: %s",
                      name.c_str(), static_cast<unsigned long long>(call), passesPerSecond,
                      static_cast<unsigned long long>(pacedCalls),
                      static_cast<unsigned long long>(heapStats().liveBytes), lastKey.c_str());
        SDL_SetWindowTitle(window, title);
    }
};

std::unique_ptr<LiveWindow> LiveWindow::open(bool fast, const Video* video, std::string& error) {
    // Ctrl-C in the terminal keeps ending the runner at once, even when an
    // application ignores the exit key.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Display pixels stay sharp when the window is scaled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = sdlError("--window: no display for the window");
        return nullptr;
    }
    auto s = std::make_unique<State>();
    // Where no display answers, SDL settles for a window that nobody sees, and
    // the run would wait for a key that cannot come; a driver asked for by
    // name in SDL_VIDEODRIVER is taken as it is.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!std::getenv("SDL_VIDEODRIVER") && driver &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "--window: no display to open the window on (is DISPLAY set?)";
        return nullptr;
    }
    s->name = programName();
    s->fast = fast;
    s->video = video;
    s->window = SDL_CreateWindow(s->name.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, TAP_SCREEN_WIDTH,
                                 TAP_SCREEN_HEIGHT, SDL_WINDOW_RESIZABLE);
    if (s->window) s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    if (!s->renderer) {
        error = sdlError("--window: cannot open the window");
        return nullptr;
    }
    SDL_RenderSetLogicalSize(s->renderer, TAP_SCREEN_WIDTH, TAP_SCREEN_HEIGHT);

    // RGBA32 is the byte order of a Picture's pixels, whatever the host's.
    s->display = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, TAP_SCREEN_WIDTH,
                                   TAP_SCREEN_HEIGHT);
    if (!s->display) {
        error = sdlError("--window: cannot make the window's picture");
        return nullptr;
    }

    s->nextField = s->rateSince = Clock::now();
    s->show(1);
    return std::unique_ptr<LiveWindow>(new LiveWindow(std::move(s)));
}

LiveWindow::LiveWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
LiveWindow::~LiveWindow() = default;

void LiveWindow::onSystemProc(std::uint64_t call) {
    State& s = *state_;
    if (!s.closed) s.show(call);
    if (!s.fast) s.pace();
    s.takeKeys(call);
    if (!s.closed) s.retitle(call);
}

bool LiveWindow::closed() const { return state_->closed; }

std::uint32_t windowRemoteKey(std::int32_t sdlKey) {
    const std::string name = keyboardName(sdlKey);
    return name.empty() ? 0 : remoteKeyOfKeyboard(name);
}

}  // namespace sim
