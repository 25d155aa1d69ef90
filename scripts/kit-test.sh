#!/usr/bin/env bash
# kit-test.sh - the kit as a new user meets it, outside this repository:
# installs build/ and build-cross/ into a temporary prefix, writes a new
# project with trovask-new into a temporary folder, builds it natively (tests,
# runner) and for the receiver's CPU with the installed toolchain file (image
# header record and start table, the image run by taprun under qemu-mips, the
# display the same as the native runner's). Needs build/ and build-cross/
# built, as scripts/test.sh leaves them.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for dir in build build-cross; do
  [[ -f "$ROOT/$dir/CMakeCache.txt" ]] || { echo "kit-test.sh: $ROOT/$dir is not built (run scripts/test.sh)" >&2; exit 2; }
done
EMU=(qemu-mips -L /usr/mips-linux-gnu)

work="$(mktemp -d /tmp/trovask-kit.XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/kit"
project="$work/projects/cardshow"
fail() {
  echo "kit-test: FAILED: $*" >&2
  exit 1
}
passed=0
check() {  # check WHAT: counts a step that passed
  passed=$((passed + 1))
  echo "kit-test: ok - $1"
}

echo "== the kit from outside ($work)"
cmake --install "$ROOT/build" --prefix "$prefix" >/dev/null
cmake --install "$ROOT/build-cross" --prefix "$prefix/mips-linux-gnu" >/dev/null
check "installed into $prefix and $prefix/mips-linux-gnu"

# trovask-new: a new folder is written, a non-empty one and bad names refused in one line.
TROVASK_AUTHOR="A. Developer" TROVASK_ID=0x80001234 "$prefix/bin/trovask-new" "$project" cardshow >/dev/null
for bad in "$project cardshow" "$work/projects/x 9lives" "$work/projects/y"; do
  # shellcheck disable=SC2086
  if err="$("$prefix/bin/trovask-new" $bad 2>&1 >/dev/null)"; then fail "trovask-new $bad succeeded"; fi
  [[ "$(wc -l <<<"$err")" -eq 1 ]] || fail "trovask-new $bad: not one line: $err"
done
[[ ! -e "$work/projects/x" ]] || fail "trovask-new wrote a folder for a bad name"
check "trovask-new writes a project and refuses a non-empty folder and bad arguments"

# No line of the project's code is one of this repository's applications
# (lines short enough to be a library call or a brace aside).
copied="$(comm -12 \
  <(find "$project" -type f \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -exec sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' {} + | awk 'length >= 40' | sort -u) \
  <(find "$ROOT/app" -type f -exec sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' {} + | sort -u))"
[[ -z "$copied" ]] || fail "the project holds lines of app/: $copied"
check "no line of the project comes out of app/"

# The desk: configure, build, its tests, its runner.
cmake -S "$project" -B "$project/build" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$project/build" -j "$JOBS" -- --no-print-directory >/dev/null
ctest --test-dir "$project/build" --output-on-failure | tail -n 3
runner_args=(--frames 4 --event 2:0x100:0x10103 --dump 3:"$work/native.dump" --dump end:"$work/native_end.dump")
out="$("$project/build/cardshow" "${runner_args[@]}")" || fail "the runner: $out"
grep -q '^cardshow: 4 passes, TAP_Main returned 0$' <<<"$out" || fail "the runner's summary: $out"
check "desk build: tests pass, the runner runs"

# Arguments that do not fit the header record fail at configure time, naming
# the argument; the longest texts that fit are taken. (CMake wraps its
# messages: the words are compared, not the lines.)
cp -r "$project" "$work/args"
rm -rf "$work/args/build"
long() { printf "$1%.0s" $(seq "$2"); }
cases=(
  "PROGRAM \"$(long P 64)\"|is 64 characters; its record member holds 63"
  "AUTHOR \"$(long A 64)\"|is 64 characters; its record member holds 63"
  "DESCRIPTION \"$(long D 128)\"|is 128 characters; its record member holds 127"
  "DESCRIPTION \"caf\xc3\xa9\"|must be printable ASCII"
  "ID 0x100000000|is not a number of 32 bits"
  "ID 4294967296|is not a number of 32 bits"
  "PROGRAM \"$(long P 63)\" AUTHOR \"$(long A 63)\" DESCRIPTION \"$(long D 127)\" ID 0xFFFFFFFF|"
)
for case in "${cases[@]}"; do
  args="$(printf '%b' "${case%%|*}")"
  expected="${case#*|}"
  sed -e "s|^  PROGRAM .*|  PROGRAM \"CARDSHOW\" AUTHOR \"A. Developer\" DESCRIPTION \"A TROVASK application\" ID 0x80001234 $args|" \
    "$project/CMakeLists.txt" > "$work/args/CMakeLists.txt"
  if err="$(cmake -S "$work/args" -B "$work/args/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1)"; then
    [[ -z "$expected" ]] || fail "accepted: $args"
  else
    [[ -n "$expected" ]] || fail "refused: $args: $err"
    grep -qF -- "$expected" <<<"$(tr -s ' \n' '  ' <<<"$err")" || fail "no clear error for $args: $err"
  fi
done
check "header record arguments: too long, not ASCII or past 32 bits fail at configure time; the longest that fit are taken"

# The receiver: the installed toolchain file finds the kit's MIPS build.
cmake -S "$project" -B "$project/build-mips" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/trovask/mips-linux-gnu.cmake" >/dev/null
cmake --build "$project/build-mips" -j "$JOBS" --target cardshow_image -- --no-print-directory >/dev/null
image="$project/build-mips/cardshow.tap"
TROVASK_TAP_FILE="$image" TROVASK_TAP_SYMBOLS="$project/build-mips/cardshow.syms" TROVASK_TAP_ID=0x80001234 \
TROVASK_TAP_PROGRAM=CARDSHOW TROVASK_TAP_AUTHOR="A. Developer" TROVASK_TAP_DESCRIPTION="A TROVASK application" \
  "${EMU[@]}" "$ROOT/build-cross/tests/test_tapimage" --gtest_brief=1 >"$work/tapimage.log" 2>&1 ||
  { cat "$work/tapimage.log"; fail "the image's header record or start table"; }
check "cardshow.tap: header record and start table"

out="$("${EMU[@]}" "$prefix/mips-linux-gnu/bin/taprun" "$image" --disk "$project/disk" "${runner_args[@]/native/tap}")" ||
  fail "taprun: $out"
grep -q '^taprun: 4 passes, TAP_Main returned 0$' <<<"$out" || fail "taprun's summary: $out"
cmp -s "$work/native.dump" "$work/tap.dump" || fail "the image's display at pass 3 differs from the native runner's"
cmp -s "$work/native_end.dump" "$work/tap_end.dump" || fail "the image's display at the end differs from the native runner's"
check "taprun runs cardshow.tap under qemu-mips; its display equals the native runner's"
echo "kit-test: $passed passed, 0 failed"
