#!/usr/bin/env python3
# Writes the seed files of the wav and mp3 targets into corpus/wav and corpus/mp3. WAV seeds
# cover each sample layout and chunk order the reader meets; MP3 seeds are the test fixture
# (tests/Orvane/audio/data, made by its make-mp3.sh), behind an ID3v2 tag, cut short, and a
# mono file running on into the stereo one.
import math
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.normpath(os.path.join(here, "..", ".."))


def chunk(cid, body, pad=True):
    data = cid + struct.pack("<I", len(body)) + body
    return data + (b"\0" if pad and len(body) % 2 else b"")


def fmt(channels, bits, rate, encoding=1, extra=b""):
    align = channels * bits // 8
    return chunk(b"fmt ", struct.pack("<HHIIHH", encoding, channels, rate, rate * align, align, bits) + extra)


def riff(*chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def tone(frames, channels, bits):
    out = bytearray()
    for i in range(frames):
        for c in range(channels):
            v = math.sin(2 * math.pi * (440 + 220 * c) * i / 8000)
            out += struct.pack("<h", int(12000 * v)) if bits == 16 else struct.pack("<B", int(128 + 100 * v))
    return bytes(out)


wav = {
    "stereo16.wav": riff(fmt(2, 16, 44100), chunk(b"data", tone(200, 2, 16))),
    "mono8.wav": riff(fmt(1, 8, 8000), chunk(b"data", tone(300, 1, 8))),
    "list-odd-before-data.wav": riff(fmt(1, 16, 22050), chunk(b"LIST", b"INFOabc"), chunk(b"data", tone(100, 1, 16))),
    "fmt-extension.wav": riff(fmt(2, 8, 11025, extra=b"\0\0"), chunk(b"fact", struct.pack("<I", 50)),
                              chunk(b"data", tone(50, 2, 8))),
    "data-before-fmt.wav": riff(chunk(b"data", tone(10, 1, 16)), fmt(1, 16, 8000)),
    "float.wav": riff(fmt(1, 32, 8000, encoding=3), chunk(b"data", b"\0" * 64)),
}
os.makedirs(os.path.join(here, "wav"), exist_ok=True)
for name, data in wav.items():
    with open(os.path.join(here, "wav", name), "wb") as f:
        f.write(data)

with open(os.path.join(root, "tests", "Orvane", "audio", "data", "tone-stereo-22050.mp3"), "rb") as f:
    mp3 = f.read()
with open(os.path.join(root, "tests", "Orvane", "audio", "data", "tone-mono-22050.mp3"), "rb") as f:
    mono = f.read()
# An ID3v2.3 tag of 20 bytes: its size is four 7-bit groups.
id3 = b"ID3\x03\x00\x00\x00\x00\x00\x14" + b"TIT2" + struct.pack(">I", 2) + b"\0\0" + b"\0x" + b"\0" * 8
seeds = {"tone-stereo-22050.mp3": mp3, "id3-tagged.mp3": id3 + mp3, "cut.mp3": mp3[: len(mp3) // 3],
         "format-change.mp3": mono + mp3}
os.makedirs(os.path.join(here, "mp3"), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, "mp3", name), "wb") as f:
        f.write(data)
