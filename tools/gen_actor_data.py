#!/usr/bin/python3
"""Makes the data of the huts, rocks and lianas: the hut sheet (intact to
burnt), the danger sign, the four rope images and the alarm, falling and
crash sounds.

    /usr/bin/python3 tools/gen_actor_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same pictures and
sounds (fixed random seeds, fixed Ogg serial numbers).
"""

import sys

import numpy as np
from PIL import Image, ImageDraw

from datagen import RATE, lowpass, normalise, out, write_ogg



# ---------------------------------------------------------------- pictures

def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def hut_sheet(rng):
    """8 by 8 cells of 64 pixels, row by row from the top left: the hut from
    intact (cell 0) to a burnt heap (cell 63). Walls darken to charcoal, the
    roof loses its thatch, and the whole shape sinks as it burns."""
    cell = 64
    sheet = Image.new("RGBA", (cell * 8, cell * 8), (0, 0, 0, 0))
    # The same holes in every cell, so that damage only ever grows.
    spots = [(int(rng.integers(8, 56)), rng.uniform(0.0, 1.0), int(rng.integers(2, 5))) for _ in range(14)]
    for index in range(64):
        burnt = index / 63.0
        img = Image.new("RGBA", (cell, cell), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        wall = mix((196, 150, 92, 255), (40, 32, 28, 255), burnt)
        roof = mix((214, 178, 70, 255), (30, 26, 24, 255), burnt)
        door = mix((92, 58, 30, 255), (16, 14, 12, 255), burnt)
        sink = int(burnt * 26)
        top = 28 + sink
        d.rectangle([12, top, 51, 60], fill=wall)
        d.rectangle([27, max(top + 8, 44), 37, 60], fill=door)
        roof_peak = 6 + sink
        if burnt < 0.95:
            d.polygon([(4, top + 2), (32, roof_peak), (60, top + 2)], fill=roof)
        # Charred holes grow with the damage.
        holes = int(burnt * 14)
        for x, height, r in spots[:holes]:
            y = int(roof_peak + 4 + height * (56 - roof_peak))
            d.ellipse([x - r, y - r, x + r, y + r], fill=(0, 0, 0, 0))
        # The ground line stays so the hut never floats.
        d.rectangle([8, 60, 55, 63], fill=mix((90, 70, 50, 255), (34, 30, 28, 255), burnt))
        sheet.paste(img, ((index % 8) * cell, (index // 8) * cell))
    sheet.save(out("data", "gfx", "hut.png"), optimize=True)


def danger_sign():
    """A red warning triangle with an exclamation mark, on clear ground."""
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(32, 3), (61, 58), (3, 58)], fill=(230, 40, 20, 255))
    d.polygon([(32, 14), (51, 52), (13, 52)], fill=(255, 214, 40, 255))
    d.rectangle([29, 24, 35, 40], fill=(40, 20, 10, 255))
    d.rectangle([29, 44, 35, 49], fill=(40, 20, 10, 255))
    img.save(out("data", "gfx", "danger.png"), optimize=True)


def lianas(rng):
    """Four columns of 32 by 256 pixels, each a vertical rope in its middle
    (x 10 to 21) with a leafy vine along its left side (x 2 to 7) and clear
    ground on its right, so a mirrored rope shows its leaves on the other
    side. The strip maps the column's full width."""
    width, height = 32, 256
    img = Image.new("RGBA", (width * 4, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ropes = [(120, 84, 40), (100, 70, 36), (140, 100, 52), (110, 90, 60)]
    leaves = [(40, 150, 40), (60, 170, 50), (80, 160, 30), (30, 130, 70)]
    for column in range(4):
        x0 = column * width
        rope = ropes[column]
        for x in range(10, 22):
            # Rounded shading across the rope.
            shade = 0.75 + 0.25 * np.cos((x - 15.5) / 6.0 * np.pi / 2.0)
            d.line([(x0 + x, 0), (x0 + x, height - 1)], fill=mix((0, 0, 0), rope, shade) + (255,))
        leaf = leaves[column] + (255,)
        d.rectangle([x0 + 2, 0, x0 + 7, height - 1], fill=leaf)
        for _ in range(12 + 3 * column):
            y = int(rng.integers(6, height - 6))
            d.ellipse([x0 + 1, y - 4, x0 + 8, y + 4], fill=mix(leaf[:3], (20, 60, 20), 0.3) + (255,))
    img.save(out("data", "gfx", "lianas.png"), optimize=True)


# ------------------------------------------------------------------ sounds

def hut_alarm():
    """Three quick high-low beeps."""
    beep = int(0.12 * RATE)
    gap = int(0.04 * RATE)
    parts = []
    for freq in (1320.0, 990.0, 1320.0, 990.0, 1320.0, 990.0):
        t = np.arange(beep) / RATE
        env = np.clip(t / 0.005, 0, 1) * np.clip((beep / RATE - t) / 0.02, 0, 1)
        parts.append(np.sign(np.sin(2 * np.pi * freq * t)) * 0.4 * env + np.sin(2 * np.pi * freq * t) * 0.3 * env)
        parts.append(np.zeros(gap))
    return normalise(lowpass(np.concatenate(parts), 4000.0), 0.7)


def rock_fall(rng):
    """A second and a half of a rising whoosh: filtered noise that grows
    louder and brighter as the rock closes in, with a falling whistle."""
    n = int(1.5 * RATE)
    t = np.arange(n) / n
    noise = rng.uniform(-1.0, 1.0, n)
    bright = lowpass(noise, 2500.0) - lowpass(noise, 200.0)
    dull = lowpass(noise, 500.0)
    pcm = (dull * (1.0 - t) + bright * t) * (0.2 + 0.8 * t * t)
    phase = np.cumsum(2 * np.pi * (1400.0 - 800.0 * t) / RATE)
    pcm = normalise(pcm, 0.6) + 0.15 * np.sin(phase) * t
    fade = np.clip((1.0 - t) / 0.02, 0, 1) * np.clip(t / 0.05, 0, 1)
    return normalise(pcm * fade, 0.7)


def rock_crash(rng):
    """A heavy thud with rubble: a low decaying boom and scattered knocks."""
    n = int(1.2 * RATE)
    t = np.arange(n) / RATE
    boom = np.sin(2 * np.pi * (55.0 + 40.0 * np.exp(-t / 0.05)) * t) * np.exp(-t / 0.25)
    crack = lowpass(rng.uniform(-1, 1, n), 3000.0) * np.exp(-t / 0.08)
    pcm = boom + 0.8 * crack / max(np.max(np.abs(crack)), 1e-9)
    for _ in range(14):
        start = int(rng.uniform(0.05, 0.8) * RATE)
        length = int(0.05 * RATE)
        k = np.arange(length) / RATE
        knock = np.sin(2 * np.pi * rng.uniform(200, 600) * k) * np.exp(-k / 0.01) * rng.uniform(0.1, 0.4)
        pcm[start:start + length] += knock[: max(0, min(length, n - start))]
    attack = np.clip(t / 0.002, 0, 1)
    return normalise(pcm * attack, 0.85)


def main():
    rng = np.random.default_rng(20240731)
    hut_sheet(rng)
    danger_sign()
    lianas(rng)
    write_ogg(hut_alarm(), out("data", "snd", "hut-danger.ogg"), 500)
    write_ogg(rock_fall(rng), out("data", "snd", "rock-fall.ogg"), 501)
    write_ogg(rock_crash(rng), out("data", "snd", "rock-crash.ogg"), 502)
    return 0


if __name__ == "__main__":
    sys.exit(main())
