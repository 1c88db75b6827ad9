#!/usr/bin/env bash
# Remakes every generated file of the game's data folder: the world and HUD art, the fonts,
# the texts, the sounds and the intro movie. Needs the data tool (scripts/test.sh builds it)
# and Debian's python3-pil, fonts-dejavu-core, lame and ffmpeg; each step also runs alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 "$here/make-world-art.py"
/usr/bin/python3 "$here/make-ui-art.py"
/usr/bin/python3 "$here/../fonts/make-font.py"
"$here/make-texts.sh"
/usr/bin/python3 "$here/make-sounds.py"
"$here/make-intro.sh"
