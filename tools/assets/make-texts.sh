#!/usr/bin/env bash
# Makes the game's localised texts data_iphone/localization/TEXTS_BASIC.text from the table
# texts/TEXTS_BASIC.tsv beside this script (one row per text id, one column per locale) with
# the data tool (build it first: scripts/test.sh builds build/tools/data/orvane-data;
# ORVANE_DATA names another one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tool=${ORVANE_DATA:-$root/build/tools/data/orvane-data}
mkdir -p "$root/data_iphone/localization"
"$tool" texts "$here/texts/TEXTS_BASIC.tsv" -o "$root/data_iphone/localization/TEXTS_BASIC.text"
