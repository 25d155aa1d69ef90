# common.sh - sourced by the scripts: the native packages, the job count and
# the configure+build step over the named configurations of CMakePresets.json.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NATIVE_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev libstb-dev libfreetype-dev fonts-dejavu-core libsdl2-dev)
# TROVASK_JOBS sets how many jobs the builds and tests run at once (default: every core).
JOBS="${TROVASK_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The presets name no job count: cmake --build and ctest take it from here.
export CMAKE_BUILD_PARALLEL_LEVEL="$JOBS" CTEST_PARALLEL_LEVEL="$JOBS"

# quiet: passes output on without make's progress and directory lines, so
# that configure notes, warnings, errors and test results stand out.
quiet() {
  sed -u -E -e '/^\[ *[0-9]+%\] /d' -e '/^Consolidate compiler generated dependencies/d' \
    -e '/^g?make(\[[0-9]+\])?: (Entering|Leaving) directory/d'
}

# in_root COMMAND...: runs a cmake or ctest command in the project folder,
# where they find CMakePresets.json, its output through quiet.
in_root() {
  (cd "$ROOT" && "$@") 2>&1 | quiet
}

# build PRESET [TARGET...]: configures and builds the preset's tree, only the
# TARGETs when given; the configure step's notes are shown.
build() {
  local preset="$1"
  shift
  in_root cmake --preset "$preset"
  in_root cmake --build --preset "$preset" ${1:+--target "$@"}
}

# compiler_cache on|off: while on, trees configured for the first time compile
# through ccache (when it can be had), with its cache in build-ccache/ and
# that setting kept in the tree, so that a later build by hand uses the same
# cache. build-legacy/ differs from build/ only in the library's back end:
# nearly every object of it comes out of the cache.
compiler_cache() {
  if [ "$1" = on ] && "$ROOT/scripts/deps.sh" ccache; then
    local launcher="env;CCACHE_DIR=$ROOT/build-ccache;CCACHE_BASEDIR=$ROOT;CCACHE_NOHASHDIR=1;ccache"
    export CMAKE_C_COMPILER_LAUNCHER="$launcher" CMAKE_CXX_COMPILER_LAUNCHER="$launcher"
  else
    [ "$1" = off ] || echo "note: ccache cannot be installed; build-legacy/ compiles everything again"
    unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
  fi
}
