#!/usr/bin/python3
"""Makes the fire truck's data: the truck atlas (chassis, wheels, boom
segments and nozzle at the pixel rectangles the truck's tables name), the
twin nozzle, the handle hint overlay and the spray, boom squeak and aim
sounds.

    /usr/bin/python3 tools/gen_truck_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same pictures and
sounds (fixed random seeds, fixed Ogg serial numbers).
"""

import sys

import numpy as np
from PIL import Image, ImageDraw

from datagen import RATE, lowpass, normalise, out, write_ogg



# ---------------------------------------------------------------- images

RED = (206, 38, 30, 255)
DARK_RED = (140, 20, 16, 255)
GREY = (190, 190, 196, 255)
DARK = (40, 40, 44, 255)
BRASS = (214, 170, 60, 255)
GLASS = (150, 200, 235, 255)


def wheel(d, x0, y0, x1, y1):
    d.ellipse((x0 + 1, y0 + 1, x1 - 1, y1 - 1), fill=DARK)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d.ellipse((cx - 9, cy - 9, cx + 9, cy + 9), fill=GREY)
    # A spoke, so that the turning shows.
    d.rectangle((cx - 2, y0 + 5, cx + 2, cy), fill=GREY)


def boom(d, x0, y0, x1, y1, jx, jy):
    d.rounded_rectangle((x0 + 3, y0 + 2, x1 - 3, y1 - 2), radius=6, fill=RED, outline=DARK_RED, width=2)
    d.ellipse((jx - 6, jy - 6, jx + 6, jy + 6), fill=GREY, outline=DARK, width=2)


def truck():
    img = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    # Chassis (130, 193)-(255, 255): body, cab with a window, bumper.
    d.rectangle((132, 212, 253, 246), fill=RED, outline=DARK_RED, width=2)
    d.rectangle((214, 196, 252, 214), fill=RED, outline=DARK_RED, width=2)
    d.rectangle((222, 199, 246, 211), fill=GLASS)
    d.rectangle((132, 246, 253, 252), fill=GREY)
    d.ellipse((189, 228, 201, 240), fill=GREY, outline=DARK, width=2)
    # Wheels.
    for rect in ((0, 212, 43, 255), (44, 212, 87, 255), (168, 138, 211, 181), (212, 138, 255, 181)):
        wheel(d, *rect)
    # Boom segments with their joints.
    boom(d, 0, 0, 65, 200, 32, 167)
    boom(d, 67, 0, 103, 175, 85, 154)
    boom(d, 103, 0, 136, 147, 119, 129)
    boom(d, 138, 0, 167, 131, 151, 113)
    # Nozzle (171, 0)-(255, 67), pivot (202, 32), pointing right.
    d.rectangle((190, 22, 244, 42), fill=BRASS, outline=DARK, width=2)
    d.polygon([(244, 18), (254, 14), (254, 50), (244, 46)], fill=BRASS, outline=DARK)
    d.ellipse((195, 25, 209, 39), fill=GREY, outline=DARK, width=2)
    img.save(out("data", "gfx", "firetruck.png"), optimize=True)


def twin_nozzle():
    """The nozzle with two hose couplings, in the image's top-left quarter
    around its centre, the pivot, pointing right (+u), as the single nozzle
    in the atlas does: the truck draws the quarter with drawRectRot at the
    nozzle's angle minus a right angle, and that call turns the image's +u
    a right angle past the angle it is given, so +u ends up along the
    nozzle's angle, which is where the water leaves."""
    img = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rectangle((13, 24, 57, 40), fill=BRASS, outline=DARK, width=2)
    d.polygon([(57, 20), (57, 44), (62, 40), (62, 24)], fill=BRASS, outline=DARK)
    d.rectangle((11, 12, 23, 52), fill=GREY, outline=DARK, width=2)
    d.ellipse((3, 10, 19, 20), fill=GREY, outline=DARK)
    d.ellipse((3, 44, 19, 54), fill=GREY, outline=DARK)
    img.save(out("data", "gfx", "firetruck_zandor.png"), optimize=True)


def overlay():
    """The handle hints: a double arrow up and down on the right (u 0.73 to
    1) and a curved double arrow for turning on the left (u 0 to 0.73), both
    above v 0.15."""
    size = 256
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    white = (255, 255, 255, 255)
    top = 0
    bottom = int(size * 0.85)  # v 0.15
    # Boom hint.
    x0 = int(size * 0.73) + 2
    x1 = size - 3
    cx = (x0 + x1) // 2
    d.rectangle((cx - 4, top + 30, cx + 4, bottom - 30), fill=white)
    d.polygon([(x0, top + 32), (x1, top + 32), (cx, top + 4)], fill=white)
    d.polygon([(x0, bottom - 32), (x1, bottom - 32), (cx, bottom - 4)], fill=white)
    # Aim hint: an arc with arrow heads at both ends.
    ax1 = int(size * 0.73) - 4
    d.arc((10, 20, ax1, bottom - 10), start=200, end=340, fill=white, width=9)
    d.polygon([(14, 96), (40, 86), (22, 120)], fill=white)
    d.polygon([(ax1 - 4, 96), (ax1 - 30, 86), (ax1 - 12, 120)], fill=white)
    img.save(out("data", "gfx", "overlay.png"), optimize=True)


# ------------------------------------------------------------------ sounds

def spray(rng):
    """Two seconds of hiss that loops without a seam (the filters run round
    the loop twice)."""
    n = 2 * RATE
    noise = rng.uniform(-1.0, 1.0, n)
    noise = np.concatenate([noise, noise])
    band = lowpass(noise, 5000.0) - 0.6 * lowpass(noise, 600.0)
    return normalise(band[n:], 0.6)


def squeak(rng):
    """Half a second of a hydraulic whine that rises a little."""
    n = int(0.5 * RATE)
    t = np.arange(n) / RATE
    freq = 520.0 + 90.0 * t / t[-1]
    phase = 2.0 * np.pi * np.cumsum(freq) / RATE
    tone = np.sin(phase) + 0.35 * np.sin(2.0 * phase) + 0.15 * np.sin(3.0 * phase)
    tone += 0.1 * lowpass(rng.uniform(-1.0, 1.0, n), 2000.0)
    env = np.clip(t / 0.03, 0.0, 1.0) * np.clip((t[-1] - t) / 0.08, 0.0, 1.0)
    return normalise(tone * env, 0.6)


def aim(rng):
    """A third of a second of a ratcheting turn: a train of short ticks."""
    n = int(0.33 * RATE)
    pcm = np.zeros(n)
    tick_t = np.arange(int(0.012 * RATE)) / RATE
    tick = np.sin(2.0 * np.pi * 1800.0 * tick_t) * np.exp(-tick_t / 0.003)
    position = 0
    while position < n:
        length = min(len(tick), n - position)
        pcm[position:position + length] += tick[:length] * rng.uniform(0.6, 1.0)
        position += int(RATE / 30.0)
    return normalise(pcm, 0.6)


def main():
    truck()
    twin_nozzle()
    overlay()
    rng = np.random.default_rng(3120)
    write_ogg(spray(rng), out("data", "snd", "spray.ogg"), 500)
    write_ogg(squeak(rng), out("data", "snd", "truck-squeak.ogg"), 501)
    write_ogg(aim(rng), out("data", "snd", "truck-aim.ogg"), 502)
    return 0


if __name__ == "__main__":
    sys.exit(main())
