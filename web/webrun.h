// webrun.h - runs an application's TAP_Main on the simulated receiver inside a
// web page. Built with emscripten and Asyncify: at the start of every call of
// TAP_SystemProc the runner hands the display to the page and sleeps until the
// page's next pass is due (50 per second, from the browser's animation frames),
// so the application's own frame loop runs unchanged.
//
//   int main(int argc, char** argv) {
//       return sim::webRun("quilmaro", argc, argv, TAP_Main, TAP_EventHandler);
//   }
//
// Command line (set by the page): --disk DIR, the receiver's disk in the
// page's in-memory file system (default /disk, the project's default disk
// embedded in the program); --video PATH, television where the display
// is clear, as the runners' --video (simvideo.h).
//
// What the page provides on its module object (web/page/trovask.js):
//   trovaskKeys(table)                              the remote's keys before the
//       run, as sim::remoteKeysJson gives them: [{name, code, keyboard}, ...]
//   trovaskPass(call, rgba, heapBytes) -> Promise   the display of this call as
//       720 x 576 RGBA bytes (clear pixels over the checkerboard or the
//       television) at rgba;
//       resolves when the call may go on
//   trovaskNextKey() -> code                        a key pressed since the last
//       pass, 0 when there is none left
//   trovaskFinished(summary, status, rgba, heapBytes)  TAP_Main returned: the
//       runner's summary text, its exit status and the display at the end
#ifndef TROVASK_WEB_WEBRUN_H
#define TROVASK_WEB_WEBRUN_H

#include "simhost.h"

#include <cstdint>

namespace sim {

// Runs entry on the simulated receiver with the page as display and remote;
// yields the exit status of the native runners (0 when TAP_Main returned 0,
// nothing is live and the display could be shown; 1 otherwise; 2 for a bad
// command line).
int webRun(const char* name, int argc, char** argv, std::int32_t (*entry)(), EventHandler handler);

}  // namespace sim

#endif
