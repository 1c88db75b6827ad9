#!/usr/bin/env bash
# Makes the MP3 fixtures: 13230 stereo frames at 22050 Hz (0.6 s, a 440 Hz tone on the left and
# 660 Hz on the right at half scale), encoded by Debian's lame at 64 kbit/s with its gapless tag;
# and 4410 mono frames at 22050 Hz (0.2 s of 550 Hz at half scale) at 32 kbit/s without a tag, so
# that a decoder reads on into whatever follows it.
# Needs perl and lame; run it from anywhere, it writes next to itself.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
perl -e '
  use constant PI => 4 * atan2(1, 1);
  binmode STDOUT;
  for my $i (0 .. 13229) {
    my $t = $i / 22050;
    print pack("s<s<", int(16384 * sin(2 * PI * 440 * $t)), int(16384 * sin(2 * PI * 660 * $t)));
  }' > "$raw"
lame --quiet -r -s 22.05 --bitwidth 16 --signed --little-endian -m s -b 64 --resample 22.05 "$raw" "$here/tone-stereo-22050.mp3"
perl -e '
  use constant PI => 4 * atan2(1, 1);
  binmode STDOUT;
  for my $i (0 .. 4409) {
    print pack("s<", int(16384 * sin(2 * PI * 550 * $i / 22050)));
  }' > "$raw"
lame --quiet -t -r -s 22.05 --bitwidth 16 --signed --little-endian -m m -b 32 --resample 22.05 "$raw" "$here/tone-mono-22050.mp3"
