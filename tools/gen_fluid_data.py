#!/usr/bin/python3
"""Makes the water's data: the bubble sprite and the looping surge sound.

    /usr/bin/python3 tools/gen_fluid_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same picture and
the same sound (fixed random seed, fixed Ogg serial number).
"""

import sys

import numpy as np
from PIL import Image

from datagen import RATE, loop_lowpass, out, write_ogg



def bubble():
    """64 by 64 RGBA: a thin bright rim with a highlight at the upper left,
    nearly clear inside. It is drawn additively, so the colour carries the
    light and the alpha the strength."""
    size = 64
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    c = (size - 1) / 2.0
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2) / (size / 2.0 - 2.0)
    rim = np.exp(-((r - 0.9) / 0.08) ** 2)
    inside = np.clip(1.0 - r, 0.0, 1.0) * 0.15
    # Image rows run top to bottom, so the highlight sits at small x and y.
    hx, hy = c - 0.38 * c, c - 0.38 * c
    hr = np.sqrt((x - hx) ** 2 + (y - hy) ** 2) / (0.18 * size)
    highlight = np.clip(1.0 - hr, 0.0, 1.0) ** 1.5
    a = np.clip(rim + inside + highlight, 0.0, 1.0) * (r < 1.05)
    rgba = np.zeros((size, size, 4), np.uint8)
    rgba[..., 0] = np.clip(200 + 55 * highlight, 0, 255).astype(np.uint8)
    rgba[..., 1] = np.clip(225 + 30 * highlight, 0, 255).astype(np.uint8)
    rgba[..., 2] = 255
    rgba[..., 3] = (a * 255).astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(out("data", "gfx", "bubble.png"), optimize=True)


def surge():
    """Two seconds of rushing water that loops without a seam: low-passed
    noise with a slow swell, made periodic by the two-pass filter and a
    periodic swell."""
    rng = np.random.default_rng(20240611)
    n = 2 * RATE
    noise = rng.uniform(-1.0, 1.0, n)
    body = loop_lowpass(noise, 600.0)
    hiss = loop_lowpass(noise, 3000.0) - body
    t = np.arange(n) / n
    swell = 0.75 + 0.25 * np.sin(2.0 * np.pi * 3.0 * t) * np.sin(2.0 * np.pi * t + 0.7)
    pcm = (body * 2.2 + hiss * 0.5) * swell
    pcm /= np.max(np.abs(pcm)) / 0.7
    return pcm


def main():
    bubble()
    write_ogg(surge(), out("data", "snd", "surge.ogg"), 201)
    return 0


if __name__ == "__main__":
    sys.exit(main())
