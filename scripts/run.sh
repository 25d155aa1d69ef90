#!/usr/bin/env bash
# run.sh - builds the project and runs the main job on the simulated receiver.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
build "$ROOT/build"
mkdir -p "$ROOT/out"
"$ROOT/build/tools/trovask_demo" "$ROOT/out/demo.png"
