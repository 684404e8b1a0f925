#!/usr/bin/env bash
# Starts the built drill. The drill reads its font from %SYSTEMROOT%\fonts\lucon.ttf;
# when SYSTEMROOT is not set, it points at the build's own folder whose
# fonts/lucon.ttf is DejaVu Sans Mono (package fonts-dejavu-core).
# BASICRT_DRILL=drill_from_basic starts the drill translated from drill/drill.bas.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BASICRT_BUILD_DIR:-$root/build}" && pwd)
if [ -z "${SYSTEMROOT:-}" ]; then
  mkdir -p "$build/systemroot/fonts"
  ln -sf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$build/systemroot/fonts/lucon.ttf"
  export SYSTEMROOT="$build/systemroot"
fi
exec "$build/${BASICRT_DRILL:-drill}" "$@"
