#!/usr/bin/env bash
# Builds every example (examples/*/, each its own CMake project) against an
# installed runtime, runs each headless with its key script (`keys`) and
# checks the screen's text at the end against the script's "# expect" lines,
# then runs each once in a private X server, pressing the keys its `run`
# file lists; every run must end with status 0.
#
#   scripts/examples.sh PREFIX BUILD_DIR [PICTURE_DIR]
#
# PREFIX is where `cmake --install` put the runtime. With PICTURE_DIR, the
# window of each example is saved there as <example>.png where its run file
# says `picture`.
#
# A run file holds one step a line: `title T` (the window's title, first),
# `type TEXT`, `key KEYNAME` (xdotool's names), `wait SECONDS`, `picture`
# (scripts/x_session.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
build=$2
pictures=${3:-}
source "$root/scripts/x_session.sh"

for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  echo "-- example $name"
  cmake -S "$dir" -B "$build/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" >/dev/null
  cmake --build "$build/$name" >/dev/null
done

for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/keys" ] || continue
  out="$build/$name/headless"
  mkdir -p "$out"
  rm -f "$out/screen.txt" "$out/screen.png"
  if ! env -u DISPLAY BASICRT_HEADLESS=1 BASICRT_KEY_SCRIPT="$dir/keys" BASICRT_TIME_LIMIT=60 \
      BASICRT_SCREEN_TEXT="$out/screen.txt" BASICRT_SCREEN_PICTURE="$out/screen.png" "$build/$name/$name"; then
    echo "example $name failed in its headless run" >&2
    exit 1
  fi
  [ -s "$out/screen.png" ] || { echo "example $name left no picture" >&2; exit 1; }
  while IFS= read -r want; do
    grep -qF -- "$want" "$out/screen.txt" || { echo "example $name does not show: $want" >&2; exit 1; }
  done < <(sed -n 's/^# expect //p' "$dir/keys")
  echo "-- example $name ran headless with its key script"
done

[ -n "$pictures" ] && mkdir -p "$pictures"
x_session_start
for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  run_in_window "$build/$name/$name" "$dir/run" "${pictures:+$pictures/$name}" "$build/$name"
  echo "-- example $name ran and ended with status 0"
done
