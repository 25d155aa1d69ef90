#!/usr/bin/env bash
# docs_check.sh SOURCE BUILD WORK - what the docs show of the receiver's CPU
# is what a cross build (BUILD) does, run from SOURCE as the docs run it:
#   - every command of a sh block of guide.md and receiver.md that runs the
#     cross build's programs (build-cross/..., qemu-mips) runs and exits 0,
#     with out/ in WORK and trovask-cost's runs cut to 3 passes;
#   - receiver.md's gdb session, its (gdb) commands run in a batch session:
#     every FILE.cpp:LINE, value ($1 = ...), source line and taprun summary
#     line it prints is in gdb's output;
#   - receiver.md's table of stack peaks: each run's peak is the table's.
# Exit status 0 passed, 1 failed, 2 usage.
set -euo pipefail
[[ $# -eq 3 && -d "$1" && -d "$2" ]] || { echo "usage: docs_check.sh SOURCE BUILD WORK" >&2; exit 2; }
source_dir="$1" build="$(cd "$2" && pwd)" work="$3"
rm -rf "$work"
mkdir -p "$work/out" "$work/empty"
cd "$source_dir"
EMU=(qemu-mips -L /usr/mips-linux-gnu)
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# Commands: the lines of sh blocks (continued lines joined) that run the
# cross build, a comment after them and the by-hand gdb example (qemu in the
# background) aside.
for doc in docs/guide.md docs/receiver.md; do
  while IFS= read -r line; do
    command="$(sed -E -e 's/[[:space:]]+#.*$//' -e "s|build-cross/|$build/|g" -e "s#(^|[ :])out/#\\1$work/out/#g" \
      -e '/trovask-cost/s/--frames [0-9]+/--frames 3/' <<<"$line")"
    if ! out="$(bash -c "$command" </dev/null 2>&1)"; then
      fail "$doc: $line"$'\n'"$out"
    fi
  done < <(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0; next }
    inside { if (held != "") { sub(/^[[:space:]]+/, ""); $0 = held $0 }; held = "" }
    inside && /\\$/ { held = substr($0, 1, length($0) - 1); next }
    inside && /^(build-cross\/|qemu-mips .*build-cross\/)/ && !/&$/' "$doc")
done

# The gdb session: the text block after receiver.md's trovask-debug command.
session="$(awk '/^```sh$/ { sh = 1; next } sh && /trovask-debug/ { found = 1 } /^```$/ { sh = 0 }
  found && /^```text$/ { inside = 1; next } inside && /^```$/ { exit } inside' docs/receiver.md)"
options="$(awk '/^```sh$/ { sh = 1; next } /^```/ { sh = 0 } sh && /trovask-debug/ { sub(/^.*\.tap /, ""); print; exit }' docs/receiver.md)"
if [[ -z "$session" || -z "$options" ]]; then
  fail "receiver.md has no gdb session after a trovask-debug command"
else
  { printf 'tbreak TAP_Main\ncontinue\n'; sed -n 's/^(gdb) //p' <<<"$session"; } >"$work/session.gdb"
  # shellcheck disable=SC2086
  out="$("$build/sim/trovask-debug" --batch "$work/session.gdb" "$build/app/quilmaro.tap" $options 2>&1)" ||
    fail "the session of receiver.md: exit status $?"$'\n'"$out"
  while IFS= read -r expected; do
    grep -qF -- "$expected" <<<"$out" || fail "receiver.md's gdb session shows $expected, gdb does not:"$'\n'"$out"
  done < <(grep -oE '[A-Za-z_]+\.(cpp|h):[0-9]+' <<<"$session" | sort -u
           grep -E '^(\$[0-9]+ = |[0-9]+'$'\t''|taprun: )' <<<"$session")
fi

# The stack peaks: rows "| `IMAGE.tap OPTIONS` ... | N bytes |", EMPTY an empty disk.
rows="$(awk '/^\| image, run \| stack peak \|$/ { inside = 1; next } inside && !/^\|/ { exit } inside && /`/' docs/receiver.md)"
[[ -n "$rows" ]] || fail "receiver.md has no table of stack peaks"
while IFS= read -r row; do
  run="$(sed -E 's/^[^`]*`([^`]*)`.*$/\1/' <<<"$row")"
  bytes="$(sed -E 's/^.*\| ([0-9]+) bytes \|$/\1/' <<<"$row")"
  image="${run%% *}"
  case "$image" in
    quilmaro.tap) image="$build/app/quilmaro.tap" ;;
    menudemo.tap) image="$build/app/menudemo/menudemo.tap" ;;
    *) fail "receiver.md's stack table: unknown image in $row"; continue ;;
  esac
  # shellcheck disable=SC2046
  out="$("${EMU[@]}" "$build/sim/taprun" "$image" $(sed "s|EMPTY|$work/empty|g" <<<"${run#* }") 2>&1)" ||
    fail "taprun $run: $out"
  grep -q "^stack: peak $bytes bytes of " <<<"$out" || fail "receiver.md gives $bytes bytes for $run; taprun: $(tail -n 1 <<<"$out")"
done <<<"$rows"
exit "$failed"
