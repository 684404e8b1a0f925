#!/usr/bin/env bash
# Installs what is missing, builds the runtime and the translator, then
# translates, builds and runs a BASIC program:
#
#   scripts/basic.sh PROG.BAS [arguments of the program]
#
# The executable is written beside the .BAS file (PROG).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 PROG.BAS [arguments of the program]" >&2
  exit 2
fi
source_file=$1
shift
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target basicrt basicrt-translate -j"$(nproc)"
export BASICRT_INCLUDE_DIRS="$root/include:$root" BASICRT_LIBRARY="$root/build/libbasicrt.a"
exec "$root/build/translator/basicrt-translate" --run "$source_file" -- "$@"
