#!/usr/bin/env bash
# window_test.sh CASE OUTDIR PROGRAM... - runs a runner with --window under a
# virtual X server (Xvfb) and drives it as a person at the desk would:
#   keys OUTDIR PROBE            the title shows passes, heap and the last key; every pass waits
#                                for the field clock; every key of the
#                                table reaches the application as its remote key; Backspace and
#                                Escape end it; a screenshot shows the background, and its colours
#                                are --snapshot's pixel for pixel
#   close OUTDIR PROBE X_CLOSE   --fast waits for no field; a resized window keeps the picture's
#                                shape; closing the window delivers exit in every later call
#   quilmaro OUTDIR QUILMARO     the test application runs until a key and ends on it with
#                                TAP_Main 0; its screenshot goes to OUTDIR/window.png
#   record OUTDIR RUNNER         keys pressed in the window are recorded with their calls, and
#                                the recording replayed without a window gives the same display
#                                digest at every call
#   video OUTDIR PROBE           with --video PICTURE the clear band shows the picture (scaled to
#                                the screen) where the checkerboard was, the bars their own colours
#   nodisplay OUTDIR PROGRAM     without an X server --window fails at once with its reason
# Installs xvfb, xauth (which xvfb-run needs), xdotool and imagemagick when
# they are missing. Exits 77 (the test is skipped) when they cannot be had or
# the build has no SDL2. No verdict comes from a clock: every wait is for a
# condition (a window, a title, a screenshot, the end of the run) with a
# generous time limit that only a hung run reaches.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

skip() {
  echo "SKIP: $*"
  exit 77
}

if [ "${1:-}" != "--inner" ]; then
  [ $# -ge 3 ] || { echo "usage: window_test.sh keys|close|quilmaro|record|video|nodisplay OUTDIR PROGRAM..." >&2; exit 2; }
  "$3" --window --help >/dev/null 2>&1 ||
    skip "this build has no SDL2 (./scripts/deps.sh libsdl2-dev, then build again)"
  if [ "$1" = nodisplay ]; then
    # No X server: the runner says so at once instead of waiting for a key.
    # The reason goes to standard error, and nothing to standard output.
    mkdir -p "$2"
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$3" --window 2>&1 >"$2/nodisplay.out")
    status=$?
    [ "$status" -eq 1 ] || { echo "FAIL (nodisplay): exit status $status"; exit 1; }
    grep -q "^error: --window: no display to open the window on" <<<"$got" ||
      { echo "FAIL (nodisplay): no one-line reason in: $got"; exit 1; }
    [ ! -s "$2/nodisplay.out" ] || { echo "FAIL (nodisplay): standard output: $(cat "$2/nodisplay.out")"; exit 1; }
    echo "ok (nodisplay): $(grep '^error:' <<<"$got")"
    exit 0
  fi
  "$ROOT/scripts/deps.sh" xvfb xauth xdotool imagemagick >/dev/null 2>&1 ||
    skip "xvfb, xauth, xdotool and imagemagick cannot be installed here"
  for tool in xvfb-run xauth xdotool import identify convert compare; do
    command -v "$tool" >/dev/null || skip "$tool is missing"
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$0" --inner "$@"
fi

shift
case="$1" out="$2"
shift 2
mkdir -p "$out"
log="$out/window_$case.log"
pid=""

fail() {
  echo "FAIL ($case): $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -f "$log" ] && sed 's/^/  | /' "$log"
  exit 1
}

# start PROGRAM ARGS...: runs it in the background and waits for its window.
start() {
  "$@" >"$log" 2>&1 &
  pid=$!
  wid=$(timeout 60 xdotool search --sync --name "^$(basename "$1")" 2>/dev/null | head -n 1)
  [ -n "$wid" ] || fail "no window appeared"
  xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
}

# title_matches REGEX SECONDS: waits until the window's title matches.
title_matches() {
  local end=$((SECONDS + $2))
  while [ $SECONDS -lt "$end" ]; do
    title=$(xdotool getwindowname "$wid" 2>/dev/null) && [[ $title =~ $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# ended_cleanly: the run ends (within 60 s), exit status 0, TAP_Main returned 0, nothing live.
ended_cleanly() {
  local end=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt "$end" ] || fail "the application did not end"
    sleep 0.1
  done
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
  grep -Eq "passes, TAP_Main returned 0$" "$log" || fail "TAP_Main did not return 0"
  grep -q ", 0 live blocks," "$log" || fail "heap blocks left live"
  grep -q "^display: clear at the end" "$log" || fail "the display was not left clear"
}

# pixel FILE X Y: the colour of one pixel as r,g,b.
pixel() {
  identify -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" "$1"
}

# screenshot_shows FILE SECONDS "X Y R,G,B"...: waits until a screenshot of the
# window has these colours at these pixels (a first frame or a resize reaches the
# screen some passes later).
screenshot_shows() {
  local file="$1" end=$((SECONDS + $2)) probe x y want got
  shift 2
  while :; do
    import -window "$wid" "$file" || fail "no screenshot"
    mismatch=""
    for probe in "$@"; do
      read -r x y want <<<"$probe"
      got=$(pixel "$file" "$x" "$y")
      [ "$got" = "$want" ] || { mismatch="pixel ($x, $y) is $got, expected $want"; break; }
    done
    [ -z "$mismatch" ] && return 0
    [ $SECONDS -lt "$end" ] || return 1
    sleep 0.2
  done
}

# The title's figures: the pass, passes per second (measured over a second, 0.0
# before that), and how many passes waited for the field clock.
figures='\| pass ([1-9][0-9]*) \| [0-9]+\.[0-9] passes/s \| paced ([0-9]+) \|'

case "$case" in
keys)
  start "$1" --window --exits 2
  program="$1"
  title_matches "$figures heap 4096 bytes \| last key: none$" 30 || fail "title without figures: '$title'"
  [ "${BASH_REMATCH[2]}" = "${BASH_REMATCH[1]}" ] || fail "not every pass waited for the field clock: '$title'"
  # Opaque bars in their own colours; clear pixels, whatever their colour bits, show the checkerboard.
  screenshot_shows "$out/window_probe.png" 30 "45 10 255,255,255" "135 10 255,255,0" "225 10 0,255,255" \
    "675 10 0,0,0" "2 402 102,102,102" "10 402 153,153,153" "362 402 153,153,153" "370 402 102,102,102" ||
    fail "screenshot $mismatch"
  [ "$(identify -format %wx%h "$out/window_probe.png")" = 720x576 ] || fail "screenshot is not 720x576"
  # Its opaque part (bars and every level of each channel) is --snapshot's, pixel for pixel.
  "$program" --frames 2 --snapshot "2:$out/probe_snapshot.png" >/dev/null 2>&1 || fail "no snapshot"
  for f in window_probe probe_snapshot; do
    convert "$out/$f.png" -crop 720x400+0+0 +repage -alpha off "$out/${f}_opaque.png" || fail "cannot crop $f.png"
  done
  differ=$(compare -metric AE "$out/window_probe_opaque.png" "$out/probe_snapshot_opaque.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$differ pixels of the screenshot differ from --snapshot's"
  xdotool key Return
  title_matches "last key: ok$" 30 || fail "the title does not show the last key: '$title'"
  # Pairs of a key as xdotool names it and the remote key it must deliver, by its
  # name in the key table of docs/runners.md, which gives the code; 'a' and 'space'
  # are not the remote's and deliver nothing.
  table="Return:ok KP_Enter:ok 0:0 5:5 9:9 Up:up Down:down Left:left Right:right m:menu i:info
         F1:red F2:green F3:yellow F4:blue r:red g:green y:yellow b:blue equal:vol+ plus:vol+
         KP_Add:vol+ minus:vol- KP_Subtract:vol- Prior:ch+ Next:ch- s:mute p:power a: space:
         BackSpace:exit Escape:exit"
  code_of() {
    sed -n "s/^| .* | \`$1\` | \`RKEY_[A-Z0-9_]*\` (\(0x[0-9A-F]*\)) |\$/\1/p" "$ROOT/docs/runners.md"
  }
  keys=() expected="key $(code_of ok)"$'\n'
  for pair in $table; do
    keys+=("${pair%%:*}")
    if [ -n "${pair#*:}" ]; then
      code="$(code_of "${pair#*:}")"
      [ -n "$code" ] || fail "docs/runners.md's key table has no key ${pair#*:}"
      expected+="key $code"$'\n'
    fi
  done
  xdotool key --delay 30 "${keys[@]}"
  ended_cleanly
  [ "$(grep '^key ' "$log")"$'\n' = "$expected" ] ||
    fail "keys delivered: $(grep '^key ' "$log" | tr '\n' ' '), expected: $(echo "$expected" | tr '\n' ' ')"
  ;;
close)
  x_close="$2"
  start "$1" --window --fast --exits 3
  title_matches "$figures" 30 || fail "title without figures: '$title'"
  [ "${BASH_REMATCH[2]}" = 0 ] || fail "--fast still waits for the field clock: '$title'"
  # Resized, the picture keeps its shape: 700 x 560 in the middle, black bars beside it.
  xdotool windowsize --sync "$wid" 1000 560 || fail "cannot resize the window"
  screenshot_shows "$out/window_resized.png" 30 "100 10 0,0,0" "900 10 0,0,0" "200 10 255,255,255" \
    "240 10 255,255,0" "700 10 0,0,255" || fail "resized screenshot $mismatch"
  "$x_close" "$wid" || fail "cannot close the window"
  ended_cleanly
  [ "$(grep -c '^key 0x10105$' "$log")" -ge 3 ] || fail "closing did not deliver exit in every later call"
  ;;
quilmaro)
  # The command a newcomer types: in the window no key is scripted, so the run goes
  # on past the 300 passes of a run without a window until the key sent here.
  start "$1" --window
  title_matches "$figures heap [1-9][0-9]* bytes" 30 || fail "title without figures: '$title'"
  import -window "$wid" "$out/window.png" || fail "no screenshot"
  [ "$(identify -format %wx%h "$out/window.png")" = 720x576 ] || fail "screenshot is not 720x576"
  title_matches "pass ([0-9]{4,}|3[2-9][0-9]) " 120 || fail "the run did not go on past pass 320: '$title'"
  xdotool key Return
  ended_cleanly
  passes=$(sed -n 's/^quilmaro: \([0-9]*\) passes.*/\1/p' "$log")
  [ "${passes:-0}" -gt 320 ] || fail "ended after $passes passes, before the key"
  ;;
record)
  start "$1" --window --record "$out/session.txt" --digests "$out/session.digests"
  title_matches "$figures" 30 || fail "title without figures: '$title'"
  xdotool key --delay 150 Right Down Return r Left
  title_matches "last key: left$" 30 || fail "the keys did not arrive: '$title'"
  xdotool key Escape
  ended_cleanly
  keys=$(grep -v '^#' "$out/session.txt" | awk '$2 == "0x100" { printf "%s ", $3 }')
  [ "$keys" = "right down ok red left exit " ] || fail "recorded keys: $keys"
  "$1" --replay "$out/session.txt" --digests "$out/replay.digests" >"$out/replay.log" 2>&1 ||
    fail "the replay failed: $(cat "$out/replay.log")"
  cmp -s "$out/session.digests" "$out/replay.digests" ||
    fail "the replay's digests differ from the window's: $(diff "$out/session.digests" "$out/replay.digests" | head -n 4)"
  ;;
video)
  # A still of one colour, far smaller than the screen: scaled, it fills it.
  convert -size 9x7 "xc:rgb(17,68,119)" "$out/tv.png" || fail "cannot make the picture"
  start "$1" --window --video "$out/tv.png"
  title_matches "$figures" 30 || fail "title without figures: '$title'"
  screenshot_shows "$out/window_video.png" 30 "45 10 255,255,255" "135 10 255,255,0" "675 10 0,0,0" \
    "2 402 17,68,119" "10 402 17,68,119" "362 402 17,68,119" "719 575 17,68,119" ||
    fail "screenshot over television $mismatch"
  xdotool key Escape
  ended_cleanly
  ;;
*)
  fail "unknown case"
  ;;
esac
echo "ok ($case): $(grep -E 'passes, TAP_Main returned' "$log")"
