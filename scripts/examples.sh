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
# A folder with a `background` file holds a pair of programs that talk to
# each other: the program its `program NAME` line names starts first,
# headless in the background, with the key script its `keys FILE` line names
# (whose "# expect" lines are checked against that program's own last
# screen); the folder's main program then runs with `keys` as above. A
# `port VARIABLE` line gives both, in that environment variable, a port of
# 127.0.0.1 on which nothing listens. Both must end with status 0: a run
# that hangs is ended by its time limit and fails. The `expected/` files
# are compared once both have ended.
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

# A port of 127.0.0.1 on which nothing listens, below the range of the
# system's outgoing ports.
free_port() {
  local port try
  for try in $(seq 1 50); do
    port=$((20000 + RANDOM % 12000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free port found on 127.0.0.1" >&2
  return 1
}

# start_background EXAMPLE_DIR BUILD_DIR SCREEN_DIR: starts the program that
# the folder's `background` file names (see above) and sets background_pid,
# background_name and background_keys; exports its port variable.
start_background() {
  local dir=$1 exe_dir=$2 screens=$3 variable port
  background_name=$(sed -n 's/^program //p' "$dir/background")
  background_keys=$dir/$(sed -n 's/^keys //p' "$dir/background")
  variable=$(sed -n 's/^port //p' "$dir/background")
  [ -x "$exe_dir/$background_name" ] && [ -f "$background_keys" ] ||
    { echo "example $(basename "$dir"): its background file names no built program and key script" >&2; return 1; }
  if [ -n "$variable" ]; then
    port=$(free_port) || return 1
    background_port_variable=$variable
    export "$variable=$port"
  fi
  rm -f "$screens/$background_name.txt" "$screens/$background_name.png"
  # The outer timeout only guards the script against a run that the
  # program's own time limit could not end.
  env -u DISPLAY BASICRT_HEADLESS=1 BASICRT_KEY_SCRIPT="$background_keys" BASICRT_TIME_LIMIT=60 \
    BASICRT_SCREEN_TEXT="$screens/$background_name.txt" BASICRT_SCREEN_PICTURE="$screens/$background_name.png" \
    timeout -k 5 90 "$exe_dir/$background_name" &
  background_pid=$!
}

# finish_background [stop]: waits for the background program (ended first
# with stop) and checks its status and its screen's "# expect" lines.
finish_background() {
  local status=0
  [ "${1:-}" = stop ] && kill "$background_pid" 2>/dev/null
  wait "$background_pid" || status=$?
  background_pid=
  if [ -n "${background_port_variable:-}" ]; then
    unset "$background_port_variable"
    background_port_variable=
  fi
  [ "${1:-}" = stop ] && return 1
  if [ "$status" -ne 0 ]; then
    echo "example $background_name failed in its headless run in the background (status $status)" >&2
    return 1
  fi
  while IFS= read -r want; do
    grep -qF -- "$want" "$out/$background_name.txt" ||
      { echo "example $background_name does not show: $want" >&2; return 1; }
  done < <(sed -n 's/^# expect //p' "$background_keys")
}

background_pid=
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
  [ -f "$dir/background" ] && start_background "$dir" "$build/$name" "$out"
  if ! run_headless "$dir" "$build/$name/$name" "$out/screen"; then
    [ -n "$background_pid" ] && finish_background stop
    exit 1
  fi
  [ -n "$background_pid" ] && { finish_background || exit 1; }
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
