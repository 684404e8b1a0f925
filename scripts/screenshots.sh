#!/usr/bin/env bash
# Makes the README's pictures again from real runs in a private X server: the
# drill's question and answer screens, and the window of every example (built
# against an install of the runtime), into docs/. Run it after a change that
# shows on screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BASICRT_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target drill basicrt basicrt-translate
prefix=$(mktemp -d)
cmake --install "$build" --prefix "$prefix" >/dev/null
"$root/scripts/examples.sh" "$prefix" "$build/examples" "$root/docs"
rm -rf "$prefix"

source "$root/scripts/x_session.sh"
x_session_start
steps=$(mktemp)
# Title, instructions, a question, its answer, then Esc, the farewell and END.
cat >"$steps" <<'STEPS'
title Vandrelle
wait 1.5
key space
wait 0.5
key space
wait 0.8
picture question
key space
wait 0.8
picture answer
key Escape
wait 0.5
key space
wait 0.5
key space
STEPS
BASICRT_BUILD_DIR="$build" run_in_window "$root/scripts/launch.sh" "$steps" "$root/docs/drill" "$build"
rm -f "$steps"
echo "pictures written to $root/docs"
