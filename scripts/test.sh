#!/usr/bin/env bash
# test.sh - builds the project and runs every test, in the named
# configurations of CMakePresets.json: the stages that find most faults in
# the least time come first (docs/testing.md, "Build configurations and CI").
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
# The live-window tests need a virtual X server and a way to press keys; they
# are installed here, before the tests and their time limits, and the tests
# skip where they cannot be had.
"$ROOT/scripts/deps.sh" xvfb xauth xdotool imagemagick ||
  echo "note: xvfb, xauth, xdotool or imagemagick cannot be installed; the live-window tests will be skipped"

# The benchmarks are built here too, so their smoke runs (no timings asserted)
# keep them working. build/ also gives the native runners that the cross and
# the web stage compare with, and the desk half of the kit.
compiler_cache on
echo "== native build and tests (build/)"
# The kit's tests (label kit) are left to the kit stage, with every half at hand.
in_root cmake --workflow --preset native

# The per-pixel back end (grPutImage and grClearScreen through grSetPixel)
# must carry the whole suite as well; only the library compiles anew.
echo "== per-pixel back end, native build and tests (build-legacy/)"
in_root cmake --workflow --preset legacy
compiler_cache off

# Every heap block goes straight to malloc here, so AddressSanitizer sees each
# one; any sanitizer report fails the test that caused it.
echo "== sanitizer build and tests (build-asan/)"
in_root cmake --workflow --preset asan

# The receiver's CPU: everything cross-built for big-endian MIPS, the whole
# suite under qemu-mips, the application image and the cross-host comparison.
"$ROOT/scripts/cross.sh"

# The browser: everything built for WebAssembly, the whole suite under node,
# and the web pages tested in headless Chromium against native runners.
"$ROOT/scripts/web.sh"

# The kit from outside: installed from the trees above, a new project
# written, built and run with g++ and clang++, for the receiver's CPU and as
# a web page.
"$ROOT/scripts/kit-test.sh"
