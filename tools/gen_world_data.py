#!/usr/bin/python3
"""Makes the level's default background picture.

    /usr/bin/python3 tools/gen_world_data.py

Debian's python3-pil and python3-numpy are all it needs. The output is
committed; running it again gives the same picture (fixed random seed).
"""


import numpy as np
from PIL import Image

from datagen import out



def background():
    """1024 by 768 baseline JPEG, the 4:3 play area: a pale sky that deepens
    upwards over two ranges of soft hills. Image rows run top to bottom."""
    w, h = 1024, 768
    rng = np.random.default_rng(1)
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    t = y / (h - 1)  # 0 at the top, 1 at the bottom
    sky_top = np.array([92.0, 150.0, 214.0])
    sky_low = np.array([206.0, 228.0, 242.0])
    rgb = sky_top * (1.0 - t[..., None]) + sky_low * t[..., None]

    def ridge(base, amp, freqs, phase):
        line = np.full(w, base, np.float64)
        for k, f in enumerate(freqs):
            line += amp / (k + 1) * np.sin(2.0 * np.pi * f * np.arange(w) / w + phase * (k + 1))
        return line

    far = ridge(0.62 * h, 0.05 * h, [1.5, 3.2, 7.1], 0.7)
    near = ridge(0.78 * h, 0.04 * h, [1.1, 2.7, 5.3], 2.1)
    far_colour = np.array([150.0, 178.0, 160.0])
    near_colour = np.array([96.0, 140.0, 88.0])
    for line, colour in ((far, far_colour), (near, near_colour)):
        depth = np.clip((y - line[None, :]) / (0.4 * h), 0.0, 1.0)
        mask = np.clip(y - line[None, :] + 1.0, 0.0, 1.0)
        shade = colour[None, None, :] * (1.0 - 0.25 * depth[..., None])
        rgb = rgb * (1.0 - mask[..., None]) + shade * mask[..., None]

    rgb += rng.normal(0.0, 1.5, rgb.shape)
    image = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
    image.save(out("data", "gfx", "background.jpg"), quality=85, optimize=True, progressive=False)


def main():
    background()


if __name__ == "__main__":
    main()
