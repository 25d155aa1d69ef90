#!/usr/bin/env bash
# web.sh - builds everything for WebAssembly (build-web/): the library, the
# port, the simulated receiver and its runners, every test (run under node)
# and the web pages of Quilmaro and the menu demonstration
# (build-web/web/page/index.html), the preset web. Then runs the tests, the
# browser test of the pages in headless Chromium among them. The native
# build's runners (build/, built here when missing) are what the pages are
# compared with.
#
#   ./scripts/web.sh            # build and test
#   ./scripts/web.sh --build    # build only
set -euo pipefail
source "$(dirname "$0")/common.sh"
WEB_PACKAGES=(emscripten node-ws)
"$ROOT/scripts/deps.sh" "${NATIVE_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
# Any node will do; Debian's comes with emscripten where none is installed.
command -v node >/dev/null || "$ROOT/scripts/deps.sh" nodejs
# The browser for the page's test; it skips with a message where none can be had.
command -v chromium >/dev/null || "$ROOT/scripts/deps.sh" chromium ||
  echo "note: chromium cannot be installed; the browser test will be skipped"

# Debian's node modules (acorn for emscripten's optimiser, ws for the test)
# live here; a node from elsewhere does not look there by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
echo "== native runners for the comparison (build/)"
build native quilmaro menudemo

echo "== WebAssembly build (build-web/)"
# No live window, as in the cross build (emscripten's own SDL2 is never asked
# for). Pictures go through the stb headers, as on every host. Node 18 and
# later fetch the program's WebAssembly with their own fetch, which the loader
# of this emscripten cannot use on a file name. Any compiler warning fails the
# build, as in the cross build (the preset sets TROVASK_WERROR): size_t is 32
# bits here too, and clang warns of things gcc does not.
in_root emcmake cmake --preset web "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch"
in_root cmake --build --preset web
echo "web pages: $ROOT/build-web/web/page/index.html"
[ "${1:-}" = "--build" ] && exit 0

echo "== tests under node and in the browser (build-web/)"
in_root ctest --preset web
