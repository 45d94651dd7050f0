#!/usr/bin/env python3
"""Writes photo.png for photo_filter.zem: a small landscape drawn from
arithmetic (sky, sun, hills, a house), so the example needs no outside
picture. Needs netpbm's pnmtopng."""
import math
import subprocess
import sys

W, H = 160, 120


def pixel(x, y):
    # Sun.
    if (x - 120) ** 2 + (y - 28) ** 2 < 15 ** 2:
        return (255, 214, 64)
    # House: walls, roof, door.
    if 30 <= x < 70 and 62 <= y < 95:
        if 44 <= x < 56 and 75 <= y < 95:
            return (96, 56, 24)
        return (220, 200, 170)
    if y < 62 and y >= 40 and abs(x - 50) < (y - 40) + 4:
        return (180, 40, 40)
    # Hills.
    hill = 88 + 10 * math.sin(x / 17.0)
    if y > hill:
        g = 120 + int(60 * (y - hill) / (H - hill + 1))
        return (40, g, 50)
    # Sky, lighter towards the horizon.
    return (90 + y, 150 + y // 2, 235)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "photo.png"
    body = bytearray()
    for y in range(H):
        for x in range(W):
            body.extend(pixel(x, y))
    ppm = b"P6\n%d %d\n255\n" % (W, H) + bytes(body)
    png = subprocess.run(["pnmtopng"], input=ppm, capture_output=True, check=True).stdout
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
