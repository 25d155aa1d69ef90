#!/usr/bin/env bash
# test.sh - builds the project and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"

echo "== native build and tests (build/)"
build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"

# Every heap block goes straight to malloc here, so AddressSanitizer sees each
# one; any sanitizer report fails the test that caused it. The live-window
# tests run without leak detection: the window system's libraries keep blocks
# until exit (some from modules already unloaded, which no suppression can
# name), while the runner's own heap figures still catch every block of ours.
echo "== sanitizer build and tests (build-asan/)"
build "$ROOT/build-asan" -DTROVASK_SANITIZE=ON
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
asan="strict_string_checks=1:detect_stack_use_after_return=1"
ASAN_OPTIONS="$asan:detect_leaks=1" ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS" -E '^LiveWindow[.]'
ASAN_OPTIONS="$asan:detect_leaks=0" ctest --test-dir "$ROOT/build-asan" --output-on-failure -j "$JOBS" -R '^LiveWindow[.]' \
  --no-tests=ignore

# The receiver's CPU: everything cross-built for big-endian MIPS, the whole
# suite under qemu-mips, the application image and the cross-host comparison.
"$ROOT/scripts/cross.sh"
