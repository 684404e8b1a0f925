#!/usr/bin/env bash
# Fails when the folders of the runtime include each other in a circle.
# Every #include "a/b/file.h" in a folder's sources is an arrow from that
# folder to a/b; the arrows must form no loop (tsort finds the loops).
#   scripts/check_layers.sh [--graph]   (--graph prints the arrows with counts)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
arrows=$(
  git ls-files 'runtime/*' 'platform/*' 'imelayer/*' |
    grep -E '\.(h|cpp)$' |
    while read -r file; do
      from=$(dirname "$file")
      { grep -o '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*"' "$file" || true; } | sed 's/.*"\(.*\)"/\1/' |
        while read -r included; do
          to=$(dirname "$included")
          if [ "$to" != "." ] && [ "$to" != "$from" ]; then echo "$from $to"; fi
        done
    done | sort | uniq -c
)
if [ "${1:-}" = "--graph" ]; then
  echo "$arrows"
fi
loops=$(echo "$arrows" | awk '{print $2, $3}' | tsort 2>&1 >/dev/null || true)
if [ -n "$loops" ]; then
  echo "folders that include each other in a circle:"
  echo "$loops" | sed 's/^tsort: //' |
    awk '/input contains a loop/ { if (line != "") print line; line = "  loop:"; next } { line = line " " $0 } END { if (line != "") print line }'
  exit 1
fi
echo "no circle between folders"
