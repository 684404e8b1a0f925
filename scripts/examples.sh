#!/usr/bin/env bash
# Builds every example (examples/*/, each its own CMake project) against an
# installed runtime, runs each headless with its key script (`keys`) and
# checks the screen's text at the end against the script's "# expect" lines,
# then runs each once in a private X server, pressing the keys its `run`
# file lists; every run must end with status 0.
#
# An example written in C++ whose folder also builds its BASIC source as
# <example>_bas runs that program too with the same key script and run file,
# and the two headless screens' text must be the same; a "# varies REGEX"
# line of the key script names text that may differ between runs (a count
# of timer ticks) and is masked in both before they are compared, and with
# a "# same picture" line their final pictures must be the same file byte
# for byte. A "# seed N" line makes every RANDOMIZE of the run take N
# (BASICRT_RANDOMIZE_SEED). Files under the folder's `expected/` must be
# written by the run exactly so into the program's folder (they are deleted
# before it starts). A program that CHAINs to others in its folder counts
# as one run up to the end of the last program of the chain.
#
#   scripts/examples.sh PREFIX BUILD_DIR [PICTURE_DIR]
#
# PREFIX is where `cmake --install` put the runtime. With PICTURE_DIR, the
# window of each example (of its translated program where it has one) is
# saved there as <example>.png where its run file says `picture`.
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

# The examples build two at a time (most are one translation unit); a
# failed build shows its log and stops the script.
build_example() {
  local dir=$1 name
  name=$(basename "$dir")
  mkdir -p "$build/$name"
  { cmake -S "$dir" -B "$build/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" &&
    cmake --build "$build/$name"; } >"$build/$name/build.log" 2>&1 ||
    { cat "$build/$name/build.log" >&2; echo "example $name does not build" >&2; return 1; }
}
running=0
for dir in "$root"/examples/*/; do
  echo "-- example $(basename "$dir")"
  build_example "$dir" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then
    wait -n || exit 1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || exit 1
  running=$((running - 1))
done

# run_headless EXAMPLE_DIR EXECUTABLE SCREEN_STEM: one headless run with the
# example's key script, leaving SCREEN_STEM.txt and SCREEN_STEM.png.
run_headless() {
  local dir=$1 exe=$2 stem=$3 seed
  seed=$(sed -n 's/^# seed //p' "$dir/keys")
  rm -f "$stem.txt" "$stem.png"
  # Through a pipe that the programs started by CHAIN inherit: the run ends
  # when the last of them has ended and written the screen.
  if ! env -u DISPLAY ${seed:+BASICRT_RANDOMIZE_SEED=$seed} BASICRT_HEADLESS=1 BASICRT_KEY_SCRIPT="$dir/keys" BASICRT_TIME_LIMIT=60 \
      BASICRT_SCREEN_TEXT="$stem.txt" BASICRT_SCREEN_PICTURE="$stem.png" "$exe" | cat; then
    echo "example $(basename "$exe") failed in its headless run" >&2
    return 1
  fi
  [ -s "$stem.png" ] || { echo "example $(basename "$exe") left no picture" >&2; return 1; }
}

for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/keys" ] || continue
  out="$build/$name/headless"
  mkdir -p "$out"
  expected=()
  if [ -d "$dir/expected" ]; then
    for file in "$dir"/expected/*; do
      expected+=("$(basename "$file")")
      rm -f "$build/$name/$(basename "$file")"
    done
  fi
  run_headless "$dir" "$build/$name/$name" "$out/screen"
  while IFS= read -r want; do
    grep -qF -- "$want" "$out/screen.txt" || { echo "example $name does not show: $want" >&2; exit 1; }
  done < <(sed -n 's/^# expect //p' "$dir/keys")
  for file in "${expected[@]}"; do
    cmp -s "$dir/expected/$file" "$build/$name/$file" ||
      { echo "example $name did not write $file as expected/$file holds it" >&2; exit 1; }
  done
  echo "-- example $name ran headless with its key script"
  if [ -x "$build/$name/${name}_bas" ]; then
    run_headless "$dir" "$build/$name/${name}_bas" "$out/translated"
    masks=(-e 's/^//')
    while IFS= read -r pattern; do masks+=(-e "s/$pattern/~/g"); done < <(sed -n 's/^# varies //p' "$dir/keys")
    if ! diff -u <(sed -E "${masks[@]}" "$out/screen.txt") <(sed -E "${masks[@]}" "$out/translated.txt") >&2; then
      echo "example ${name}_bas (from $name.bas) ends on another screen than $name" >&2
      exit 1
    fi
    if grep -qx '# same picture' "$dir/keys" && ! cmp -s "$out/screen.png" "$out/translated.png"; then
      echo "example ${name}_bas (from $name.bas) ends on another picture than $name" >&2
      exit 1
    fi
    echo "-- example ${name}_bas ended on the same screen as $name"
  fi
done

[ -n "$pictures" ] && mkdir -p "$pictures"
x_session_start
for dir in "$root"/examples/*/; do
  name=$(basename "$dir")
  [ -f "$dir/run" ] || continue
  if [ -x "$build/$name/${name}_bas" ]; then
    # Both run; the pictures are the translated program's.
    run_in_window "$build/$name/$name" "$dir/run" "" "$build/$name"
    echo "-- example $name ran and ended with status 0"
    run_in_window "$build/$name/${name}_bas" "$dir/run" "${pictures:+$pictures/$name}" "$build/$name"
    echo "-- example ${name}_bas ran and ended with status 0"
  else
    run_in_window "$build/$name/$name" "$dir/run" "${pictures:+$pictures/$name}" "$build/$name"
    echo "-- example $name ran and ended with status 0"
  fi
done
