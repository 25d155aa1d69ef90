// testkit.h's usage example as it stands: a fixture over the guide's example
// application and its allocation sweep, which checks itself.
#include "remote_keys.h"
#include "testkit.h"

#include "tap.h"

namespace {
#include "examples/testkit.inc"
}  // namespace
