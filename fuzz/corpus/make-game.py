#!/usr/bin/env python3
# Writes the seeds of the game readers' targets with the data tool (build it first:
# scripts/test.sh builds build/tools/data/orvane-data; ORVANE_DATA names another one):
# sheets, composite sets, fonts and text sets in the container and headerless forms, and
# containers that mix in chunks of other tags and versions.
import os
import struct
import subprocess
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
tool = os.environ.get("ORVANE_DATA", os.path.join(root, "build", "tools", "data", "orvane-data"))


def png(width, height):
    rows = b"".join(b"\0" + b"".join(bytes([x * 8 % 256, y * 8 % 256, 128, 255]) for x in range(width))
                    for y in range(height))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def run(*args):
    subprocess.run([tool, *args], check=True)


def chunks(container):
    """The chunks of a container file as (tag, body) pairs."""
    out = []
    at = 8
    while at < len(container):
        tag, size = struct.unpack(">4sI", container[at:at + 8])
        out.append((tag, container[at + 8:at + 8 + size]))
        at += 8 + size
    return out


def container(*pieces):
    body = b"".join(struct.pack(">4sI", tag, len(data)) + data for tag, data in pieces)
    return b"ZEVA" + struct.pack(">I", len(body)) + body


def write(target, name, data):
    folder = os.path.join(here, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


with tempfile.TemporaryDirectory() as work:
    def path(name):
        return os.path.join(work, name)

    with open(path("atlas.png"), "wb") as f:
        f.write(png(32, 32))
    with open(path("sprites.txt"), "w") as f:
        f.write("a 0 0 8 8 4 4\nb 8 0 7 5 0 5\nc 0 8 16 3 -2 9\nwide 0 16 32 16 16 16\n")
    with open(path("composites.txt"), "w") as f:
        f.write("composite pair\npart a 0 0\npart b 10 -3\ncomposite one\npart c -5 7\ncomposite none\n")

    run("sheet", path("atlas.png"), path("sprites.txt"), "-o", path("sheet.dat"), "--image-name", "a.png")
    run("sheet", path("atlas.png"), path("sprites.txt"), "-o", path("headerless.dat"), "--image-name", "a.png",
        "--headerless")
    run("composites", path("composites.txt"), "-o", path("v1.dat"))
    run("composites", path("composites.txt"), "-o", path("v2.dat"), "--format-version", "2")

    sheet = read(path("sheet.dat"))
    write("sprite_sheet", "container.dat", sheet)
    write("sprite_sheet", "headerless.dat", read(path("headerless.dat")))
    sprt = chunks(sheet)[0]
    write("sprite_sheet", "mixed.dat", container((b"TEXT", b"\0\x01"), (b"SPRT", b"\0\x02junk"), sprt, sprt))

    v1 = read(path("v1.dat"))
    write("compo_sprite_set", "v1.dat", v1)
    write("compo_sprite_set", "v2.dat", read(path("v2.dat")))
    comp = chunks(v1)[0]
    write("compo_sprite_set", "mixed.dat", container((b"COMP", b"\0\x03"), sprt, comp, chunks(read(path("v2.dat")))[0]))

    with open(path("page.png"), "wb") as f:
        f.write(png(16, 8))
    with open(path("font.fnt"), "w") as f:
        f.write("common lineHeight=9 base=7\npage id=0 file=\"page.png\"\n"
                "char id=65 x=1 y=1 width=3 height=4 xoffset=1 yoffset=3 xadvance=5\n"
                "char id=106 x=6 y=0 width=2 height=5 xoffset=-1 yoffset=4 xadvance=2\n"
                "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3\n"
                "char id=233 x=8 y=0 width=4 height=7 xoffset=0 yoffset=1 xadvance=5\n")
    run("font", path("font.fnt"), "-o", path("font.dat"), "--image-name", "a.png", "--tracking", "1")
    run("font", path("font.fnt"), "-o", path("headerless-font.dat"), "--image-name", "a.png", "--headerless")
    font = read(path("font.dat"))
    write("bitmap_font", "container.dat", font)
    write("bitmap_font", "headerless.dat", read(path("headerless-font.dat")))
    write("bitmap_font", "mixed.dat", container((b"FONT", b"\0\x02"), sprt, chunks(font)[0], chunks(font)[0]))

    with open(path("texts.tsv"), "w") as f:
        f.write("id\ten_EN\tde_DE\tfr_FR\nhello\tHello\tHallo\tBonjour\nbye\tBye\tTsch\u00fcss\tAu revoir\n")
    run("texts", path("texts.tsv"), "-o", path("texts.dat"))
    run("texts", path("texts.tsv"), "-o", path("headerless-texts.dat"), "--headerless")
    texts = read(path("texts.dat"))
    write("text_group_set", "container.dat", texts)
    write("text_group_set", "headerless.dat", read(path("headerless-texts.dat")))
    write("text_group_set", "mixed.dat", container(sprt, (b"TEXT", b"\0\x02"), chunks(texts)[0]))
