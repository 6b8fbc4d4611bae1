#!/usr/bin/python3
"""Hint art of world 4's level scripts, in the dusk colours of the volcano:
a glowing arrow that points down at what to take, a ring that marks where
to take it, and a warning sign for what the mountain is about to throw.

    /usr/bin/python3 tools/levels/world4_art.py

writes data/gfx/worlds/4/hint_arrow.png, hint_ring.png and hint_warn.png.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "gfx", "worlds", "4")
GLOW = (255, 214, 120)
EDGE = (90, 30, 10)


def glowing(shape, size):
    """A shape drawn in light with a dark edge and a soft halo."""
    big = 4
    mask = Image.new("L", (size[0] * big, size[1] * big), 0)
    shape(ImageDraw.Draw(mask), big)
    mask = mask.resize(size, Image.LANCZOS)
    halo = mask.filter(ImageFilter.GaussianBlur(5))
    edge = mask.filter(ImageFilter.MaxFilter(5))
    img = Image.new("RGBA", size, GLOW + (0,))
    px = img.load()
    m, h, e = mask.load(), halo.load(), edge.load()
    for y in range(size[1]):
        for x in range(size[0]):
            a = m[x, y] / 255.0
            ed = e[x, y] / 255.0
            colour = tuple(int(EDGE[i] * (1 - a) + GLOW[i] * a) for i in range(3))
            alpha = max(ed, 0.55 * h[x, y] / 255.0)
            px[x, y] = colour + (int(255 * alpha),)
    return img


def arrow(draw, k):
    w, h = 64 * k, 96 * k
    draw.polygon([(w * 0.32, h * 0.06), (w * 0.68, h * 0.06), (w * 0.68, h * 0.5), (w * 0.9, h * 0.5),
                  (w * 0.5, h * 0.94), (w * 0.1, h * 0.5), (w * 0.32, h * 0.5)], fill=255)


def ring(draw, k):
    s = 96 * k
    draw.ellipse([s * 0.1, s * 0.1, s * 0.9, s * 0.9], fill=255)
    draw.ellipse([s * 0.24, s * 0.24, s * 0.76, s * 0.76], fill=0)


def warn(draw, k):
    s = 96 * k
    draw.polygon([(s * 0.5, s * 0.06), (s * 0.95, s * 0.9), (s * 0.05, s * 0.9)], fill=255)
    draw.polygon([(s * 0.5, s * 0.2), (s * 0.82, s * 0.82), (s * 0.18, s * 0.82)], fill=0)
    draw.rectangle([s * 0.45, s * 0.36, s * 0.55, s * 0.64], fill=255)
    draw.ellipse([s * 0.44, s * 0.68, s * 0.56, s * 0.78], fill=255)


def main():
    os.makedirs(OUT, exist_ok=True)
    glowing(arrow, (64, 96)).save(os.path.join(OUT, "hint_arrow.png"))
    glowing(ring, (96, 96)).save(os.path.join(OUT, "hint_ring.png"))
    glowing(warn, (96, 96)).save(os.path.join(OUT, "hint_warn.png"))


if __name__ == "__main__":
    main()
