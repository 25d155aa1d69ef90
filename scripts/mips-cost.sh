#!/usr/bin/env bash
# mips-cost.sh [BUILD-DIR] - what drawing costs on the receiver's CPU: exact
# dynamic MIPS instruction counts, per pixel for full-screen puts (opaque and
# keyed), the 20 x 20 sprite and a clear, each with the row and the per-pixel
# back end, a line of text against one put of the same pixels, and
# Quilmaro's application image per frame pass and per function, with the
# clock a pass needs to fit a 20 ms field (sim/trovask-cost).
#
# BUILD-DIR is a cross build (default build-cross/, made by ./scripts/cross.sh).
# Counting: qemu-mips logs every translation block it translates (in_asm)
# and every block it runs (exec, nochain: one line per run); each run counts
# the block's instructions. A case is counted as the difference between the
# driver with the loop and without it (trovask_bench_count CASE 0), so the
# set-up, the C library and qemu's start-up drop out. Quilmaro's profile is
# trovask-cost's on 300 passes: its mean, most and functions over passes 101 to 300
# count only instructions inside the loaded image (application, library and
# port), the simulated host's services apart. Broadcast strings (a line of a
# programme guide in each table) are counted per input byte, decoded and
# decoded into a code page's font codes (trovask_bench_count's chr_ cases).
# A packed data file of 16 KiB is counted per data byte, loaded whole and
# checked by datLoad (the simulated host's open and reads included) and its
# CRC-32 alone (the data_ cases).
#
# mips-cost.sh --entry [BUILD-DIR] counts instead the key steps of text
# entry: the name editor's image (app/nameedit) under trovask-cost with a
# script of keys, one a pass, in labelled groups (multi-tap, the keyboard,
# the passes without a key that end a cycle or draw a page), and per group
# the passes that handle its keys: their number, mean and most instructions
# of the image. 0x0 is a pass without a key; the first, pass 2, draws the
# screen over the one pass 1 cleared.
#
# mips-cost.sh --lists [BUILD-DIR] counts instead the operations of a menu of
# N entries and of a list view over N entries (trovask_bench_count's list
# cases, N = 100 ... 10,000), per operation. Building a menu is counted up to
# N = 1,000: it grows with the square of N (1,400 M instructions at 3,000),
# too many to count under the emulator's log; the menu's steps run on a menu
# of the same records made without its walks.
#
# mips-cost.sh --epg [BUILD-DIR] counts the steps of a guide grid of 8 rows
# over two hours (trovask_bench_count's epg cases: build, a move within the
# window, one that scrolls, up and down, a page, the now key) for 10, 100 and
# 1,000 channels of 1 and 20 programmes an hour, per step.
# mips-cost.sh --screens [BUILD-DIR] counts the screens' operations
# (trovask_bench_count's screen cases, bench/count_screens.cpp): wrapping
# per character, a text box's scroll step, a progress step and a message
# shown and hidden per operation, and the now/next banner's image per pass
# (sim/trovask-cost, its keys every 5 passes).
set -euo pipefail
source "$(dirname "$0")/common.sh"
lists=0 screens=0 entry=0
if [ "${1:-}" = "--lists" ]; then lists=1; shift; fi
epg=0
if [ "${1:-}" = "--epg" ]; then epg=1; lists=1; shift; fi
if [ "${1:-}" = "--screens" ]; then screens=1; shift; fi
if [ "${1:-}" = "--entry" ]; then entry=1; shift; fi
dir="${1:-$ROOT/build-cross}"
count="$dir/bench/trovask_bench_count"
taprun="$dir/sim/taprun"
image="$dir/app/quilmaro.tap"
needed=("$count")
[ "$screens" = 1 ] && image="$dir/app/banner/banner.tap"
[ "$lists" = 1 ] || needed+=("$taprun" "$image")
[ "$entry" = 1 ] && needed=("$taprun" "$dir/app/nameedit/nameedit.tap")
for f in "${needed[@]}"; do
  [ -e "$f" ] || { echo "mips-cost: $f is missing: build the cross build first (./scripts/cross.sh)" >&2; exit 1; }
done
command -v qemu-mips >/dev/null || { echo "mips-cost: qemu-mips is missing: ./scripts/deps.sh qemu-user" >&2; exit 1; }
# The text cases read font.fnt from the simulated disk: the default one.
export TROVASK_DISK="${TROVASK_DISK:-$ROOT/data}"
emu=(qemu-mips -L /usr/mips-linux-gnu)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# instructions OUT LO HI CMD...: guest instructions executed at addresses
# LO <= pc < HI (8 hex digits each) while CMD runs; CMD's output goes to OUT.
instructions() {
  local out="$1" lo="$2" hi="$3"; shift 3
  "${emu[@]}" -d in_asm,exec,nochain -D /dev/fd/3 "$@" 3>&1 >"$out" | awk -v lo="$lo" -v hi="$hi" '
    /^IN:/ { inblock = 1; start = ""; n = 0; next }
    inblock && /^0x[0-9a-f]+:/ { if (start == "") start = substr($1, 3, length($1) - 3); n++; next }
    inblock { if (start != "") size[start] = n; inblock = 0 }
    /^Trace / { split($0, f, "/"); pc = f[2] ""; if (pc >= lo "" && pc < hi "") total += size[pc] }
    END { printf "%d\n", total }'
}

# perPixel CASE REPEATS: "<instructions per pixel>" of the driver's loop.
perPixel() {
  local base full pixels
  base="$(instructions /dev/null 00000000 ffffffff "$count" "$1" 0)"
  full="$(instructions "$work/$1.pixels" 00000000 ffffffff "$count" "$1" "$2")"
  pixels="$(cat "$work/$1.pixels")"
  awk -v d=$(( full - base )) -v p="$pixels" 'BEGIN { printf "%.2f\n", d / p }'
}

# perOperation CASE REPEATS: "<instructions per operation>" of a list case.
perOperation() {
  local base full
  base="$(instructions /dev/null 00000000 ffffffff "$count" "$1" 0)"
  full="$(instructions /dev/null 00000000 ffffffff "$count" "$1" "$2")"
  echo $(( (full - base) / $2 ))
}

if [ "$epg" = 1 ]; then
  columns=(10_1 100_1 1000_1 10_20 100_20 1000_20)
  epgOps=(build:1 move:4 scroll:2 updown:4 page:2 now:2)
  jobs=()
  for o in "${epgOps[@]}"; do
    for c in "${columns[@]}"; do jobs+=("epg_${o%%:*}_$c:${o##*:}"); done
  done
  export -f instructions perOperation
  export count work
  export emu_line="${emu[*]}"
  printf '%s\n' "${jobs[@]}" | xargs -P "${TROVASK_JOBS:-$(nproc)}" -I{} bash -c '
    emu=($emu_line); j="{}"; perOperation "${j%%:*}" "${j##*:}" >"$work/${j%%:*}"'
  echo "== MIPS instructions per guide grid step, 8 rows x 2 hours ($dir, qemu-mips, exact dynamic counts)"
  printf '%-10s' step; for c in "${columns[@]}"; do printf '%16s' "C=${c%_*} P=${c#*_}"; done; echo
  for o in "${epgOps[@]}"; do
    printf '%-10s' "${o%%:*}"
    for c in "${columns[@]}"; do printf '%16s' "$(cat "$work/epg_${o%%:*}_$c")"; done
    echo
  done
  exit 0
fi

if [ "$entry" = 1 ]; then
  # label|keys: each key handled in the pass after the one it arrives in.
  nokey() { local k out=""; for ((k = 0; k < $1; k++)); do out+="${out:+,}0x0"; done; echo "$out"; }
  groups=(
    "the screen drawn over the one cleared in pass 1|0x0"
    "multi-tap: a digit, a new cycle|2,3,4,5"
    "multi-tap: the same digit again|5,5,5"
    "multi-tap: a pass without a key, the pause ending the cycle|$(nokey 40)"
    "multi-tap: case (green) and digits (yellow)|green,yellow,yellow"
    "multi-tap: a digit in digit mode|yellow,1,2,yellow"
    "multi-tap: the cursor left and right|left,left,right,right"
    "multi-tap: delete (red)|red"
    "keyboard: blue, the keyboard takes the keys|blue"
    "keyboard: a move|right,down,left,up,down,down,down"
    "keyboard: OK types|ok,ok"
    "keyboard: the named row|down,right,right,left"
    "keyboard: case (green)|green"
    "keyboard: a pass without a key, drawing the letters|$(nokey 6)"
    "keyboard: a page (channel down)|ch-"
    "keyboard: a pass without a key, drawing the page|$(nokey 8)"
    "keyboard: the page back|ch+"
    "keyboard: a pass without a key, drawing it|$(nokey 8)"
    "keyboard: space (yellow) and delete (red)|yellow,red,red"
    "keyboard: done (blue)|blue"
    "multi-tap: typing on past the box (the text scrolls)|$(for k in $(seq 18); do printf '9,right,'; done)9"
    "multi-tap: the cursor back over the scrolled text|$(for k in $(seq 20); do printf 'left,'; done)left"
    "multi-tap: OK (done) with a cycle open|7,ok"
    "multi-tap: a pass without a key, the name shown|0x0"
  )
  keys="" labels=()
  for g in "${groups[@]}"; do
    IFS=',' read -r -a ks <<<"${g#*|}"
    for k in "${ks[@]}"; do keys+="${keys:+,}$k"; labels+=("${g%%|*}"); done
  done
  "$ROOT/sim/trovask-cost" --taprun "$taprun" --json "$work/entry.json" "$dir/app/nameedit/nameedit.tap" --disk "$ROOT/data" \
    --keys "$keys" >"$work/entry.txt"
  grep -o '"pass_image_instructions": \[[^]]*\]' "$work/entry.json" | tr -d '[]"a-z_:' | tr ',' '\n' | sed 's/ //g' \
    | sed -n '2,$p' >"$work/entry.passes"
  echo "== text entry's key steps ($dir/app/nameedit/nameedit.tap, trovask-cost: instructions of the image in the pass that handles the key)"
  printf '%s\n' "${labels[@]}" | paste -d'|' - <(head -n "${#labels[@]}" "$work/entry.passes") | awk -F'|' '
    { if (!($1 in n)) order[++groups] = $1; n[$1]++; sum[$1] += $2; if ($2 > most[$1]) most[$1] = $2
      if (NR > 1 && $2 > all) all = $2 }
    END {
      printf "%-64s %6s %10s %10s\n", "key step", "passes", "mean", "most"
      for (g = 1; g <= groups; g++) { k = order[g]; printf "%-64s %6d %10d %10d\n", k, n[k], sum[k] / n[k], most[k] }
      printf "the most of any pass after the screen was drawn: %d\n", all
    }'
  exit 0
fi

if [ "$lists" = 1 ]; then
  sizes=(100 300 1000 3000 10000)
  menuOps=(menu_build:1 menu_key:2 menu_key_text:2 menu_draw:2 menu_draw_text:2 menu_lookup:10)
  listOps=(list_build:1 list_move:4 list_key:4 list_page:4 list_jump:4 list_draw:4)
  jobs=()
  for n in "${sizes[@]}"; do
    for o in "${menuOps[@]}"; do
      [ "${o%%:*}" = menu_build ] && [ "$n" -gt 1000 ] && continue
      jobs+=("${o%%:*}_$n:${o##*:}")
    done
    for o in "${listOps[@]}"; do jobs+=("${o%%:*}_$n:${o##*:}"); done
  done
  export -f instructions perOperation
  export count work
  export emu_line="${emu[*]}"
  printf '%s\n' "${jobs[@]}" | xargs -P "${TROVASK_JOBS:-$(nproc)}" -I{} bash -c '
    emu=($emu_line); j="{}"; perOperation "${j%%:*}" "${j##*:}" >"$work/${j%%:*}"'
  echo "== MIPS instructions per operation ($dir, qemu-mips, exact dynamic counts)"
  printf '%-16s' operation; for n in "${sizes[@]}"; do printf '%14s' "N = $n"; done; echo
  for o in "${menuOps[@]}" "${listOps[@]}"; do
    printf '%-16s' "${o%%:*}"
    for n in "${sizes[@]}"; do
      f="$work/${o%%:*}_$n"
      if [ -e "$f" ]; then printf '%14s' "$(cat "$f")"; else printf '%14s' -; fi
    done
    echo
  done
  exit 0
fi

if [ "$screens" = 1 ]; then
  # case:repeats:how it divides (per character or per operation)
  screenOps=(screen_wrap:2:char screen_wrap_narrow:2:char screen_scroll:8:op screen_scroll_up:8:op
             screen_progress:40:op screen_message:2:op)
  for o in "${screenOps[@]}"; do
    IFS=: read -r name repeats how <<<"$o"
    if [ "$how" = char ]; then
      ( perPixel "$name" "$repeats" >"$work/$name" ) &
    else
      ( perOperation "$name" "$repeats" >"$work/$name" ) &
    fi
  done
  "$ROOT/sim/trovask-cost" --taprun "$taprun" --top 12 "$image" --disk "$ROOT/data" \
    --keys down,ch+,down,ok,down,ok,ch-,up,right,left,down,up --key-every 5 --frames 200 >"$work/banner" &
  wait
  echo "== MIPS instructions of the screens' operations ($dir, qemu-mips, exact dynamic counts)"
  for o in "${screenOps[@]}"; do
    IFS=: read -r name repeats how <<<"$o"
    printf '%-20s %12s %s\n' "$name" "$(cat "$work/$name")" "$([ "$how" = char ] && echo a character || echo an operation)"
  done
  echo
  echo "== the now/next banner's application image, 200 passes, a key every 5 (trovask-cost)"
  cat "$work/banner"
  exit 0
fi

cases=(put_opaque_full:1 put_keyed_full:1 put_opaque_sprite:200 put_keyed_sprite:200 clear:1)
for c in "${cases[@]}"; do
  for backend in rows legacy; do
    ( perPixel "${c%%:*}_$backend" "${c##*:}" >"$work/${c%%:*}_$backend" ) &
  done
done
"$ROOT/sim/trovask-cost" --taprun "$taprun" --passes 101-300 --top 15 "$image" --disk "$ROOT/data" --frames 300 \
  >"$work/quilmaro" &
texts=(text_line_opaque text_line_transparent)
for t in "${texts[@]}"; do
  for how in string put; do
    ( perPixel "${t}_$how" 2 >"$work/${t}_$how" ) &
  done
done
chars=(latin 8859_2 8859_5 8859_7 utf8 utf16 quotes fallback)
for t in "${chars[@]}"; do
  for how in decode map; do
    ( perPixel "chr_${t}_$how" 20 >"$work/chr_${t}_$how" ) &
  done
done
for d in data_load data_crc; do
  ( perPixel "$d" 8 >"$work/$d" ) &
done
wait

echo "== MIPS instructions per pixel ($dir, qemu-mips, exact dynamic counts)"
printf '%-22s %10s %10s %12s\n' case rows per-pixel per-pixel/rows
for c in "${cases[@]}"; do
  name="${c%%:*}"
  awk -v n="$name" -v r="$(cat "$work/${name}_rows")" -v l="$(cat "$work/${name}_legacy")" \
    'BEGIN { printf "%-22s %10.2f %10.2f %12.2f\n", n, r, l, l / r }'
done
echo
echo "== a 40-character line, 720 x 33 pixels shown: fntDrawString against one put of the same pixels"
printf '%-22s %10s %10s %12s\n' case string put string/put
for t in "${texts[@]}"; do
  awk -v n="$t" -v s="$(cat "$work/${t}_string")" -v p="$(cat "$work/${t}_put")" \
    'BEGIN { printf "%-22s %10.2f %10.2f %12.2f\n", n, s, p, s / p }'
done
echo
echo "== a line of a programme guide per table: instructions per input byte, decoded and into font codes"
printf '%-22s %10s %10s\n' case decode map
for t in "${chars[@]}"; do
  printf '%-22s %10.2f %10.2f\n' "chr_$t" "$(cat "$work/chr_${t}_decode")" "$(cat "$work/chr_${t}_map")"
done
echo
echo "== a packed data file of 16 KiB: instructions per data byte"
printf '%-22s %10.2f\n' "loaded and checked" "$(cat "$work/data_load")" "CRC-32 alone" "$(cat "$work/data_crc")"
echo
echo "== Quilmaro's application image, 300 passes (trovask-cost; mean, most and functions over passes 101 to 300)"
cat "$work/quilmaro"
