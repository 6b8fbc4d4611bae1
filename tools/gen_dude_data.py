#!/usr/bin/python3
"""Makes the dudes' data: the two sprite sheets (people and dogs) and their
voices (jumps, landing thud, screams, worries, cheers, idle chatter, spitting
and pointing).

    /usr/bin/python3 tools/gen_dude_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same pictures and
sounds (fixed random seeds, fixed Ogg serial numbers).

Each sheet is 512 by 512 pixels: 16 by 16 cells of 32 pixels, cell n at
column n % 16 and row n // 16 from the top. The game samples 31 by 31 pixels
of a cell (its left 31 columns and its lower 31 rows), so figures keep off the
right column and the top row. Figures face right; the game mirrors them. The
animations (first cell, frame count) are fixed by the game: see ANIMS.
"""

import math
import sys

import numpy as np
from PIL import Image, ImageDraw

from datagen import RATE, normalise, out, write_ogg

CELL = 32
SCALE = 4  # drawn large, then shrunk for soft edges

# state name: (first cell, frames)
ANIMS = {
    "idle": (0, 27),
    "walk": (28, 31),
    "run": (60, 16),
    "jump": (77, 14),
    "blocked_wall": (92, 16),
    "blocked_edge": (109, 16),
    "point": (126, 9),
    "cheer": (136, 33),
    "worry": (170, 29),
    "sad": (200, 36),
    "spit": (237, 12),
}


# ---------------------------------------------------------------- poses

def pose(anim, t):
    """Limb angles (radians from straight down) and offsets of one frame;
    t runs 0..1 over the animation."""
    s = math.sin(2.0 * math.pi * t)
    p = {"bob": 0.0, "lean": 0.0, "arm_f": 0.2, "arm_b": -0.2, "leg_f": 0.1, "leg_b": -0.1, "mouth": 0}
    if anim == "idle":
        p["bob"] = 0.4 * s
        p["arm_f"] = 0.15 + 0.1 * s
    elif anim in ("walk", "run"):
        amp = 0.6 if anim == "walk" else 0.9
        p["leg_f"] = amp * s
        p["leg_b"] = -amp * s
        p["arm_f"] = -0.7 * amp * s
        p["arm_b"] = 0.7 * amp * s
        p["bob"] = abs(s) * (1.0 if anim == "walk" else 2.0)
        p["lean"] = 0.1 if anim == "walk" else 0.3
    elif anim == "jump":
        p["leg_f"] = 1.0
        p["leg_b"] = 0.6
        p["arm_f"] = 2.6
        p["arm_b"] = 2.2
        p["bob"] = 2.0 * math.sin(math.pi * t)
    elif anim == "blocked_wall":
        p["arm_f"] = 1.5 * min(1.0, 2.0 * t)
        p["lean"] = -0.15
    elif anim == "blocked_edge":
        p["lean"] = 0.35 * min(1.0, 2.0 * t)
        p["arm_f"] = 1.2
        p["arm_b"] = -1.2
    elif anim == "point":
        p["arm_f"] = 1.57 * t
        p["mouth"] = 1
    elif anim == "cheer":
        p["arm_f"] = 2.6 + 0.3 * s
        p["arm_b"] = -2.6 - 0.3 * s
        p["bob"] = 2.0 * abs(s)
        p["mouth"] = 1
    elif anim == "worry":
        p["arm_f"] = 2.9
        p["arm_b"] = -2.9
        p["bob"] = 0.5 * s
        p["lean"] = 0.1 * s
        p["mouth"] = 2
    elif anim == "sad":
        p["lean"] = 0.25
        p["arm_f"] = 0.05
        p["arm_b"] = -0.05
        p["bob"] = -1.0 + 0.3 * s
        p["mouth"] = 2
    elif anim == "spit":
        p["lean"] = -0.2 * math.sin(math.pi * t)
        p["mouth"] = 1
    return p


def limb(draw, origin, length, angle, width, colour):
    x0, y0 = origin
    x1 = x0 + length * math.sin(angle)
    y1 = y0 + length * math.cos(angle)
    draw.line([(x0, y0), (x1, y1)], fill=colour, width=width)
    return x1, y1


def draw_person(draw, anim, t, skin, shirt, trousers):
    S = SCALE
    p = pose(anim, t)
    ground = 31 * S
    hip = (15 * S + p["lean"] * 4 * S, ground - 9 * S - p["bob"] * S)
    limb(draw, hip, 9 * S, p["leg_b"], 3 * S, trousers)
    limb(draw, hip, 9 * S, p["leg_f"], 3 * S, trousers)
    neck = (hip[0] + p["lean"] * 8 * S, hip[1] - 9 * S)
    draw.line([hip, neck], fill=shirt, width=5 * S)
    shoulder = (neck[0], neck[1] + 1 * S)
    limb(draw, shoulder, 7 * S, math.pi - p["arm_b"] if p["arm_b"] < -1.57 else -p["arm_b"], 2 * S, skin)
    limb(draw, shoulder, 7 * S, p["arm_f"], 2 * S, skin)
    hx, hy = neck[0] + 1 * S, neck[1] - 4 * S
    r = 4 * S
    draw.ellipse([hx - r, hy - r, hx + r, hy + r], fill=skin)
    draw.rectangle([hx - r, hy - r - S, hx + r, hy - r + 2 * S], fill=(70, 45, 25, 255))
    draw.ellipse([hx + 1 * S, hy - 1 * S, hx + 2 * S, hy], fill=(20, 20, 20, 255))
    if p["mouth"] == 1:
        draw.ellipse([hx + 1 * S, hy + 1 * S, hx + 3 * S, hy + 3 * S], fill=(120, 20, 20, 255))
    elif p["mouth"] == 2:
        draw.arc([hx, hy + 1 * S, hx + 3 * S, hy + 4 * S], 200, 340, fill=(40, 20, 20, 255), width=S)
    if anim == "spit":
        k = math.sin(math.pi * t)
        for i in range(3):
            x = hx + (4 + 3 * i) * S * (0.3 + k)
            y = hy + (1 + i) * S
            draw.ellipse([x, y, x + 1.5 * S, y + 1.5 * S], fill=(120, 170, 255, 230))


def draw_dog(draw, anim, t, fur, patch):
    S = SCALE
    p = pose(anim, t)
    ground = 31 * S
    body_y = ground - 9 * S - p["bob"] * S
    back, front = 7 * S, 22 * S
    for x, a in ((back, p["leg_b"]), (back + 3 * S, p["leg_f"]), (front - 3 * S, p["leg_b"]), (front, p["leg_f"])):
        limb(draw, (x, body_y + 2 * S), 7 * S, 0.5 * a, 2 * S, fur)
    draw.ellipse([back - 2 * S, body_y - 3 * S, front + 2 * S, body_y + 4 * S], fill=fur)
    draw.ellipse([back + 2 * S, body_y - 3 * S, back + 8 * S, body_y + 2 * S], fill=patch)
    tail_a = -2.4 + (0.8 * math.sin(2.0 * math.pi * t * 3.0) if anim in ("cheer", "idle") else 0.0)
    if anim in ("sad", "worry"):
        tail_a = -0.6
    limb(draw, (back - S, body_y - S), 6 * S, tail_a, 2 * S, fur)
    lift = {"cheer": -3, "point": -2, "worry": 1, "sad": 3}.get(anim, 0) * S
    hx, hy = front + 2 * S, body_y - 5 * S + lift
    draw.ellipse([hx - 4 * S, hy - 4 * S, hx + 4 * S, hy + 4 * S], fill=fur)
    draw.ellipse([hx + 2 * S, hy - S, hx + 7 * S, hy + 3 * S], fill=fur)
    draw.ellipse([hx + 6 * S, hy - S, hx + 8 * S, hy + S], fill=(20, 20, 20, 255))
    draw.ellipse([hx - 4 * S, hy - 3 * S, hx - S, hy + 3 * S], fill=patch)
    draw.ellipse([hx + S, hy - 2 * S, hx + 2 * S, hy - S], fill=(20, 20, 20, 255))
    if p["mouth"] == 1:
        draw.ellipse([hx + 4 * S, hy + 2 * S, hx + 7 * S, hy + 4 * S], fill=(200, 60, 80, 255))
    if anim == "spit":
        k = math.sin(math.pi * t)
        for i in range(3):
            x = hx + (8 + 2 * i) * S * (0.3 + k * 0.5)
            draw.ellipse([x, hy + i * S, x + 1.5 * S, hy + (i + 1.5) * S], fill=(120, 170, 255, 230))


def sheet(draw_cell, name):
    image = Image.new("RGBA", (16 * CELL, 16 * CELL), (0, 0, 0, 0))
    for anim, (first, frames) in ANIMS.items():
        for f in range(frames):
            cell = first + f
            big = Image.new("RGBA", (CELL * SCALE, CELL * SCALE), (0, 0, 0, 0))
            draw_cell(ImageDraw.Draw(big), anim, f / frames)
            small = big.resize((CELL, CELL), Image.LANCZOS)
            # Keep the right column and the top row clear: the game samples
            # the other 31 by 31 pixels of a cell.
            a = np.array(small)
            a[:, CELL - 1, :] = 0
            a[0, :, :] = 0
            small = Image.fromarray(a, "RGBA")
            image.paste(small, ((cell % 16) * CELL, (cell // 16) * CELL))
    image.save(out("data", "gfx", name), optimize=True)


# ---------------------------------------------------------------- voices

def envelope(n, attack, release):
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0.0, 1.0)
    r = np.clip((n / RATE - t) / max(release, 1e-4), 0.0, 1.0)
    return a * r


def tone(freq_curve, harmonics):
    """A voiced sound: a pitch curve (Hz per sample) with a few harmonics."""
    phase = 2.0 * np.pi * np.cumsum(freq_curve) / RATE
    pcm = np.zeros(len(freq_curve))
    for k, amp in enumerate(harmonics, start=1):
        pcm += amp * np.sin(k * phase)
    return pcm


def smooth_noise(rng, n, width):
    kernel = np.ones(width) / width
    return np.convolve(rng.uniform(-1.0, 1.0, n), kernel, mode="same")


def syllable(rng, seconds, f0, f1, bright):
    n = int(seconds * RATE)
    curve = np.linspace(f0, f1, n) * (1.0 + 0.02 * np.sin(np.arange(n) * 2 * np.pi * 6.0 / RATE))
    harm = [1.0, 0.6 * bright, 0.35 * bright, 0.2 * bright]
    return tone(curve, harm) * envelope(n, 0.01, 0.04)


def jump(rng):
    f = rng.uniform(300, 380)
    return normalise(syllable(rng, 0.18, f, f * 1.8, 0.8), 0.7)


def land(rng):
    n = int(0.12 * RATE)
    t = np.arange(n) / RATE
    pcm = np.sin(2 * np.pi * 90.0 * t) * np.exp(-t / 0.025) + 0.4 * smooth_noise(rng, n, 12) * np.exp(-t / 0.015)
    return normalise(pcm, 0.8)


def scream(rng):
    n = int(0.6 * RATE)
    f = rng.uniform(800, 1000)
    curve = f * (1.0 + 0.1 * np.sin(np.arange(n) * 2 * np.pi * 9.0 / RATE)) * np.linspace(1.0, 0.8, n)
    pcm = tone(curve, [1.0, 0.8, 0.5, 0.3]) + 0.2 * smooth_noise(rng, n, 3)
    return normalise(pcm * envelope(n, 0.02, 0.15), 0.7)


def worry(rng):
    f = rng.uniform(260, 320)
    return normalise(syllable(rng, 0.45, f * 1.2, f * 0.75, 0.5), 0.7)


def yeay(rng):
    f = rng.uniform(380, 460)
    a = syllable(rng, 0.12, f, f * 1.1, 0.9)
    b = syllable(rng, 0.3, f * 1.25, f * 1.6, 1.0)
    return normalise(np.concatenate([a, b]), 0.7)


def chatter(rng):
    parts = []
    for _ in range(int(rng.integers(2, 5))):
        f = rng.uniform(250, 420)
        parts.append(syllable(rng, rng.uniform(0.06, 0.14), f, f * rng.uniform(0.85, 1.2), 0.7))
        parts.append(np.zeros(int(rng.uniform(0.02, 0.06) * RATE)))
    return normalise(np.concatenate(parts), 0.6)


def spit(rng):
    n = int(0.25 * RATE)
    t = np.arange(n) / RATE
    burst = smooth_noise(rng, n, 4) * np.exp(-t / 0.06) * envelope(n, 0.005, 0.05)
    return normalise(burst, 0.7)


def point(rng):
    f = rng.uniform(330, 400)
    a = syllable(rng, 0.1, f, f * 1.3, 0.9)
    b = syllable(rng, 0.18, f * 1.3, f * 1.1, 0.9)
    return normalise(np.concatenate([a, np.zeros(int(0.03 * RATE)), b]), 0.7)


# The families and their sizes, as the game loads them.
FAMILIES = [("jump", 4, jump), ("land", 1, land), ("scream", 3, scream), ("worry", 4, worry),
            ("yeay", 4, yeay), ("idle", 8, chatter), ("spit", 4, spit), ("point", 2, point)]


def main():
    sheet(lambda d, a, t: draw_person(d, a, t, (240, 190, 150, 255), (200, 60, 50, 255), (50, 70, 140, 255)),
          "dudes.png")
    sheet(lambda d, a, t: draw_dog(d, a, t, (190, 140, 80, 255), (110, 70, 40, 255)), "dogs.png")

    rng = np.random.default_rng(20241216)
    serial = 500
    for name, count, make in FAMILIES:
        for i in range(count):
            write_ogg(make(rng), out("data", "snd", "dudes", "%s%d.ogg" % (name, i)), serial)
            serial += 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
