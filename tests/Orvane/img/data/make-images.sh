#!/usr/bin/env bash
# Rebuilds the image fixtures next to this script with the standard Debian image tools
# (netpbm, imagemagick, libjpeg-turbo-progs). The tests only read the committed results and
# compute the expected pixels from the same patterns:
#   colour (x, y): red 10 + 40x, green 20 + 100y, blue 250 - 20x - 70y,
#                  alpha 255, 128, 0 for (x + y) mod 3 = 0, 1, 2
#   grey (x, y):   17 * ((x + 5y) mod 16)
# 5 by 3 pixels, 6 by 3 for the 8-bit palettes (18 colours).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

colour() { # width height
  echo P3; echo "$1 $2"; echo 255
  for ((y = 0; y < $2; ++y)); do for ((x = 0; x < $1; ++x)); do
    echo $((10 + 40 * x)) $((20 + 100 * y)) $((250 - 20 * x - 70 * y))
  done; done
}
alpha() { # width height
  echo P2; echo "$1 $2"; echo 255
  for ((y = 0; y < $2; ++y)); do for ((x = 0; x < $1; ++x)); do
    case $(((x + y) % 3)) in 0) echo 255 ;; 1) echo 128 ;; 2) echo 0 ;; esac
  done; done
}
grey() { # maxval step
  echo P2; echo "5 3"; echo "$1"
  for ((y = 0; y < 3; ++y)); do for ((x = 0; x < 5; ++x)); do
    echo $(($2 * ((x + 5 * y) % 16) % ($1 + 1)))
  done; done
}
# A gradient big enough for several JPEG blocks: red 6x, green 8y, blue 255 - 3x - 4y.
gradient() { # width height
  echo P3; echo "$1 $2"; echo 255
  for ((y = 0; y < $2; ++y)); do for ((x = 0; x < $1; ++x)); do
    echo $(((6 * x) % 256)) $(((8 * y) % 256)) $((255 - (3 * x + 4 * y) % 256))
  done; done
}

colour 5 3 > rgb.ppm
alpha 5 3 > alpha.pgm
colour 6 3 > rgb6.ppm
alpha 6 3 > alpha6.pgm
grey 255 17 > grey.pgm
# Two and four colours for the 1- and 2-bit palettes: the colour of (x + y) mod 2 and (x + 2y) mod 4.
{ echo P3; echo "5 3"; echo 255; for ((y = 0; y < 3; ++y)); do for ((x = 0; x < 5; ++x)); do
  case $(((x + y) % 2)) in 0) echo 30 40 50 ;; 1) echo 200 180 160 ;; esac; done; done; } > two.ppm
{ echo P3; echo "5 3"; echo 255; for ((y = 0; y < 3; ++y)); do for ((x = 0; x < 5; ++x)); do
  case $(((x + 2 * y) % 4)) in 0) echo 255 0 0 ;; 1) echo 0 255 0 ;; 2) echo 0 0 255 ;; 3) echo 250 250 10 ;; esac
  done; done; } > four.ppm
# Grey of 1 and 2 bits: (x + y) mod 2 and (x + 2y) mod 4 at maxval 1 and 3.
{ echo P2; echo "5 3"; echo 1; for ((y = 0; y < 3; ++y)); do for ((x = 0; x < 5; ++x)); do
  echo $(((x + y) % 2)); done; done; } > grey1.pgm
{ echo P2; echo "5 3"; echo 3; for ((y = 0; y < 3; ++y)); do for ((x = 0; x < 5; ++x)); do
  echo $(((x + 2 * y) % 4)); done; done; } > grey2.pgm

# PNG: pnmtopng picks the smallest colour type and depth unless -force keeps the input's.
rm -f "$here"/*.png
pnmtopng -force rgb.ppm > "$here/png-rgb8.png"
pnmtopng -force -alpha=alpha.pgm rgb.ppm > "$here/png-rgba8.png"
pnmtopng -force -alpha=alpha.pgm -interlace rgb.ppm > "$here/png-rgba8-interlaced.png"
pnmtopng -force grey.pgm > "$here/png-grey8.png"
pnmtopng grey.pgm > "$here/png-grey4.png"
pnmtopng grey2.pgm > "$here/png-grey2.png"
pnmtopng grey1.pgm > "$here/png-grey1.png"
pnmtopng -force -alpha=alpha.pgm grey.pgm > "$here/png-greyalpha8.png"
pnmtopng rgb.ppm > "$here/png-pal4.png"
pnmtopng -alpha=alpha.pgm rgb.ppm > "$here/png-pal4-trns.png"
pnmtopng four.ppm > "$here/png-pal2.png"
pnmtopng two.ppm > "$here/png-pal1.png"
pnmtopng rgb6.ppm > "$here/png-pal8.png"
pnmtopng -alpha=alpha6.pgm rgb6.ppm > "$here/png-pal8-trns.png"
pamdepth 65535 rgb.ppm | pnmtopng -force > "$here/png-rgb16.png"
# Wider than the readers accept; a few bytes.
pbmmake -white 20000 1 | pnmtopng > "$here/png-wide.png"

# JPEG, with the decoded pixels (libjpeg-turbo's djpeg) to compare with.
rm -f "$here"/*.jpg "$here"/jpeg-*.ppm
gradient 21 13 > gradient.ppm
cjpeg -quality 90 gradient.ppm > "$here/jpeg-rgb.jpg"
djpeg -pnm "$here/jpeg-rgb.jpg" > "$here/jpeg-rgb.ppm"
cjpeg -quality 90 -progressive gradient.ppm > "$here/jpeg-progressive.jpg"
djpeg -pnm "$here/jpeg-progressive.jpg" > "$here/jpeg-progressive.ppm"
cjpeg -grayscale gradient.ppm > "$here/jpeg-grey.jpg"
gradient 64 48 > big.ppm
cjpeg -quality 95 big.ppm > big.jpg
head -c $(($(stat -c %s big.jpg) * 2 / 3)) big.jpg > "$here/jpeg-truncated.jpg"
# djpeg warns about the premature end (exit status 2) and decodes the rest as the reader does.
djpeg -pnm "$here/jpeg-truncated.jpg" > "$here/jpeg-truncated.ppm" 2> /dev/null || [ $? -eq 2 ]

# BMP: ppmtobmp writes full colour tables; ImageMagick's BMP3 writes only the colours used.
rm -f "$here"/*.bmp
ppmtobmp -windows -bpp=24 rgb.ppm > "$here/bmp-24.bmp" 2> /dev/null
ppmtobmp -windows -bpp=8 rgb.ppm > "$here/bmp-8.bmp" 2> /dev/null
ppmtobmp -windows -bpp=4 rgb.ppm > "$here/bmp-4.bmp" 2> /dev/null
ppmtobmp -os2 -bpp=24 rgb.ppm > "$here/bmp-core-24.bmp" 2> /dev/null
ppmtobmp -os2 -bpp=8 rgb.ppm > "$here/bmp-core-8.bmp" 2> /dev/null
convert rgb.ppm -type Palette BMP3:"$here/bmp-4-used.bmp"

# TGA: pamtotga writes bottom-up rows and run-length codes unless -norle.
rm -f "$here"/*.tga
pamstack -tupletype=RGB_ALPHA rgb.ppm alpha.pgm > rgba.pam 2> /dev/null
pamtotga -rgb -norle rgb.ppm > "$here/tga-24.tga"
pamtotga -rgb rgb.ppm > "$here/tga-24-rle.tga"
pamtotga -rgb -norle rgba.pam > "$here/tga-32.tga"
pamtotga -rgb rgba.pam > "$here/tga-32-rle.tga"
pamtotga -cmap -norle rgb.ppm > "$here/tga-cmap.tga" 2> /dev/null
pamtotga -cmap rgb.ppm > "$here/tga-cmap-rle.tga" 2> /dev/null
pamtotga -cmap16 -norle rgb.ppm > "$here/tga-cmap15.tga" 2> /dev/null
pamtotga -mono -norle grey.pgm > "$here/tga-grey.tga"
pamtotga -mono grey.pgm > "$here/tga-grey-rle.tga"
convert rgb.ppm -orient TopLeft TGA:"$here/tga-24-top.tga"
