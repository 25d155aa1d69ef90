// hello_web - the example application in the web page.
#include "tap.h"
#include "webrun.h"

int main(int argc, char** argv) { return sim::webRun("hello", argc, argv, TAP_Main, TAP_EventHandler); }
