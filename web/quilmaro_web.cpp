// quilmaro_web - the test application Quilmaro in the web page.
#include "quilmaro.h"
#include "webrun.h"

int main(int argc, char** argv) {
    _exitFlag = 0;
    return sim::webRun("quilmaro", argc, argv, TAP_Main, TAP_EventHandler);
}
