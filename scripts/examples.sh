#!/usr/bin/env bash
# Builds every example (examples/*/, each its own CMake project) against an
# installed runtime, then runs each once in a private X server, pressing the
# keys its `run` file lists, and checks that it ends with status 0.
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

[ -n "$pictures" ] && mkdir -p "$pictures"
x_session_start
for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  run_in_window "$build/$name/$name" "$dir/run" "${pictures:+$pictures/$name}" "$build/$name"
  echo "-- example $name ran and ended with status 0"
done
