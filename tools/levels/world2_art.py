#!/usr/bin/python3
"""The farm world's hint art: a pointing hand that shows where to grab,
a curved arrow that shows which way a grabbed body turns, and two short
labels. Drawn large and flat in the world art's colours, with a dark
outline so they read over sky and grass alike.

    /usr/bin/python3 tools/levels/world2_art.py

writes data/gfx/worlds/2/hint_hand.png, hint_arrow.png, hint_arrow_over.png,
hint_pull.png and hint_spray.png.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "gfx", "worlds", "2")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SKIN = (255, 226, 190, 255)
INK = (60, 36, 20, 255)
YELLOW = (255, 214, 64, 255)
SUPER = 4   # drawn this much larger, then scaled down for smooth edges


def finish(image, size):
    return image.resize(size, Image.LANCZOS)


def hand():
    """A hand pointing down with its index finger; the finger tip is the
    image's bottom middle."""
    w, h = 96 * SUPER, 128 * SUPER
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    s = SUPER
    o = 4 * s
    # finger, pointing down to the bottom centre
    finger = [38 * s, 58 * s, 58 * s, 124 * s]
    palm = [18 * s, 8 * s, 86 * s, 72 * s]
    for box, r in ((palm, 16 * s), (finger, 10 * s)):
        d.rounded_rectangle([box[0] - o, box[1] - o, box[2] + o, box[3] + o], r + o, fill=INK)
    for box, r in ((palm, 16 * s), (finger, 10 * s)):
        d.rounded_rectangle(box, r, fill=SKIN)
    # knuckle lines of the folded fingers
    for x in (62, 74):
        d.line([x * s, 40 * s, x * s, 70 * s], fill=INK, width=3 * s)
    return finish(im, (96, 128))


def arrow():
    """A third of a circle over the top, turning clockwise as seen, its head
    at the right; scripts turn it."""
    size = 160 * SUPER
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    c = size / 2
    r = 56 * SUPER
    for colour, width in ((INK, 30 * SUPER), (YELLOW, 18 * SUPER)):
        d.arc([c - r, c - r, c + r, c + r], 200, 330, fill=colour, width=width)
    a = math.radians(330)
    tip = (c + r * math.cos(a), c + r * math.sin(a))
    # head pointing along the arc's direction at its end
    t = (-math.sin(a), math.cos(a))
    n = (math.cos(a), math.sin(a))
    for colour, k in ((INK, 1.35), (YELLOW, 1.0)):
        L, W = 30 * SUPER * k, 24 * SUPER * k
        head = [(tip[0] + t[0] * L, tip[1] + t[1] * L),
                (tip[0] + n[0] * W - t[0] * 6 * SUPER, tip[1] + n[1] * W - t[1] * 6 * SUPER),
                (tip[0] - n[0] * W - t[0] * 6 * SUPER, tip[1] - n[1] * W - t[1] * 6 * SUPER)]
        d.polygon(head, fill=colour)
    return finish(im, (160, 160))


def label(text):
    font = ImageFont.truetype(FONT, 44 * SUPER)
    box = font.getbbox(text)
    pad = 14 * SUPER
    w, h = box[2] - box[0] + 2 * pad, box[3] - box[1] + 2 * pad
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, w - 1, h - 1], 18 * SUPER, fill=INK)
    d.rounded_rectangle([4 * SUPER, 4 * SUPER, w - 1 - 4 * SUPER, h - 1 - 4 * SUPER], 15 * SUPER,
                        fill=(255, 248, 225, 255))
    d.text((pad - box[0], pad - box[1]), text, font=font, fill=INK)
    return finish(im, (w // SUPER, h // SUPER))


def main():
    os.makedirs(OUT, exist_ok=True)
    hand().save(os.path.join(OUT, "hint_hand.png"), optimize=True)
    arrow().save(os.path.join(OUT, "hint_arrow.png"), optimize=True)
    # the same turning the other way, its head at the left
    arrow().transpose(Image.FLIP_LEFT_RIGHT).save(os.path.join(OUT, "hint_arrow_over.png"), optimize=True)
    label("GRAB & PULL").save(os.path.join(OUT, "hint_pull.png"), optimize=True)
    label("NOW SPRAY").save(os.path.join(OUT, "hint_spray.png"), optimize=True)


if __name__ == "__main__":
    main()
