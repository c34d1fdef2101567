#!/usr/bin/env python3
"""Draws the pictures of the Options and About windows.

Writes about_background.png (the About window's background), about_icon.png
and options_icon.png into this folder. Standard library only; run it again
after changing a drawing and commit the pictures with it.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return (struct.pack(">I", len(data)) + body +
                struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6,
                                           0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def mix(c1, c2, t):
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(len(c1)))


def supersampled(width, height, shade, factor=4):
    """Averages shade(x, y) -> (r, g, b, a) over factor² points per pixel."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for j in range(factor):
                for i in range(factor):
                    c = shade(x + (i + 0.5) / factor, y + (j + 0.5) / factor)
                    a = c[3]
                    for k in range(3):
                        acc[k] += c[k] * a
                    acc[3] += a
            n = factor * factor
            alpha = acc[3] / n
            if acc[3] > 0:
                rgb = [acc[k] / acc[3] for k in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append(tuple(int(round(min(255, max(0, v))))
                             for v in rgb + [alpha]))
        rows.append(row)
    return rows


def background(width, height):
    """A pale sky fading to paper white, with faint letters flying across
    and a band of deeper blue at the foot, behind the button."""
    sky = (206, 226, 248)
    paper = (250, 250, 244)
    band = (160, 192, 232)
    letters = []
    # Envelopes: centre x, centre y (fractions of the picture), size, tilt.
    for cx, cy, s, tilt in ((0.86, 0.16, 0.10, -0.30), (0.10, 0.62, 0.08, 0.25),
                            (0.78, 0.58, 0.07, 0.15), (0.30, 0.86, 0.06, -0.2),
                            (0.93, 0.40, 0.05, 0.4)):
        letters.append((cx * width, cy * height, s * width, tilt))

    def envelope_ink(x, y):
        ink = 0.0
        for cx, cy, s, tilt in letters:
            c, sn = math.cos(tilt), math.sin(tilt)
            u = ((x - cx) * c + (y - cy) * sn) / s
            v = (-(x - cx) * sn + (y - cy) * c) / s
            if abs(u) > 1.0 or abs(v) > 0.65:
                continue
            edge = min(1.0 - abs(u), 0.65 - abs(v))
            flap = abs(v + 0.65 - (1.0 - abs(u)) * 0.7)
            line = min(edge, flap if v < 0.1 else 1.0)
            if line < 0.05:
                ink = max(ink, 1.0)
            else:
                ink = max(ink, 0.35)
        return ink

    def shade(x, y):
        t = y / height
        base = mix(sky, paper, min(1.0, t * 1.4))
        ink = envelope_ink(x, y)
        if ink:
            base = mix(base, (255, 255, 255), 0.55 * ink)
        foot = (y - 0.84 * height) / (0.16 * height)
        if foot > 0:
            base = mix(base, band, min(1.0, foot) * 0.8)
        return base + (255,)

    return supersampled(width, height, shade, factor=1)


def about_icon(size):
    """A blue disc with a white "i"."""
    def shade(x, y):
        c = size / 2
        r = math.hypot(x - c, y - c)
        if r > size * 0.47:
            return (0, 0, 0, 0)
        ink = (40, 96, 200)
        dot = math.hypot(x - c, y - size * 0.28) < size * 0.075
        stem = abs(x - c) < size * 0.07 and size * 0.40 < y < size * 0.76
        if dot or stem:
            return (255, 255, 255, 255)
        return ink + (255,)
    return supersampled(size, size, shade)


def options_icon(size):
    """A rounded grey-blue tile with three sliders."""
    def shade(x, y):
        m, rad = size * 0.06, size * 0.18
        qx = max(abs(x - size / 2) - (size / 2 - m - rad), 0)
        qy = max(abs(y - size / 2) - (size / 2 - m - rad), 0)
        if math.hypot(qx, qy) > rad:
            return (0, 0, 0, 0)
        for row, knob in ((0.30, 0.35), (0.50, 0.65), (0.70, 0.45)):
            ky = size * row
            if math.hypot(x - size * knob, y - ky) < size * 0.085:
                return (240, 180, 40, 255)
            if abs(y - ky) < size * 0.035 and size * 0.2 < x < size * 0.8:
                return (255, 255, 255, 255)
        return (70, 96, 140, 255)
    return supersampled(size, size, shade)


def main():
    w, h = 672, 606
    write_png(os.path.join(HERE, "about_background.png"), w, h,
              background(w, h))
    write_png(os.path.join(HERE, "about_icon.png"), 32, 32, about_icon(32))
    write_png(os.path.join(HERE, "options_icon.png"), 32, 32,
              options_icon(32))


if __name__ == "__main__":
    main()
