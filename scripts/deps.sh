#!/usr/bin/env bash
# deps.sh PACKAGE... - installs the Debian packages of the list that are missing.
# Quiet when everything is there; uses sudo when not run as root.
set -euo pipefail
missing=()
for pkg in "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Several builds may ask at once (parallel scripts, a second checkout): they
# take turns on one lock file, and apt waits for a package manager started elsewhere.
exec 9>"${TMPDIR:-/tmp}/trovask-deps.lock"
flock 9
apt_opts=(-o DPkg::Lock::Timeout=600)
$sudo apt-get "${apt_opts[@]}" update -qq >/dev/null
$sudo apt-get "${apt_opts[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
