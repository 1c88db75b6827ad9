#!/usr/bin/env bash
# Builds the shell program (build/) and runs it with the given options (see --help). Where there
# is no display it renders offscreen; run without options there, it shows 180 frames and writes
# the last one to build/shell-capture.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target orvane_shell_program
program="$build/external/Orvane/source/framework/iOS/main/orvane-shell"

if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ]; then
  echo "run: no display; rendering 180 frames offscreen into $build/shell-capture.png"
  set -- --headless --frames 180 --capture "180:$build/shell-capture.png"
fi
exec "$program" "$@"
