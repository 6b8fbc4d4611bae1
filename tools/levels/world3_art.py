#!/usr/bin/python3
"""The hint labels the world-3 level scripts draw over the play: a short
line of text on a rounded panel in the world's icy blue, with an arrow
pointing at the thing to watch: down from the panel's bottom middle, or
left from its left middle for a thing whose flames rise above it; the tip
touches the picture's edge. RGBA PNG, 512 x 128.

    /usr/bin/python3 tools/levels/world3_art.py

writes data/gfx/worlds/3/hint_*.png.
"""

import os

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "gfx", "worlds", "3")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = (512, 128)
SCALE = 4   # drawn large, then shrunk: smooth edges
PANEL = (32, 58, 96, 235)
EDGE = (235, 246, 255, 255)
TEXT = (255, 255, 255, 255)
HOT = (255, 150, 40, 255)

# name: (text, arrow side: "down" or "left")
HINTS = {
    "hint_rock": ("Burning rock! Spray it", "left"),
    "hint_steel": ("Steel won't burn - wood will", "down"),
    "hint_lift": ("Wait for the lift", "left"),
    "hint_ice": ("Ice is slippery", "down"),
    "hint_gate": ("Spray through the gap", "down"),
    "hint_grab": ("Drag the ice block away", "down"),
}


def font(px):
    return ImageFont.truetype(FONT, int(px))


def hint(text, arrow):
    w, h = SIZE[0] * SCALE, SIZE[1] * SCALE
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    u = SCALE
    if arrow == "left":
        body = (40 * u, 20 * u, w - 8 * u, h - 20 * u)
    else:
        body = (8 * u, 6 * u, w - 8 * u, h - 34 * u)
    d.rounded_rectangle(body, radius=22 * u, fill=PANEL, outline=EDGE, width=5 * u)
    if arrow == "left":
        cy = h // 2
        d.polygon([(body[0] + 3 * u, cy - 26 * u), (body[0] + 3 * u, cy + 26 * u), (4 * u, cy)],
                  fill=HOT, outline=EDGE)
    if arrow == "down":
        cx = w // 2
        d.polygon([(cx - 26 * u, body[3] - 3 * u), (cx + 26 * u, body[3] - 3 * u), (cx, h - 4 * u)],
                  fill=HOT, outline=EDGE)
    size = 46
    while font(size * u).getlength(text) > (body[2] - body[0]) * 0.9:
        size -= 2
    d.text((w // 2, (body[1] + body[3]) // 2), text, font=font(size * u), fill=TEXT, anchor="mm",
           stroke_width=2 * u, stroke_fill=(16, 30, 56, 255))
    return im.resize(SIZE, Image.LANCZOS)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (text, arrow) in sorted(HINTS.items()):
        hint(text, arrow).save(os.path.join(OUT, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
