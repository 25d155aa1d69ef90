#!/usr/bin/env bash
# run.sh [runner options] - builds the test application Quilmaro's runner (and
# only what it needs: the library, the port and the simulated receiver) and
# runs it on the simulated receiver with the default disk (data/), writing
# what it showed to out/. ./scripts/test.sh builds everything. Extra options go to the runner (see
# build/app/quilmaro --help); with --window it runs live in a window instead.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
build native quilmaro
# With --window the application runs live in a window until a key is pressed there.
for arg in "$@"; do
  [ "$arg" = "--window" ] && exec "$ROOT/build/app/quilmaro" "$@"
done
mkdir -p "$ROOT/out"
sheet="$ROOT/out/quilmaro.png"
"$ROOT/build/app/quilmaro" --frames 300 --sheet "1,100,200,300:$sheet" --snapshot "300:$ROOT/out/quilmaro-300.png" "$@"
echo "wrote $sheet: the display at passes 1, 100, 200 and 300 (clear parts over a checkerboard)"
echo "wrote $ROOT/out/quilmaro-300.png: the display at pass 300, exact pixels"
