#!/usr/bin/env python3
"""Draws the heads-up display's icons into assets/pictures as PNG files.

The shapes are white (with grey shading where they need an edge) so that a UI image's colour
tints them: stars gold, coins orange, enemy counters purple. Run it again after changing a
shape; the pictures are committed, so the build needs nothing of this.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for smooth edges


def png(path, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    rows = b"".join(b"\0" + bytes(row) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def render(shade):
    """shade(x, y) -> (grey, alpha) for x, y in -1..1 with y up; averaged over sub-samples."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            g = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2
                    sg, sa = shade(x, y)
                    g += sg * sa
                    a += sa
            n = SAMPLES * SAMPLES
            grey = g / a if a else 0
            v = int(round(grey * 255))
            row += [v, v, v, int(round(a / n * 255))]
        pixels.append(row)
    return pixels


def in_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def star_points(outer, inner):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        ang = math.pi / 2 + k * math.pi / 5
        pts.append((r * math.cos(ang), r * math.sin(ang) - 0.05))
    return pts


STAR_OUT = star_points(0.98, 0.42)
STAR_IN = star_points(0.80, 0.33)


def star(x, y):
    if in_polygon(x, y, STAR_IN):
        return (1.0, 1.0)
    if in_polygon(x, y, STAR_OUT):
        return (0.62, 1.0)
    return (0, 0)


def coin(x, y):
    r = math.hypot(x, y)
    if r > 0.95:
        return (0, 0)
    if r > 0.82:
        return (0.62, 1.0)
    if 0.62 < r < 0.70:
        return (0.78, 1.0)
    # A raised star in the middle, so a coin never reads as a plain dot.
    if in_polygon(x / 0.55, y / 0.55, STAR_IN):
        return (0.80, 1.0)
    return (1.0, 1.0)


def box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def train(x, y):
    # A locomotive seen from the side, running right.
    for cx in (-0.55, 0.0, 0.55):
        if math.hypot(x - cx, y + 0.55) < 0.22:
            return (0.62, 1.0)
    if box(x, y, -0.85, -0.35, 0.85, -0.2):
        return (0.62, 1.0)
    if box(x, y, -0.85, -0.2, -0.2, 0.55) or box(x, y, -0.95, 0.55, -0.1, 0.68):
        return (1.0, 1.0)
    if box(x, y, -0.2, -0.2, 0.8, 0.25) or box(x, y, 0.35, 0.25, 0.55, 0.62):
        return (1.0, 1.0)
    if in_polygon(x, y, [(0.8, -0.35), (0.98, -0.35), (0.8, 0.0)]):
        return (0.62, 1.0)
    return (0, 0)


def tower(x, y):
    # A stout tower with battlements.
    if box(x, y, -0.7, -0.95, 0.7, -0.75):
        return (0.62, 1.0)
    if in_polygon(x, y, [(-0.55, -0.75), (0.55, -0.75), (0.42, 0.45), (-0.42, 0.45)]):
        if box(x, y, -0.12, -0.75, 0.12, -0.35) or box(x, y, -0.1, 0.0, 0.1, 0.22):
            return (0.62, 1.0)
        return (1.0, 1.0)
    if box(x, y, -0.6, 0.45, 0.6, 0.62):
        return (1.0, 1.0)
    for cx in (-0.48, 0.0, 0.48):
        if box(x, y, cx - 0.12, 0.62, cx + 0.12, 0.88):
            return (1.0, 1.0)
    return (0, 0)


def shield(x, y):
    # A bubble with a shine: the force field.
    r = math.hypot(x, y)
    if r > 0.95:
        return (0, 0)
    if math.hypot(x + 0.35, y - 0.35) < 0.2:
        return (1.0, 1.0)
    if r > 0.8:
        return (1.0, 1.0)
    return (0.85, 0.45)


def dot(x, y):
    return (1.0, 1.0) if math.hypot(x, y) < 0.95 else (0, 0)


SHAPES = {"dot": dot, "star": star, "coin": coin, "enemy_train": train, "tower": tower, "force_field": shield}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures")
    os.makedirs(out, exist_ok=True)
    for name, shape in SHAPES.items():
        if len(sys.argv) > 1 and name not in sys.argv[1:]:
            continue
        png(os.path.join(out, name + ".png"), render(shape))
        print("wrote", os.path.normpath(os.path.join(out, name + ".png")))
