#!/usr/bin/env python3
"""Writes the placeholder media of the sample story under assets/free/.

Avatars (flat discs with a lighter ring), the two wallpapers (vertical gradients), the chat
message sound and a short looping music track. Pictures are PNG written with the standard
library only; the .ogg files are encoded with oggenc (Debian package vorbis-tools).
Run from anywhere: python3 tools/make_sample_media.py
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "free")
RATE = 22050

AVATARS = {
    "deda": (0x6C, 0x63, 0xFF),
    "alba": (0xE0, 0x7A, 0x5F),
    "vivav": (0x2F, 0x6F, 0xDE),
    "zozeda": (0x34, 0xC7, 0x59),
}
WALLPAPERS = {
    "deda": ((0xFF, 0xB3, 0x47), (0x6C, 0x63, 0xFF)),  # rooftops at dawn
    "alba": ((0x10, 0x12, 0x2B), (0x3A, 0x2E, 0x6E)),  # screens at night
}


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def avatar(colour, size=96):
    r0 = size / 2.0
    light = tuple(min(255, c + 70) for c in colour)

    def pixel(x, y):
        d = math.hypot(x + 0.5 - r0, y + 0.5 - r0)
        if d > r0:
            return (0, 0, 0, 0)
        return (*(light if d > r0 * 0.82 else colour), 255)

    return pixel


def gradient(top, bottom, height):
    def pixel(x, y):
        t = y / max(1, height - 1)
        return (*(round(a + (b - a) * t) for a, b in zip(top, bottom)), 255)

    return pixel


def tone(freq, duration, amp, decay=0.0):
    n = int(RATE * duration)
    fade = max(1, int(RATE * 0.01))
    out = []
    for i in range(n):
        t = i / RATE
        env = amp * math.exp(-decay * t) * min(1.0, i / fade, (n - i) / fade)
        out.append(env * math.sin(2 * math.pi * freq * t))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def write_ogg(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))
        subprocess.run(["oggenc", "--quiet", "-q", "0", "-o", path, wav], check=True)


def main():
    for name, colour in AVATARS.items():
        write_png(os.path.join(OUT, "characters", name, "avatar.png"), 96, 96, avatar(colour))
    for name, (top, bottom) in WALLPAPERS.items():
        write_png(os.path.join(OUT, "wallpapers", name + ".png"), 90, 195, gradient(top, bottom, 195))

    write_ogg(os.path.join(OUT, "sounds", "message.ogg"), mix(tone(880, 0.12, 0.4, 20), tone(1320, 0.12, 0.2, 25)))

    # Four bars of soft chords (C, A minor, F, G), 8 s, ending where it starts so it loops.
    chords = [(261.6, 329.6, 392.0), (220.0, 261.6, 329.6), (174.6, 220.0, 261.6), (196.0, 246.9, 293.7)]
    music = []
    for chord in chords:
        music.extend(mix(*(tone(f, 2.0, 0.18, 0.6) for f in chord)))
    write_ogg(os.path.join(OUT, "music", "barrio.ogg"), music)
    return 0


if __name__ == "__main__":
    sys.exit(main())
