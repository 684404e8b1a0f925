#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer (and UBSan)
# and runs each for a bounded time. Fails when a target finds a crash or
# cannot be built.
#
#   scripts/run_fuzz.sh [seconds per target, default 30] [build dir, default build-fuzz]
set -euo pipefail

seconds="${1:-30}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${2:-$root/build-fuzz}"

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DBASICRT_FUZZ=ON -DSANITIZE=address -DBASICRT_BENCH=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j2 --target fuzz_targets

status=0
for source in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-artifacts/$name"
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/$name" \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$name/" \
      "$corpus" "${seeds[@]}"; then
    echo "== $name FAILED; reproducer in $build/fuzz-artifacts/$name/"
    status=1
  fi
done
exit "$status"
