#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer (and UBSan)
# and runs each for a bounded time, then compiles a sample of the sources
# that the translator's target found acceptable (what the translator accepts
# must build). Fails when a target finds a crash, a sample does not compile,
# or something cannot be built.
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
cmake --build "$build" -j2 --target fuzz_targets basicrt-translate

status=0
failed=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  name="$(basename "$source" .cpp)"
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus" "$build/fuzz-artifacts/$name"
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  # The translator starts from the project's own BASIC programs.
  [ "$name" = translate_fuzz ] && seeds=("$root/tests/translator/programs" "$root"/examples/*/)
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/$name" \
      -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/fuzz-artifacts/$name/" \
      "$corpus" "${seeds[@]}"; then
    echo "== $name FAILED; reproducer in $build/fuzz-artifacts/$name/"
    failed+=("$name")
    status=1
  fi
done
# Accepted mutants of the translator's corpus: each translated C++ compiles.
samples="$build/fuzz-artifacts/translate_fuzz/samples"
mkdir -p "$samples"
compiled=0
while IFS= read -r source; do
  [ "$compiled" -lt 8 ] || break
  "$build/translator/basicrt-translate" --cpp "$source" -o "$samples/sample.cpp" >/dev/null 2>&1 || continue
  compiled=$((compiled + 1))
  if ! "${CXX_FOR_SAMPLES:-g++}" -std=c++20 -fsyntax-only -I"$root/include" -I"$root" "$samples/sample.cpp" \
      2>"$samples/compiler.log"; then
    cp "$source" "$samples/failed-$(basename "$source").bas"
    echo "== an accepted source does not compile: $samples/failed-$(basename "$source").bas"
    status=1
  fi
done < <(find "$build/fuzz-corpus/translate_fuzz" -type f | shuf --random-source=<(yes))
echo "== $compiled accepted translator inputs compiled"
[ "$compiled" -gt 0 ] || { echo "== no accepted translator input to compile"; status=1; }
# A log is often read from its end: name what failed there, with the
# reproducers' bytes, so that a run elsewhere can be replayed here.
for name in "${failed[@]}"; do
  echo "== $name failed; its reproducers:"
  for artifact in "$build/fuzz-artifacts/$name"/*; do
    [ -f "$artifact" ] || continue
    echo "-- $(basename "$artifact") ($(stat -c %s "$artifact") bytes)"
    head -c 4096 "$artifact" | od -An -tx1 | head -64
  done
done
exit "$status"
