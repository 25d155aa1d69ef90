// curprim.cpp - input queries, forwarded unchanged to the port.
#include "curprim.h"

#include "hw.h"

void curGetCursor(std::int32_t* x, std::int32_t* y) { hwGetCursor(x, y); }
void curGetTrigger(std::int32_t* trigger) { hwGetTrigger(trigger); }
std::int32_t curGetKey(void) { return hwGetKey(); }
