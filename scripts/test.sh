#!/usr/bin/env bash
# test.sh - builds the project and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
# The live-window tests need a virtual X server and a way to press keys; they
# are installed here, before the tests and their time limits, and the tests
# skip where they cannot be had.
"$ROOT/scripts/deps.sh" xvfb xauth xdotool imagemagick ||
  echo "note: xvfb, xauth, xdotool or imagemagick cannot be installed; the live-window tests will be skipped"

# The benchmarks are built here too, so their smoke runs (no timings asserted)
# keep them working.
echo "== native build and tests (build/)"
build "$ROOT/build" -DTROVASK_BENCH=ON
# The kit's tests (label kit) run in the kit stage, with every half at hand.
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS" -LE kit

# The per-pixel back end (grPutImage and grClearScreen through grSetPixel)
# must carry the whole suite as well: one more native build, tests only.
echo "== per-pixel back end, native build and tests (build-legacy/)"
build "$ROOT/build-legacy" -DTROVASK_GR_BACKEND=legacy -DTROVASK_KIT_TESTS=OFF
ctest --test-dir "$ROOT/build-legacy" --output-on-failure -j "$JOBS"

# Every heap block goes straight to malloc here, so AddressSanitizer sees each
# one; any sanitizer report fails the test that caused it.
echo "== sanitizer build and tests (build-asan/)"
build "$ROOT/build-asan" -DTROVASK_SANITIZE=ON
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS"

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
