#!/usr/bin/python3
"""The hint pictures of world 1's first levels: a pointing hand, arrows and
short labels that the level scripts draw over the play until the player
has done what they show.

    cd tools && /usr/bin/python3 -m levels.world1_art

writes data/gfx/worlds/1/hint_*.png. Scripts draw a picture one texture
pixel to one script pixel (1024 by 768 on the screen), so the sizes here
are the sizes a player sees. One style for every hint: warm yellow shapes
with a dark outline, white bold labels on a dark rounded plate; they read
on the meadow's light sky and on its grass. Needs Debian's python3-pil and
the DejaVu fonts; the output is the same byte for byte on every run.
"""

import math
import os

from PIL import Image, ImageDraw, ImageFont

from levels import world1_hints

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "gfx", "worlds", "1")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

FILL = (255, 214, 64, 255)
OUTLINE = (60, 36, 12, 255)
PLATE = (30, 40, 60, 215)
WHITE = (255, 255, 255, 255)
SS = 4  # drawn this many times larger, then shrunk: smooth edges


def canvas(w, h):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(img, name):
    w, h = img.size
    small = img.resize((w // SS, h // SS), Image.LANCZOS)
    os.makedirs(OUT, exist_ok=True)
    small.save(os.path.join(OUT, name), optimize=True)


def hand(angle_deg=0.0):
    """A hand with its index finger pointing down, the finger tip at the
    bottom middle of a 160 by 200 picture (turned by angle_deg)."""
    img = canvas(160, 200)
    d = ImageDraw.Draw(img)
    s = SS
    o = 5 * s

    def shape(grow, colour):
        # palm, three folded fingers, the thumb, the pointing finger
        d.rounded_rectangle((30 * s - grow, 12 * s - grow, 130 * s + grow, 100 * s + grow), 30 * s, fill=colour)
        for i in range(3):
            x = 38 * s + i * 30 * s
            d.ellipse((x - grow, 80 * s - grow, x + 30 * s + grow, 118 * s + grow), fill=colour)
        d.rounded_rectangle((112 * s - grow, 40 * s - grow, 150 * s + grow, 78 * s + grow), 18 * s, fill=colour)
        d.rounded_rectangle((58 * s - grow, 80 * s - grow, 102 * s + grow, 196 * s + grow), 22 * s, fill=colour)

    shape(o, OUTLINE)
    shape(0, (255, 236, 210, 255))
    # the finger's nail and the knuckle lines
    d.rounded_rectangle((66 * s, 158 * s, 94 * s, 186 * s), 10 * s, fill=(255, 250, 240, 255))
    for y in (110, 128):
        d.line((64 * s, y * s, 96 * s, y * s), fill=(200, 160, 130, 255), width=3 * s)
    if angle_deg:
        img = img.rotate(angle_deg, resample=Image.BICUBIC)
    return img


def label(text, size=34):
    f = ImageFont.truetype(FONT, size * SS)
    probe = ImageDraw.Draw(Image.new("RGBA", (1, 1)))
    box = probe.textbbox((0, 0), text, font=f)
    pad_x, pad_y = 22 * SS, 12 * SS
    w = box[2] - box[0] + 2 * pad_x
    h = box[3] - box[1] + 2 * pad_y
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), h // 2, fill=PLATE, outline=(255, 255, 255, 160), width=2 * SS)
    d.text((pad_x - box[0], pad_y - box[1]), text, font=f, fill=WHITE)
    # a whole number of output pixels
    out = Image.new("RGBA", ((w + SS - 1) // SS * SS, (h + SS - 1) // SS * SS), (0, 0, 0, 0))
    out.paste(img, (0, 0))
    return out


def arc_arrow(radius, start_deg, end_deg, width):
    """A thick arrow along a circle, from one angle to the other (degrees,
    counter-clockwise as on the screen), its head at the end: only the
    arrow's own box, as world1_hints.arc_box gives it, so that the picture
    covers no more of the play than the arrow does."""
    left, top, right, bottom = world1_hints.arc_box(
        {"radius": radius, "start": start_deg, "end": end_deg, "width": width})
    img = canvas(right - left, bottom - top)
    d = ImageDraw.Draw(img)
    cx, cy = -left * SS, -top * SS
    r = radius * SS
    w = width * SS

    def pt(deg, rr):
        a = math.radians(deg)
        return (cx + rr * math.cos(a), cy - rr * math.sin(a))

    def body(grow, colour):
        steps = 40
        # a head of the same length whatever the circle
        head = math.degrees(1.6 * width / radius) * (1 if end_deg > start_deg else -1)
        stop = end_deg - head
        outer = [pt(start_deg + (stop - start_deg) * i / steps, r + w / 2 + grow) for i in range(steps + 1)]
        inner = [pt(start_deg + (stop - start_deg) * i / steps, r - w / 2 - grow) for i in range(steps + 1)]
        d.polygon(outer + inner[::-1], fill=colour)
        tip = pt(end_deg + (grow / r) * (1 if head > 0 else -1) * 57.3, r)
        d.polygon([pt(stop, r + w * 1.1 + grow * 1.4), tip, pt(stop, r - w * 1.1 - grow * 1.4)], fill=colour)

    body(5 * SS, OUTLINE)
    body(0, FILL)
    return img


def straight_arrow(length, width, up=True, both=False):
    """An upright arrow, its head up (or down), or a head at both ends."""
    img = canvas(width * 3, length)
    d = ImageDraw.Draw(img)
    cx = width * 3 * SS / 2
    w = width * SS / 2
    head = width * 1.3 * SS
    top, bottom = 6 * SS, (length - 6) * SS

    def body(grow, colour):
        y0 = top + head if (up or both) else top
        y1 = bottom - head if (both or not up) else bottom
        d.rectangle((cx - w - grow, y0 - grow, cx + w + grow, y1 + grow), fill=colour)
        if up or both:
            d.polygon([(cx - head - grow * 1.4, top + head + grow), (cx, top - grow * 1.6),
                       (cx + head + grow * 1.4, top + head + grow)], fill=colour)
        if both or not up:
            d.polygon([(cx - head - grow * 1.4, bottom - head - grow), (cx, bottom + grow * 1.6),
                       (cx + head + grow * 1.4, bottom - head - grow)], fill=colour)

    body(5 * SS, OUTLINE)
    body(0, FILL)
    return img


def ring(size):
    """A glowing ring that marks a place to touch."""
    img = canvas(size, size)
    d = ImageDraw.Draw(img)
    c = size * SS / 2
    for r, a in ((0.47, 70), (0.42, 255)):
        rr = r * size * SS
        d.ellipse((c - rr, c - rr, c + rr, c + rr), outline=FILL[:3] + (a,), width=7 * SS)
    return img


def main():
    finish(hand(), "hint_hand.png")
    finish(ring(200), "hint_ring.png")
    finish(label("Hold to spray"), "hint_spray.png")
    finish(label("Drag here to aim"), "hint_aim.png")
    arc = world1_hints.AIM_ARC
    finish(arc_arrow(arc["radius"], arc["start"], arc["end"], arc["width"]), "hint_arc.png")
    finish(label("Drag the nozzle up"), "hint_boom.png")
    finish(straight_arrow(180, 30, up=True), "hint_up.png")
    finish(label("Put out every fire"), "hint_every.png")
    finish(straight_arrow(120, 26, up=False), "hint_down.png")
    finish(label("Water runs downhill"), "hint_downhill.png")


if __name__ == "__main__":
    main()
