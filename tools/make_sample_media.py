#!/usr/bin/env python3
"""Writes the placeholder media of the sample story under assets/free/.

Avatars (a disc in each character's own colour with a lighter ring and the character's
initial), the start-up logo (global/ui/splash_logo_mono.png: a phone and the words PHONE
STORY in white on transparent), the two wallpapers (vertical gradients), the chat message
sound and a short looping music track. Pictures are PNG written with the standard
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

# Each character's colour and the initial drawn on the avatar.
AVATARS = {
    "deda": ((0x6C, 0x63, 0xFF), "D"),
    "alba": ((0xE0, 0x7A, 0x5F), "A"),
    "vivav": ((0xE0, 0x4F, 0x8C), "V"),
    "zozeda": ((0x2E, 0xA8, 0x5A), "Z"),
}
AVATAR_SIZE = 128
LOGO_SIZE = (560, 248)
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


# ---- anti-aliased drawing: a coverage map per shape, each pixel covered by the
# distance to the shape's edge (one pixel of soft edge) ----

class Coverage:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.cover = [0.0] * (width * height)

    def _paint(self, box, coverage):
        x0, y0, x1, y1 = box
        for y in range(max(0, int(y0)), min(self.height, int(y1) + 2)):
            for x in range(max(0, int(x0)), min(self.width, int(x1) + 2)):
                c = coverage(x + 0.5, y + 0.5)
                i = y * self.width + x
                if c > self.cover[i]:
                    self.cover[i] = c

    def stroke(self, points, width):
        """A polyline with round joins and ends."""
        half = width / 2.0
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            dx, dy = bx - ax, by - ay
            length2 = dx * dx + dy * dy or 1e-9

            def coverage(x, y, ax=ax, ay=ay, dx=dx, dy=dy, length2=length2):
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
                d = math.hypot(x - ax - t * dx, y - ay - t * dy)
                return max(0.0, min(1.0, half - d + 0.5))

            self._paint((min(ax, bx) - half - 1, min(ay, by) - half - 1, max(ax, bx) + half, max(ay, by) + half), coverage)

    def rounded_box(self, x0, y0, x1, y1, radius, outline=None):
        """Filled, or only its outline of the given width."""
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

        def coverage(x, y):
            qx, qy = abs(x - cx) - hx + radius, abs(y - cy) - hy + radius
            d = math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius
            if outline is not None:
                d = abs(d) - outline / 2
            return max(0.0, min(1.0, 0.5 - d))

        pad = (outline or 0) + 1
        self._paint((x0 - pad, y0 - pad, x1 + pad, y1 + pad), coverage)

    def disc(self, cx, cy, r):
        self._paint((cx - r - 1, cy - r - 1, cx + r, cy + r),
                    lambda x, y: max(0.0, min(1.0, r - math.hypot(x - cx, y - cy) + 0.5)))

    def at(self, x, y):
        return self.cover[y * self.width + x]


def arc(cx, cy, rx, ry, start, end, steps=24):
    """Points along an ellipse from angle start to end, in degrees (y grows downwards)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


# Capital letters as strokes in a box one unit high: (width, [polylines]).
LETTERS = {
    "A": (0.62, [[(0, 1), (0.31, 0), (0.62, 1)], [(0.13, 0.62), (0.49, 0.62)]]),
    "D": (0.56, [[(0, 0), (0, 1)], [(0, 0), (0.2, 0)] + arc(0.2, 0.5, 0.36, 0.5, -90, 90)[1:] + [(0, 1)]]),
    "E": (0.5, [[(0.5, 0), (0, 0), (0, 1), (0.5, 1)], [(0, 0.5), (0.42, 0.5)]]),
    "H": (0.56, [[(0, 0), (0, 1)], [(0.56, 0), (0.56, 1)], [(0, 0.5), (0.56, 0.5)]]),
    "N": (0.58, [[(0, 1), (0, 0), (0.58, 1), (0.58, 0)]]),
    "O": (0.66, [arc(0.33, 0.5, 0.33, 0.5, 0, 360, 48)]),
    "P": (0.54, [[(0, 1), (0, 0), (0.26, 0)] + arc(0.26, 0.27, 0.28, 0.27, -90, 90)[1:] + [(0, 0.54)]]),
    "R": (0.56, [[(0, 1), (0, 0), (0.26, 0)] + arc(0.26, 0.27, 0.28, 0.27, -90, 90)[1:] + [(0, 0.54)],
                 [(0.22, 0.54), (0.56, 1)]]),
    "S": (0.56, [arc(0.28, 0.26, 0.26, 0.24, -25, -270) + arc(0.28, 0.74, 0.28, 0.26, -90, 155)[1:]]),
    "T": (0.6, [[(0, 0), (0.6, 0)], [(0.3, 0), (0.3, 1)]]),
    "V": (0.62, [[(0, 0), (0.31, 1), (0.62, 0)]]),
    "Y": (0.62, [[(0, 0), (0.31, 0.5), (0.62, 0)], [(0.31, 0.5), (0.31, 1)]]),
    "Z": (0.58, [[(0, 0), (0.58, 0), (0, 1), (0.58, 1)]]),
}
LETTER_GAP = 0.24


def text_width(text, height):
    widths = [LETTERS[c][0] if c in LETTERS else 0.4 for c in text]
    return height * (sum(widths) + LETTER_GAP * (len(text) - 1))


def draw_text(canvas, text, left, top, height, stroke):
    """Writes capital letters (a space leaves a gap) with their top-left corner at (left, top)."""
    x = left
    for c in text:
        width, lines = LETTERS.get(c, (0.4, []))
        for line in lines:
            canvas.stroke([(x + px * height, top + py * height) for px, py in line], stroke)
        x += (width + LETTER_GAP) * height


def avatar(colour, initial, size=AVATAR_SIZE):
    """A disc in the character's colour, lighter towards the top, a lighter ring and the initial."""
    r0 = size / 2.0
    light = tuple(min(255, c + 70) for c in colour)
    disc = Coverage(size, size)
    disc.disc(r0, r0, r0 - 0.5)
    inner = Coverage(size, size)
    inner.disc(r0, r0, r0 * 0.86)
    letter = Coverage(size, size)
    height = size * 0.44
    draw_text(letter, initial, r0 - text_width(initial, height) / 2, r0 - height / 2, height, size * 0.085)

    def pixel(x, y):
        a = disc.at(x, y)
        if a <= 0.0:
            return (0, 0, 0, 0)
        shade = 0.18 * (1 - y / size)  # lighter at the top
        fill = tuple(round(c + (255 - c) * shade) for c in colour)
        body = tuple(round(l + (f - l) * inner.at(x, y)) for l, f in zip(light, fill))
        mark = letter.at(x, y)
        out = tuple(round(b + (255 - b) * mark) for b in body)
        return (*out, round(255 * a))

    return pixel


def splash_logo(width, height):
    """White on transparent: a phone with a chat bubble, and PHONE over STORY beside it."""
    canvas = Coverage(width, height)
    # The phone: outline, speaker slot, a bubble with its tail and three dots cut out.
    px0, py0, px1, py1 = 24, 20, 136, height - 20
    canvas.rounded_box(px0, py0, px1, py1, 20, outline=9)
    canvas.stroke([(px0 + 40, py0 + 20), (px1 - 40, py0 + 20)], 6)
    canvas.rounded_box(px0 + 20, py0 + 70, px1 - 20, py0 + 128, 14)
    canvas.stroke([(px0 + 34, py0 + 122), (px0 + 26, py0 + 146), (px0 + 52, py0 + 124)], 8)
    canvas.disc((px0 + px1) / 2, py1 - 26, 9)
    dots = Coverage(width, height)
    for i in range(3):
        dots.disc((px0 + px1) / 2 + (i - 1) * 20, py0 + 99, 6)
    # The words, each line as wide as the other.
    letter_height = 80
    left = px1 + 44
    for line, top in (("PHONE", 24), ("STORY", height - 24 - letter_height)):
        draw_text(canvas, line, left, top, letter_height, 12)

    def pixel(x, y):
        a = canvas.at(x, y) * (1.0 - dots.at(x, y))
        return (255, 255, 255, round(255 * a))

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
    for name, (colour, initial) in AVATARS.items():
        write_png(os.path.join(OUT, "characters", name, "avatar.png"), AVATAR_SIZE, AVATAR_SIZE, avatar(colour, initial))
    write_png(os.path.join(OUT, "global", "ui", "splash_logo_mono.png"), *LOGO_SIZE, splash_logo(*LOGO_SIZE))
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
