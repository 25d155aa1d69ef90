// webrun.cpp - the application runner of the web page.
#include "webrun.h"

#include "simkeys.h"
#include "simpng.h"
#include "simrun.h"
#include "simvideo.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The page's side of a pass. Asyncify unwinds the whole stack, the
// application's frame loop included, while the promise is pending.
EM_ASYNC_JS(void, trovask_js_pass, (std::uint32_t call, const std::uint8_t* rgba, double heapBytes), {
    await Module.trovaskPass(call, rgba, heapBytes);
});
EM_JS(void, trovask_js_keys, (const char* table), { Module.trovaskKeys(JSON.parse(UTF8ToString(table))); });
EM_JS(std::uint32_t, trovask_js_next_key, (), { return Module.trovaskNextKey() >>> 0; });
EM_JS(void, trovask_js_finished, (const char* summary, int status, const std::uint8_t* rgba, double heapBytes), {
    Module.trovaskFinished(UTF8ToString(summary), status, rgba, heapBytes);
});

namespace sim {

int webRun(const char* name, int argc, char** argv, std::int32_t (*entry)(), EventHandler handler) {
    // The page's keys come from the runners' own table, so they cannot differ.
    trovask_js_keys(remoteKeysJson().c_str());
    std::string disk = "/disk";
    // The page's television (its file chooser), in the in-memory file system.
    static Video video;
    video.frames.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string error;
        if (arg == "--disk" && i + 1 < argc) {
            disk = argv[++i];
            continue;
        }
        if (arg == "--video" && i + 1 < argc) {
            const std::string value = argv[++i];
            if (videoLoad(value, &video, error)) continue;
            error = "--video " + value + ": " + error;
        } else {
            error = "unknown option " + arg;
        }
        // The page says so in place of a summary.
        const std::string message = std::string(name) + ": " + error + "\n";
        std::fputs(message.c_str(), stderr);
        trovask_js_finished(message.c_str(), 2, pictureOverCheckerboard(pictureOfDisplay()).rgba.data(), 0);
        return 2;
    }
    const Video* const tv = video.frames.empty() ? nullptr : &video;
    reset();
    diskSetFolder(disk);
    setEventHandler(handler);
    onSystemProc([tv](std::uint64_t call) {
        const Picture shown = displayView(tv, call);
        trovask_js_pass(static_cast<std::uint32_t>(call), shown.rgba.data(), double(heapStats().liveBytes));
        // Keys pressed while this call waited arrive in this very call, as
        // the live window delivers them.
        while (const std::uint32_t key = trovask_js_next_key()) eventAt(call, TAP_EVENT_KEY, key);
    });

    RunReport report;
    report.ran = true;
    report.result = entry();
    onSystemProc(nullptr);
    report.passes = systemProcCalls();
    report.heap = heapStats();
    report.displayClear = displayIsClear();

    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (out != nullptr) {
        printSummary(out, out, name, report);
        std::fclose(out);
    }
    const int status = exitStatus(report);
    const Picture shown = displayView(tv, report.passes + 1);
    trovask_js_finished(text != nullptr ? text : "", status, shown.rgba.data(), double(report.heap.liveBytes));
    std::fputs(text != nullptr ? text : "", stdout);
    std::free(text);
    return status;
}

}  // namespace sim
