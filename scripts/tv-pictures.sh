#!/usr/bin/env bash
# tv-pictures.sh - regenerates the pictures of the docs that show applications
# over the sample television (the runners' --video): docs/over-television.png,
# the menu demonstration at calls 1 and 4 of --keys right,down,ok over
# build/video/, the frames trovask-sample-art --video draws at build time.
# The results are committed; run this after changing the sample television or
# what the menu demonstration draws. TROVASK_BUILD names the build folder
# (default build/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ -n "${TROVASK_BUILD:-}" ]; then
  BUILD="$TROVASK_BUILD"
  cmake --build "$BUILD" --target menudemo trovask_sample_video
else
  BUILD="$ROOT/build"
  "$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
  build native menudemo trovask_sample_video
fi
"$BUILD/app/menudemo/menudemo" --keys right,down,ok --video "$BUILD/video" --sheet 1,4:"$ROOT/docs/over-television.png" >/dev/null
echo "wrote $ROOT/docs/over-television.png"
