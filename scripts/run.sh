#!/usr/bin/env bash
# Builds the shell program (build/) and runs it with the given options (see --help). Where no
# window opens (no display, or one that cannot be reached) it renders offscreen and, unless
# --frames or --capture say otherwise, shows 180 frames and writes the last one to
# build/shell-capture.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target orvane_shell_program
program="$build/external/Orvane/source/framework/iOS/main/orvane-shell"

exec "$program" --offscreen-capture "$build/shell-capture.png" "$@"
