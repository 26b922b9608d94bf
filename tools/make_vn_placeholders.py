#!/usr/bin/env python3
"""Writes the placeholder media of the sample visual-novel scenes.

Backgrounds and sprites are PNG files drawn here pixel by pixel (standard library only);
the music loop is synthesised and encoded with oggenc (vorbis-tools).

    tools/make_vn_placeholders.py [packaged root]   (default: the repository root)
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
OUT = os.path.join(ROOT, "assets", "free", "vn", "deda")


def write_png(path, width, height, pixels):
    """pixels: function (x, y) -> (r, g, b, a), each 0..255."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixels(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rooftop(width=360, height=640):
    """Near midnight over the rooftops: a deep blue sky with stars, a pale moon, dark
    buildings with a few lit windows and a shooting star."""
    top, middle, low = (8, 10, 34), (24, 30, 74), (52, 50, 98)
    # Buildings: (left, right, roof height from the bottom)
    blocks = [(0, 70, 230), (60, 130, 300), (125, 200, 250), (195, 250, 340), (245, 300, 270), (295, 360, 315)]
    # Stars from a fixed pseudo-random walk, so every run draws the same sky.
    stars, seed = [], 7
    for _ in range(70):
        seed = (seed * 1103515245 + 12345) % 2147483648
        stars.append((seed % width, (seed // width) % (height - 300), 0.6 + (seed % 7) / 10))
    def px(x, y):
        t = y / height
        sky = mix(top, middle, t / 0.55) if t < 0.55 else mix(middle, low, (t - 0.55) / 0.25)
        for sx, sy, bright in stars:
            d = math.hypot(x - sx, y - sy)
            if d < 1.6:
                sky = mix(sky, (255, 250, 230), bright * (1.6 - d) / 1.6)
        # A shooting star: a short fading streak.
        if 40 <= x <= 130 and abs((y - 90) - (x - 40) * 0.35) < 1.2:
            sky = mix(sky, (255, 255, 240), (x - 40) / 90)
        d = math.hypot(x - 270, y - 120)
        if d < 26:
            sky = mix((236, 234, 214), sky, (d - 20) / 6)
        elif d < 44:
            sky = mix(sky, (70, 76, 130), (44 - d) / 40)  # the moon's halo
        for left, right, roof in blocks:
            if left <= x < right and y >= height - roof:
                wx, wy = (x - left) % 18, (y - (height - roof)) % 26
                lit = (x // 18 + y // 26) % 7 == 0
                if 6 <= wx < 12 and 8 <= wy < 18 and y < height - 40:
                    return (255, 214, 130, 255) if lit else (26, 24, 44, 255)
                return (16, 14, 30, 255)
        if y >= height - 40:  # the rooftop in front
            return (12, 10, 22, 255)
        return sky + (255,)
    return px


def stairwell(width=360, height=640):
    """A dim stairwell: cold walls, a door, a warm lamp and stair steps."""
    def px(x, y):
        base = mix((24, 30, 44), (48, 58, 78), y / height)
        d = math.hypot(x - 180, y - 90)
        glow = max(0.0, 1.0 - d / 220.0)
        c = mix(base, (240, 200, 140), glow * 0.55)
        if 120 <= x < 240 and 200 <= y < 470:  # door
            c = (70, 52, 40) if not (126 <= x < 234 and 206 <= y < 464) else (96, 72, 54)
            if 214 <= x < 222 and 330 <= y < 344:
                c = (210, 180, 90)
        if y >= 470:  # steps
            step = (y - 470) // 34
            c = mix((60, 64, 78), (34, 36, 46), step / 5.0)
            if (y - 470) % 34 < 3:
                c = (90, 94, 108)
        if 168 <= x < 192 and 70 <= y < 100:  # lamp
            c = (255, 236, 190)
        return c + (255,)
    return px


def figure(color, width=200, height=520):
    """A simple standing figure: hair, head, neck, shoulders and a long coat, softly outlined."""
    dark = tuple(int(c * 0.45) for c in color)
    light = tuple(min(255, int(c * 1.15 + 20)) for c in color)
    cx = width / 2
    head_y, head_r = 70, 46
    body_top = 150
    def inside(x, y):
        if math.hypot(x - cx, y - head_y) <= head_r:
            return "head"
        if abs(x - cx) <= 18 and head_y + 30 <= y <= body_top + 10:
            return "neck"
        if y >= body_top:
            half = 62 + (y - body_top) * 0.06
            corner = 34
            if abs(x - cx) <= half:
                if y < body_top + corner and abs(x - cx) > half - corner:
                    if math.hypot(abs(x - cx) - (half - corner), y - (body_top + corner)) > corner:
                        return None
                return "body"
        return None
    def px(x, y):
        part = inside(x, y)
        if part is None:
            return (0, 0, 0, 0)
        edge = any(inside(x + dx, y + dy) is None for dx, dy in ((3, 0), (-3, 0), (0, 3), (0, -3)))
        if edge:
            return dark + (255,)
        if part == "head":
            if y < head_y - 16 or (y < head_y + 14 and abs(x - cx) > head_r - 12):  # hair
                return dark + (255,)
            eye = any(math.hypot(x - (cx + side * 16), y - (head_y + 4)) <= 4 for side in (-1, 1))
            if eye:
                return (40, 36, 48, 255)
            if abs(x - cx) <= 10 and head_y + 22 <= y <= head_y + 24:  # mouth
                return (170, 90, 90, 255)
            return mix((238, 204, 182), (206, 166, 146), (x - (cx - head_r)) / (2 * head_r)) + (255,)
        if part == "neck":
            return (214, 176, 154, 255)
        if abs(x - cx) <= 2 and y > body_top + 40:  # the coat's opening
            return dark + (255,)
        return mix(light, color, (y - body_top) / (height - body_top)) + (255,)
    return px


def music(path, seconds=8, rate=22050):
    """A calm looping arpeggio (A minor, F, C, G), encoded as Ogg Vorbis."""
    chords = [(220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (130.81, 196.0, 261.63), (196.0, 246.94, 293.66)]
    frames = bytearray()
    n = seconds * rate
    note_len = rate // 4
    for i in range(n):
        chord = chords[(i * len(chords)) // n]
        k = (i // note_len) % 3
        local = (i % note_len) / note_len
        env = math.exp(-3.0 * local)
        f = chord[k]
        s = 0.28 * env * math.sin(2 * math.pi * f * i / rate)
        s += 0.08 * sum(math.sin(2 * math.pi * (c / 2) * i / rate) for c in chord) / 3  # pad
        frames.extend(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)))
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "loop.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(bytes(frames))
        subprocess.run(["oggenc", "-Q", "-q", "0", "-s", "4242", "-o", path, wav_path], check=True)


def main():
    write_png(os.path.join(OUT, "bg_azotea.png"), 360, 640, rooftop())
    write_png(os.path.join(OUT, "bg_escalera.png"), 360, 640, stairwell())
    write_png(os.path.join(OUT, "sprite_vivav.png"), 200, 520, figure((224, 79, 140)))
    write_png(os.path.join(OUT, "sprite_zozeda.png"), 200, 520, figure((52, 199, 89)))
    music(os.path.join(OUT, "music_azotea.ogg"))


if __name__ == "__main__":
    main()
