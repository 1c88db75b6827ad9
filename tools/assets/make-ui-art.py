#!/usr/bin/python3
# Draws the HUD and menu art and writes data_iphone/images/ui.png (the atlas) and ui.sheet
# with the data tool (build it first: scripts/test.sh builds build/tools/data/orvane-data;
# ORVANE_DATA names another one). Needs Debian's python3-pil.
#
# The boxes come in nine parts for the game table's nine-part box: four corners, four edges
# that are stretched along their length and a centre stretched both ways, each cut from one
# drawn box so that the parts join. The art is drawn for a 640x960 screen.
import math

from PIL import Image, ImageDraw

from artlib import SS, Canvas, Sprite, mix, shade, with_alpha, write_sheet

sprites = []


def add(sprite):
    sprites.append(sprite)
    return sprite


def rounded_box(size, radius, fill, border, border_width, highlight=None, centre_clear=False):
    big = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle([0, 0, size * SS - 1, size * SS - 1], radius=radius * SS, fill=border)
    inset = border_width * SS
    d.rounded_rectangle([inset, inset, size * SS - 1 - inset, size * SS - 1 - inset], radius=max(1, (radius - border_width) * SS),
                        fill=fill if not centre_clear else (0, 0, 0, 0))
    if highlight:
        hi = inset + SS
        d.rounded_rectangle([hi, hi, size * SS - 1 - hi, size * SS - 1 - hi], radius=max(1, (radius - border_width - 1) * SS),
                            outline=highlight, width=SS)
    return big.convert("RGBa").resize((size, size), Image.BOX).convert("RGBA")


def nine(prefix, image, cut, centre=True):
    """Cuts a square box into its nine parts, cut pixels wide at the border."""
    n = image.width
    xs = [(0, cut), (cut, n - cut), (n - cut, n)]
    names = [["TL", "T", "TR"], ["L", "C", "R"], ["BL", "B", "BR"]]
    for row in range(3):
        for col in range(3):
            if row == 1 and col == 1 and not centre:
                continue
            x0, x1 = xs[col]
            y0, y1 = xs[row]
            add(Sprite("%s_%s" % (prefix, names[row][col]), image.crop((x0, y0, x1, y1)), (0, 0)))


def boxes():
    nine("PANEL", rounded_box(48, 14, (250, 242, 220, 240), (118, 80, 44, 255), 3, (255, 252, 240, 200)), 16)
    nine("FRAME", rounded_box(36, 8, (0, 0, 0, 0), (52, 58, 70, 255), 4, (140, 150, 170, 255), centre_clear=True), 12,
         centre=False)
    nine("BUTTON", rounded_box(48, 16, (96, 170, 84, 255), (40, 84, 36, 255), 3, (170, 226, 150, 255)), 16)
    nine("BUTTON_DOWN", rounded_box(48, 16, (70, 132, 62, 255), (32, 66, 30, 255), 3, (110, 170, 98, 255)), 16)


def icon(name, draw, size=32):
    c = Canvas(size, size, (size / 2.0, size / 2.0))
    draw(c)
    return add(Sprite(name, c.result(), (size // 2, size // 2)))


def gem_icon(colour):
    def draw(c):
        top, mid, bottom, w, w2 = -11, -4, 12, 12, 7
        c.polygon([(-w, mid), (-w2, top), (w2, top), (w, mid), (0, bottom)], shade(colour, 0.7) + (255,))
        c.polygon([(-w2, top), (w2, top), (w * 0.45, mid), (-w * 0.45, mid)], shade(colour, 1.3) + (255,))
        c.polygon([(-w, mid), (-w * 0.45, mid), (0, bottom)], shade(colour, 0.95) + (255,))
        c.polygon([(w * 0.45, mid), (w, mid), (0, bottom)], shade(colour, 0.55) + (255,))
        c.polygon([(-w * 0.45, mid), (w * 0.45, mid), (0, bottom)], shade(colour, 1.1) + (255,))
        c.polygon([(-w2 + 1, top + 1.5), (-w2 + 4, top + 1.5), (-w * 0.45 + 1, mid - 1.5)], (255, 255, 255, 230))
    return draw


def clock(c):
    c.ellipse((0, 0), 13, 13, (70, 60, 50, 255))
    c.ellipse((0, 0), 11, 11, (250, 246, 232, 255))
    for k in range(12):
        a = k / 12.0 * 2 * math.pi
        c.line([(9 * math.sin(a), -9 * math.cos(a)), (10.5 * math.sin(a), -10.5 * math.cos(a))], (70, 60, 50, 255), 1.2)
    c.line([(0, 0), (0, -8)], (40, 36, 32, 255), 1.8)
    c.line([(0, 0), (5, 2)], (40, 36, 32, 255), 1.8)
    c.ellipse((0, 0), 1.6, 1.6, (200, 50, 40, 255))


def star(c):
    pts = []
    for k in range(10):
        a = k / 10.0 * 2 * math.pi - math.pi / 2
        r = 13 if k % 2 == 0 else 5.5
        pts.append((r * math.cos(a), r * math.sin(a) + 1))
    c.polygon(pts, (180, 120, 20, 255))
    c.polygon([(x * 0.8, y * 0.8 + 0.3) for x, y in pts], (255, 210, 60, 255))


def gear(c):
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = k / (teeth * 4.0) * 2 * math.pi
        r = 13 if (k % 4) in (1, 2) else 10
        pts.append((r * math.cos(a), r * math.sin(a)))
    c.polygon(pts, (90, 96, 108, 255))
    c.ellipse((0, 0), 8, 8, (150, 158, 172, 255))
    c.ellipse((0, 0), 4, 4, (0, 0, 0, 0))
    c.draw.ellipse([c.px((-4, -4)), c.px((4, 4))], fill=(0, 0, 0, 0))


def speaker(c, on):
    c.polygon([(-12, -4), (-6, -4), (1, -10), (1, 10), (-6, 4), (-12, 4)], (60, 64, 76, 255))
    if on:
        for r in (5, 9):
            c.draw.arc([c.px((1 - r, -r)), c.px((1 + r, r))], -50, 50, fill=(60, 64, 76, 255), width=int(2 * SS))
    else:
        c.line([(5, -6), (13, 6)], (200, 40, 40, 255), 2.6)
        c.line([(5, 6), (13, -6)], (200, 40, 40, 255), 2.6)


def plus_minus(c, plus):
    c.ellipse((0, 0), 13, 13, (52, 96, 44, 255))
    c.ellipse((0, 0), 11.5, 11.5, (104, 178, 92, 255))
    c.line([(-6, 0), (6, 0)], (255, 255, 255, 255), 3.2)
    if plus:
        c.line([(0, -6), (0, 6)], (255, 255, 255, 255), 3.2)


def close(c):
    c.ellipse((0, 0), 13, 13, (120, 36, 30, 255))
    c.ellipse((0, 0), 11.5, 11.5, (210, 70, 60, 255))
    c.line([(-5, -5), (5, 5)], (255, 255, 255, 255), 3.2)
    c.line([(-5, 5), (5, -5)], (255, 255, 255, 255), 3.2)


def icons():
    icon("ICON_GEM", gem_icon((60, 120, 240)))
    icon("ICON_GEM_WHITE", gem_icon((235, 235, 235)))
    icon("ICON_CLOCK", clock)
    icon("ICON_STAR", star)
    icon("ICON_SETTINGS", gear)
    icon("ICON_SOUND_ON", lambda c: speaker(c, True))
    icon("ICON_SOUND_OFF", lambda c: speaker(c, False))
    icon("ICON_PLUS", lambda c: plus_minus(c, True))
    icon("ICON_MINUS", lambda c: plus_minus(c, False))
    icon("ICON_CLOSE", close)


def dot(name, colour, size=4, border=None):
    img = Image.new("RGBA", (size, size), colour)
    if border:
        d = ImageDraw.Draw(img)
        d.rectangle([0, 0, size - 1, size - 1], outline=border)
    return add(Sprite(name, img, (size // 2, size // 2)))


def minimap():
    # One dot per tile of the minimap, and the markers drawn over it.
    dot("MAP_GRASS", (88, 150, 62, 255))
    dot("MAP_SAND", (222, 200, 142, 255))
    dot("MAP_WATER", (58, 118, 186, 255))
    dot("MAP_ROAD", (168, 132, 88, 255))
    dot("MAP_STONE", (160, 158, 150, 255))
    dot("MAP_TREE", (36, 90, 40, 255))
    dot("MAP_HOUSE", (190, 76, 56, 255))
    dot("MAP_BARN", (150, 48, 40, 255))
    dot("MAP_WELL", (120, 120, 128, 255))
    dot("MAP_GEM", (255, 80, 220, 255), 6, (255, 255, 255, 255))
    dot("MAP_WALKER", (255, 255, 255, 255), 8, (20, 20, 20, 255))
    c = Canvas(16, 16, (8, 8))
    c.line([(-6, 0), (6, 0)], (255, 240, 120, 255), 1.6)
    c.line([(0, -6), (0, 6)], (255, 240, 120, 255), 1.6)
    add(Sprite("MAP_VIEW", c.result(), (8, 8)))


def main():
    boxes()
    icons()
    minimap()
    write_sheet("ui", sprites, 256)


if __name__ == "__main__":
    main()
