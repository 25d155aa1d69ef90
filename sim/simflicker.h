// simflicker.h - the flicker check of a run: every store into the display
// seen through the port's watch (hw.h's _hwWatch), pixel by pixel in the
// order the operation defines, and each pass judged as a viewer would see it.
// On the receiver the video encoder reads the display while a pass draws: a
// pixel that holds, at some moment of a pass (between two calls of
// TAP_SystemProc), a value it held neither at the pass's start nor at its end
// is a flash on the screen. The figures depend on what the stores mean, not
// on how a back end writes them: the row back end and the per-pixel one give
// the same. At the end of every pass the check's picture must be the display:
// a pixel changed without a store of the port is reported, since the check
// could not see what it went through.
//
//   sim::Flicker flicker;                   // the display of now is where the first pass starts
//   flicker.attach();                        // the port's stores come here from now on
//   sim::onSystemProc([&](std::uint64_t) { flicker.endOfPass(); });
//   sim::eventAt(3, TAP_EVENT_KEY, RKEY_EXIT);
//   TAP_Main();
//   flicker.endOfRun();                      // the last stretch, up to TAP_Main's return: "the end"
//   flicker.detach();
//   const std::string report = flicker.summary();  // "flicker: ...", two lines
#ifndef TROVASK_SIM_SIMFLICKER_H
#define TROVASK_SIM_SIMFLICKER_H

#include "simpng.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What one store of the port means (hw.h).
struct HwStore;

namespace sim {

// A rectangle of the display: w x h pixels from (x, y); w = 0 for none.
struct DisplayRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The figures of a run; passes are named by the call of TAP_SystemProc that
// ends them (pass k ends as call k begins), and the stretch after the last
// call, up to TAP_Main's return, is one more: "the end", number calls + 1.
struct FlickerFigures {
    std::uint64_t passes = 0;           // passes judged, the end among them after endOfRun
    bool withEnd = false;               // the last of them is the end
    std::uint64_t passesFlickering = 0;
    std::uint64_t flickering = 0;       // flickering pixels, summed over the passes
    std::uint64_t most = 0;             // the most in one pass
    std::uint64_t mostPass = 0;         // the first pass with that many (0: none flickers)
    DisplayRect mostRect;               // the rectangle its flickering pixels lie in
    std::uint64_t written = 0;          // pixels stored, summed over the passes (a pixel stored twice counts twice)
    std::uint64_t writtenMost = 0;
    std::uint64_t writtenMostPass = 0;
    std::uint64_t changed = 0;          // pixels whose value at a pass's end differs from its start, summed
    std::uint64_t changedMost = 0;
    std::uint64_t changedMostPass = 0;
    std::uint64_t unseen = 0;           // pixels found changed at a pass's end without a store of the port
};

class Flicker {
public:
    // The check of a run that starts on the display as it is now.
    Flicker();
    ~Flicker();
    Flicker(const Flicker&) = delete;
    Flicker& operator=(const Flicker&) = delete;

    // Makes this check the port's watch (one at a time), and gives it up.
    void attach();
    void detach();
    // What the port's watch calls while this check is attached.
    static void watch(const HwStore* store);

    // Takes one store as the port's operation defines it. A pixel outside the
    // display is left to the end of the pass, where the display shows what
    // the store did.
    void store(const HwStore& store);
    // Judges the pass now ending (call k of TAP_SystemProc begins) and starts
    // the next; the display must be the check's picture, else the pixels
    // changed behind the port are reported.
    void endOfPass();
    // Judges the last stretch, from the last call to TAP_Main's return, as
    // the pass named "the end"; no store is taken after it.
    void endOfRun();

    // With keep (before the run), the pass that flickers most is kept to be
    // pictured: the display at its end and its flickering pixels.
    void keepWorst(bool keep) { keepWorst_ = keep; }
    // That pass: its display over a checkerboard where clear (over the
    // picture under, of the display's size, when given), every flickering
    // pixel magenta (255, 0, 255). An empty picture when no pass flickers or
    // keepWorst was not asked for.
    Picture worstPicture(const Picture* under = nullptr) const;

    const FlickerFigures& figures() const { return figures_; }
    // "pass 12", or "the end" for the stretch after the last call.
    std::string passName(std::uint64_t pass) const;
    // "in pass 12", or "at the end".
    std::string inPass(std::uint64_t pass) const;
    // Two lines, without a final newline: the passes that flicker, the most in
    // one pass with its pass and rectangle, the total; then the pixels written
    // and changed per pass, most and mean.
    std::string summary() const;
    // One line per pass that changed pixels behind the port, oldest first.
    const std::vector<std::string>& unseenReports() const { return unseenReports_; }

private:
    void put(std::uint32_t at, std::uint16_t value);
    void judge();
    void checkDisplay(std::uint64_t pass);

    FlickerFigures figures_;
    std::vector<std::uint16_t> picture_;  // the display as the stores left it, row after row
    std::vector<std::uint16_t> start_;    // a pixel's value at the start of the pass that touched it
    std::vector<std::uint16_t> first_;    // the first value it took that differs from start_
    std::vector<std::uint32_t> stamp_;    // the pass that last touched it (0: none yet)
    std::vector<std::uint8_t> state_;     // kHasFirst, kSecond
    std::vector<std::uint32_t> touched_;  // the pixels touched in the pass in progress
    std::uint64_t writtenNow_ = 0;        // pixels stored in the pass in progress
    bool keepWorst_ = false;
    bool over_ = false;                   // endOfRun came: nothing more is taken
    std::vector<std::uint16_t> worstDisplay_;
    std::vector<std::uint32_t> worstPixels_;
    std::vector<std::string> unseenReports_;
};

}  // namespace sim

#endif
