#!/usr/bin/env bash
# kit.sh PREFIX [--web | --no-web] - builds the kit for applications of
# their own, in Release and without the tests, and installs it into PREFIX:
# the desk half (headers, libraries, test kit, tools, trovask-new, CMake
# package, documentation) into PREFIX, the receiver's half (the libraries and the test kit
# for its CPU, and taprun, run under qemu-mips) into PREFIX/mips-linux-gnu,
# and the WebAssembly half (the libraries and the web runner for pages) into
# PREFIX/wasm32-emscripten when emscripten is installed or --web asks for it.
# The desk's and the receiver's halves hold the receiver's libraries also
# unoptimised, for a project's Debug build, built in the same trees.
#
#   ./scripts/kit.sh ~/trovask
#
# The build folders are build-kit/, build-kit-cross/ and build-kit-web/,
# configured from the presets kit, kit-cross and kit-web of CMakePresets.json;
# TROVASK_KIT_BUILD, TROVASK_KIT_CROSS_BUILD and TROVASK_KIT_WEB_BUILD name
# others, and a folder already configured is built again as it is (the kit
# stage of CI builds its own, in build/kit/test/).
set -euo pipefail
source "$(dirname "$0")/common.sh"
die() {
  echo "kit.sh: $*" >&2
  exit 2
}
prefix=""
web=auto
for arg in "$@"; do
  case "$arg" in
    --web) web=yes ;;
    --no-web) web=no ;;
    -h | --help) sed -n '2,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) die "unknown option $arg (usage: kit.sh PREFIX [--web | --no-web])" ;;
    *) [[ -z "$prefix" ]] || die "one PREFIX only, not also $arg"; prefix="$arg" ;;
  esac
done
[[ -n "$prefix" ]] || die "expected PREFIX (usage: kit.sh PREFIX [--web | --no-web])"
mkdir -p "$prefix" || die "cannot create $prefix"
prefix="$(cd "$prefix" && pwd)"

CROSS_PACKAGES=(g++-mips-linux-gnu qemu-user)
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"
if [[ "$web" == yes ]]; then
  "$ROOT/scripts/deps.sh" emscripten
elif [[ "$web" == auto ]]; then
  if command -v emcc >/dev/null; then web=yes; else web=no; fi
fi

# half PRESET DIR DEST [emcmake]: configures DIR once from the preset (its
# output kept in DIR/configure.log), builds what the kit takes and installs
# it into DEST.
half() {
  local preset="$1" dir="$2" dest="$3"
  shift 3
  if [[ ! -f "$dir/CMakeCache.txt" ]]; then
    mkdir -p "$dir"
    (cd "$ROOT" && "$@" cmake --preset "$preset" -B "$dir") >"$dir/configure.log" 2>&1 ||
      { cat "$dir/configure.log" >&2; die "configuring $dir failed"; }
  fi
  cmake --build "$dir" -j "$JOBS" --target trovask_kit -- --no-print-directory >/dev/null
  cmake --install "$dir" --prefix "$dest" >/dev/null
}

native="${TROVASK_KIT_BUILD:-$ROOT/build-kit}"
cross="${TROVASK_KIT_CROSS_BUILD:-$ROOT/build-kit-cross}"
web_build="${TROVASK_KIT_WEB_BUILD:-$ROOT/build-kit-web}"
echo "== the desk's half ($native) into $prefix"
half kit "$native" "$prefix"
echo "== the receiver's half ($cross) into $prefix/mips-linux-gnu"
half kit-cross "$cross" "$prefix/mips-linux-gnu"
if [[ "$web" == yes ]]; then
  echo "== the WebAssembly half ($web_build) into $prefix/wasm32-emscripten"
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  half kit-web "$web_build" "$prefix/wasm32-emscripten" emcmake
fi
echo "kit: $prefix (new project: $prefix/bin/trovask-new DIR NAME)"
