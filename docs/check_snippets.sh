#!/usr/bin/env bash
# check_snippets.sh GUIDE ROOT - every cpp and cmake block of the guide must
# stand, as a whole, in one file of the project's code: its lines in the same
# order with none left out or added (leading and trailing blanks and blank
# lines aside), so the guide shows code that compiles and runs. A line
# "// ..." (or "# ..." in cmake) marks an explicit omission: the parts around
# it must each be whole, in that order, in the one file.
set -euo pipefail
guide="$1"
root="$2"
if [[ ! -f "$guide" || ! -d "$root" ]]; then
  echo "usage: check_snippets.sh GUIDE ROOT" >&2
  exit 2
fi
files="$(mktemp)"
trap 'rm -f "$files"' EXIT
find "$root/app" "$root/_trovask_" "$root/hw" "$root/host" "$root/tests" "$root/docs/examples" "$root/cmake" "$root/kit" \
     "$root/CMakeLists.txt" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.ld' -o -name '*.cmake' -o -name CMakeLists.txt \) \
     | sort > "$files"

# The project's lines first (file by file), then the guide's blocks; each
# block is looked for in every file.
awk -v guide="$guide" '
  function trim(s) { sub(/^[[:space:]]+/, "", s); sub(/[[:space:]]+$/, "", s); return s }
  FNR == 1 { if (FILENAME != guide) { nfiles++; first[nfiles] = nlines + 1 } }
  FILENAME != guide {
    t = trim($0)
    if (t != "") { nlines++; line[nlines] = t; last[nfiles] = nlines }
    next
  }
  # The guide: blocks of cpp and cmake, as segments split at the omission marks.
  /^```(cpp|cmake)$/ { inside = 1; blocks++; start[blocks] = FNR; nseg[blocks] = 1; next }
  /^```/ { inside = 0; next }
  inside {
    t = trim($0)
    if (t == "") next
    if (t == "// ..." || t == "# ...") { nseg[blocks]++; next }
    s = nseg[blocks]
    n = ++count[blocks, s]
    seg[blocks, s, n] = t
    at[blocks, s, n] = FNR
  }
  # The first line of segment s of block b at or after index from, within
  # [from, end]; 0 when it is not there as a whole.
  function find(b, s, from, end,    i, k, ok) {
    for (i = from; i + count[b, s] - 1 <= end; i++) {
      ok = 1
      for (k = 1; k <= count[b, s]; k++) if (line[i + k - 1] != seg[b, s, k]) { ok = 0; break }
      if (ok) return i
    }
    return 0
  }
  # Whether every segment of block b stands whole, in order, in file f.
  function inFile(b, f,    s, pos, i) {
    if (!(f in last)) return 0
    pos = first[f]
    for (s = 1; s <= nseg[b]; s++) {
      if (count[b, s] == 0) continue
      i = find(b, s, pos, last[f])
      if (i == 0) return 0
      pos = i + count[b, s]
    }
    return 1
  }
  END {
    if (blocks == 0) { print guide ": no cpp or cmake block found"; exit 1 }
    for (i = 1; i <= nlines; i++) known[line[i]] = 1
    for (b = 1; b <= blocks; b++) {
      found = 0
      for (f = 1; f <= nfiles && !found; f++) found = inFile(b, f)
      if (found) continue
      bad++
      reported = 0
      for (s = 1; s <= nseg[b]; s++)
        for (k = 1; k <= count[b, s]; k++)
          if (!(seg[b, s, k] in known)) {
            print guide ":" at[b, s, k] ": not in the project'"'"'s code: " seg[b, s, k]
            reported = 1
          }
      if (!reported)
        print guide ":" start[b] ": the block is not in one file of the project'"'"'s code as a whole (a line left out, added or moved?)"
    }
    print blocks " code blocks checked, " bad + 0 " not found"
    exit bad > 0
  }
' $(cat "$files") "$guide"
