#!/usr/bin/env bash
# kit-test.sh - the kit stage: scripts/kit.sh installs the kit from the trees
# the earlier stages built (build/, build-cross/ and build-web/ when it is
# there; nothing is built again), then the kit's tests in CTest
# (kit/CMakeLists.txt, `ctest -L kit` in build/) install those halves into a
# prefix of their own and build, test and run a project written by
# trovask-new with g++ and clang++, for the receiver's CPU under qemu-mips and
# as a web page in headless Chromium.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for dir in build build-cross; do
  [[ -f "$ROOT/$dir/CMakeCache.txt" ]] || { echo "kit-test.sh: $ROOT/$dir is not built (run scripts/test.sh)" >&2; exit 2; }
done
"$ROOT/scripts/deps.sh" clang
export TROVASK_KIT_BUILD="$ROOT/build" TROVASK_KIT_CROSS_BUILD="$ROOT/build-cross"
web=--no-web
if [[ -f "$ROOT/build-web/CMakeCache.txt" ]]; then
  export TROVASK_KIT_WEB_BUILD="$ROOT/build-web"
  web=--web
fi

work="$(mktemp -d /tmp/trovask-kit.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$ROOT/scripts/kit.sh" "$work/kit" "$web"
echo "== the kit from outside (ctest -L kit in build/)"
ctest --test-dir "$ROOT/build" -L kit --output-on-failure -j "$JOBS"
