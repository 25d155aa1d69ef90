#!/usr/bin/env bash
# tv-pictures.sh - regenerates the pictures of the docs that show applications
# over the sample television (the runners' --video): docs/over-television.png,
# the menu demonstration at calls 1 and 4 of --keys right,down,ok, and
# docs/banner-over-television.png and docs/list-over-television.png, the
# now/next banner and the channel list at calls 2 and 25 of --keys
# down,ok,down --key-every 10, over build/video/, the frames
# trovask-sample-art --video draws at build time. The results are committed;
# run this after changing the sample television or what the three draw.
# TROVASK_BUILD names the build folder (default build/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
if [ -n "${TROVASK_BUILD:-}" ]; then
  BUILD="$TROVASK_BUILD"
  cmake --build "$BUILD" --target menudemo banner chanlist trovask_sample_video
else
  BUILD="$ROOT/build"
  "$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
  build native menudemo banner chanlist trovask_sample_video
fi
"$BUILD/app/menudemo/menudemo" --keys right,down,ok --video "$BUILD/video" --sheet 1,4:"$ROOT/docs/over-television.png" >/dev/null
"$BUILD/app/banner/banner" --keys down,ok,down --key-every 10 --video "$BUILD/video" --sheet 2,25:"$ROOT/docs/banner-over-television.png" >/dev/null
"$BUILD/app/chanlist/chanlist" --keys down,ok,down --key-every 10 --video "$BUILD/video" --sheet 2,25:"$ROOT/docs/list-over-television.png" >/dev/null
echo "wrote $ROOT/docs/over-television.png, banner-over-television.png and list-over-television.png"
