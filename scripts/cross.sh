#!/usr/bin/env bash
# cross.sh - builds everything for the receiver's CPU (32-bit big-endian MIPS),
# links the application image build-cross/app/quilmaro.tap and runs the whole
# test suite under qemu-mips (the presets cross and native). The native
# build's runner (build/, built here when missing) is what the MIPS dumps
# are compared with.
set -euo pipefail
source "$(dirname "$0")/common.sh"
CROSS_PACKAGES=(g++-mips-linux-gnu qemu-user gdb-multiarch gnuplot-nox)
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"

echo "== native runner for the comparison (build/)"
build native quilmaro

echo "== cross build and tests under qemu-mips (build-cross/)"
# Any compiler warning fails it (the preset sets TROVASK_WERROR): size_t and
# long are 32 bits here, and -Wconversion catches what the desk's 64-bit build
# lets through.
build cross
in_root ctest --preset cross
