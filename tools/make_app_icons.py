#!/usr/bin/env python3
"""Writes the sample story's home-screen app icons, assets/free/global/ui/app_icons/<id>.png.

Each icon is a rounded square with a vertical two-colour gradient and a white glyph made of
simple shapes (discs, rings, boxes, strokes), drawn with 4x4 supersampling. Standard
library only. Run from anywhere: python3 tools/make_app_icons.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "free", "global", "ui", "app_icons")
SIZE = 128
SS = 4  # samples per pixel side


def write_png(path, width, height, rows_rgba):
    raw = bytearray()
    for row in rows_rgba:
        raw.append(0)
        raw.extend(row)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---- shapes in unit coordinates (0..1 across the icon), each a test (x, y) -> bool ----

def rounded_box(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + w / 2) ** 2


def segment(ax, ay, bx, by, w):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---- glyphs ----

def glyph_messaging():
    bubble = union(rounded_box(0.22, 0.26, 0.78, 0.66, 0.14), polygon([(0.32, 0.6), (0.28, 0.78), (0.46, 0.64)]))
    dots = union(disc(0.37, 0.46, 0.04), disc(0.5, 0.46, 0.04), disc(0.63, 0.46, 0.04))
    return minus(bubble, dots)


def glyph_email():
    body = rounded_box(0.2, 0.3, 0.8, 0.7, 0.05)
    flap = union(segment(0.23, 0.34, 0.5, 0.53, 0.05), segment(0.77, 0.34, 0.5, 0.53, 0.05))
    return minus(body, flap)


def glyph_zizodu():
    frame = minus(rounded_box(0.22, 0.22, 0.78, 0.78, 0.16), rounded_box(0.28, 0.28, 0.72, 0.72, 0.11))
    return union(frame, ring(0.5, 0.5, 0.12, 0.06), disc(0.65, 0.35, 0.035))


def glyph_gallery():
    frame = minus(rounded_box(0.2, 0.26, 0.8, 0.74, 0.06), rounded_box(0.25, 0.31, 0.75, 0.69, 0.03))
    hills = polygon([(0.27, 0.67), (0.43, 0.46), (0.55, 0.6), (0.62, 0.52), (0.73, 0.67)])
    return union(frame, hills, disc(0.62, 0.4, 0.05))


def glyph_spy():
    eye = minus(polygon([(0.18, 0.5), (0.34, 0.36), (0.5, 0.32), (0.66, 0.36), (0.82, 0.5), (0.66, 0.64), (0.5, 0.68),
                         (0.34, 0.64)]),
                disc(0.5, 0.5, 0.13))
    return union(eye, disc(0.5, 0.5, 0.07))


def glyph_relations():
    left = union(disc(0.38, 0.42, 0.12), disc(0.62, 0.42, 0.12))
    tip = polygon([(0.27, 0.47), (0.5, 0.74), (0.73, 0.47)])
    return union(left, tip)


def glyph_pov():
    head = disc(0.5, 0.38, 0.12)
    shoulders = minus(disc(0.5, 0.82, 0.26), rounded_box(0.0, 0.79, 1.0, 1.0, 0.0))
    return union(head, shoulders)


def glyph_settings():
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        teeth.append(segment(0.5 + 0.17 * math.cos(a), 0.5 + 0.17 * math.sin(a), 0.5 + 0.27 * math.cos(a),
                             0.5 + 0.27 * math.sin(a), 0.09))
    wheel = union(disc(0.5, 0.5, 0.2), *teeth)
    return minus(wheel, disc(0.5, 0.5, 0.08))


def glyph_forums():
    back = rounded_box(0.36, 0.24, 0.8, 0.54, 0.08)
    front = union(rounded_box(0.2, 0.4, 0.64, 0.7, 0.08), polygon([(0.28, 0.66), (0.26, 0.8), (0.4, 0.69)]))
    return union(minus(back, rounded_box(0.16, 0.36, 0.68, 0.74, 0.1)), front)


def glyph_timeline():
    line = segment(0.3, 0.24, 0.3, 0.76, 0.05)
    nodes = union(disc(0.3, 0.3, 0.07), disc(0.3, 0.5, 0.07), disc(0.3, 0.7, 0.07))
    branches = union(segment(0.3, 0.5, 0.7, 0.38, 0.05), disc(0.7, 0.38, 0.07), segment(0.3, 0.7, 0.62, 0.7, 0.05),
                     disc(0.66, 0.7, 0.07))
    return union(line, nodes, branches)


ICONS = {
    "messaging": ((0x34, 0xC7, 0x59), (0x1E, 0x8E, 0x3E), glyph_messaging),
    "email": ((0x4A, 0x90, 0xE2), (0x24, 0x5F, 0xB0), glyph_email),
    "zizodu": ((0xF5, 0x8A, 0x4B), (0xC1, 0x35, 0x84), glyph_zizodu),
    "gallery": ((0xFF, 0xC8, 0x4A), (0xE0, 0x84, 0x1E), glyph_gallery),
    "spy": ((0x4B, 0x4F, 0x63), (0x1F, 0x21, 0x2E), glyph_spy),
    "relations": ((0xFF, 0x6B, 0x8B), (0xC2, 0x2E, 0x5A), glyph_relations),
    "pov": ((0x8E, 0x86, 0xFF), (0x55, 0x4C, 0xD6), glyph_pov),
    "settings": ((0x9A, 0x9C, 0xAA), (0x5C, 0x5E, 0x6C), glyph_settings),
    "forums": ((0x2E, 0xC4, 0xB6), (0x16, 0x7E, 0x8A), glyph_forums),
    "timeline": ((0xB3, 0x6B, 0xE8), (0x6A, 0x3A, 0xB0), glyph_timeline),
}


def render(top, bottom, glyph):
    tile = rounded_box(0.04, 0.04, 0.96, 0.96, 0.22)
    mark = glyph()
    rows = []
    step = 1.0 / (SIZE * SS)
    for py in range(SIZE):
        row = bytearray()
        t = py / (SIZE - 1)
        base = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        for px in range(SIZE):
            cover = 0
            white = 0
            for sy in range(SS):
                y = (py * SS + sy + 0.5) * step
                for sx in range(SS):
                    x = (px * SS + sx + 0.5) * step
                    if tile(x, y):
                        cover += 1
                        if mark(x, y):
                            white += 1
            n = SS * SS
            if cover == 0:
                row.extend((0, 0, 0, 0))
                continue
            w = white / cover
            colour = tuple(round(base[i] + (255 - base[i]) * w) for i in range(3))
            row.extend((*colour, round(255 * cover / n)))
        rows.append(bytes(row))
    return rows


def main():
    for app_id, (top, bottom, glyph) in ICONS.items():
        path = os.path.join(OUT, app_id + ".png")
        write_png(path, SIZE, SIZE, render(top, bottom, glyph))
        print(os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
