#!/usr/bin/python3
# Draws the tile world's art and writes data_iphone/images/world.png (the atlas),
# world.sheet (its sprites) and world.comp (the trees, houses, barn and well as composite
# sprites) with the data tool (build it first: scripts/test.sh builds
# build/tools/data/orvane-data; ORVANE_DATA names another one). Needs Debian's python3-pil.
#
# Ground tiles are 64 by 32 diamonds whose texture is computed in ground coordinates, so that
# neighbouring tiles meet without seams. Objects are drawn in an isometric projection, part by
# part; each part's pivot is a point of the object (a trunk's top, a chimney's mouth), and the
# composites place those pivots relative to the object's origin, the centre of its anchor tile.
import math

from PIL import Image

from artlib import (SS, Canvas, Rng, Sprite, clamp, cropped, hash01, mix, project, shade, tile_noise,
                    with_alpha, write_sheet)

sprites = []
composites = []


def add(sprite):
    sprites.append(sprite)
    return sprite


# ----------------------------------------------------------------------------- ground tiles

def tile(name, texture):
    """A 64x32 diamond; texture(x, y) gives the colour at ground point (x, y), 0 to 32 each."""
    img = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
    pixels = img.load()
    for py in range(32):
        for px in range(64):
            inside = 0
            colour = [0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    u = px + (sx + 0.5) / 4 - 32
                    v = py + (sy + 0.5) / 4
                    x, y = v + u * 0.5, v - u * 0.5
                    # A little beyond the diamond, so that the edge pixels the renderer keeps
                    # are opaque and tiles meet without a seam.
                    if -0.8 <= x <= 32.8 and -0.8 <= y <= 32.8:
                        inside += 1
            if not inside:
                continue
            u, v = px + 0.5 - 32, py + 0.5
            x, y = clamp(v + u * 0.5, 0, 31.999), clamp(v - u * 0.5, 0, 31.999)
            colour = texture(x, y)
            pixels[px, py] = (colour[0], colour[1], colour[2], int(round(255 * inside / 16.0)))
    return add(Sprite(name, img, (32, 16)))


GRASS = (92, 156, 64)
SAND = (222, 200, 142)
WATER = (58, 118, 186)
DIRT = (168, 132, 88)
PLANK = (150, 104, 62)
STONE = (160, 158, 150)


def grass_base(x, y):
    n = tile_noise(x, y, 4, 11) * 0.6 + tile_noise(x, y, 16, 12) * 0.4
    return shade(GRASS, 0.86 + 0.26 * n)


def grass(seed, flowers=0):
    rng = Rng(seed)
    tufts = [(rng.uniform(3, 29), rng.uniform(3, 29), rng.random()) for _ in range(14)]
    dots = [(rng.uniform(4, 28), rng.uniform(4, 28), rng.random()) for _ in range(flowers)]
    palette = [(250, 250, 240), (250, 220, 70), (236, 120, 170), (170, 150, 240)]

    def texture(x, y):
        c = grass_base(x, y)
        for tx, ty, t in tufts:
            # Blades stand up on the screen: a short stroke above the tuft's point.
            du = (x - y) - (tx - ty)
            dv = (x + y) * 0.5 - (tx + ty) * 0.5
            if abs(du) < 0.7 and -2.6 < dv < 0.3:
                c = shade(c, 1.18 if t > 0.5 else 0.82)
        for dx, dy, t in dots:
            if (x - dx) ** 2 + (y - dy) ** 2 < 1.1:
                c = palette[int(t * len(palette)) % len(palette)]
        return c
    return texture


def sand(x, y):
    n = tile_noise(x, y, 8, 21) * 0.7 + tile_noise(x, y, 32, 22) * 0.3
    c = shade(SAND, 0.9 + 0.16 * n)
    if hash01(int(x * 2), int(y * 2), 23) > 0.985:
        c = shade(c, 0.75)
    return c


def water(sparkles):
    def texture(x, y):
        n = tile_noise(x, y, 4, 31)
        wave = math.sin(2 * math.pi * (x + 2 * y) / 32.0 + 4 * n) * 0.5 + 0.5
        c = shade(WATER, 0.9 + 0.14 * n)
        if wave > 0.86:
            c = mix(c, (150, 200, 240), (wave - 0.86) * 4)
        if sparkles and hash01(int(x * 1.5), int(y * 1.5), 32) > 0.988:
            c = (225, 240, 255)
        return c
    return texture


def dirt_at(x, y):
    n = tile_noise(x, y, 8, 41) * 0.6 + tile_noise(x, y, 32, 42) * 0.4
    c = shade(DIRT, 0.88 + 0.2 * n)
    if hash01(int(x * 2), int(y * 2), 43) > 0.97:
        c = shade(c, 1.2)
    return c


def road(along_x, along_y):
    def band(across):
        # Distance into the road from its edge: the road is 18 units wide in the middle.
        return min(across - 7, 25 - across)

    def texture(x, y):
        depth = -9.0
        if along_x:
            depth = max(depth, band(y))
        if along_y:
            depth = max(depth, band(x))
        if depth < -1.5:
            return grass_base(x, y)
        c = dirt_at(x, y)
        if along_x and not along_y and abs(abs(y - 16) - 4.5) < 0.6:
            c = shade(c, 0.85)
        if along_y and not along_x and abs(abs(x - 16) - 4.5) < 0.6:
            c = shade(c, 0.85)
        if depth < 1.5:
            c = mix(grass_base(x, y), c, clamp((depth + 1.5) / 3.0))
        return c
    return texture


def bridge(along_x):
    base = water(False)

    def texture(x, y):
        along, across = (x, y) if along_x else (y, x)
        if not 6.5 <= across <= 25.5:
            return base(x, y)
        plank = int(along // 4)
        c = shade(PLANK, 0.9 + 0.2 * hash01(plank, 51))
        if along % 4 < 0.6:
            c = shade(c, 0.6)
        if across < 8 or across > 24:
            c = shade((120, 80, 48), 0.95)
        return c
    return texture


def stone(x, y):
    cx, cy = int(x // 8), int(y // 8)
    fx, fy = x % 8, y % 8
    c = shade(STONE, 0.85 + 0.25 * hash01(cx, cy, 61))
    c = shade(c, 0.95 + 0.1 * tile_noise(x, y, 32, 62))
    if fx < 0.7 or fy < 0.7:
        c = shade(STONE, 0.62)
    return c


def ground_tiles():
    tile("TILE_GRASS_1", grass(1))
    tile("TILE_GRASS_2", grass(2))
    tile("TILE_GRASS_3", grass(3))
    tile("TILE_GRASS_FLOWERS", grass(4, flowers=7))
    tile("TILE_SAND", sand)
    tile("TILE_WATER_1", water(False))
    tile("TILE_WATER_2", water(True))
    tile("TILE_ROAD_X", road(True, False))
    tile("TILE_ROAD_Y", road(False, True))
    tile("TILE_ROAD_CROSS", road(True, True))
    tile("TILE_BRIDGE_X", bridge(True))
    tile("TILE_BRIDGE_Y", bridge(False))
    tile("TILE_STONE", stone)


# ----------------------------------------------------------------------------- indicators

def diamond_ring(name, width, height, colour, fill_alpha, corners_only=False):
    img = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    pixels = img.load()
    hw, hh = width / 2.0, height / 2.0
    for py in range(height):
        for px in range(width):
            total = 0.0
            for sy in range(4):
                for sx in range(4):
                    u = (px + (sx + 0.5) / 4 - hw) / hw
                    v = (py + (sy + 0.5) / 4 - hh) / hh
                    d = abs(u) + abs(v)
                    if d > 1.0:
                        continue
                    edge = (1.0 - d) * hh  # pixels to the edge, roughly
                    if corners_only:
                        near_corner = min(abs(abs(u) - 1) + abs(v), abs(u) + abs(abs(v) - 1)) < 0.32
                        a = 1.0 if edge < 2.2 and near_corner else 0.0
                        if abs(u) < 0.06 and abs(v) < 0.12:
                            a = 1.0
                    else:
                        a = 1.0 if edge < 1.6 else max(fill_alpha, 0.7 * math.exp(-(edge - 1.6) / 2.5))
                    total += a
            if total:
                pixels[px, py] = with_alpha(colour, total / 16.0)
    return add(Sprite(name, img, (width // 2, height // 2)))


def indicators():
    diamond_ring("H_TILE_INDICATOR_SELECTION", 64, 32, (255, 222, 90), 0.12)
    diamond_ring("H_TILE_INDICATOR_SELECTION_2X2", 128, 64, (255, 222, 90), 0.12)
    diamond_ring("H_TILE_INDICATOR_TARGET", 64, 32, (120, 230, 255), 0.0, corners_only=True)


# ----------------------------------------------------------------------------- objects

def part(name, canvas, pivot3, origin_offset=(0, 0, 0)):
    """The canvas as a sprite whose pivot is the 3D point pivot3 (object coordinates); returns
    the sprite and the pivot's offset from the object's origin, projected."""
    px, py = project(*pivot3)
    image = canvas.result()
    sprite = add(cropped(name, image, (canvas.origin[0] + px, canvas.origin[1] + py)))
    ox, oy = project(pivot3[0] + origin_offset[0], pivot3[1] + origin_offset[1], pivot3[2] + origin_offset[2])
    return sprite, (ox, oy)


def ground_shadow(name, rx, ry, alpha, offset=(0, 0)):
    c = Canvas(rx * 2 + 8, ry * 2 + 8, (rx + 4, ry + 4))
    for k in range(8):
        t = k / 8.0
        c.ellipse(offset, rx * (1 - 0.5 * t), ry * (1 - 0.5 * t), (20, 30, 20, int(255 * alpha / 8 * (1 + t))))
    return add(cropped(name, c.result(), (rx + 4, ry + 4)))


def object_canvas():
    """A canvas large enough for any part of a 2x2 object; parts are cropped afterwards."""
    return Canvas(160, 200, (80, 150))


def trunk_canvas(height, radius, colour):
    c = object_canvas()
    for k in range(int(radius * 2 * SS)):
        t = k / (radius * 2 * SS)
        x = -radius + t * radius * 2
        col = shade(colour, 1.15 - 0.55 * t)
        c.line([(x, 0), (x, -height)], col + (255,), width=1.0 / SS + 0.01)
    return c


def oak():
    shadow = ground_shadow("TREE_SHADOW", 16, 8, 0.45)
    trunk_c = trunk_canvas(22, 3.2, (120, 82, 50))
    trunk, trunk_off = part("TREE_OAK_TRUNK", trunk_c, (0, 0, 0))
    crown_c = object_canvas()
    rng = Rng(71)
    leaves = [(0, -14, 12.5)]
    for k in range(7):
        a = k / 7.0 * 2 * math.pi + rng.uniform(-0.3, 0.3)
        leaves.append((math.cos(a) * 10.5, -15 + math.sin(a) * 7.5 - 2, rng.uniform(7.5, 9.5)))
    leaves.append((-3, -22, 9))
    leaves.append((4, -21, 8))
    leaves.sort(key=lambda l: l[1])
    for k, (x, y, r) in enumerate(leaves):
        crown_c.blob((x, y), r, (70, 140, 56), 0, 72 + k)
    # The crown's pivot is the trunk's top, so that a rotation sways it about there.
    crown, crown_off = part("TREE_OAK_CROWN", crown_c, (0, 0, 0), (0, 0, 20))
    composites.append(("TREE_OAK", [(shadow.name, 3, 1), (trunk.name, *trunk_off), (crown.name, *crown_off)]))


def pine():
    trunk_c = trunk_canvas(10, 2.6, (110, 76, 48))
    trunk, trunk_off = part("TREE_PINE_TRUNK", trunk_c, (0, 0, 0))
    c = object_canvas()
    layers = [(0, 15.0, 24), (-14, 12.5, 22), (-27, 10.0, 20), (-39, 7.0, 17)]
    for base, half, height in layers:
        top = base - height
        # Each layer is a cone: the lit left half and the shaded right half.
        c.polygon([(-half, base), (0, base + 3), (0, top)], (64, 120, 64, 255))
        c.polygon([(0, base + 3), (half, base), (0, top)], (38, 84, 48, 255))
        for k in range(1, 5):
            t = k / 5.0
            c.line([(-half + half * t, base + 3 * t), (0, top + (base - top) * 0.3)], (84, 146, 78, 150), 0.6)
    crown, crown_off = part("TREE_PINE_CROWN", c, (0, 0, 0), (0, 0, 8))
    composites.append(("TREE_PINE", [("TREE_SHADOW", 3, 1), (trunk.name, *trunk_off), (crown.name, *crown_off)]))


WALL = (236, 222, 190)
WALL_LINE = (196, 176, 140)


def house_walls(name):
    """The walls of a house on a 2x2 footprint whose front tile is the anchor: the block's
    centre lies half a tile behind the anchor tile's centre on both axes."""
    c = object_canvas()
    off = (-16, -16, 0)

    def p(x, y, z):
        return (x + off[0], y + off[1], z)

    h = 36
    left = [p(-29, 29, 0), p(29, 29, 0), p(29, 29, h), p(-29, 29, h)]
    right = [p(29, 29, 0), p(29, -29, 0), p(29, -29, h), p(29, 29, h)]
    gable = [p(29, 29, h), p(29, -29, h), p(29, 0, h + 24)]
    c.polygon3(left, shade(WALL, 1.0))
    c.polygon3(right + [], shade(WALL, 0.78))
    c.polygon3(gable, shade(WALL, 0.78))
    for z in range(6, h, 6):
        c.line3([p(-29, 29, z), p(29, 29, z)], shade(WALL_LINE, 1.0) + (255,), 0.6)
        c.line3([p(29, 29, z), p(29, -29, z)], shade(WALL_LINE, 0.8) + (255,), 0.6)
    # A foundation strip and the corner post.
    c.polygon3([p(-29, 29, 0), p(29, 29, 0), p(29, 29, 3), p(-29, 29, 3)], (150, 140, 128, 255))
    c.polygon3([p(29, 29, 0), p(29, -29, 0), p(29, -29, 3), p(29, 29, 3)], (118, 110, 100, 255))
    c.line3([p(29, 29, 0), p(29, 29, h)], (150, 110, 72, 255), 1.2)
    return part(name, c, p(0, 0, 0))


def house_door(name):
    c = object_canvas()
    y = 29.6
    pts = [(-6, y, 0), (6, y, 0), (6, y, 20), (-6, y, 20)]
    c.polygon3([(a - 16, b - 16, z) for a, b, z in pts], (118, 72, 40, 255))
    c.polygon3([(a - 16, b - 16, z) for a, b, z in [(-4.5, y, 0), (4.5, y, 0), (4.5, y, 18.5), (-4.5, y, 18.5)]],
               (146, 92, 52, 255))
    c.ellipse(project(-16 + 3, y - 16, 9), 0.8, 0.8, (230, 200, 90, 255))
    return part(name, c, (-16, y - 16, 0))


def window(name, face):
    c = object_canvas()
    if face == "left":
        def q(a, z):
            return (a - 16, 29.6 - 16, z)
    else:
        def q(a, z):
            return (29.6 - 16, a - 16, z)
    centre = 14 if face == "left" else -6
    frame = [q(centre - 6, 13), q(centre + 6, 13), q(centre + 6, 26), q(centre - 6, 26)]
    glass = [q(centre - 4.8, 14.2), q(centre + 4.8, 14.2), q(centre + 4.8, 24.8), q(centre - 4.8, 24.8)]
    c.polygon3(frame, (250, 248, 240, 255))
    c.polygon3(glass, (96, 150, 190, 255) if face == "left" else (78, 126, 166, 255))
    c.line3([q(centre, 14.2), q(centre, 24.8)], (250, 248, 240, 255), 1.0)
    c.line3([q(centre - 4.8, 19.5), q(centre + 4.8, 19.5)], (250, 248, 240, 255), 1.0)
    return part(name, c, q(centre, 13))


def roof(name, colour):
    c = object_canvas()
    off = (-16, -16, 0)

    def p(x, y, z):
        return (x + off[0], y + off[1], z)

    base, top, eave = 34, 60, 34
    front = [p(-33, eave, base), p(33, eave, base), p(33, 0, top), p(-33, 0, top)]
    back = [p(-33, -eave, base), p(-33, 0, top), p(33, 0, top), p(33, -eave, base)]
    c.polygon3(back, shade(colour, 0.62))
    c.polygon3(front, shade(colour, 1.0))
    # Rows of tiles along the ridge and the seams between them.
    for k in range(1, 7):
        t = k / 7.0
        y, z = eave * (1 - t), base + (top - base) * t
        c.line3([p(-33, y, z), p(33, y, z)], shade(colour, 0.78) + (255,), 0.7)
        for s in range(-30, 34, 6):
            s2 = s + (3 if k % 2 else 0)
            y2, z2 = eave * (1 - t + 1 / 7.0), base + (top - base) * (t - 1 / 7.0)
            c.line3([p(s2, y, z), p(s2, y2, z2)], shade(colour, 0.84) + (255,), 0.5)
    # The verge at the front-right gable end and the ridge.
    c.polygon3([p(33, eave, base), p(33, 0, top), p(33, 0, top - 3), p(33, eave, base - 3)], shade(colour, 0.5))
    c.line3([p(-33, 0, top), p(33, 0, top)], shade(colour, 1.25) + (255,), 1.4)
    return part(name, c, p(0, 0, 0))


def chimney(name):
    c = object_canvas()
    x0, x1, y0, y1, z0, z1 = -4, 4, 6, 14, 49, 70

    def p(x, y, z):
        return (x - 16 + 10, y - 16, z)

    c.polygon3([p(x0, y1, z0), p(x1, y1, z0), p(x1, y1, z1), p(x0, y1, z1)], (170, 84, 64, 255))
    c.polygon3([p(x1, y1, z0), p(x1, y0, z0), p(x1, y0, z1), p(x1, y1, z1)], (130, 62, 48, 255))
    c.polygon3([p(x0 - 1, y0 - 1, z1), p(x1 + 1, y0 - 1, z1), p(x1 + 1, y1 + 1, z1), p(x0 - 1, y1 + 1, z1)], (90, 86, 84, 255))
    c.polygon3([p(x0, y0, z1), p(x1, y0, z1), p(x1, y1, z1), p(x0, y1, z1)], (30, 26, 24, 255))
    for z in range(z0 + 4, z1, 5):
        c.line3([p(x0, y1, z), p(x1, y1, z)], (140, 70, 54, 255), 0.5)
    # Its pivot is the middle of its mouth: where the smoke comes out.
    return part(name, c, p(0, 10, z1))


def houses():
    walls, walls_off = house_walls("HOUSE_WALLS")
    door, door_off = house_door("HOUSE_DOOR")
    win_l, win_l_off = window("HOUSE_WINDOW_LEFT", "left")
    win_r, win_r_off = window("HOUSE_WINDOW_RIGHT", "right")
    roof_red, roof_red_off = roof("HOUSE_ROOF_RED", (188, 70, 52))
    roof_blue, roof_blue_off = roof("HOUSE_ROOF_BLUE", (70, 100, 170))
    chim, chim_off = chimney("HOUSE_CHIMNEY")
    shadow = ground_shadow("HOUSE_SHADOW", 60, 26, 0.4)
    for cname, r, r_off in (("HOUSE_RED", roof_red, roof_red_off), ("HOUSE_BLUE", roof_blue, roof_blue_off)):
        composites.append((cname, [(shadow.name, 6, -12), (walls.name, *walls_off), (door.name, *door_off),
                                   (win_l.name, *win_l_off), (win_r.name, *win_r_off), (r.name, *r_off),
                                   (chim.name, *chim_off)]))


def barn():
    """An open barn on a 2x2 footprint: hay on the floor, four posts and a roof that the game
    hides while the walker is inside."""
    off = (-16, -16, 0)

    def p(x, y, z):
        return (x + off[0], y + off[1], z)

    floor = object_canvas()
    floor.polygon3([p(-30, -30, 0), p(30, -30, 0), p(30, 30, 0), p(-30, 30, 0)], (196, 170, 96, 230))
    rng = Rng(81)
    for _ in range(60):
        x, y = rng.uniform(-28, 28), rng.uniform(-28, 28)
        a = rng.uniform(0, math.pi)
        floor.line3([p(x, y, 0), p(x + 4 * math.cos(a), y + 4 * math.sin(a), 0)], (226, 204, 120, 255), 0.5)
    floor_s, floor_off = part("BARN_FLOOR", floor, p(0, 0, 0))

    posts = object_canvas()
    h = 40
    for x, y in ((-28, -28), (28, -28), (-28, 28), (28, 28)):
        posts.polygon3([p(x - 2, y + 2, 0), p(x + 2, y + 2, 0), p(x + 2, y + 2, h), p(x - 2, y + 2, h)], (132, 90, 56, 255))
        posts.polygon3([p(x + 2, y + 2, 0), p(x + 2, y - 2, 0), p(x + 2, y - 2, h), p(x + 2, y + 2, h)], (100, 68, 44, 255))
    posts_s, posts_off = part("BARN_POSTS", posts, p(0, 0, 0))

    c = object_canvas()
    colour = (150, 48, 40)
    base, top, eave = h - 2, h + 28, 36
    # The ridge runs along the y axis this time.
    back = [p(-eave, -34, base), p(0, -34, top), p(0, 34, top), p(-eave, 34, base)]
    front = [p(eave, -34, base), p(eave, 34, base), p(0, 34, top), p(0, -34, top)]
    c.polygon3(back, shade(colour, 0.9))
    c.polygon3(front, shade(colour, 0.72))
    for k in range(1, 10):
        t = k / 10.0
        c.line3([p(eave * (1 - t), -34, base + (top - base) * t), p(eave * (1 - t), 34, base + (top - base) * t)],
                shade(colour, 0.55) + (255,), 0.5)
    c.polygon3([p(-eave, 34, base), p(0, 34, top), p(eave, 34, base)], (120, 40, 34, 255))
    c.line3([p(-eave, 34, base), p(0, 34, top), p(eave, 34, base)], (236, 226, 210, 255), 1.6)
    c.line3([p(-eave * 0.5, 34, base + (top - base) * 0.5), p(eave * 0.5, 34, base + (top - base) * 0.5)], (236, 226, 210, 255), 1.2)
    roof_s, roof_off = part("BARN_ROOF", c, p(0, 0, 0))
    composites.append(("BARN", [(floor_s.name, *floor_off), (posts_s.name, *posts_off), (roof_s.name, *roof_off)]))


def well():
    base = object_canvas()
    r = 10
    for z in range(13):
        base.ellipse(project(0, 0, z), r * 1.414, r * 0.707, (138, 136, 130, 255) if z < 12 else (160, 158, 152, 255))
    base.ellipse(project(0, 0, 12), (r - 3) * 1.414, (r - 3) * 0.707, (40, 70, 110, 255))
    for a in range(0, 360, 40):
        t = math.radians(a)
        x, y = math.cos(t) * r * 1.414, math.sin(t) * r * 0.707
        base.line([(x, y - 12), (x, y)], (112, 110, 104, 255), 0.5)
    base_s, base_off = part("WELL_BASE", base, (0, 0, 0))

    top = object_canvas()
    for s in (-1, 1):
        top.polygon3([(s * 8 - 1, s * -8, 10), (s * 8 + 1, s * -8, 10), (s * 8 + 1, s * -8, 34), (s * 8 - 1, s * -8, 34)], (112, 76, 46, 255))
    top.line3([(-8, 8, 28), (8, -8, 28)], (90, 60, 40, 255), 1.2)
    top.line3([(0, 0, 28), (0, 0, 18)], (200, 190, 160, 255), 0.6)
    top.polygon3([(-3, 0, 14), (3, 0, 14), (3, 0, 18), (-3, 0, 18)], (120, 80, 50, 255))
    ridge = [(-11, 11, 40), (11, -11, 40)]
    back = [ridge[0], ridge[1], (11 - 7, -11 - 7, 32), (-11 - 7, 11 - 7, 32)]
    front = [ridge[0], ridge[1], (11 + 7, -11 + 7, 32), (-11 + 7, 11 + 7, 32)]
    top.polygon3(back, (132, 54, 42, 255))
    top.polygon3(front, (176, 74, 56, 255))
    for k in range(1, 4):
        t = k / 4.0
        a = (ridge[0][0] + 7 * t, ridge[0][1] + 7 * t, 40 - 8 * t)
        b = (ridge[1][0] + 7 * t, ridge[1][1] + 7 * t, 40 - 8 * t)
        top.line3([a, b], (140, 56, 44, 255), 0.6)
    top.line3([front[3], front[2]], (110, 44, 34, 255), 1.0)
    top_s, top_off = part("WELL_ROOF", top, (0, 0, 10))
    composites.append(("WELL", [("TREE_SHADOW", 2, 1), (base_s.name, *base_off), (top_s.name, *top_off)]))


GEMS = {"RED": (220, 50, 60), "GREEN": (50, 200, 90), "BLUE": (60, 120, 240), "WHITE": (235, 235, 235)}


def gem(name, colour):
    c = Canvas(20, 24, (10, 22))
    top, mid, bottom = -18, -12, 0
    w, w2 = 7.5, 4.5
    c.polygon([(-w, mid), (-w2, top), (w2, top), (w, mid), (0, bottom)], shade(colour, 0.7) + (255,))
    c.polygon([(-w2, top), (w2, top), (w * 0.45, mid), (-w * 0.45, mid)], shade(colour, 1.3) + (255,))
    c.polygon([(-w, mid), (-w * 0.45, mid), (0, bottom)], shade(colour, 0.95) + (255,))
    c.polygon([(w * 0.45, mid), (w, mid), (0, bottom)], shade(colour, 0.55) + (255,))
    c.polygon([(-w * 0.45, mid), (w * 0.45, mid), (0, bottom)], shade(colour, 1.1) + (255,))
    c.polygon([(-w2 + 1, top + 1), (-w2 + 3, top + 1), (-w * 0.45 + 0.5, mid - 1)], (255, 255, 255, 220))
    return add(cropped(name, c.result(), (10, 22)))


def gems():
    for key, colour in GEMS.items():
        gem("GEM_" + key, colour)
    ground_shadow("GEM_SHADOW", 7, 3, 0.5)


# ----------------------------------------------------------------------------- the walker

SKIN, HAIR, SHIRT, TROUSERS, SHOES = (240, 196, 160), (90, 56, 34), (60, 110, 200), (60, 62, 80), (50, 36, 30)


def walker_frame(front, frame):
    """One frame of the walker facing down-right (front) or up-right (back); 24x40 with the
    feet at (12, 38)."""
    c = Canvas(24, 40, (12, 38))
    swing = (0, 1, 0, -1)[frame]
    bob = -1 if swing else 0
    # Legs: the far leg first.
    for side, ahead in ((1, -swing), (-1, swing)):
        x = side * 2.2
        top = -13 + bob
        foot = 0 - (1.2 if ahead > 0 else 0)
        c.polygon([(x - 1.6, top), (x + 1.6, top), (x + 1.6 + ahead * 1.2, foot), (x - 1.6 + ahead * 1.2, foot)],
                  shade(TROUSERS, 0.9 if side > 0 else 1.0) + (255,))
        c.ellipse((x + ahead * 1.2 + 0.6, foot), 2.2, 1.2, SHOES + (255,))
    # Arms behind and in front of the body.
    c.polygon([(5, -24 + bob), (7, -23 + bob), (6 - swing * 1.5, -14 + bob), (4.2 - swing * 1.5, -14 + bob)],
              shade(SHIRT, 0.8) + (255,))
    c.polygon([(-6, -25 + bob), (6, -25 + bob), (5.5, -12 + bob), (-5.5, -12 + bob)], SHIRT + (255,))
    c.polygon([(-6, -25 + bob), (-1, -25 + bob), (-1.5, -12 + bob), (-5.5, -12 + bob)], shade(SHIRT, 1.15) + (255,))
    c.polygon([(-7, -24 + bob), (-5, -23 + bob), (-4.2 + swing * 1.5, -14 + bob), (-6 + swing * 1.5, -14 + bob)],
              shade(SHIRT, 1.05) + (255,))
    c.ellipse((-5.2 + swing * 1.5, -13.6 + bob), 1.4, 1.4, SKIN + (255,))
    # Head.
    c.ellipse((0, -30 + bob), 5.2, 5.4, SKIN + (255,))
    if front:
        c.polygon([(-5.4, -31 + bob), (-4, -35.5 + bob), (2, -36.2 + bob), (5.4, -32 + bob), (3, -33.4 + bob), (-3, -33 + bob)],
                  HAIR + (255,))
        c.ellipse((1.2, -30 + bob), 0.7, 0.9, (40, 30, 30, 255))
        c.ellipse((3.6, -30 + bob), 0.7, 0.9, (40, 30, 30, 255))
        c.line([(1.6, -27.4 + bob), (3.4, -27.4 + bob)], (180, 90, 80, 255), 0.5)
    else:
        c.ellipse((0, -31 + bob), 5.4, 5.0, HAIR + (255,))
        c.ellipse((-4.4, -29.5 + bob), 1.0, 1.4, SKIN + (255,))
    return c.result()


def walker():
    for d, front, mirrored in (("SE", True, False), ("SW", True, True), ("NE", False, False), ("NW", False, True)):
        for frame in range(4):
            img = walker_frame(front, frame)
            if mirrored:
                img = img.transpose(Image.FLIP_LEFT_RIGHT)
            add(Sprite("WALKER_%s_%d" % (d, frame), img, (12, 38)))
    ground_shadow("WALKER_SHADOW", 8, 4, 0.5)


# ----------------------------------------------------------------------------- particles

def smoke():
    rng = Rng(91)
    puffs = [(rng.uniform(-3, 3), rng.uniform(-3, 3), rng.uniform(4.5, 6.5)) for _ in range(5)]
    for k, alpha in enumerate((0.85, 0.62, 0.4, 0.2)):
        c = Canvas(24, 24, (12, 12))
        grow = 1.0 + 0.12 * k
        for n, (x, y, r) in enumerate(puffs):
            c.blob((x * grow, y * grow), r * grow, (206, 206, 212), 0, 92 + n, alpha=alpha, falloff=0.9)
        add(Sprite("SMOKE_%d" % (k + 1), c.result(), (12, 12)))


def sparks():
    c = Canvas(16, 16, (8, 8))
    for k in range(6, 0, -1):
        r = k * 1.2
        a = 0.12 if k > 2 else 1.0
        c.polygon([(0, -r * 1.4), (r * 0.3, -r * 0.3), (r * 1.4, 0), (r * 0.3, r * 0.3), (0, r * 1.4), (-r * 0.3, r * 0.3),
                   (-r * 1.4, 0), (-r * 0.3, -r * 0.3)], with_alpha(mix((255, 200, 60), (255, 255, 230), 1 - k / 6.0), a))
    add(Sprite("SPARK_1", c.result(), (8, 8)))
    c = Canvas(16, 16, (8, 8))
    for k in range(5, 0, -1):
        c.ellipse((0, 0), k * 1.0, k * 1.0, with_alpha(mix((255, 170, 40), (255, 255, 220), 1 - k / 5.0), 0.25 if k > 2 else 1.0))
    add(Sprite("SPARK_2", c.result(), (8, 8)))


def main():
    ground_tiles()
    indicators()
    oak()
    pine()
    houses()
    barn()
    well()
    gems()
    walker()
    smoke()
    sparks()
    write_sheet("world", sprites, 512, composites)


if __name__ == "__main__":
    main()
