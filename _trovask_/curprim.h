// curprim.h - pointer, trigger and key queries, answered by the hardware port.
#ifndef TROVASK_CURPRIM_H
#define TROVASK_CURPRIM_H

#include <cstdint>

// Stores the pointer position in *x and *y; (0, 0) on this receiver.
void curGetCursor(std::int32_t* x, std::int32_t* y);
// Stores the trigger state in *trigger; always 0 on this receiver.
void curGetTrigger(std::int32_t* trigger);
// Yields the last key not yet handed out and forgets it; 0 = none.
std::int32_t curGetKey(void);

#endif
