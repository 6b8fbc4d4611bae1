#!/usr/bin/python3
"""Makes the fire's data: the flames texture and the fire and steam loops.

    /usr/bin/python3 tools/gen_fire_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same picture and
the same sounds (fixed random seeds, fixed Ogg serial numbers).
"""

import sys

import numpy as np
from PIL import Image

from datagen import RATE, loop_lowpass, out, write_ogg



def flame(size, rng, width, lean, tongues):
    """One flame of size by size pixels, RGBA floats 0..1, base near the
    bottom row and tip near the top row of the image. The body is a teardrop
    whose outline wavers with a few tongues; the colour runs from a white
    core through yellow to an orange rim, and the alpha fades out at the
    rim. The flame renderer tints it, so the colours stay light."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    u = (x + 0.5) / size * 2.0 - 1.0  # -1 left .. 1 right
    h = 1.0 - (y + 0.5) / size        # 0 bottom row .. 1 top row
    # Height above the base (at h = 0.12), 0..1 up to the tip (at h = 0.95).
    t = np.clip((h - 0.12) / 0.83, 0.0, 1.0)
    phase = rng.uniform(0.0, 2.0 * np.pi, tongues)
    waver = np.zeros_like(t)
    for k in range(tongues):
        waver += np.sin(t * np.pi * (k + 2) + phase[k]) / (k + 2)
    centre = lean * t * t + 0.06 * waver * t
    # Round at the base, narrowing to a point at the tip.
    half = width * np.sqrt(np.clip(1.0 - t, 0.0, 1.0)) * np.clip(t * 4.0 + 0.55, 0.0, 1.0)
    half = np.maximum(half, 1e-3)
    d = np.abs(u - centre) / half
    below = np.clip((h - 0.02) / 0.1, 0.0, 1.0)
    inside = np.clip(1.0 - d, 0.0, 1.0) * below * (h < 0.97)
    alpha = np.clip(inside * 2.2, 0.0, 1.0) ** 1.2
    core = np.clip(1.0 - d * 1.6 - t * 0.6, 0.0, 1.0)
    rgba = np.zeros((size, size, 4))
    rgba[..., 0] = 1.0
    rgba[..., 1] = 0.62 + 0.38 * core
    rgba[..., 2] = 0.25 + 0.75 * core ** 2
    rgba[..., 3] = alpha
    return rgba


def flames():
    """256 by 256 RGBA, four flames, one in each 128 by 128 quarter. The fire
    picks a quarter by its texture corners, given with v counted from the
    bottom row of the image: flame 0 lies in the lower left quarter, 1 in the
    upper right, 2 in the upper left and 3 in the lower right."""
    size = 128
    rng = np.random.default_rng(20240612)
    shapes = [(0.55, 0.05, 3), (0.45, -0.08, 4), (0.62, 0.1, 2), (0.5, -0.03, 5)]
    images = [flame(size, rng, *s) for s in shapes]
    sheet = np.zeros((256, 256, 4))
    # (rows, columns) in the image, row 0 on top: lower left is rows 128..255.
    places = {0: (128, 0), 1: (0, 128), 2: (0, 0), 3: (128, 128)}
    for tex, (r, c) in places.items():
        sheet[r:r + size, c:c + size] = images[tex]
    pixels = (np.clip(sheet, 0.0, 1.0) * 255.0 + 0.5).astype(np.uint8)
    Image.fromarray(pixels, "RGBA").save(out("data", "gfx", "flames.png"), optimize=True)


def crackle():
    """Two seconds of a burning fire that loop without a seam: a low roar of
    filtered noise and scattered short cracks, each a decaying burst of
    bright noise, placed around the loop so that the last ones wrap."""
    rng = np.random.default_rng(20240613)
    n = 2 * RATE
    roar = loop_lowpass(rng.uniform(-1.0, 1.0, n), 250.0)
    roar /= np.max(np.abs(roar))
    cracks = np.zeros(n)
    for _ in range(38):
        start = int(rng.integers(0, n))
        length = int(rng.integers(80, 900))
        strength = rng.uniform(0.2, 1.0)
        burst = rng.uniform(-1.0, 1.0, length) * np.exp(-np.arange(length) / (length * 0.25))
        idx = (start + np.arange(length)) % n
        cracks[idx] += burst * strength
    bright = cracks - loop_lowpass(cracks, 1500.0)
    t = np.arange(n) / n
    swell = 0.8 + 0.2 * np.sin(2.0 * np.pi * 2.0 * t + 0.4)
    pcm = roar * 0.55 * swell + bright * 0.9
    pcm /= np.max(np.abs(pcm)) / 0.7
    return pcm


def hiss():
    """Two seconds of steam hissing from a quenched fire, as a seamless loop:
    high-passed noise with a slow flutter."""
    rng = np.random.default_rng(20240614)
    n = 2 * RATE
    noise = rng.uniform(-1.0, 1.0, n)
    high = noise - loop_lowpass(noise, 2500.0)
    t = np.arange(n) / n
    flutter = 0.8 + 0.2 * np.sin(2.0 * np.pi * 5.0 * t) * np.sin(2.0 * np.pi * t + 1.1)
    pcm = high * flutter
    pcm /= np.max(np.abs(pcm)) / 0.6
    return pcm


def main():
    flames()
    write_ogg(crackle(), out("data", "snd", "fire.ogg"), 301)
    write_ogg(hiss(), out("data", "snd", "steam.ogg"), 302)
    return 0


if __name__ == "__main__":
    sys.exit(main())
