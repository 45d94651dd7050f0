#!/usr/bin/env python3
"""Draws Kanvo's icon (a speech bubble holding 「あ」) at the usual sizes.

The PNGs are committed; run this again only to change the design:
    python3 data/icons/make_icons.py
"""
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
SIZES = [16, 24, 32, 48, 64, 128, 256]


def draw(size):
    s = 4 * size  # drawn large, then scaled down for smooth edges
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    m = s // 16
    # Bubble with a tail at the lower left.
    d.rounded_rectangle([m, m, s - m, s - 4 * m], radius=3 * m, fill=(32, 120, 200, 255))
    d.polygon([(3 * m, s - 5 * m), (3 * m, s - m), (7 * m, s - 5 * m)], fill=(32, 120, 200, 255))
    # A lighter band at the top gives it depth.
    d.rounded_rectangle([2 * m, 2 * m, s - 2 * m, 6 * m], radius=2 * m, fill=(70, 150, 220, 255))
    font = ImageFont.truetype(FONT, int(s * 0.34))
    text = "「あ」" if size >= 48 else "あ"
    if size < 48:
        font = ImageFont.truetype(FONT, int(s * 0.62))
    box = d.textbbox((0, 0), text, font=font)
    w, h = box[2] - box[0], box[3] - box[1]
    d.text(((s - w) / 2 - box[0], (s - 3 * m - h) / 2 - box[1]), text, font=font, fill=(255, 255, 255, 255))
    return im.resize((size, size), Image.LANCZOS)


for n in SIZES:
    draw(n).save(os.path.join(HERE, "kanvo-%d.png" % n))
