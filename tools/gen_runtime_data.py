#!/usr/bin/python3
"""Makes the shared start-up data of the game: the world-dots texture, the
built-in splash image, the click sound, the intro music and the level
cleared and failed jingles (the menu music is tools/gen_music.py's).

    /usr/bin/python3 tools/gen_runtime_data.py

Debian's python3-pil, python3-numpy and vorbis-tools (oggenc) are all it
needs. The output is committed; running it again gives the same pictures and
the same sounds (Ogg files are encoded with fixed serial numbers).
"""

import io
import sys

import numpy as np
from PIL import Image, ImageDraw

from datagen import RATE, out, write_ogg


# The built-in splash image is a baseline JPEG of exactly this many bytes,
# padded with comment segments.
SPLASH_BYTES = 90722


# ---------------------------------------------------------------- pictures

def soft_dot(size, radius, colour, alpha, glow):
    """An RGBA dot with a soft rim on a transparent square."""
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    c = (size - 1) / 2.0
    r = np.sqrt((x - c) ** 2 + (y - c) ** 2) / radius
    a = np.clip((1.0 - r) * 4.0, 0.0, 1.0) * alpha
    if glow:
        a = np.maximum(a, np.clip(1.0 - (r - 1.0) / 0.35, 0.0, 1.0) * 0.35 * (r >= 1.0))
    rgba = np.zeros((size, size, 4), np.uint8)
    shade = np.clip(1.15 - 0.35 * r, 0.0, 1.0)
    for k in range(3):
        rgba[..., k] = np.clip(colour[k] * shade, 0, 255).astype(np.uint8)
    rgba[..., 3] = (np.clip(a, 0.0, 1.0) * 255).astype(np.uint8)
    return rgba


def world_dots():
    """64 by 64: the unlit dot at the top left, the lit one at the top right.
    The game reads u 0..0.5 (unlit) or 0.5..1 (lit) over v 0.5..1, and v = 0
    is the bottom image row, so both dots sit in the top half."""
    img = np.zeros((64, 64, 4), np.uint8)
    img[0:32, 0:32] = soft_dot(32, 10.0, (150, 160, 175), 0.75, False)
    img[0:32, 32:64] = soft_dot(32, 12.0, (255, 236, 130), 1.0, True)
    Image.fromarray(img, "RGBA").save(out("data", "gfx", "world_dots.png"), optimize=True)


def splash_picture():
    """The start-up picture: sky, hills, a water arc and a red truck."""
    w, h = 512, 384
    y = np.linspace(0.0, 1.0, h)[:, None, None]
    top = np.array([40, 90, 170], np.float64)
    bottom = np.array([170, 210, 240], np.float64)
    sky = np.broadcast_to(top + (bottom - top) * y, (h, w, 3)).copy()
    img = Image.fromarray(sky.astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    d.ellipse((-120, 250, 300, 560), fill=(70, 140, 60))
    d.ellipse((200, 270, 680, 620), fill=(55, 120, 50))
    d.rectangle((60, 250, 180, 300), fill=(200, 30, 30))
    d.rectangle((150, 225, 190, 260), fill=(220, 220, 235))
    d.ellipse((70, 285, 105, 320), fill=(30, 30, 30))
    d.ellipse((140, 285, 175, 320), fill=(30, 30, 30))
    for i in range(40):
        t = i / 39.0
        px = 180 + t * 260
        py = 230 - 180 * t + 200 * t * t
        r = 4 + 3 * np.sin(t * 3.1)
        d.ellipse((px - r, py - r, px + r, py + r), fill=(230, 245, 255))
    d.polygon([(420, 300), (470, 300), (445, 250)], fill=(240, 120, 20))
    d.polygon([(430, 300), (460, 300), (445, 270)], fill=(255, 210, 60))
    return img


def pad_jpeg(data, size):
    """Inserts comment segments after the start marker to reach size bytes."""
    need = size - len(data)
    if need < 8:
        raise ValueError("JPEG too large to pad")
    segments = b""
    while need > 0:
        total = min(need, 65537)
        if 0 < need - total < 4:
            total -= 4
        body = total - 4
        segments += b"\xff\xfe" + (body + 2).to_bytes(2, "big") + b"\x20" * body
        need -= total
    return data[:2] + segments + data[2:]


def splash():
    img = splash_picture()
    for quality in range(95, 10, -5):
        buf = io.BytesIO()
        img.save(buf, "JPEG", quality=quality, optimize=False, progressive=False, subsampling=2)
        data = buf.getvalue()
        if len(data) <= SPLASH_BYTES - 8:
            break
    data = pad_jpeg(data, SPLASH_BYTES)
    assert len(data) == SPLASH_BYTES
    with open(out("data", "gfx", "splash.jpg"), "wb") as f:
        f.write(data)


# ------------------------------------------------------------------ sounds

def envelope(n, attack, release):
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    e[:a] = np.linspace(0.0, 1.0, a)
    e[-r:] *= np.linspace(1.0, 0.0, r)
    return e


def tone(freq, seconds, amp=0.3, harmonics=(1.0, 0.35, 0.15), attack=0.01, release=0.2):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    s = np.zeros(n)
    for k, h in enumerate(harmonics):
        s += h * np.sin(2 * np.pi * freq * (k + 1) * t)
    return amp * s * envelope(n, attack, release) / sum(harmonics)


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    octave = int(name[-1])
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (octave - 4)
    return 440.0 * 2 ** (semis / 12.0)


def sequence(notes, beat, amp=0.3):
    parts = [tone(note(n), beat * d, amp, release=min(0.15, beat * d * 0.5)) for n, d in notes]
    return np.concatenate(parts)


# The jingles must carry over the world's music, which peaks near full scale.
JINGLE = 0.7


def click():
    n = int(0.06 * RATE)
    t = np.arange(n) / RATE
    s = np.sin(2 * np.pi * 1800 * t) * np.exp(-t * 90) * 0.6
    return s


def intro_music():
    """The fanfare under the intro: the rising call over a bass walking from
    the tonic to the dominant and home, lead a little left, bass a little right."""
    beat = 0.4
    # 18 beats: the 7.2 s of the movie, whose last chord rings to its end.
    lead = sequence([("G4", 2), ("C5", 2), ("E5", 2), ("G5", 4), ("E5", 2), ("C5", 6)], beat, 0.5)
    bass = sequence([("C3", 4), ("E3", 2), ("G3", 4), ("G2", 2), ("C3", 6)], beat, 0.35)
    return np.stack([lead + 0.7 * bass, 0.7 * lead + bass], axis=1)


def cleared():
    return sequence([("C5", 1), ("E5", 1), ("G5", 1), ("C6", 3)], 0.14, JINGLE)


def failed():
    return sequence([("G4", 1), ("F#4", 1), ("F4", 1), ("E4", 4)], 0.2, JINGLE)


def sounds():
    write_ogg(click(), out("data", "snd", "click.ogg"), 101)
    write_ogg(cleared(), out("data", "snd", "cleared.ogg"), 103)
    write_ogg(failed(), out("data", "snd", "failed.ogg"), 104)
    write_ogg(intro_music(), out("data", "snd", "intro.ogg"), 105)


def main():
    world_dots()
    splash()
    sounds()
    return 0


if __name__ == "__main__":
    sys.exit(main())
