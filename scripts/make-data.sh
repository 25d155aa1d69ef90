#!/usr/bin/env bash
# make-data.sh - regenerates the default disk in data/: the two pictures drawn
# by trovask-sample-art, the font picture that trovask-font makes from DejaVu
# Sans Bold, and that font's header block. The results are committed, so the
# main job runs where FreeType is absent; run this after changing the tools.
# TROVASK_BUILD names the build folder (default build/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}"
BUILD="${TROVASK_BUILD:-$ROOT/build}"
build "$BUILD"
TOOLS="$BUILD/tools"
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

"$TOOLS/trovask-sample-art" "$ROOT/data" --force
# 28 pixels reads well on the 720 x 576 screen: cream digits on a dark blue band.
"$TOOLS/trovask-font" strip "$FONT" "$ROOT/data/font.fnt" --size 28 --fg FFF0B0 --bg 102040 --force
"$TOOLS/trovask-font" header "$ROOT/data/font.fnt" "$ROOT/data/font.hdr" --force
