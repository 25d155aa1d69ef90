// planted.h - the template's application as a new project starts with it (a
// card that the arrows move over the screen, other keys ignored, the exit
// key ending it), with one fault planted in its handler or its frame loop,
// each one that every plain run and the allocation sweep let pass: for the
// tests of the noise check and the soak, on the desk, as a runner and, for
// the receiver's CPU, as an image. Its disk's file "fault" names the fault
// ("param1-as-key", "draws-on-zero", "deeper-every-100"); plantedSetFault
// sets it for a test that runs TAP_Main in its own process.
#ifndef TROVASK_TESTS_PLANTED_H
#define TROVASK_TESTS_PLANTED_H

#include <cstdint>

enum PlantedFault : std::int32_t {
    PLANTED_NONE,
    // The handler hands every event's param1 to the port as the last key, and
    // gives every result right: a non-key event carrying an arrow's code
    // moves the card, one right after a key takes that key's place.
    PLANTED_PARAM1_AS_KEY,
    // The handler draws on a non-key event whose param1 is 0, as a guide
    // that takes 0 for its key back to the present time: the card goes home.
    PLANTED_DRAWS_ON_ZERO,
    // The frame loop recurses one frame deeper every 100 passes (64 bytes of
    // each frame written), all of it unwound before TAP_SystemProc.
    PLANTED_DEEPER_EVERY_100,
};

// The fault of the next TAP_Main (PLANTED_NONE: the disk's file "fault" says).
void plantedSetFault(PlantedFault fault);

#endif
