# Drawing and packing helpers shared by the art generators: a supersampled canvas with an
# isometric projection, tileable value noise, a shelf packer for atlases and the calls of the
# data tool. Everything is deterministic: no clock, no unseeded randomness.
import math
import os
import subprocess
import tempfile

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
TOOL = os.environ.get("ORVANE_DATA", os.path.join(ROOT, "build", "tools", "data", "orvane-data"))
DATA = os.path.join(ROOT, "data_iphone")

# Supersampling factor of the canvases: shapes are drawn this much larger and box-filtered down.
SS = 4


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def shade(c, f):
    out = tuple(int(round(clamp(c[i] * f, 0, 255))) for i in range(3))
    return out + tuple(c[3:])


def with_alpha(c, a):
    return (c[0], c[1], c[2], int(round(clamp(a) * 255)))


def project(x, y, z):
    """A point of the ground grid (32 units per tile along each axis, z up) on the screen, in
    pixels from the point's origin: a tile is a 64 by 32 diamond."""
    return (x - y, (x + y) * 0.5 - z)


def hash01(*values):
    """A fixed pseudo-random number in [0, 1) for a tuple of integers."""
    h = 0x811C9DC5
    for v in values:
        h ^= v & 0xFFFFFFFF
        h = (h * 0x01000193) & 0xFFFFFFFF
        h ^= h >> 13
        h = (h * 0x5BD1E995) & 0xFFFFFFFF
        h ^= h >> 15
    return (h & 0xFFFFFF) / float(0x1000000)


class Rng:
    """A small linear congruential source, so that results never depend on the Python version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def random(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.random()


def tile_noise(x, y, cells, seed, period=32.0):
    """Smooth value noise over the plane that repeats every period units in x and y, with
    cells lattice cells per period."""
    size = period / cells
    fx, fy = x / size, y / size
    ix, iy = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

    def at(i, j):
        return hash01(i % cells, j % cells, seed)

    a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx
    b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx
    return a + (b - a) * ty


class Canvas:
    """An RGBA picture drawn SS times larger than the result; points are given in result
    pixels relative to an origin, 3D points through the isometric projection."""

    def __init__(self, width, height, origin):
        self.width, self.height = width, height
        self.origin = origin
        self.image = Image.new("RGBA", (width * SS, height * SS), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def px(self, p):
        return ((self.origin[0] + p[0]) * SS, (self.origin[1] + p[1]) * SS)

    def p3(self, x, y, z):
        return self.px(project(x, y, z))

    def polygon(self, points, fill, outline=None, width=1):
        pts = [self.px(p) for p in points]
        self.draw.polygon(pts, fill=fill)
        if outline:
            self.draw.line(pts + [pts[0]], fill=outline, width=max(1, int(width * SS)), joint="curve")

    def polygon3(self, points, fill, outline=None, width=1):
        self.polygon([project(*p) for p in points], fill, outline, width)

    def line(self, points, fill, width=1):
        self.draw.line([self.px(p) for p in points], fill=fill, width=max(1, int(round(width * SS))))

    def line3(self, points, fill, width=1):
        self.line([project(*p) for p in points], fill, width)

    def ellipse(self, centre, rx, ry, fill, outline=None, width=1):
        x, y = self.px(centre)
        box = [x - rx * SS, y - ry * SS, x + rx * SS, y + ry * SS]
        self.draw.ellipse(box, fill=fill, outline=outline, width=max(1, int(width * SS)) if outline else 0)

    def blob(self, centre, radius, colour, light, seed, alpha=1.0, falloff=0.0):
        """A shaded ball: lighter toward the upper left, darker at the rim; with falloff the
        alpha fades toward the rim (smoke)."""
        cx, cy = self.px(centre)
        r = radius * SS
        pixels = self.image.load()
        x0, x1 = int(cx - r), int(cx + r) + 1
        y0, y1 = int(cy - r), int(cy + r) + 1
        for y in range(max(0, y0), min(self.image.height, y1)):
            for x in range(max(0, x0), min(self.image.width, x1)):
                dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
                d2 = dx * dx + dy * dy
                if d2 > 1.0:
                    continue
                nz = math.sqrt(1.0 - d2)
                lit = clamp(0.55 + 0.45 * (-0.5 * dx - 0.6 * dy + 0.62 * nz))
                grain = 0.92 + 0.16 * hash01(x // SS, y // SS, seed)
                c = shade(colour, (0.62 + 0.55 * lit) * grain)
                a = alpha * (1.0 - d2 ** 1.5 * falloff) if falloff else alpha
                self.over(pixels, x, y, c, a)

    @staticmethod
    def over(pixels, x, y, c, a):
        r, g, b, da = pixels[x, y]
        da /= 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        mixed = [(c[i] * a + (r, g, b)[i] * da * (1 - a)) / oa for i in range(3)]
        pixels[x, y] = (int(round(mixed[0])), int(round(mixed[1])), int(round(mixed[2])), int(round(oa * 255)))

    def result(self):
        """The picture at its real size, box-filtered with premultiplied alpha."""
        small = self.image.convert("RGBa").resize((self.width, self.height), Image.BOX)
        return small.convert("RGBA")


class Sprite:
    def __init__(self, name, image, pivot):
        self.name, self.image, self.pivot = name, image, pivot
        self.x = self.y = 0


def cropped(name, image, pivot):
    """A sprite of the image's visible part; the pivot stays on the same pixel."""
    box = image.getchannel("A").point(lambda a: 255 if a > 2 else 0).getbbox()
    if not box:
        raise ValueError("sprite %s is empty" % name)
    left, top, right, bottom = box
    return Sprite(name, image.crop(box), (int(round(pivot[0] - left)), int(round(pivot[1] - top))))


def pack(sprites, width, padding=2):
    """Places the sprites in rows of the atlas (tallest first) and returns the atlas image,
    whose height is the next power of two."""
    order = sorted(sprites, key=lambda s: (-s.image.height, -s.image.width, s.name))
    x = y = row = padding
    row = 0
    for s in order:
        w, h = s.image.size
        if x + w + padding > width:
            x, y, row = padding, y + row + padding, 0
        s.x, s.y = x, y
        x += w + padding
        row = max(row, h)
    height = 1
    while height < y + row + padding:
        height *= 2
    atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for s in order:
        atlas.paste(s.image, (s.x, s.y))
    return atlas


def run_tool(*args):
    subprocess.run([TOOL] + list(args), check=True)


def write_sheet(name, sprites, width, composites=()):
    """Writes images/NAME.png and images/NAME.sheet, and images/NAME.comp when composites are
    given as (name, [(sprite, x, y), ...])."""
    names = [s.name for s in sprites]
    if len(set(names)) != len(names):
        raise ValueError("repeated sprite names in %s" % name)
    atlas = pack(sprites, width)
    out = os.path.join(DATA, "images")
    os.makedirs(out, exist_ok=True)
    png = os.path.join(out, name + ".png")
    atlas.save(png, optimize=True)
    with tempfile.TemporaryDirectory() as work:
        desc = os.path.join(work, name + ".txt")
        with open(desc, "w") as f:
            for s in sorted(sprites, key=lambda s: s.name):
                f.write("%s %d %d %d %d %d %d\n" % (s.name, s.x, s.y, s.image.width, s.image.height, s.pivot[0], s.pivot[1]))
        run_tool("sheet", png, desc, "-o", os.path.join(out, name + ".sheet"))
        if composites:
            comp = os.path.join(work, name + "-composites.txt")
            with open(comp, "w") as f:
                for cname, parts in composites:
                    f.write("composite %s\n" % cname)
                    for sprite, px, py in parts:
                        f.write("part %s %d %d\n" % (sprite, int(round(px)), int(round(py))))
            run_tool("composites", comp, "-o", os.path.join(out, name + ".comp"), "--sprites", desc)
    return atlas
