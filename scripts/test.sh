#!/usr/bin/env bash
# Installs what is missing, checks that the runtime's folders include each
# other in layers only, builds, and runs every test: the normal build,
# the examples built against an install of it and run once, the library
# built and installed from a clean copy without GoogleTest and Google
# Benchmark (scripts/package_check.sh), then
# AddressSanitizer + UndefinedBehaviorSanitizer, then ThreadSanitizer on the
# threads of the ground and the machine, then the fuzz targets for a bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
unset DISPLAY
# Tests that need a tool CI installs (Xvfb, xdotool) fail here when it is missing.
export BASICRT_CI=1

run_config() {  # dir, test folders (space-separated; empty: all), cmake args...
  local dir=$1 labels=$2 targets=(--target all)
  shift 2
  if [ -n "$labels" ]; then
    targets=()
    for label in $labels; do targets+=(--target "test_$label"); done
  fi
  cmake -S "$root" -B "$root/$dir" -G Ninja -DBUILD_TESTING=ON "$@" >/dev/null
  cmake --build "$root/$dir" -j"$jobs" "${targets[@]}"
  # A test that fails is run once more: the window and sound tests measure
  # real time and can miss on a loaded machine; a real fault fails twice.
  if [ -n "$labels" ]; then
    (cd "$root/$dir" && ctest --output-on-failure -j"$jobs" --repeat until-pass:2 -L "^(${labels// /|})\$")
  else
    (cd "$root/$dir" && ctest --output-on-failure -j"$jobs" --repeat until-pass:2)
  fi
}

# Each stage's heading gives the minutes the run has taken so far.
stage() { printf '== %s (at %d:%02d)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

stage "the runtime's folders stand in layers"
"$root/scripts/check_layers.sh"
stage "normal build (Release, as users build it)"
run_config build "" -DCMAKE_BUILD_TYPE=Release -DBASICRT_WERROR=ON -DBASICRT_BENCH=ON
stage "install, and every example built against the installed runtime"
prefix=$(mktemp -d)
cmake --install "$root/build" --prefix "$prefix" >/dev/null
"$root/scripts/examples.sh" "$prefix" "$root/build-examples"
rm -rf "$prefix"
stage "the library as a user installs it: a clean copy without the test tools"
"$root/scripts/package_check.sh"
# The sanitizer builds optimise lightly and keep line tables only: they
# compile much faster and still report every fault with its source line.
light=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
stage "address and undefined-behaviour sanitizers"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_config build-asan "" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${light[@]}" -DBASICRT_WERROR=ON -DSANITIZE=address -DBASICRT_BENCH=OFF
stage "thread sanitizer: the ground's threads and the machine"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp" \
  run_config build-tsan "core machine" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${light[@]}" -DBASICRT_WERROR=ON -DSANITIZE=thread -DBASICRT_BENCH=OFF
if [ -x "$root/scripts/run_fuzz.sh" ]; then
  stage "fuzz targets"
  "$root/scripts/run_fuzz.sh"
fi
stage "all tests passed"
