#!/usr/bin/env bash
# The library as a user builds it: a clean copy of the sources configured
# with GoogleTest and Google Benchmark hidden from CMake (neither tests nor
# benchmarks are built unless asked for), built and installed. Then one
# translated program (examples/greeting) is built against the install twice,
# through the CMake package and through the README's pkg-config line, and
# both executables must export the same input-method interface.
#
#   scripts/package_check.sh [WORK_DIR]     (default: a temporary folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-}
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
src=$work/src build=$work/build prefix=$work/prefix
rm -rf "$src" "$build" "$prefix"
mkdir -p "$src"
# The files of the project (tracked, or new and not ignored), nothing built.
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src")

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "configure failed without the test tools"; exit 1; }
if [ -e "$build/tests" ] || [ -e "$build/bench" ]; then
  echo "tests or benchmarks configured although nobody asked for them"
  exit 1
fi
# What the README has a user build before the install: the library and the translator.
cmake --build "$build" --target basicrt basicrt-translate >"$work/build.log" 2>&1 || { tail -50 "$work/build.log"; exit 1; }
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in include/basicrt.h lib/libbasicrt.a lib/pkgconfig/basicrt.pc lib/cmake/basicrt/basicrtConfig.cmake; do
  [ -f "$prefix/$f" ] || { echo "the install lacks $f"; exit 1; }
done
echo "-- built and installed without GoogleTest and Google Benchmark"

# The same program both ways; the names each exports.
greeting=$src/examples/greeting
cmake -S "$greeting" -B "$work/by-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/by-cmake" >/dev/null
g++ -O2 -o "$work/by-pkg-config" "$greeting/greeting.cpp" \
  $(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs basicrt)
exports() { nm -D --defined-only "$1" | awk '$3 ~ /^InputMethod_/ { print $3 }' | sort; }
by_cmake=$(exports "$work/by-cmake/greeting")
by_pkg_config=$(exports "$work/by-pkg-config")
declared=$(grep -oE '^[A-Za-z].*[ *]InputMethod_[A-Za-z]+\(' "$src/imelayer/input_method.h" |
  grep -oE 'InputMethod_[A-Za-z]+' | sort -u)
if [ "$by_cmake" != "$declared" ] || [ "$by_pkg_config" != "$declared" ]; then
  echo "exported input-method functions differ from the header's:"
  echo "header: $(echo $declared)"
  echo "cmake: $(echo $by_cmake)"
  echo "pkg-config: $(echo $by_pkg_config)"
  exit 1
fi
echo "-- the CMake package and pkg-config both export $(echo "$declared" | wc -l) input-method functions"
