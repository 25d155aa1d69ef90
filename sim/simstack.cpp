// simstack.cpp - the image on the application's own stack (simappstack.h),
// its services' gates in its start table.
#include "simstack.h"

#include "simappstack.h"
#include "tapimage.h"

namespace sim {
namespace {

// Swaps a loaded image's entry points and service words for those of simappstack and keeps the
// originals in these file-level variables, so one image at a time can be attached. stackAttach
// goes through every step that can fail before it changes the image. stackDetach must get the same
// image, as the saved values go into whichever one it is given.
std::uint32_t _services[TAP_START_FIRST_FREE - TAP_START_MEM_ALLOC];  // the start table's, restored at detach
bool _attached;
std::int32_t (*_imageStart)();
EventHandler _imageHandler;

// The image's header record, where its start table is.
std::uint8_t* recordOf(const TapImage& image) { return reinterpret_cast<std::uint8_t*>(std::uintptr_t{image.base}); }

}  // namespace

bool stackAttach(TapImage& image, std::string& why) {
    if (_attached) {
        why = "an image is on its own stack already";
        return false;
    }
    const Services g = appStackGates();
    std::uint32_t gates[TAP_START_FIRST_FREE - TAP_START_MEM_ALLOC];
    // The index is the distance from TAP_START_MEM_ALLOC: gates[2] ends in word
    // TAP_START_MEM_ALLOC + 2, so this order must stay that of the table.
    const bool fit = startWordOf(g.memAlloc, gates[0]) && startWordOf(g.memFree, gates[1]) && startWordOf(g.hddFopen, gates[2]) &&
                     startWordOf(g.hddFread, gates[3]) && startWordOf(g.hddFclose, gates[4]) &&
                     startWordOf(g.osdGetBaseInfo, gates[5]) && startWordOf(g.sprint, gates[6]) &&
                     startWordOf(g.systemProc, gates[7]) && startWordOf(g.exitNormal, gates[8]) && startWordOf(g.enterNormal, gates[9]);
    if (!fit) {
        why = "the gates to the services lie above 4 GiB, beyond the start table's 32-bit words";
        return false;
    }
    // Must come before image.start is replaced below, or the stack would be handed appStackStart
    // as the routine to run.
    if (!appStackOpen(kImageStackBytes, image.start, image.eventHandler, why)) {
        if (appStackIsOpen()) why = "an application is on its own stack already";
        else why = "the image's stack of " + std::to_string(kImageStackBytes) + " bytes cannot be mapped";
        return false;
    }
    _attached = true;
    _imageStart = image.start;
    _imageHandler = image.eventHandler;
    image.start = appStackStart;
    image.eventHandler = appStackHandler;
    for (std::uint32_t w = TAP_START_MEM_ALLOC; w < TAP_START_FIRST_FREE; ++w) {
        _services[w - TAP_START_MEM_ALLOC] = startWord(recordOf(image), w);
        setStartWord(recordOf(image), w, gates[w - TAP_START_MEM_ALLOC]);
    }
    return true;
}

std::uint32_t stackPeak() { return appStackPeak(); }

std::uint32_t stackPeakSoFar() { return _attached ? appStackPeakSoFar() : 0; }

void stackDetach(TapImage& image) {
    if (!_attached) return;
    // Writes through image.base, so the image must still be loaded here.
    for (std::uint32_t w = TAP_START_MEM_ALLOC; w < TAP_START_FIRST_FREE; ++w)
        setStartWord(recordOf(image), w, _services[w - TAP_START_MEM_ALLOC]);
    image.start = _imageStart;
    image.eventHandler = _imageHandler;
    // Closed last, when the image no longer points to the functions that run on this stack.
    appStackClose();
    _attached = false;
}

}  // namespace sim
