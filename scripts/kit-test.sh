#!/usr/bin/env bash
# kit-test.sh - the kit stage: the kit's tests in CTest (kit/CMakeLists.txt,
# `ctest -L kit` in build/) run scripts/kit.sh as a user does, into a prefix
# of their own with build folders of their own (Release, link-time
# optimised: nothing of the earlier stages' trees), then build, test and run
# a project written by trovask-new with g++ and clang++, for the receiver's
# CPU under qemu-mips (with gdb and the cost profile) and as a web page under
# node and in headless Chromium. build-cross/ lends its test_tapimage, which
# reads the project's header record back.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for dir in build build-cross; do
  [[ -f "$ROOT/$dir/CMakeCache.txt" ]] || { echo "kit-test.sh: $ROOT/$dir is not built (run scripts/test.sh)" >&2; exit 2; }
done
"$ROOT/scripts/deps.sh" clang
export TROVASK_CROSS_BUILD="$ROOT/build-cross"
echo "== the kit from outside: scripts/kit.sh, then a new project (ctest -L kit in build/)"
ctest --test-dir "$ROOT/build" -L kit --output-on-failure -j "$JOBS"
