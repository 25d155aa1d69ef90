#!/usr/bin/env bash
# test.sh - builds the project and runs every test.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"

echo "== native build and tests (build/)"
build "$ROOT/build"
ctest --test-dir "$ROOT/build" --output-on-failure -j "$JOBS"
