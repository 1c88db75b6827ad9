#!/usr/bin/python3
# Synthesises the game's sounds into data_iphone/audio: footstep.wav, click.wav, beep.wav,
# sparkle.wav and the seamless loop chimney.wav as 16-bit mono WAV at 22050 Hz (the rate the
# game opens its sound output with: the mixer does not resample), and the music loop
# music.mp3, encoded from a synthesised WAV with Debian's lame. Python's standard library
# does the rest; the noise comes from a seeded generator, so each run writes the same files.
import math
import os
import struct
import subprocess
import tempfile
import wave

from artlib import DATA, Rng

RATE = 22050
OUT = os.path.join(DATA, "audio")


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak if peak > 0.89 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767))) for s in samples))


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def noise(rng, n):
    return [rng.uniform(-1, 1) for _ in range(n)]


def footstep():
    """A soft step on grass: a low thump and a short rustle."""
    rng = Rng(1)
    n = int(RATE * 0.14)
    rustle = lowpass(noise(rng, n), 1800)
    out = []
    for i in range(n):
        t = i / RATE
        thump = math.sin(2 * math.pi * (95 - 200 * t) * t) * math.exp(-t * 45)
        out.append(0.8 * thump + 1.6 * rustle[i] * math.exp(-t * 30) * min(1.0, t * 400))
    return out


def click():
    rng = Rng(2)
    n = int(RATE * 0.045)
    out = []
    for i in range(n):
        t = i / RATE
        out.append((math.sin(2 * math.pi * 1900 * t) * 0.7 + rng.uniform(-0.3, 0.3)) * math.exp(-t * 160))
    return out


def beep():
    n = int(RATE * 0.16)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t * 300) * min(1.0, (0.16 - t) * 60)
        tone = sum(math.sin(2 * math.pi * 880 * k * t) / k for k in (1, 3, 5))
        out.append(0.5 * tone * env)
    return out


def sparkle():
    """Bell-like pings rising over a pentatonic scale."""
    n = int(RATE * 0.7)
    out = [0.0] * n
    notes = [1318.5, 1568.0, 1760.0, 2093.0, 2637.0]
    for k, f in enumerate(notes):
        start = int(RATE * 0.07 * k)
        for i in range(start, n):
            t = (i - start) / RATE
            out[i] += (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * f * 2.76 * t)) * math.exp(-t * 9) * 0.35
    return out


def chimney():
    """A fire in a stove heard from outside: a low rumble with crackles, 2 seconds that loop
    without a seam (the tail is cross-faded into the head)."""
    rng = Rng(3)
    length = int(RATE * 2.0)
    fade = int(RATE * 0.25)
    n = length + fade
    rumble = lowpass(lowpass(noise(rng, n), 180), 240)
    hiss = lowpass(noise(rng, n), 3000)
    out = [3.0 * rumble[i] + 0.05 * hiss[i] for i in range(n)]
    for _ in range(26):
        start = int(rng.uniform(0, n - 800))
        size = rng.uniform(0.2, 0.9)
        decay = rng.uniform(250, 700)
        for i in range(600):
            out[start + i] += size * rng.uniform(-1, 1) * math.exp(-i / RATE * decay)
    loop = out[:length]
    for i in range(fade):
        t = i / float(fade)
        loop[i] = loop[i] * t + out[length + i] * (1 - t)
    return loop


def music():
    """A calm 16-second loop: four pad chords under a slow arpeggio."""
    seconds = 16
    n = RATE * seconds
    out = [0.0] * n
    chords = [(196.0, 246.9, 293.7), (174.6, 220.0, 261.6), (164.8, 207.7, 246.9), (174.6, 220.0, 293.7)]
    bar = n // 4
    for b, chord in enumerate(chords):
        for i in range(bar):
            t = i / RATE
            env = min(1.0, t * 2.0) * min(1.0, (bar - i) / RATE * 2.0)
            tt = (b * bar + i) / RATE
            out[b * bar + i] += env * 0.16 * sum(math.sin(2 * math.pi * f * tt) + 0.25 * math.sin(4 * math.pi * f * tt) for f in chord)
        # The arpeggio: eight notes a bar, the chord's notes an octave up.
        for k in range(8):
            f = chord[k % 3] * 2 * (2 if k == 7 else 1)
            start = b * bar + k * bar // 8
            for i in range(int(RATE * 0.9)):
                if start + i >= n:
                    break
                t = i / RATE
                out[start + i] += 0.12 * math.sin(2 * math.pi * f * t) * math.exp(-t * 4) * min(1.0, t * 200)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in (("footstep", footstep), ("click", click), ("beep", beep), ("sparkle", sparkle),
                       ("chimney", chimney)):
        write_wav(os.path.join(OUT, name + ".wav"), make())
    with tempfile.TemporaryDirectory() as work:
        wav = os.path.join(work, "music.wav")
        write_wav(wav, music())
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "32", "--resample", "22.05", wav, os.path.join(OUT, "music.mp3")],
                       check=True)


if __name__ == "__main__":
    main()
