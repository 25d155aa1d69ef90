// menudemo_web - the menu demonstration in the web page.
#include "tap.h"
#include "webrun.h"

int main(int argc, char** argv) { return sim::webRun("menudemo", argc, argv, TAP_Main, TAP_EventHandler); }
