#!/usr/bin/python3
# Makes the engine's bitmap fonts data_iphone/fonts/dejavu-sans-16.font (the texts) and
# dejavu-sans-bold-32.font (the HUD's numbers and titles), each with its glyph image, from
# DejaVu Sans and DejaVu Sans Bold (Debian's fonts-dejavu-core; the licence is in
# data_iphone/fonts/LICENSE-DejaVu.txt): renders the glyphs with Pillow (python3-pil) into a
# page and a text .fnt description, then converts them with the data tool (build it first:
# scripts/test.sh builds build/tools/data/orvane-data; ORVANE_DATA names another one).
import os
import subprocess
import tempfile

from PIL import Image, ImageDraw, ImageFont

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
tool = os.environ.get("ORVANE_DATA", os.path.join(root, "build", "tools", "data", "orvane-data"))
out = os.path.join(root, "data_iphone", "fonts")
faces = "/usr/share/fonts/truetype/dejavu"

# Printable ASCII, Latin-1 and the punctuation and symbols that game texts use.
codes = list(range(32, 127)) + list(range(160, 256)) + [0x152, 0x153, 0x2013, 0x2014, 0x2018, 0x2019,
                                                         0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122]


def make(source, face, size, name):
    font = ImageFont.truetype(source, size)
    ascent, descent = font.getmetrics()
    page_width = 256 if size < 24 else 512
    gap = 1

    # Each glyph's box relative to the pen on the baseline, packed into rows of the page.
    glyphs = []
    x = y = row = 0
    for code in codes:
        ch = chr(code)
        left, top, right, bottom = font.getbbox(ch, anchor="ls")
        width, height = max(right - left, 0), max(bottom - top, 0)
        if x + width > page_width:
            x, y, row = 0, y + row + gap, 0
        glyphs.append((code, x, y, width, height, left, ascent + top, round(font.getlength(ch))))
        x += width + gap
        row = max(row, height)
    page_height = 1
    while page_height < y + row:
        page_height *= 2

    coverage = Image.new("L", (page_width, page_height), 0)
    draw = ImageDraw.Draw(coverage)
    for code, gx, gy, width, height, xoffset, yoffset, _ in glyphs:
        if width and height:
            draw.text((gx - xoffset, gy - (yoffset - ascent)), chr(code), font=font, fill=255, anchor="ls")
    page = Image.new("RGBA", coverage.size, (255, 255, 255, 0))
    page.putalpha(coverage)

    with tempfile.TemporaryDirectory() as work:
        page.save(os.path.join(work, "page.png"))
        with open(os.path.join(work, name + ".fnt"), "w") as f:
            f.write('info face="%s" size=%d bold=0 italic=0 unicode=1 padding=0,0,0,0 spacing=%d,%d\n'
                    % (face, size, gap, gap))
            f.write("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1\n"
                    % (ascent + descent, ascent, page_width, page_height))
            f.write('page id=0 file="page.png"\n')
            f.write("chars count=%d\n" % len(glyphs))
            for code, gx, gy, width, height, xoffset, yoffset, advance in glyphs:
                f.write("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n"
                        % (code, gx, gy, width, height, xoffset, yoffset, advance))
        os.makedirs(out, exist_ok=True)
        subprocess.run([tool, "font", os.path.join(work, name + ".fnt"), "-o", os.path.join(out, name + ".font"),
                        "--tracking", "1"], check=True)


make(os.path.join(faces, "DejaVuSans.ttf"), "DejaVu Sans", 16, "dejavu-sans-16")
make(os.path.join(faces, "DejaVuSans-Bold.ttf"), "DejaVu Sans Bold", 32, "dejavu-sans-bold-32")
