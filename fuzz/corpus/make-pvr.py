#!/usr/bin/env python3
# Writes the seed PVR files of the pvr target into corpus/pvr: each layout (version 3 and
# the legacy 44- and 52-byte headers), each pixel format the reader takes, mip levels, cube
# faces, metadata, slices and surfaces. Pixel bytes are random from a fixed seed.
import os
import random
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pvr")
rng = random.Random(22)


def pixels(n):
    return bytes(rng.randrange(256) for _ in range(n))


def level_size(side, level):
    return max(1, side >> level)


def surface_bytes(kind, w, h):
    if kind in ("pvrtc4", "pvrtc2"):
        bw, bh = (4, 4) if kind == "pvrtc4" else (8, 4)
        w = max(w, 8 if kind == "pvrtc4" else 16)
        h = max(h, 8)
        return (w // bw) * (h // bh) * 8
    if kind in ("dxt1", "etc1"):
        return ((w + 3) // 4) * ((h + 3) // 4) * 8
    if kind in ("dxt3", "dxt5"):
        return ((w + 3) // 4) * ((h + 3) // 4) * 16
    return w * h * kind // 8


def pvr3(name, low, high, kind, w, h, mips=1, faces=1, surfaces=1, depth=1, metadata=b""):
    head = struct.pack("<13I", 0x03525650, 0, low, high, 0, 0, h, w, depth, surfaces, faces, mips, len(metadata))
    body = b""
    for level in range(mips):
        n = surface_bytes(kind, level_size(w, level), level_size(h, level))
        body += pixels(n * surfaces * faces * depth)
    write(name, head + metadata + body)


def legacy(name, flags, bits, kind, w, h, mips=0, surfaces=1, short=False):
    fields = [h, w, mips, flags, 0, bits, 0xFF, 0xFF00, 0xFF0000, 0xFF000000]
    if short:
        head = struct.pack("<11I", 44, *fields)
    else:
        head = struct.pack("<13I", 52, *fields, 0x21525650, surfaces)
    body = b""
    for _ in range(surfaces):
        for level in range(mips + 1):
            body += pixels(surface_bytes(kind, level_size(w, level), level_size(h, level)))
    write(name, head + body)


def write(name, data):
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)


def channels(text):
    return sum(ord(c) << (8 * i) for i, c in enumerate(text))


def bits(*b):
    return sum(v << (8 * i) for i, v in enumerate(b))


os.makedirs(here, exist_ok=True)
pvr3("v3-rgba8888-mips.pvr", channels("rgba"), bits(8, 8, 8, 8), 32, 8, 4, mips=4)
pvr3("v3-bgra8888.pvr", channels("bgra"), bits(8, 8, 8, 8), 32, 3, 5)
pvr3("v3-rgb888.pvr", channels("rgb"), bits(8, 8, 8), 24, 5, 3)
pvr3("v3-rgb565.pvr", channels("rgb"), bits(5, 6, 5), 16, 4, 4, mips=3)
pvr3("v3-rgba5551.pvr", channels("rgba"), bits(5, 5, 5, 1), 16, 4, 2)
pvr3("v3-rgba4444.pvr", channels("rgba"), bits(4, 4, 4, 4), 16, 2, 4)
pvr3("v3-a8.pvr", channels("a"), bits(8), 8, 4, 4)
pvr3("v3-l8-metadata.pvr", channels("l"), bits(8), 8, 4, 4, metadata=b"PVR\x03" + struct.pack("<II", 1, 4) + b"meta")
pvr3("v3-la88-slices.pvr", channels("la"), bits(8, 8), 16, 2, 2, surfaces=2, depth=2)
pvr3("v3-rgb565-cube.pvr", channels("rgb"), bits(5, 6, 5), 16, 2, 2, mips=2, faces=6)
pvr3("v3-dxt1.pvr", 7, 0, "dxt1", 8, 8, mips=4)
pvr3("v3-dxt3.pvr", 9, 0, "dxt3", 4, 4)
pvr3("v3-dxt5.pvr", 11, 0, "dxt5", 6, 10, mips=2)
pvr3("v3-etc1.pvr", 6, 0, "etc1", 8, 8, mips=2)
pvr3("v3-pvrtc4-rgba.pvr", 3, 0, "pvrtc4", 8, 8, mips=2)
pvr3("v3-pvrtc4-rgb.pvr", 2, 0, "pvrtc4", 16, 8)
pvr3("v3-pvrtc2-rgba.pvr", 1, 0, "pvrtc2", 16, 8)
pvr3("v3-pvrtc2-rgb.pvr", 0, 0, "pvrtc2", 32, 16, mips=2)
legacy("legacy-565-mips.pvr", 0x13, 16, 16, 4, 4, mips=2)
legacy("legacy-4444.pvr", 0x10, 16, 16, 2, 2)
legacy("legacy-5551.pvr", 0x11, 16, 16, 2, 2)
legacy("legacy-8888.pvr", 0x12, 32, 32, 3, 2)
legacy("legacy-888.pvr", 0x15, 24, 24, 2, 3)
legacy("legacy-bgra.pvr", 0x1A, 32, 32, 2, 2)
legacy("legacy-l8-short.pvr", 0x16, 8, 8, 2, 2, short=True)
legacy("legacy-a8l8-cube.pvr", 0x17 | 0x1000, 16, 16, 2, 2, surfaces=6)
legacy("legacy-pvrtc4-alpha.pvr", 0x19 | 0x8000, 4, "pvrtc4", 8, 8, mips=1)
legacy("legacy-pvrtc2.pvr", 0x18, 2, "pvrtc2", 16, 8)
legacy("legacy-dxt1.pvr", 0x20, 4, "dxt1", 4, 4)
legacy("legacy-dxt3.pvr", 0x22, 8, "dxt3", 4, 4)
legacy("legacy-dxt5.pvr", 0x24, 8, "dxt5", 8, 4)
legacy("legacy-etc1.pvr", 0x36, 4, "etc1", 4, 8)
legacy("legacy-two-surfaces.pvr", 0x16, 8, 8, 2, 2, surfaces=2)
