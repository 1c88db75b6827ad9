#!/usr/bin/env bash
# Makes the intro movie data_iphone/intro.m4v with Debian's ffmpeg from its test sources:
# 4 seconds of 480x320 H.264 (baseline) at 25 frames a second, a field of Conway's life
# in the meadow's greens under the game's title, fading in and out, with a mono AAC chord at
# 22050 Hz, in an MPEG-4 file. The game plays it through playVideo at its first start.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
movie="$root/data_iphone/intro.m4v"

video="life=s=96x64:r=25:seed=7:ratio=0.12:mold=12:life_color=#86d46e:death_color=#173a20:mold_color=#2e6b36"
video+=",scale=480:320:flags=neighbor,format=yuv420p"
video+=",drawtext=fontfile=$font:text='Gem Meadow':fontsize=44:fontcolor=white:borderw=3:bordercolor=#20402a"
video+=":x=(w-text_w)/2:y=(h-text_h)/2:alpha='min(1,max(0,(t-0.6)/0.8))'"
video+=",fade=t=in:st=0:d=0.6,fade=t=out:st=3.3:d=0.7"
audio="aevalsrc='0.12*(sin(2*PI*392*t)+sin(2*PI*493.9*t)+sin(2*PI*587.3*t))*min(1,t*4)*exp(-0.35*t)':s=22050:d=4"
audio+=",afade=t=out:st=3.3:d=0.7"

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "$video" -f lavfi -i "$audio" -t 4 \
  -map 0:v -map 1:a -map_metadata -1 -fflags +bitexact -threads 1 \
  -c:v libx264 -profile:v baseline -pix_fmt yuv420p -g 25 -crf 30 -flags:v +bitexact \
  -c:a aac -b:a 32k -ac 1 -flags:a +bitexact \
  -movflags +faststart -f mp4 "$movie"
ls -l "$movie"
