#!/usr/bin/env bash
# make-data.sh - regenerates the default disk in data/: the two pictures drawn
# by trovask-sample-art, the two font pictures that trovask-font makes from
# DejaVu Sans Bold (font.fnt for text drawn opaque, label.fnt for text drawn
# transparent), and font.fnt's header block; europe.fnt, every code of the
# code page "europe"; and docs/tools.md's pictures of
# fonts for text drawn transparent over a picture. The results are committed,
# so the main job runs where FreeType is absent; run this after changing the
# tools.
# TROVASK_BUILD names the build folder (default build/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
if [ -n "${TROVASK_BUILD:-}" ]; then
  BUILD="$TROVASK_BUILD"
  cmake --build "$BUILD" --target trovask-font trovask-sample-art
else
  BUILD="$ROOT/build"
  build native trovask-font trovask-sample-art
fi
TOOLS="$BUILD/tools"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

"$TOOLS/trovask-sample-art" "$ROOT/data" --force
# 28 pixels reads well on the 720 x 576 screen: cream digits on a dark blue band.
"$TOOLS/trovask-font" strip "$FONT" "$ROOT/data/font.fnt" --size 28 --fg FFF0B0 --bg 102040 --force
# The same, boxes spanning the ink alone: no bridge pixels to show as dots
# where the font is drawn transparent (labels of the menu demonstration).
"$TOOLS/trovask-font" strip "$FONT" "$ROOT/data/label.fnt" --size 28 --fg FFF0B0 --bg 102040 --tight --force
"$TOOLS/trovask-font" header "$ROOT/data/font.fnt" "$ROOT/data/font.hdr" --force
# Every code of the project's code page "europe", drawn transparent (the
# channel list's names as broadcasters send them).
"$TOOLS/trovask-font" strip "$FONT" "$ROOT/data/europe.fnt" --codepage europe --size 22 --fg FFF0B0 --bg 102040 \
  --tight --force

# docs/tools.md: one text in three fonts drawn transparent over the evening
# landscape: the default boxes (--tight), hard edges, an outline.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
over() {
  local name="$1"
  shift
  "$TOOLS/trovask-font" strip "$FONT" "$scratch/$name.fnt" --size 20 --fg FFF0B0 --bg 102040 "$@"
  "$TOOLS/trovask-font" preview "$scratch/$name.fnt" "$ROOT/docs/over-$name.png" --text "20:00 OK: details" \
    --over "$ROOT/data/rockhouse.img" --force
}
over tight --tight
over hard --hard
over outline --outline 1
