#!/usr/bin/env python3
"""Draws the program's two icons and writes them as .ico files (16, 32 and 48 pixels, 32-bit).

a.ico: the program: a padlock on a blue tile.  b.ico: encrypted files: a page with a padlock.
Run from anywhere: python3 resources/make_icons.py  (writes beside this script).
"""
import os
import struct

SS = 4  # supersampling per axis, for smooth edges


def rounded_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(x, y, cx, cy, r_out, r_in):
    d = (x - cx) ** 2 + (y - cy) ** 2
    return r_in * r_in <= d <= r_out * r_out


def padlock(x, y, ox, oy, s):
    """Padlock in a unit box scaled by s at (ox, oy); returns a colour or None."""
    u, v = (x - ox) / s, (y - oy) / s
    if rounded_rect(u, v, 0.15, 0.45, 0.85, 0.95, 0.08):
        if rounded_rect(u, v, 0.45, 0.60, 0.55, 0.82, 0.04) or (u - 0.5) ** 2 + (v - 0.62) ** 2 <= 0.07 ** 2:
            return (60, 40, 10, 255)   # keyhole
        shade = int(40 * v)
        return (250 - shade, 196 - shade, 40, 255)   # gold body
    if v <= 0.47 and ring(u, v, 0.5, 0.42, 0.30, 0.19) and v >= 0.1:
        return (200, 205, 215, 255)   # steel shackle
    if 0.42 <= v <= 0.47 and (0.20 <= u <= 0.31 or 0.69 <= u <= 0.80):
        return (200, 205, 215, 255)
    return None


def icon_a(x, y):
    p = padlock(x, y, 0.12, 0.08, 0.76)
    if p:
        return p
    if rounded_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.18):
        t = int(60 * y)
        return (30, 90 + t, 190 + t // 2, 255)   # blue tile, lighter towards the bottom
    return (0, 0, 0, 0)


def icon_b(x, y):
    p = padlock(x, y, 0.40, 0.42, 0.58)
    if p:
        return p
    # A page with its top-right corner folded.
    if 0.14 <= x <= 0.80 and 0.04 <= y <= 0.96 and (x - 0.58) <= (y - 0.04):
        edge = x < 0.17 or x > 0.77 or y < 0.07 or y > 0.93
        if edge:
            return (110, 110, 120, 255)
        if 0.24 <= x <= 0.56 and any(abs(y - l) < 0.02 for l in (0.30, 0.40, 0.50, 0.60)):
            return (150, 170, 200, 255)   # text lines
        return (250, 250, 252, 255)
    if 0.58 <= x <= 0.80 and 0.04 <= y <= 0.26 and (x - 0.58) > (y - 0.04):
        if (x - 0.58) <= (y - 0.04) + 0.04:
            return (110, 110, 120, 255)
        return None
    return (0, 0, 0, 0)


def render(draw, n):
    rows = []
    for py in range(n):
        row = []
        for px in range(n):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = draw((px + (sx + 0.5) / SS) / n, (py + (sy + 0.5) / SS) / n)
                    if c is None:
                        c = (0, 0, 0, 0)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            k = SS * SS
            a = acc[3] / k
            if acc[3]:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], int(a)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows):
    n = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(struct.pack("BBBB", b, g, r, a) for row in reversed(rows) for (r, g, b, a) in row)
    mask_stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for i, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    return header + pixels + bytes(mask)


def write_ico(path, draw, sizes=(16, 32, 48)):
    images = [dib(render(draw, n)) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_ico(os.path.join(here, "a.ico"), icon_a)
    write_ico(os.path.join(here, "b.ico"), icon_b)
