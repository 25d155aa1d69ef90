#!/usr/bin/env bash
# check_snippets.sh GUIDE ROOT - every line of the guide's cpp and cmake blocks
# must be a line of the project's code (leading and trailing blanks aside), so
# the guide shows code that compiles and runs. A line "// ..." marks an
# omission and is not looked up.
set -euo pipefail
guide="$1"
root="$2"
if [[ ! -f "$guide" || ! -d "$root" ]]; then
  echo "usage: check_snippets.sh GUIDE ROOT" >&2
  exit 2
fi
lines="$(mktemp)"
trap 'rm -f "$lines"' EXIT
find "$root/app" "$root/_trovask_" "$root/hw" "$root/host" "$root/tests" "$root/docs/examples" "$root/cmake" "$root/kit" \
     "$root/CMakeLists.txt" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.ld' -o -name '*.cmake' -o -name CMakeLists.txt \) \
     -exec sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' {} + | sort -u > "$lines"

missing=0
blocks=0
while IFS=$'\t' read -r number text; do
  if [[ "$text" == '```'* ]]; then
    blocks=$((blocks + 1))
    continue
  fi
  text="$(sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' <<<"$text")"
  [[ -z "$text" || "$text" == "// ..." || "$text" == "# ..." ]] && continue
  if ! grep -qxF -- "$text" "$lines"; then
    echo "$guide:$number: not in the project's code: $text"
    missing=$((missing + 1))
  fi
done < <(awk '/^```(cpp|cmake)$/ { inside = 1; print NR "\t" $0; next }
              /^```/ { inside = 0; next }
              inside { print NR "\t" $0 }' "$guide")
if [[ $blocks -eq 0 ]]; then
  echo "$guide: no cpp or cmake block found"
  exit 1
fi
echo "$blocks code blocks checked, $missing lines not found"
[[ $missing -eq 0 ]]
