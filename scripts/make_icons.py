#!/usr/bin/env python3
"""Draws Plimber's tool-bar icons, its folder pictures and its window icon.

Writes src/forms/icons/{end,opt,edit,start,info,dev,plimber}.ico (16, 24, 32
and 48 pixels, 32-bit with alpha), the folder pictures of the folder view
(folder.ico, folder_open.ico) and plimber.png (256 pixels) for the desktop
file. Standard library only; the shapes are described in a unit
square and sampled 4 x 4 times per pixel for smooth edges. Run it again after
changing a drawing and commit the files it writes.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src",
                   "forms", "icons")
SAMPLES = 4


# Shapes: functions of (x, y) in the unit square, true inside.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return dx * dx + dy * dy <= radius * radius
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        vx, vy = bx - ax, by - ay
        t = ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)
        t = min(1.0, max(0.0, t))
        px, py = ax + t * vx - x, ay + t * vy - y
        return px * px + py * py <= (width / 2) ** 2
    return inside


def polygon(*points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > y) != (y2 > y):
                if x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                    result = not result
        return result
    return inside


def ring(cx, cy, r_in, r_out, start_deg=0.0, end_deg=360.0):
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (r_in * r_in <= d2 <= r_out * r_out):
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        if start_deg <= end_deg:
            return start_deg <= a <= end_deg
        return a >= start_deg or a <= end_deg
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# The drawings: lists of (shape, (r, g, b, a)), painted in order.
INK = (40, 40, 70, 255)
WHITE = (255, 255, 255, 255)


def outlined(shape_outer, shape_inner, edge, fill):
    return [(shape_outer, edge), (shape_inner, fill)]


def end_icon():
    return outlined(circle(.5, .5, .47), circle(.5, .5, .40),
                    (120, 10, 10, 255), (215, 45, 40, 255)) + [
        (segment(.32, .32, .68, .68, .13), WHITE),
        (segment(.68, .32, .32, .68, .13), WHITE)]


def gear(cx, cy, r_body, r_teeth, teeth, hole):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.atan2(y - cy, x - cx) * teeth / (2 * math.pi)
        tooth = (a - math.floor(a)) < 0.5
        return d <= (r_teeth if tooth else r_body) and d >= hole
    return inside


def opt_icon():
    return [(gear(.5, .5, .36, .48, 8, 0), (70, 70, 90, 255)),
            (gear(.5, .5, .30, .41, 8, .13), (160, 165, 185, 255)),
            (ring(.5, .5, .13, .19), (90, 90, 110, 255))]


def sheet(x0, y0, x1, y1, fold):
    return polygon((x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1),
                   (x0, y1))


def edit_icon():
    shapes = outlined(sheet(.12, .05, .78, .95, .18),
                      sheet(.17, .10, .73, .90, .15), INK, WHITE)
    for i, y in enumerate((.30, .42, .54, .66)):
        shapes.append((rect(.25, y, .60 if i % 2 else .65, y + .05),
                       (110, 130, 200, 255)))
    shapes += [(segment(.88, .28, .46, .76, .20), INK),
               (segment(.86, .30, .50, .72, .12), (245, 190, 40, 255)),
               (polygon((.40, .86), (.42, .70), (.54, .79)),
                (235, 205, 160, 255)),
               (circle(.41, .84, .035), INK)]
    return shapes


def envelope(x0, y0, x1, y1):
    body = rect(x0, y0, x1, y1, .04)
    inner = rect(x0 + .05, y0 + .05, x1 - .05, y1 - .05, .02)
    cx = (x0 + x1) / 2
    flap = union(segment(x0 + .04, y0 + .05, cx, y0 + (y1 - y0) * .58, .06),
                 segment(x1 - .04, y0 + .05, cx, y0 + (y1 - y0) * .58, .06))
    return [(body, INK), (inner, (250, 250, 255, 255)),
            (flap, (80, 90, 150, 255))]


def start_icon():
    return envelope(.04, .16, .80, .74) + [
        (circle(.72, .72, .25), (20, 100, 30, 255)),
        (circle(.72, .72, .20), (60, 175, 70, 255)),
        (polygon((.64, .60), (.64, .84), (.84, .72)), WHITE)]


def info_icon():
    return outlined(circle(.5, .5, .47), circle(.5, .5, .40),
                    (20, 50, 120, 255), (50, 110, 210, 255)) + [
        (circle(.5, .28, .07), WHITE),
        (rect(.43, .40, .57, .76, .03), WHITE)]


def dev_icon():
    question = union(ring(.5, .36, .09, .21, 300, 180),
                     segment(.60, .49, .5, .56, .12),
                     rect(.44, .56, .56, .64))
    return outlined(circle(.5, .5, .47), circle(.5, .5, .40),
                    (20, 100, 90, 255), (40, 165, 150, 255)) + [
        (question, WHITE), (circle(.5, .78, .07), WHITE)]


def plimber_icon():
    # A log sheet whose lines turn into a letter.
    shapes = outlined(sheet(.06, .04, .62, .80, .14),
                      sheet(.10, .08, .58, .76, .12), INK,
                      (255, 250, 225, 255))
    for y in (.22, .32, .42, .52):
        shapes.append((rect(.16, y, .50, y + .045), (150, 120, 60, 255)))
    return shapes + envelope(.34, .46, .96, .94)


FOLDER_EDGE = (140, 100, 25, 255)


def folder_back():
    outer = polygon((.04, .18), (.40, .18), (.48, .28), (.96, .28),
                    (.96, .86), (.04, .86))
    inner = polygon((.09, .23), (.38, .23), (.46, .33), (.91, .33),
                    (.91, .81), (.09, .81))
    return outlined(outer, inner, FOLDER_EDGE, (240, 196, 80, 255))


def folder_icon():
    # A folder of Dir1 that is not on the way to the one shown.
    return folder_back() + [
        (rect(.09, .33, .91, .40), (252, 226, 140, 255))]


def folder_open_icon():
    # A folder on the way to the one shown, and that one: open.
    front = polygon((.22, .44), (1.0, .44), (.86, .86), (.04, .86))
    front_inner = polygon((.26, .49), (.93, .49), (.82, .81), (.11, .81))
    return folder_back() + [
        (rect(.14, .36, .86, .60), (255, 255, 250, 255))] + outlined(
        front, front_inner, FOLDER_EDGE, (252, 222, 120, 255))


def render(drawing, size):
    pixels = bytearray(size * size * 4)  # RGBA, top row first
    step = 1.0 / (size * SAMPLES)
    for py in range(size):
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + .5) * step
                    y = (py * SAMPLES + sy + .5) * step
                    cr = cg = cb = ca = 0.0
                    for shape, (sr, sg, sb, sa) in drawing:
                        if shape(x, y):
                            alpha = sa / 255.0
                            cr = sr * alpha + cr * (1 - alpha)
                            cg = sg * alpha + cg * (1 - alpha)
                            cb = sb * alpha + cb * (1 - alpha)
                            ca = alpha + ca * (1 - alpha)
                    r, g, b, a = r + cr, g + cg, b + cb, a + ca
            n = SAMPLES * SAMPLES
            i = (py * size + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes((round(r / a), round(g / a),
                                         round(b / a), round(a / n * 255)))
    return pixels


def ico_entry(rgba, size):
    """A 32-bit BMP image for an .ico file: bottom row first, BGRA, then the
    1-bit AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0,
                         0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):
        row = bytearray()
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if rgba[(y * size + x) * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b"".join(rows) + bytes(mask)


def write_ico(path, drawing, sizes=(16, 24, 32, 48)):
    images = [ico_entry(render(drawing, s), s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


def write_png(path, drawing, size):
    rgba = render(drawing, size)
    raw = b"".join(b"\0" + bytes(rgba[y * size * 4:(y + 1) * size * 4])
                   for y in range(size))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0,
                                           0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, drawing in (("end", end_icon()), ("opt", opt_icon()),
                          ("edit", edit_icon()), ("start", start_icon()),
                          ("info", info_icon()), ("dev", dev_icon()),
                          ("plimber", plimber_icon()),
                          ("folder", folder_icon()),
                          ("folder_open", folder_open_icon())):
        write_ico(os.path.join(OUT, name + ".ico"), drawing)
    write_png(os.path.join(OUT, "plimber.png"), plimber_icon(), 256)


if __name__ == "__main__":
    main()
