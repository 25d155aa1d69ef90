#include "planted.h"
#include "remote_keys.h"
#include "testkit.h"
#include "tap.h"
#include <cstdio>
#include <cstdlib>
namespace {
class PlantedFaults : public testkit::AppTest {
protected:
    PlantedFaults() : AppTest(TAP_Main, TAP_EventHandler) {}
};
TEST_F(PlantedFaults, Measure) {
    const testkit::KeyScript keys = {RKEY_RIGHT, {RKEY_DOWN, RKEY_LEFT}, RKEY_UP};
    const testkit::KeyScript keys2 = {RKEY_RIGHT, {RKEY_DOWN, RKEY_LEFT}, RKEY_OK, RKEY_UP};
    struct C { std::uint64_t passes, every; };
    for (C c : {C{0, 1}, C{200, 3}}) {
        for (PlantedFault f : {PLANTED_PARAM1_AS_KEY, PLANTED_DRAWS_ON_ZERO}) {
          for (const auto* k : {&keys}) {
            int caught = 0;
            for (std::uint64_t seed = 1; seed <= 150; ++seed) {
                plantedSetFault(f);
                testkit::NoiseRun r{c.passes, c.every, 1};
                if (!noiseChangesNothing(*k, seed, r)) ++caught;
            }
            std::fprintf(stderr, "passes %llu every %llu fault %d keys%d: caught %d of 150\n", (unsigned long long)c.passes, (unsigned long long)c.every, int(f), k == &keys ? 1 : 2, caught);
          }
        }
    }
    plantedSetFault(PLANTED_NONE);
}
}
