#!/usr/bin/env bash
# kit_test.sh STEP - one step of the kit as a new user meets it, run by CTest
# (kit/CMakeLists.txt) with these in the environment:
#   KIT_PREFIX  where the kit is installed      KIT_WORK    the steps' folder
#   KIT_SOURCE  this repository                 KIT_BUILD   the desk's build
#   TROVASK_CROSS_BUILD      this repository's build for the receiver's CPU, whose
#                            test_tapimage reads the project's header record back
# Steps, in the order the fixtures give:
#   install   scripts/kit.sh KIT_PREFIX (a fresh one), its build folders in KIT_WORK:
#             the desk's and the receiver's halves, the WebAssembly half with emscripten;
#             the installed trovask-text decodes a broadcast string
#   paths     no installed file holds the path of the source or a build folder;
#             no archive gcc built holds link-time sections, whose compressed
#             streams name the source files by their paths here
#   new       trovask-new writes the project cardshow; a non-empty folder, a bad
#             name and a missing argument are refused in one line; no line of the
#             project comes out of app/
#   header    texts that do not fit the header record fail the configure step,
#             naming the argument; the longest that fit are taken
#   gcc       configured, built and tested with g++ (build-gcc/): the runner, its
#             window (under Xvfb, where it can be had), a runner without DISK
#             refusing to run without --disk; a reference failure's pictures
#   clang     the same project configured, built and tested with clang++ (build-clang/)
#   noise     the template's handler with each of two faults planted (a non-key
#             event's param1 taken for the last key; the screen cleared on a
#             non-key event whose param1 is 0): its noise tests, the test kit's
#             and the runner's, fail with the report
#   receiver  built with the installed MIPS toolchain file (build-mips/): the image's
#             header record and start table, its tests under qemu-mips, the image run by
#             taprun with the display of the desk runner; taprun without --disk refused;
#             trovask-debug (gdb: a step into the library's source; a failing batch
#             file fails), trovask-cost (the library's frames, --plot), the template's
#             cost test and a budget it passes
#   debug     the build type picks the flavour of the receiver's libraries: Debug the
#             unoptimised LIBRARY-debug.a, Release, RelWithDebInfo, MinSizeRel and none
#             the Release ones; the image built Debug (build-mips-flavour/) under
#             trovask-debug: a function of each library shows its arguments' values
#   docs      the guide and the references installed in share/doc/trovask/; every
#             link of theirs and of the project's README resolves (file and heading),
#             the README's into the installed documentation
#   editor    the project's .vscode/ and compile_commands.json: valid JSON; the build
#             task builds build-debug/, whose compile commands compile app.cpp; the run
#             task runs the runner (in the window under Xvfb); the launch settings'
#             programs exist, gdb on the runner's stops at a breakpoint in the library
#             with its arguments, gdb-multiarch on the image's through its qemu task too
#   video     the project's runner over the kit's sample television (--video):
#             the display's dumps and digests those of the run without it, its
#             snapshot the display where opaque and the call's frame where clear
#   web       built with the installed WebAssembly toolchain file (build-web/): its
#             tests under node, the template's page test (headless Chromium: the
#             page shows what the desk runner shows, pass for pass), skipped with one
#             line without a desk build to compare with
#   data      a data file packed with the installed trovask-data and checked by it,
#             loaded whole by a test of a new project of its own through
#             Trovask::loaddata; with a byte of it changed, that test fails naming
#             the damage
# Exit status 0 passed, 1 failed, 77 skipped.
set -euo pipefail
step="${1:?usage: kit_test.sh install|paths|new|header|gcc|clang|noise|receiver|debug|docs|editor|video|web|data}"
: "${KIT_PREFIX:?}" "${KIT_WORK:?}" "${KIT_SOURCE:?}" "${KIT_BUILD:?}"
JOBS="${TROVASK_JOBS:-2}"
EMU=(qemu-mips -L /usr/mips-linux-gnu)
prefix="$KIT_PREFIX"
project="$KIT_WORK/projects/cardshow"
cross="${TROVASK_CROSS_BUILD:-}"

fail() {
  echo "FAILED ($step): $*" >&2
  exit 1
}
skip() {
  echo "SKIP ($step): $*"
  exit 77
}
ok() { echo "ok ($step): $*"; }
# quietly COMMAND...: runs it with its output kept, shown when it fails.
quietly() {
  local log
  log="$(mktemp "$KIT_WORK/log.XXXXXX")"
  "$@" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; fail "$*"; }
  rm -f "$log"
}
# copy_project DEST: a fresh copy of the project's own files in DEST, without
# its build folders, which the steps running beside this one write meanwhile
# (a file they remove while it is copied would fail the copy).
copy_project() {
  local dest="$1" entry
  rm -rf "$dest"
  mkdir -p "$dest"
  for entry in "$project"/* "$project"/.[!.]*; do
    [[ -e "$entry" || -L "$entry" ]] || continue
    case "${entry##*/}" in build*) continue ;; esac
    cp -r "$entry" "$dest/"
  done
}
# reference_pictures: the template's reference test leaves no pictures when it
# passes (build-gcc); with the card drawn a pixel to the right it fails and
# names the expected, actual and difference pictures it wrote into the test's
# folder of the build tree.
reference_pictures() {
  local test=CardTest.CardStartsWhereItShouldAndFollowsTheArrows refs="$KIT_WORK/refs" out file
  [ ! -e "$project/build-gcc/$test" ] || fail "the passing reference test left $project/build-gcc/$test"
  copy_project "$refs"
  sed -i -e 's/^    if (card != nullptr) grPutImage(x, y, card);$/    if (card != nullptr) grPutImage(x + 1, y, card);/' "$refs/app.cpp"
  grep -q 'grPutImage(x + 1, y, card);' "$refs/app.cpp" || fail "app.cpp has no first grPutImage(x, y, card) to move"
  quietly cmake -S "$refs" -B "$refs/build" -DCMAKE_PREFIX_PATH="$prefix"
  quietly cmake --build "$refs/build" -j "$JOBS" --target test_cardshow
  if out="$(ctest --test-dir "$refs/build" -R "^$test\$" --output-on-failure 2>&1)"; then
    fail "a card drawn a pixel off passed the reference test: $out"
  fi
  grep -q 'start: [0-9]* pixels differ, the first at (80, 80)' <<<"$out" || fail "the reference failure does not say where: $out"
  for file in start_expected.png start_actual.png start_diff.png; do
    grep -qF "$refs/build/$test/$file" <<<"$out" || fail "the reference failure does not name $file: $out"
    [[ "$(head -c 8 "$refs/build/$test/$file" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
      fail "$refs/build/$test/$file is not a PNG file"
  done
  ok "a passing reference test leaves no pictures; a card drawn a pixel off fails it, naming $test/start_{expected,actual,diff}.png"
}
# desk COMPILER DIR: configures and builds the project with CC and CXX, runs its tests.
desk() {
  local cc="$1" cxx="$2" dir="$3"
  command -v "$cxx" >/dev/null || skip "$cxx is missing (./scripts/deps.sh ${cc/gcc/g++})"
  rm -rf "$dir"
  quietly env CC="$cc" CXX="$cxx" cmake -S "$project" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix"
  quietly cmake --build "$dir" -j "$JOBS"
  quietly ctest --test-dir "$dir" --output-on-failure
  grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=.*$cxx" "$dir/CMakeCache.txt" || fail "$dir was not built with $cxx"
  ok "built with $cxx; its tests pass: $(ctest --test-dir "$dir" -N | tail -n 1)"
}
runner_args=(--frames 4 --event 2:0x100:0x10103)
# json FILE [MEMBER...]: the value at MEMBER... of the JSON file (an array's
# strings one a line); fails the step when FILE is not valid JSON.
json() {
  local file="$1" out
  shift
  local path
  path="$(IFS=';'; echo "$*")"
  out="$(cmake -DFILE="$file" ${path:+-DGET="$path"} -P "$KIT_SOURCE/kit/json_get.cmake" 2>&1)" || fail "$(tr -s ' \n' '  ' <<<"$out")"
  printf '%s\n' "$out"
}
# task LABEL: the index of the task LABEL in the project's .vscode/tasks.json.
task() {
  local count i
  count="$(cmake -DFILE="$project/.vscode/tasks.json" -DGET=tasks -DLENGTH=ON -P "$KIT_SOURCE/kit/json_get.cmake")"
  for (( i = 0; i < count; i++ )); do
    [[ "$(json "$project/.vscode/tasks.json" tasks "$i" label)" != "$1" ]] || { echo "$i"; return; }
  done
  fail "no task labelled '$1' in .vscode/tasks.json"
}
# setup INDEX: gdb's -ex options, one a line, for the setup commands of the
# launch configuration INDEX (an MI command through interpreter-exec).
setup() {
  local launch="$project/.vscode/launch.json" count i text
  count="$(cmake -DFILE="$launch" -DGET="configurations;$1;setupCommands" -DLENGTH=ON -P "$KIT_SOURCE/kit/json_get.cmake")"
  for (( i = 0; i < count; i++ )); do
    text="$(json "$launch" configurations "$1" setupCommands "$i" text | sed -e "s|\${workspaceFolder}|$project|g")"
    echo "-ex"
    if [[ "$text" == -* ]]; then echo "interpreter-exec mi \"$text\""; else echo "$text"; fi
  done
}
# from_kit OUT: true when gdb's output OUT shows the line of grprim.cpp it
# stopped at, from the kit's sources.
from_kit() {
  local line
  line="$(sed -nE 's|^.*grPutImageRows \(.*\) at /trovask/_trovask_/grprim.cpp:([0-9]+)$|\1|p' <<<"$1" | head -n 1)"
  [[ -n "$line" ]] && grep -qF "$(printf '%s\t%s' "$line" "$(sed -n "${line}p" "$prefix/share/trovask/source/_trovask_/grprim.cpp")")" <<<"$1"
}
# links FILE: the target of each Markdown link of FILE, outside code blocks and code spans.
links() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next }
    fenced { next }
    { line = $0; gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^) ]+\)/)) { print substr(line, RSTART + 2, RLENGTH - 3); line = substr(line, RSTART + RLENGTH) } }' "$1"
}
# anchors FILE: the anchors of FILE's headings, as Markdown viewers make them.
anchors() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
    tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}
# broken FILE: each link of FILE whose file or heading does not exist, one a line.
broken() {
  local target path anchor
  while IFS= read -r target; do
    case "$target" in http://* | https://* | mailto:*) continue ;; esac
    path="${target%%#*}" anchor=""
    [[ "$target" != *#* ]] || anchor="${target#*#}"
    if [[ -z "$path" ]]; then path="$1"; elif [[ "$path" != /* ]]; then path="$(dirname "$1")/$path"; fi
    if [[ ! -e "$path" ]]; then echo "$1: $target: no such file"; continue; fi
    if [[ -n "$anchor" ]] && ! anchors "$path" | grep -qxF -- "$anchor"; then echo "$1: $target: no such heading"; fi
  done < <(links "$1")
}

mkdir -p "$KIT_WORK"
case "$step" in
install)
  # The kit as a user makes it: scripts/kit.sh, its build folders here.
  rm -rf "$prefix"
  start=$SECONDS
  TROVASK_KIT_BUILD="$KIT_WORK/build-kit" TROVASK_KIT_CROSS_BUILD="$KIT_WORK/build-kit-cross" \
  TROVASK_KIT_WEB_BUILD="$KIT_WORK/build-kit-web" quietly "$KIT_SOURCE/scripts/kit.sh" "$prefix"
  halves="the desk's and the receiver's halves"
  [[ ! -d "$prefix/wasm32-emscripten" ]] || halves="$halves and the WebAssembly half"
  ok "scripts/kit.sh $prefix: $halves in $(( SECONDS - start )) s"
  # The desk's tools run from the kit: the text tool decodes with the installed library's code.
  out="$("$prefix/bin/trovask-text" hex "10 00 02 43 C8 54 31" --codepage europe 2>&1)" || fail "trovask-text: $out"
  grep -q "U+010C  'Č'" <<<"$out" && grep -q "line 1: 43 0C 54 31$" <<<"$out" || fail "trovask-text from the kit: $out"
  ok "the kit's trovask-text decodes a string sent in 8859-2 into the codes of the page europe"
  ;;

paths)
  # Every file as bytes, the libraries' link-time objects among them.
  for dir in "$KIT_SOURCE" "$KIT_BUILD"; do
    for form in "$dir" "$(readlink -f "$dir")"; do
      found="$(grep -rlF -- "$form" "$prefix" || true)"
      [[ -z "$found" ]] || fail "these installed files hold $form: $found"
    done
  done
  ok "no file of $prefix holds the source or a build folder ($(find "$prefix" -type f | wc -l) files)"
  # gcc's link-time streams are compressed, where a byte search finds no
  # path: the archives gcc built (not emscripten's) must hold none of them.
  streams="" archives=0
  while IFS= read -r -d '' archive; do
    archives=$(( archives + 1 ))
    if readelf -S -W "$archive" 2>/dev/null | grep -qF '.gnu.lto_'; then streams="$streams $archive"; fi
  done < <(find "$prefix" -name '*.a' -not -path "$prefix/wasm32-emscripten/*" -print0)
  [[ -z "$streams" ]] || fail "these installed archives hold link-time (.gnu.lto_) sections:$streams"
  [[ $archives -gt 0 ]] || fail "no library installed in $prefix"
  ok "none of the $archives archives of $prefix holds a link-time section"
  ;;

new)
  rm -rf "$KIT_WORK/projects"
  TROVASK_AUTHOR="A. Developer" TROVASK_ID=0x80001234 quietly "$prefix/bin/trovask-new" "$project" cardshow
  for bad in "$project cardshow" "$KIT_WORK/projects/x 9lives" "$KIT_WORK/projects/y"; do
    # shellcheck disable=SC2086
    if err="$("$prefix/bin/trovask-new" $bad 2>&1 >/dev/null)"; then fail "trovask-new $bad succeeded"; fi
    [[ "$(wc -l <<<"$err")" -eq 1 ]] || fail "trovask-new $bad: not one line: $err"
  done
  [[ ! -e "$KIT_WORK/projects/x" ]] || fail "trovask-new wrote a folder for a bad name"
  ok "trovask-new writes a project and refuses a non-empty folder and bad arguments"
  # No line of the project's code is one of this repository's applications
  # (lines short enough to be a library call or a brace aside).
  copied="$(comm -12 \
    <(find "$project" -type f \( -name '*.cpp' -o -name '*.h' -o -name CMakeLists.txt \) -exec sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' {} + | awk 'length >= 40' | sort -u) \
    <(find "$KIT_SOURCE/app" -type f -exec sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' {} + | sort -u))"
  [[ -z "$copied" ]] || fail "the project holds lines of app/: $copied"
  ok "no line of the project comes out of app/"
  ;;

header)
  # CMake wraps its messages: the words are compared, not the lines.
  args="$KIT_WORK/args"
  copy_project "$args"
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
    text="$(printf '%b' "${case%%|*}")"
    expected="${case#*|}"
    sed -e "s|^  PROGRAM .*|  PROGRAM \"CARDSHOW\" AUTHOR \"A. Developer\" DESCRIPTION \"A TROVASK application\" ID 0x80001234 $text|" \
      "$project/CMakeLists.txt" >"$args/CMakeLists.txt"
    rm -rf "$args/build"
    if err="$(cmake -S "$args" -B "$args/build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1)"; then
      [[ -z "$expected" ]] || fail "accepted: $text"
    else
      [[ -n "$expected" ]] || fail "refused: $text: $err"
      grep -qF -- "$expected" <<<"$(tr -s ' \n' '  ' <<<"$err")" || fail "no clear error for $text: $err"
    fi
  done
  ok "too long, not ASCII or past 32 bits fail at configure time; the longest that fit are taken"
  ;;

gcc)
  desk gcc g++ "$project/build-gcc"
  out="$("$project/build-gcc/cardshow" "${runner_args[@]}")" || fail "the runner: $out"
  grep -q '^cardshow: 4 passes, TAP_Main returned 0$' <<<"$out" || fail "the runner's summary: $out"
  ok "the runner runs on the project's own disk"
  if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    out="$(timeout 120 xvfb-run -a "$project/build-gcc/cardshow" --window --fast --keys right,down,exit)" ||
      fail "the runner in the window: $out"
    grep -q '^cardshow: 3 passes, TAP_Main returned 0$' <<<"$out" || fail "the window's summary: $out"
    ok "the runner shows the project in the window"
  else
    echo "note ($step): no xvfb-run and xauth here, the window is not tried"
  fi
  # Built without a DISK, the runner does not look for one: without --disk it refuses.
  nodisk="$KIT_WORK/nodisk"
  copy_project "$nodisk"
  sed -i -e 's/ DISK disk)/)/' "$nodisk/CMakeLists.txt"
  rm -rf "$nodisk/build"
  quietly cmake -S "$nodisk" -B "$nodisk/build" -DCMAKE_PREFIX_PATH="$prefix"
  quietly cmake --build "$nodisk/build" -j "$JOBS" --target cardshow
  if err="$("$nodisk/build/cardshow" --frames 2 2>&1)"; then fail "a runner without DISK ran without --disk: $err"; fi
  [[ "$(wc -l <<<"$err")" -eq 1 && "$err" == *"--disk"* ]] || fail "a runner without DISK and --disk: not one line naming --disk: $err"
  out="$("$nodisk/build/cardshow" --disk "$project/disk" --frames 2)" || fail "a runner without DISK, given --disk: $out"
  ok "a runner built without DISK needs --disk: $err"
  # The template draws without flicker; its flicker test fails, with the
  # report, once a move clears the screen before it draws the card again.
  out="$(ctest --test-dir "$project/build-gcc" -R '^cardshow\.DrawsWithoutFlicker$' -V 2>&1)" || fail "the template's flicker test: $out"
  grep -q 'flicker: none in 6 passes and the end' <<<"$out" || fail "the template's flicker test did not report: $out"
  flickers="$KIT_WORK/flickers"
  copy_project "$flickers"
  sed -i -e 's/^    grPutImage(x, y, card);$/    grClearScreen(0);\n    grPutImage(x, y, card);/' "$flickers/app.cpp"
  grep -A 1 '^    grClearScreen(0);$' "$flickers/app.cpp" | grep -q '^    grPutImage(x, y, card);$' ||
    fail "app.cpp has no grPutImage(x, y, card) to plant a flicker before"
  quietly cmake -S "$flickers" -B "$flickers/build" -DCMAKE_PREFIX_PATH="$prefix"
  quietly cmake --build "$flickers/build" -j "$JOBS" --target cardshow
  if out="$(ctest --test-dir "$flickers/build" -R '^cardshow\.DrawsWithoutFlicker$' --output-on-failure 2>&1)"; then
    fail "a card cleared before it is drawn again passed the flicker test: $out"
  fi
  grep -q 'the most, 14400, in pass 2, within 120 x 120 at (120, 80)' <<<"$out" &&
    grep -q 'error: flicker: pass 2 flickers in 14400 pixels, more than the 0 of --flicker-most' <<<"$out" ||
    fail "the flicker test's failure does not show the report: $out"
  ok "the template draws without flicker; cleared before each draw, its flicker test fails with the report"
  reference_pictures
  ;;

clang)
  desk clang clang++ "$project/build-clang"
  ;;

noise)
  # Each fault goes into the handler's branch for events other than keys,
  # which gives param1 back as it should: the plain tests pass, the noise
  # tests must not, the test kit's for each of its seeds and the runner's.
  planted="$KIT_WORK/planted"
  copy_project "$planted"
  grep -q '^    return value;$' "$planted/app.cpp" || fail "app.cpp's handler has no 'return value;' to plant a fault before"
  cp "$planted/app.cpp" "$planted/app.cpp.sound"
  quietly cmake -S "$planted" -B "$planted/build" -DCMAKE_PREFIX_PATH="$prefix"
  for fault in '_lastkey = static_cast<std::int32_t>(value);' 'if (value == 0) grClearScreen(0);'; do
    sed -e "s|^    return value;\$|    $fault\n    return value;|" "$planted/app.cpp.sound" >"$planted/app.cpp"
    quietly cmake --build "$planted/build" -j "$JOBS" --target cardshow test_cardshow
    quietly ctest --test-dir "$planted/build" -R 'CardTest\.CardStarts|RecordedSession|DrawsWithoutFlicker'
    if out="$(ctest --test-dir "$planted/build" -R 'NoiseChangesNothing$|CardTest\.EventsOtherThanKeys' --output-on-failure 2>&1)"; then
      fail "a handler with '$fault' passed the noise tests: $out"
    fi
    grep -q 'with the noise of seed [0-9]*: .*, against the same run without noise' <<<"$out" &&
      grep -q 'error: noise check: .*, with the noise of seed 1 against the same run without it' <<<"$out" ||
      fail "with '$fault' the noise tests' failures do not show the report: $out"
    ok "a handler with '$fault' passes the plain tests and fails both noise tests with the report"
  done
  ;;

receiver)
  build="$project/build-mips"
  rm -rf "$build"
  quietly cmake -S "$project" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/trovask/mips-linux-gnu.cmake"
  quietly cmake --build "$build" -j "$JOBS"
  image="$build/cardshow.tap"
  if [[ -n "$cross" && -x "$cross/tests/test_tapimage" ]]; then
    TROVASK_TAP_FILE="$image" TROVASK_TAP_SYMBOLS="$build/cardshow.syms" TROVASK_TAP_ID=0x80001234 \
    TROVASK_TAP_PROGRAM=CARDSHOW TROVASK_TAP_AUTHOR="A. Developer" TROVASK_TAP_DESCRIPTION="A TROVASK application" \
      quietly "${EMU[@]}" "$cross/tests/test_tapimage" --gtest_brief=1
    ok "cardshow.tap: header record and start table"
  else
    echo "note ($step): no test_tapimage (TROVASK_CROSS_BUILD), the header record is not read back"
  fi
  quietly ctest --test-dir "$build" --output-on-failure
  ok "its tests under qemu-mips: $(ctest --test-dir "$build" -N | tail -n 1)"
  native="$project/build-gcc/cardshow"
  "$native" "${runner_args[@]}" --dump 3:"$KIT_WORK/native.dump" --dump end:"$KIT_WORK/native_end.dump" >/dev/null ||
    fail "the desk runner"
  out="$("${EMU[@]}" "$prefix/mips-linux-gnu/bin/taprun" "$image" --disk "$project/disk" "${runner_args[@]}" \
    --dump 3:"$KIT_WORK/tap.dump" --dump end:"$KIT_WORK/tap_end.dump")" || fail "taprun: $out"
  grep -q '^taprun: 4 passes, TAP_Main returned 0$' <<<"$out" || fail "taprun's summary: $out"
  cmp -s "$KIT_WORK/native.dump" "$KIT_WORK/tap.dump" || fail "the image's display at pass 3 differs from the desk runner's"
  cmp -s "$KIT_WORK/native_end.dump" "$KIT_WORK/tap_end.dump" || fail "the image's display at the end differs from the desk runner's"
  ok "taprun runs cardshow.tap under qemu-mips; its display equals the desk runner's"
  if err="$("${EMU[@]}" "$prefix/mips-linux-gnu/bin/taprun" "$image" --frames 2 2>&1)"; then fail "taprun ran without --disk: $err"; fi
  [[ "$(wc -l <<<"$err")" -eq 1 && "$err" == *"--disk"* ]] || fail "taprun without --disk: not one line naming --disk: $err"
  ok "taprun without --disk: $err"
  # gdb and the cost profile on the image, with the kit's scripts.
  if command -v gdb-multiarch >/dev/null; then
    # A step from the project's put into the library: its source line (from
    # the kit's sources) and its arguments.
    put="$(grep -n 'grPutImage(x, y, card)' "$project/app.cpp" | head -n 1 | cut -d: -f1)"
    [[ -n "$put" ]] || fail "app.cpp has no grPutImage(x, y, card) to step into"
    printf 'break TAP_Main\ncontinue\nbacktrace 1\nbreak app.cpp:%s\ncontinue\nstep\ninfo args\ndelete\ncontinue\n' "$put" >"$KIT_WORK/session.gdb"
    out="$("$prefix/bin/trovask-debug" --batch "$KIT_WORK/session.gdb" "$image" --disk "$project/disk" --frames 4 2>&1)" ||
      fail "trovask-debug: $out"
    grep -q '^#0  TAP_Main () at .*/app.cpp:[0-9]*$' <<<"$out" || fail "trovask-debug did not stop in TAP_Main of app.cpp: $out"
    grep -qE '^(0x[0-9a-f]+ in )?grPutImage \(x=[0-9]+, y=[0-9]+, image=0x[0-9a-f]+\) at /trovask/_trovask_/grprim.cpp:[0-9]+$' <<<"$out" ||
      fail "trovask-debug: no step into grPutImage with its arguments and source file: $out"
    line="$(sed -nE 's|^.*grPutImage \(.*\) at /trovask/_trovask_/grprim.cpp:([0-9]+)$|\1|p' <<<"$out" | head -n 1)"
    grep -qF "$(printf '%s\t%s' "$line" "$(sed -n "${line}p" "$prefix/share/trovask/source/_trovask_/grprim.cpp")")" <<<"$out" ||
      fail "trovask-debug: grprim.cpp's line $line is not shown from the kit's sources: $out"
    grep -q '^image = 0x[0-9a-f]*$' <<<"$out" || fail "trovask-debug: info args in grPutImage: $out"
    grep -q '^\[Inferior 1 (process [0-9]*) exited normally\]$' <<<"$out" || fail "trovask-debug: the run did not end: $out"
    ok "trovask-debug: gdb stops in cardshow.tap's TAP_Main (app.cpp), steps into grPutImage (grprim.cpp:$line, its arguments) and runs to the end"
    printf 'break TAP_Main\ncontinue\nprint no_such_symbol\ncontinue\n' >"$KIT_WORK/failing.gdb"
    if out="$("$prefix/bin/trovask-debug" --batch "$KIT_WORK/failing.gdb" "$image" --disk "$project/disk" --frames 4 2>&1)"; then
      fail "trovask-debug exited 0 on a batch file whose print fails: $out"
    fi
    ok "trovask-debug: a batch file whose command fails exits non-zero"
  else
    echo "note ($step): gdb-multiarch is missing, trovask-debug is not tried"
  fi
  rm -f "$KIT_WORK/cost.png"
  out="$("$prefix/bin/trovask-cost" --top 100 --json "$KIT_WORK/cost.json" --plot "$KIT_WORK/cost.png" "$image" --disk "$project/disk" --frames 4 2>&1)" ||
    fail "trovask-cost: $out"
  grep -q '^passes: 4; instructions per pass in the image: first [0-9]*, mean [0-9]*' <<<"$out" || fail "trovask-cost's passes: $out"
  grep -q '^TAP_Main  *[0-9]* *[0-9.]*% *[0-9][0-9]*$' <<<"$out" || fail "trovask-cost has no TAP_Main with its frame size: $out"
  grep -q '"functions": \[' "$KIT_WORK/cost.json" || fail "trovask-cost wrote no functions to its JSON file"
  # The library's frames come with the kit, whatever its optimisation.
  for su in trovask trovask_port trovask_loadimage; do
    [[ -s "$prefix/mips-linux-gnu/share/trovask/stack-usage/$su.su" ]] || fail "the kit's $su.su is empty or missing"
  done
  grep -q '^grPutImage(int, int, Image\*)  *[0-9]* *[0-9.]*% *[0-9][0-9]*$' <<<"$out" ||
    fail "trovask-cost has no grPutImage with its frame size from the kit: $out"
  ok "trovask-cost profiles cardshow.tap per pass and per function, with frame sizes (the library's from the kit)"
  [[ "$(head -c 8 "$KIT_WORK/cost.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] || fail "trovask-cost --plot wrote no PNG file"
  if err="$("$prefix/bin/trovask-cost" --plot "$KIT_WORK/cost.gif" "$image" --disk "$project/disk" 2>&1)"; then
    fail "trovask-cost --plot FILE.gif succeeded"
  fi
  [[ "$(wc -l <<<"$err")" -eq 1 && ! -e "$KIT_WORK/cost.gif" ]] || fail "trovask-cost --plot FILE.gif: not one line: $err"
  ok "trovask-cost --plot draws the passes (cost.png) and refuses a FILE it cannot write: $err"
  # The template's budget test runs in the image's ctest above; over a budget
  # it fails and shows the profile.
  budget="$(ctest --test-dir "$build" -R '^cardshow\.PassesFitTheirBudget$' -V 2>&1)" || fail "the template's cost test: $budget"
  grep -q 'mean [0-9.]* of 1000000, most [0-9]* (pass [0-9]*) of 1000000 instructions per pass' <<<"$budget" ||
    fail "the template's cost test did not run: $budget"
  if out="$(cmake -DCOST="$prefix/bin/trovask-cost" -DIMAGE="$image" -DOPTIONS="--disk;$project/disk;--keys;right,down" \
        -DMEAN=1000 -DMOST=1000 -DWORK="$KIT_WORK/cost-over" -P "$prefix/mips-linux-gnu/lib/cmake/Trovask/trovask_cost_check.cmake" 2>&1)"; then
    fail "a budget of 1000 instructions a pass passed: $out"
  fi
  grep -q 'over its budget of 1000' <<<"$out" && grep -q '^function of the image ' <<<"$out" ||
    fail "over its budget, the cost test does not name it and show the profile: $out"
  ok "the template's cost test passes within its budget; over a budget it fails with the profile"
  ;;

debug)
  # The build type picks the flavour of the receiver's libraries the runner links.
  for case in "Debug|-debug|" "Release||-debug" "RelWithDebInfo||-debug" "MinSizeRel||-debug" "||-debug"; do
    IFS='|' read -r type flavour other <<<"$case"
    dir="$KIT_WORK/flavour/${type:-none}"
    rm -rf "$dir"
    quietly cmake -S "$project" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE="$type"
    link="$(cat "$dir/CMakeFiles/cardshow.dir/link.txt")"
    for library in trovask trovask_port trovask_loadimage; do
      grep -qF "$prefix/lib/lib$library$flavour.a " <<<"$link " ||
        fail "built ${type:-without a build type}, the runner does not link lib$library$flavour.a: $link"
      ! grep -qF "$prefix/lib/lib$library$other.a " <<<"$link " ||
        fail "built ${type:-without a build type}, the runner links lib$library$other.a: $link"
    done
  done
  ok "Debug links the kit's debug flavour; Release, RelWithDebInfo, MinSizeRel and none the release one"
  command -v gdb-multiarch >/dev/null || { echo "note ($step): gdb-multiarch is missing, the image's debug flavour is not tried"; exit 0; }
  build="$project/build-mips-flavour"
  rm -rf "$build"
  quietly cmake -S "$project" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/trovask/mips-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Debug
  quietly cmake --build "$build" -j "$JOBS" --target cardshow_image
  # A function of each library: the image loader, the library and the port.
  printf 'break LoadImage\nbreak grPutImageRows\nbreak hwSetRect\n%s\ndelete\ncontinue\n' \
    "$(printf 'continue\ninfo args\ninfo locals\n%.0s' 1 2 3)" >"$KIT_WORK/flavour.gdb"
  out="$("$prefix/bin/trovask-debug" --batch "$KIT_WORK/flavour.gdb" "$build/cardshow.tap" --disk "$project/disk" --frames 4 2>&1)" ||
    fail "trovask-debug on the Debug image: $out"
  for expected in \
      '^Breakpoint 1, LoadImage \(fileName=0x[0-9a-f]+ "logo.img", transparency=1 .*\) at /trovask/app/loadimage.cpp:[0-9]+$' \
      '^Breakpoint 2, grPutImageRows \(x=-?[0-9]+, y=-?[0-9]+, image=0x[0-9a-f]+\) at /trovask/_trovask_/grprim.cpp:[0-9]+$' \
      '^p = \{.*\}$' \
      '^Breakpoint 3, hwSetRect \(x=[0-9]+, y=[0-9]+, n=[0-9]+, rows=[0-9]+, colours=0x[0-9a-f]+, stride=[0-9]+\) at /trovask/hw/hw.cpp:[0-9]+$' \
      '^\[Inferior 1 \(process [0-9]+\) exited normally\]$'; do
    grep -qE "$expected" <<<"$out" || fail "trovask-debug on the Debug image: no line $expected: $out"
  done
  ! grep -q '<optimized out>' <<<"$out" || fail "trovask-debug on the Debug image: values optimized out: $out"
  ok "trovask-debug on the image built Debug: LoadImage, grPutImageRows (and its local) and hwSetRect show their arguments"
  ;;

docs)
  docs="$prefix/share/doc/trovask"
  # Every page of docs/, the guide among them (the files they link to: below).
  missing=""
  for file in "$KIT_SOURCE"/docs/*.md; do
    [[ -f "$docs/$(basename "$file")" ]] || missing="$missing $(basename "$file")"
  done
  [[ -z "$missing" && -f "$docs/guide.md" ]] || fail "not installed in $docs:$missing"
  ok "the documentation in $docs: $(find "$docs" -name '*.md' | wc -l) Markdown files, $(find "$docs" -type f | wc -l) files"
  # Their links, and the project's README's, resolve; the README's into the kit.
  found="$(find "$docs" -name '*.md' -print0 | sort -z | while IFS= read -r -d '' file; do broken "$file"; done; broken "$project/README.md")"
  [[ -z "$found" ]] || fail "links that do not resolve:"$'\n'"$found"
  readme="$(links "$project/README.md")"
  [[ -n "$readme" ]] || fail "the project's README links to no documentation"
  outside="$(grep -vF "$docs/" <<<"$readme" || true)"
  [[ -z "$outside" ]] || fail "the project's README links outside the installed documentation: $outside"
  ok "every link of the installed documentation and of the project's README resolves ($(wc -l <<<"$readme") of the README's, into $docs)"
  ;;

editor)
  for file in tasks launch settings; do json "$project/.vscode/$file.json" >/dev/null; done
  [[ "$(readlink "$project/compile_commands.json")" == build-debug/compile_commands.json ]] ||
    fail "compile_commands.json does not link to build-debug/'s"
  tasks="$project/.vscode/tasks.json" launch="$project/.vscode/launch.json"
  ok "trovask-new writes .vscode/tasks.json, launch.json and settings.json (valid JSON) and compile_commands.json"
  # The build task, as the editor runs it: from the project's folder.
  rm -rf "$project/build-debug"
  quietly bash -c "cd '$project' && $(json "$tasks" tasks "$(task build)" command)"
  [[ -x "$project/build-debug/cardshow" ]] || fail "the build task built no runner build-debug/cardshow"
  json "$project/compile_commands.json" >/dev/null
  entry=""
  count="$(cmake -DFILE="$project/compile_commands.json" -DLENGTH=ON -DGET= -P "$KIT_SOURCE/kit/json_get.cmake" 2>/dev/null || true)"
  for (( i = 0; i < ${count:-0}; i++ )); do
    [[ "$(json "$project/compile_commands.json" "$i" file)" != "$project/app.cpp" ]] || { entry="$i"; break; }
  done
  [[ -n "$entry" ]] || fail "compile_commands.json has no entry for app.cpp"
  quietly bash -c "cd '$(json "$project/compile_commands.json" "$entry" directory)' && $(json "$project/compile_commands.json" "$entry" command)"
  ok "the build task builds build-debug/; compile_commands.json's command for app.cpp compiles it"
  quietly bash -c "cd '$project' && $(json "$tasks" tasks "$(task test)" command)"
  ok "the test task passes build-debug/'s tests: $(ctest --test-dir "$project/build-debug" -N | tail -n 1)"
  run="$(json "$tasks" tasks "$(task run)" command)"
  if command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    out="$(cd "$project" && timeout 120 xvfb-run -a bash -c "$run --fast --keys right,down,exit")" || fail "the run task: $out"
    grep -q '^cardshow: 3 passes, TAP_Main returned 0$' <<<"$out" || fail "the run task's summary: $out"
    ok "the run task's command ($run) runs the runner in the window"
  else
    echo "note ($step): no xvfb-run and xauth here, the run task's window is not tried"
  fi
  # The launch settings' programs exist (the runner's built above), their
  # debuggers are gdb and gdb-multiarch.
  for i in 0 1; do
    program="$(json "$launch" configurations "$i" program | sed -e "s|\${workspaceFolder}|$project|g")"
    [[ -x "$program" ]] || fail "launch.json: no program $program"
  done
  [[ "$(json "$launch" configurations 0 miDebuggerPath) $(json "$launch" configurations 1 miDebuggerPath)" == "gdb gdb-multiarch" ]] ||
    fail "launch.json: the debuggers are not gdb and gdb-multiarch"
  ok "the launch settings' programs exist"
  # The runner's configuration under gdb, in the window under Xvfb.
  if command -v gdb >/dev/null && command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
    program="$(json "$launch" configurations 0 program | sed -e "s|\${workspaceFolder}|$project|g")"
    mapfile -t args < <(json "$launch" configurations 0 args)
    cwd="$(json "$launch" configurations 0 cwd | sed -e "s|\${workspaceFolder}|$project|g")"
    mapfile -t options < <(setup 0)
    out="$(cd "$cwd" && timeout 120 xvfb-run -a gdb -nx -batch -ex 'set pagination off' "${options[@]}" -ex 'break grPutImageRows' -ex run \
      -ex 'info args' -ex kill --args "$program" "${args[@]}" 2>&1)" || fail "gdb on the runner's launch settings: $out"
    grep -qE '^(Thread [0-9]+ "[^"]*" hit )?Breakpoint 1, grPutImageRows \(x=-?[0-9]+, y=-?[0-9]+, image=0x[0-9a-f]+\) at /trovask/_trovask_/grprim.cpp:[0-9]+$' <<<"$out" ||
      fail "gdb on the runner's launch settings did not stop in grPutImageRows with its arguments: $out"
    ! grep -q '<optimized out>' <<<"$out" || fail "gdb on the runner: values optimized out: $out"
    from_kit "$out" || fail "gdb on the runner's launch settings shows no source of grprim.cpp from the kit: $out"
    ok "gdb on the runner's launch settings stops in grPutImageRows (the library's debug flavour) with its arguments and source"
  else
    echo "note ($step): no gdb, xvfb-run or xauth here, the runner's launch settings are not tried under gdb"
  fi
  # The image's: its pre-launch task starts the image under qemu-mips, its
  # setup commands give gdb-multiarch the symbols and the sources.
  command -v gdb-multiarch >/dev/null || { echo "note ($step): gdb-multiarch is missing, the image's launch settings are not tried"; exit 0; }
  quietly bash -c "cd '$project' && $(json "$tasks" tasks "$(task 'build image')" command)"
  program="$(json "$launch" configurations 1 program)"
  [[ "$(json "$launch" configurations 1 preLaunchTask)" == "start the image under qemu-mips" ]] ||
    fail "launch.json: the image's configuration does not start the image"
  server="$(json "$launch" configurations 1 miDebuggerServerAddress)"
  port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
  start="$(json "$tasks" tasks "$(task 'start the image under qemu-mips')" command | sed -e "s/ -g ${server##*:} / -g $port /")"
  [[ "$start" == *" -g $port "* ]] || fail "the qemu task does not start the stub on the port of launch.json ($server): $start"
  mapfile -t options < <(setup 1)
  (cd "$project" && exec bash -c "$start --frames 4") >"$KIT_WORK/qemu.out" 2>&1 &
  qemu=$!
  out="$(timeout 120 gdb-multiarch -nx -batch -ex 'set pagination off' -ex "file $program" "${options[@]}" \
    -ex 'set tcp connect-timeout 60' -ex "target remote ${server%:*}:$port" -ex 'break grPutImageRows' -ex continue -ex 'info args' -ex kill 2>&1)" ||
    { kill "$qemu" 2>/dev/null || true; fail "gdb-multiarch on the image's launch settings: $out"; }
  wait "$qemu" 2>/dev/null || true
  grep -qE '^Breakpoint 1, grPutImageRows \(x=-?[0-9]+, y=-?[0-9]+, image=0x[0-9a-f]+\) at /trovask/_trovask_/grprim.cpp:[0-9]+$' <<<"$out" ||
    fail "gdb-multiarch on the image's launch settings did not stop in grPutImageRows with its arguments: $out"
  from_kit "$out" || fail "gdb-multiarch on the image's launch settings shows no source of grprim.cpp from the kit: $out"
  ok "gdb-multiarch on the image's launch settings (qemu's stub started by its task) stops in grPutImageRows, with its arguments and source"
  ;;

video)
  # The television is a view: the same display with it as without it, and
  # in the picture the display where opaque and the call's frame where clear.
  tv="$prefix/share/trovask/video"
  [[ -f "$tv/frame-1.png" && -f "$tv/frame-8.png" ]] || fail "the kit has no sample television in $tv"
  runner="$project/build-gcc/cardshow"
  args=(--keys right,down --frames 4)
  for run in plain tv; do
    extra=()
    [[ "$run" == plain ]] || extra=(--video "$tv")
    out="$("$runner" "${args[@]}" "${extra[@]}" --dump 3:"$KIT_WORK/$run.dump" --dump end:"$KIT_WORK/$run-end.dump" \
      --digests "$KIT_WORK/$run.digests" --snapshot 3:"$KIT_WORK/$run.png")" || fail "the runner ($run): $out"
  done
  for same in .dump -end.dump .digests; do
    cmp -s "$KIT_WORK/plain$same" "$KIT_WORK/tv$same" || fail "with --video the display's $same differs from the run without it"
  done
  # Pixel by pixel: the display's two bytes, the view's and the frame's
  # three (call 3 shows frame-3.png), as the kit's trovask-img writes them.
  quietly "$prefix/bin/trovask-img" from "$KIT_WORK/tv.png" "$KIT_WORK/view.img" --force
  quietly "$prefix/bin/trovask-img" from "$tv/frame-3.png" "$KIT_WORK/frame.img" --force
  counts="$(paste -d ' ' <(od -An -v -tu1 -w2 "$KIT_WORK/tv.dump") <(od -An -v -tu1 -w3 -j4 "$KIT_WORK/view.img") \
      <(od -An -v -tu1 -w3 -j4 "$KIT_WORK/frame.img") | awk '
    function widen(v) { return v * 8 + int(v / 4) }
    { hi = $1; lo = $2; pixel = hi * 256 + lo }
    hi >= 128 {
      r = widen(int(pixel / 1024) % 32); g = widen(int(pixel / 32) % 32); b = widen(pixel % 32)
      if ($3 != r || $4 != g || $5 != b) { print "pixel " NR - 1 ": opaque, not the display pixel"; exit 1 }
      opaque++; next
    }
    { if ($3 != $6 || $4 != $7 || $5 != $8) { print "pixel " NR - 1 ": clear, not the frame pixel"; exit 1 }; clear++ }
    END { if (NR != 720 * 576) { print NR " pixels"; exit 1 }; print opaque + 0, clear + 0 }')" ||
    fail "the view over television: $counts"
  read -r opaque clear <<<"$counts"
  [[ "$opaque" -gt 0 && "$clear" -gt 0 ]] || fail "the view over television: $opaque opaque and $clear clear pixels"
  ok "over --video the display and its digests are the run's without it; the view shows $opaque pixels of the display and $clear of the frame"
  ;;

web)
  command -v emcc >/dev/null || skip "emscripten is missing (./scripts/deps.sh emscripten)"
  [[ -d "$prefix/wasm32-emscripten" ]] || skip "the kit has no WebAssembly half"
  build="$project/build-web"
  rm -rf "$build"
  quietly cmake -S "$project" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$prefix/share/trovask/wasm32-emscripten.cmake" \
    -DTROVASK_DESK_BUILD="$project/build-gcc"
  quietly cmake --build "$build" -j "$JOBS"
  [[ -f "$build/page/cardshow.html" && -f "$build/page/cardshow.js" ]] || fail "no page/cardshow.html and page/cardshow.js in $build"
  ok "the page $build/page/cardshow.html"
  # Its tests under node and its page test in headless Chromium, as the template has them.
  quietly ctest --test-dir "$build" --output-on-failure
  page="$(ctest --test-dir "$build" -R '^cardshow\.PageShowsWhatTheDeskShows$' -V 2>&1)"
  if command -v chromium >/dev/null; then
    grep -q "ok: cardshow's page shows what its native runner shows" <<<"$page" || fail "the page test did not compare the page: $page"
  fi
  ok "its tests under node and its page test: $(grep -oE '(ok|SKIP): .*' <<<"$page" | tail -n 1)"
  # Without a desk build to compare with, the page test skips with one line.
  quietly cmake -S "$project" -B "$build" -DTROVASK_DESK_BUILD=
  page="$(ctest --test-dir "$build" -R '^cardshow\.PageShowsWhatTheDeskShows$' -V 2>&1)"
  grep -q 'Skipped' <<<"$page" || fail "without TROVASK_DESK_BUILD the page test did not skip: $page"
  [[ "$(grep -c '^[0-9]*: SKIP: ' <<<"$page")" -eq 1 ]] || fail "without TROVASK_DESK_BUILD, no one-line reason: $page"
  ok "without a desk build the page test skips: $(sed -n 's/^[0-9]*: SKIP: /SKIP: /p' <<<"$page")"
  ;;

data)
  # A project of its own, outside projects/ (which the new step writes
  # afresh), so the steps on cardshow run beside this one.
  dataproject="$KIT_WORK/data/datashow"
  rm -rf "$dataproject"
  mkdir -p "$KIT_WORK/data"
  quietly "$prefix/bin/trovask-new" "$dataproject" datashow
  printf '1 My first\n100 ZETA HD\n' >"$KIT_WORK/names.txt"
  quietly "$prefix/bin/trovask-data" pack "$KIT_WORK/names.txt" "$dataproject/disk/names.dat"
  out="$("$prefix/bin/trovask-data" check "$dataproject/disk/names.dat" 2>&1)" || fail "trovask-data check: $out"
  [[ "$out" == "$dataproject/disk/names.dat: packed data, version 1, 23 bytes, CRC-32 "* ]] || fail "trovask-data check: $out"
  cat >"$dataproject/test_data.cpp" <<'TEST'
#include "loaddata.h"
#include "testkit.h"

#include "tap.h"

#include <string>

namespace {

using DataTest = testkit::SimTest;

TEST_F(DataTest, ThePackedFileLoadsWhole) {
    sim::diskSetFolder(testkit::sourceDir() / "disk");
    std::uint32_t length = 0;
    std::int32_t reason = -1;
    std::uint8_t* data = datLoad("names.dat", 4096, &length, &reason);
    ASSERT_NE(data, nullptr) << "refused: " << datReasonText(reason);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "1 My first\n100 ZETA HD\n");
    TAP_MemFree(data);
}

}  // namespace
TEST
  printf 'trovask_add_test(test_data SOURCES test_data.cpp LIBS Trovask::loaddata)\n' >>"$dataproject/CMakeLists.txt"
  quietly cmake -S "$dataproject" -B "$dataproject/build" -DCMAKE_PREFIX_PATH="$prefix"
  quietly cmake --build "$dataproject/build" -j "$JOBS" --target test_data
  quietly ctest --test-dir "$dataproject/build" -R '^DataTest\.' --output-on-failure
  ok "a file packed with the kit's trovask-data loads whole in a new project through Trovask::loaddata"
  # Byte 20 is the data's fifth: a changed byte is refused, and says why.
  printf 'X' | dd of="$dataproject/disk/names.dat" bs=1 seek=20 conv=notrunc status=none
  if out="$(ctest --test-dir "$dataproject/build" -R '^DataTest\.' --output-on-failure 2>&1)"; then
    fail "a packed file with a byte changed loaded: $out"
  fi
  grep -q 'refused: damaged: its data fails the CRC-32' <<<"$out" || fail "the damaged file's refusal does not say why: $out"
  if out="$("$prefix/bin/trovask-data" check "$dataproject/disk/names.dat" 2>&1)"; then fail "trovask-data check passed a damaged file: $out"; fi
  ok "with a byte changed the project's test fails, and trovask-data check refuses the file: $out"
  ;;

*)
  echo "kit_test.sh: unknown step $step" >&2
  exit 2
  ;;
esac
