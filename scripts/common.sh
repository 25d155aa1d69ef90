# common.sh - sourced by the scripts: the native packages and one configure+build step.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
NATIVE_PACKAGES=(cmake g++ make libgtest-dev libbenchmark-dev libstb-dev libfreetype-dev fonts-dejavu-core libsdl2-dev)
# TROVASK_JOBS sets how many jobs the builds and tests run at once (default: every core).
JOBS="${TROVASK_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# build DIR [cmake options...]: configures (once) and builds the project into DIR.
build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS" -- --no-print-directory >/dev/null
}
