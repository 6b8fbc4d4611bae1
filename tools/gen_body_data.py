#!/usr/bin/python3
"""Makes the bodies' data: the repeating material textures, the grab handle
image and the contact sounds (impacts by material, the rub loop and the
joint creak), and the game's header of the impact sets, all from the tables
in materials.py.

    /usr/bin/python3 tools/gen_body_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same pictures and
sounds (fixed random seeds, fixed Ogg serial numbers).
"""

import sys

import numpy as np
from PIL import Image

from datagen import RATE, lowpass, normalise, out, write_ogg
from materials import IMPACT_SETS, MATERIALS, SOUNDS_PER_SET, TEXTURE_FOLDER, contact_sound_sets_header

TEX = 256


# ---------------------------------------------------------------- textures

def periodic_noise(rng, size, octaves):
    """Noise that wraps at the texture's edges: random phases at whole-number
    frequencies only, summed over octaves with falling weight."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64) / size
    result = np.zeros((size, size))
    for octave in range(octaves):
        f = 2 ** octave
        weight = 0.55 ** octave
        for _ in range(6):
            fx = rng.integers(-f * 2, f * 2 + 1)
            fy = rng.integers(-f * 2, f * 2 + 1)
            if fx == 0 and fy == 0:
                continue
            phase = rng.uniform(0.0, 2.0 * np.pi)
            result += weight * np.sin(2.0 * np.pi * (fx * x + fy * y) + phase)
    result -= result.min()
    return result / max(result.max(), 1e-9)


def colorize(value, dark, light):
    dark = np.array(dark, np.float64)
    light = np.array(light, np.float64)
    rgb = dark[None, None, :] + (light - dark)[None, None, :] * value[..., None]
    return np.clip(rgb, 0, 255).astype(np.uint8)


def save_jpeg(rgb, texture):
    Image.fromarray(rgb, "RGB").save(out(TEXTURE_FOLDER, texture + ".jpg"), quality=88, progressive=False,
                                     optimize=True)


def wood(rng):
    y, x = np.mgrid[0:TEX, 0:TEX].astype(np.float64) / TEX
    wobble = periodic_noise(rng, TEX, 3)
    grain = 0.5 + 0.5 * np.sin(2.0 * np.pi * (8.0 * y + 1.5 * wobble))
    fine = periodic_noise(rng, TEX, 6)
    value = np.clip(0.55 * grain ** 2 + 0.45 * fine, 0.0, 1.0)
    return colorize(value, (96, 58, 28), (196, 140, 82))


def stone(rng):
    value = periodic_noise(rng, TEX, 6)
    spots = periodic_noise(rng, TEX, 5)
    value = np.clip(0.7 * value + 0.3 * (spots > 0.72), 0.0, 1.0)
    return colorize(value, (88, 86, 82), (170, 166, 158))


def ice(rng):
    value = periodic_noise(rng, TEX, 5)
    streak = periodic_noise(rng, TEX, 2)
    value = np.clip(0.6 * value + 0.4 * streak, 0.0, 1.0)
    return colorize(value, (150, 196, 226), (236, 248, 255))


def steel(rng):
    y, x = np.mgrid[0:TEX, 0:TEX].astype(np.float64) / TEX
    brushed = periodic_noise(rng, TEX, 6)
    value = 0.6 + 0.25 * brushed + 0.15 * np.sin(2.0 * np.pi * 2.0 * y)
    # Rivets in a grid of four that wraps with the texture.
    for cy in (0.125, 0.625):
        for cx in (0.125, 0.625):
            d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2)
            value = np.where(d < 0.03, 0.95 - 8.0 * d, value)
    return colorize(np.clip(value, 0.0, 1.0), (90, 96, 104), (200, 206, 214))


def grass(rng):
    value = periodic_noise(rng, TEX, 6)
    return colorize(value, (46, 100, 30), (128, 186, 72))


def mud(rng):
    value = periodic_noise(rng, TEX, 5)
    return colorize(value, (70, 48, 30), (138, 104, 70))


# How each material texture is drawn, by its name in the material table.
TEXTURES = {"wood": wood, "stone": stone, "ice": ice, "steel": steel, "grass": grass, "mud": mud}


def handle():
    """128 by 128 RGBA. The upper half of the image holds two markers side by
    side: an open ring on the left (idle) and a filled, brighter ring on the
    right (held). The lower half is unused and clear. The renderer tints the
    image, so the markers are near white."""
    size = 128
    rgba = np.zeros((size, size, 4), np.uint8)
    half = size // 2
    y, x = np.mgrid[0:half, 0:half].astype(np.float64)
    c = (half - 1) / 2.0
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2) / (half / 2.0 - 3.0)
    ring = np.clip(1.0 - np.abs(r - 0.78) / 0.16, 0.0, 1.0)
    dot = np.clip((0.3 - r) / 0.08, 0.0, 1.0)
    idle = np.clip(ring + dot, 0.0, 1.0)
    held = np.clip(ring + 0.75 * np.clip((0.8 - r) / 0.05, 0.0, 1.0), 0.0, 1.0)
    for col, alpha, shade in ((0, idle, 225), (half, held, 255)):
        block = rgba[0:half, col:col + half]
        block[..., 0] = shade
        block[..., 1] = shade
        block[..., 2] = shade
        block[..., 3] = (alpha * 255).astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(out("data", "gfx", "handle.png"), optimize=True)


# ------------------------------------------------------------------ sounds

def impact(rng, sound_set):
    """A knock of an impact set: a few decaying resonances plus a short
    filtered noise burst."""
    s = sound_set
    n = int(s.seconds * RATE)
    t = np.arange(n) / RATE
    pcm = np.zeros(n)
    for freq, amp, tau in s.modes:
        f = freq * rng.uniform(0.96, 1.04)
        pcm += amp * np.sin(2.0 * np.pi * f * t + rng.uniform(0, 2 * np.pi)) * np.exp(-t / tau)
    burst = lowpass(rng.uniform(-1.0, 1.0, n), s.noise_cutoff) * np.exp(-t / s.noise_decay)
    pcm += s.noise_amount * burst / max(np.max(np.abs(burst)), 1e-9)
    attack = np.clip(t / 0.002, 0.0, 1.0)
    return normalise(pcm * attack, 0.8)


def rub(rng):
    """Two seconds of scraping that loops without a seam: noise through a
    band made of two low-passes, run round the loop twice, with a periodic
    grain."""
    n = 2 * RATE
    noise = rng.uniform(-1.0, 1.0, n)
    noise = np.concatenate([noise, noise])
    band = lowpass(noise, 1400.0) - lowpass(noise, 250.0)
    band = band[n:]
    t = np.arange(n) / n
    grain = 0.8 + 0.2 * np.sin(2.0 * np.pi * 14.0 * t)
    return normalise(band * grain, 0.7)


def creak(rng):
    """One second of a creaking hinge that loops: a train of short clicks at
    a wavering rate, each ringing a wooden resonance."""
    n = RATE
    pcm = np.zeros(n)
    position = 0.0
    ring_t = np.arange(int(0.03 * RATE)) / RATE
    ring = np.sin(2.0 * np.pi * 420.0 * ring_t) * np.exp(-ring_t / 0.008)
    while position < n:
        start = int(position)
        length = min(len(ring), n - start)
        pcm[start:start + length] += ring[:length] * rng.uniform(0.6, 1.0)
        rate = 55.0 + 25.0 * np.sin(2.0 * np.pi * position / n)
        position += RATE / rate
    return normalise(lowpass(pcm, 2500.0), 0.7)


def main():
    # One random stream draws everything in turn: a texture or impact set
    # added at the end of its table changes what is drawn after it.
    rng = np.random.default_rng(20240720)
    textures = []
    for material in MATERIALS.values():
        if material.texture not in textures:
            textures.append(material.texture)
            save_jpeg(TEXTURES[material.texture](rng), material.texture)
    handle()

    serial = 300
    for sound_set in IMPACT_SETS:
        for n in range(SOUNDS_PER_SET):
            write_ogg(impact(rng, sound_set), out("data", "snd", "hit-%s-%d.ogg" % (sound_set.file, n)), serial)
            serial += 1
    write_ogg(rub(rng), out("data", "snd", "rub.ogg"), serial)
    write_ogg(creak(rng), out("data", "snd", "joint.ogg"), serial + 1)
    with open(out("game", "world", "ContactSoundSets.h"), "w", encoding="utf-8") as f:
        f.write(contact_sound_sets_header())
    return 0


if __name__ == "__main__":
    sys.exit(main())
