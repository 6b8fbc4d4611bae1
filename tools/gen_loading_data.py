#!/usr/bin/python3
"""Makes the loading image that the game shows over its first frames, behind
the progress bar of dots.

    /usr/bin/python3 tools/gen_loading_data.py

Debian's python3-pil and python3-numpy are all it needs. The output is
committed; running it again gives the same picture.
"""

import numpy as np
from PIL import Image, ImageDraw

from datagen import out

# The picture covers the play area, x in [-4/3, 4/3] and y in [-1, 1].
W, H = 512, 384


def to_pixel(x, y):
    """Pixel of a world point, row 0 at the top (y = 1)."""
    return (x + 4.0 / 3.0) / (8.0 / 3.0) * W, (1.0 - y) / 2.0 * H


def loading_picture():
    """Night sky over a burning hill, a truck spraying at it, and a calm dark
    band where the bar of dots is drawn (y 0.07 to 0.13, x -0.28 to 0.28)."""
    y = np.linspace(0.0, 1.0, H)[:, None, None]
    top = np.array([12, 20, 48], np.float64)
    bottom = np.array([60, 70, 120], np.float64)
    sky = np.broadcast_to(top + (bottom - top) * y, (H, W, 3)).copy()
    img = Image.fromarray(sky.astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)

    rng = np.random.RandomState(5)
    for _ in range(60):
        sx, sy = rng.uniform(0, W), rng.uniform(0, H * 0.35)
        d.point((sx, sy), fill=(230, 230, 250))

    d.ellipse((-160, 280, 260, 560), fill=(30, 60, 40))
    d.ellipse((240, 250, 700, 600), fill=(24, 50, 34))

    # The hut on the right hill, with flames.
    d.rectangle((380, 236, 430, 272), fill=(120, 80, 50))
    d.polygon([(372, 238), (438, 238), (405, 208)], fill=(150, 50, 40))
    for i, (fx, fh) in enumerate([(385, 40), (400, 58), (418, 46), (430, 30)]):
        d.polygon([(fx - 10, 240), (fx + 10, 240), (fx, 240 - fh)], fill=(250, 120 + 20 * i, 30))
        d.polygon([(fx - 5, 240), (fx + 5, 240), (fx, 240 - fh * 0.6)], fill=(255, 220, 90))

    # The truck on the left hill and its water arc.
    d.rectangle((60, 282, 170, 322), fill=(200, 30, 30))
    d.rectangle((140, 262, 176, 292), fill=(220, 220, 235))
    d.ellipse((70, 310, 102, 342), fill=(20, 20, 20))
    d.ellipse((136, 310, 168, 342), fill=(20, 20, 20))
    for i in range(36):
        t = i / 35.0
        px = 172 + t * 215
        py = 262 - 120 * t + 110 * t * t
        r = 3 + 3 * np.sin(t * 3.1)
        d.ellipse((px - r, py - r, px + r, py + r), fill=(200, 230, 255))

    # The bar's band.
    x0, y0 = to_pixel(-0.34, 0.17)
    x1, y1 = to_pixel(0.34, 0.03)
    d.rounded_rectangle((x0, y0, x1, y1), radius=10, fill=(8, 12, 30))
    return img


def main():
    loading_picture().save(out("data", "gfx", "loading.jpg"), "JPEG", quality=88, optimize=False,
                           progressive=False, subsampling=2)


if __name__ == "__main__":
    main()
