#!/usr/bin/env bash
# cross.sh - builds everything for the receiver's CPU (32-bit big-endian MIPS),
# links the application image build-cross/app/quilmaro.tap and runs the whole
# test suite under qemu-mips. A small native build (build-cross-native/)
# supplies the runner that the MIPS dumps are compared with.
set -euo pipefail
source "$(dirname "$0")/common.sh"
CROSS_PACKAGES=(g++-mips-linux-gnu qemu-user)
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"

echo "== native runner for the comparison (build-cross-native/)"
cmake -S "$ROOT" -B "$ROOT/build-cross-native" -DTROVASK_TESTS=OFF -DTROVASK_TOOLS=OFF >/dev/null
cmake --build "$ROOT/build-cross-native" -j "$JOBS" --target quilmaro -- --no-print-directory >/dev/null

echo "== cross build and tests under qemu-mips (build-cross/)"
# Any compiler warning fails it: size_t and long are 32 bits here, and
# -Wconversion catches what the desk's 64-bit build lets through.
build "$ROOT/build-cross" --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mips-linux-gnu.cmake" \
  -DTROVASK_WERROR=ON -DTROVASK_NATIVE_RUNNER="$ROOT/build-cross-native/app/quilmaro"
ctest --test-dir "$ROOT/build-cross" --output-on-failure -j "$JOBS"
