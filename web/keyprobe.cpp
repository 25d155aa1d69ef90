// keyprobe - the tests' probe application in the web page, ending on the
// third exit key, so the exit key itself can be checked among the others.
#include "probe_app.h"
#include "webrun.h"

int main(int argc, char** argv) {
    probeEndAfterExits(3);
    return sim::webRun("keyprobe", argc, argv, TAP_Main, TAP_EventHandler);
}
