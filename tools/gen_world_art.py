#!/usr/bin/python3
"""Paints the four worlds' scenery: a background (data/gfx/worlds/N/
background.jpg, 1024x768, behind the whole play area) and a foreground
(data/gfx/worlds/N/foreground.png, drawn in front of the scene: a low strip
of grass, rocks or snow along the bottom edge, clear everywhere else).

One flat cartoon style for all four: a sky gradient, soft round clouds,
layers of rolling or jagged land that get hazier with distance, a few plain
silhouettes. The colours stay soft and a little grey, so that the blue water
and the orange fire in front of them are what a player sees first. Where a
level's fires may burn they are also warm and not too light: flames are
drawn partly by adding their light to what lies behind them, and added to
white snow or a pale sky they wash out to white, added to blue or purple
they turn pink. So the snow and the volcano's smoke take the evening's glow.

    /usr/bin/python3 tools/gen_world_art.py

Debian's python3-pil and python3-numpy are all it needs; the pictures are the
same on every run.
"""

import io

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from datagen import out

W, H = 1024, 768
SS = 2                      # painted at twice the size, then smoothed down
FG_SIZE = (1024, 512)       # the foreground is stretched over the view
# The glacier's snow in the low sun.
SUNLIT_SNOW = (210, 168, 144)


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def calm(colour, amount):
    """Moves a colour towards its own grey and a little towards light."""
    grey = sum(colour[:3]) / 3
    rgb = [c + (grey - c) * amount for c in colour[:3]]
    rgb = [c + (235 - c) * amount * 0.25 for c in rgb]
    return tuple(int(round(c)) for c in rgb) + tuple(colour[3:])


class Canvas:
    def __init__(self, size, mode="RGB", fill=(0, 0, 0)):
        self.w, self.h = size[0] * SS, size[1] * SS
        self.size = size
        self.image = Image.new(mode, (self.w, self.h), fill)
        self.draw = ImageDraw.Draw(self.image)

    def sky(self, *colours, at=None):
        """A gradient from the top row to the bottom one through the colours,
        at the heights given (fractions from the top; evenly by default)."""
        at = np.linspace(0, 1, len(colours)) if at is None else at
        rows = np.linspace(0, 1, self.h)
        grad = np.stack([np.interp(rows, at, [c[k] for c in colours]) for k in range(3)], axis=1)[:, None, :]
        self.image.paste(Image.fromarray(np.repeat(grad, self.w, axis=1).astype(np.uint8)))

    def ridge(self, heights, colour):
        """Fills below a line of heights (fractions of the picture height from
        the top, one per column of the painted size)."""
        points = [(x, heights[x] * self.h) for x in range(0, self.w, 4)] + [(self.w, heights[-1] * self.h)]
        self.draw.polygon(points + [(self.w, self.h), (0, self.h)], fill=colour)

    def disc(self, x, y, r, colour):
        self.draw.ellipse([(x - r) * SS, (y - r) * SS, (x + r) * SS, (y + r) * SS], fill=colour)

    def poly(self, points, colour):
        self.draw.polygon([(x * SS, y * SS) for x, y in points], fill=colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.draw.rectangle([x0 * SS, y0 * SS, x1 * SS, y1 * SS], fill=colour)

    def result(self):
        return self.image.resize(self.size, Image.LANCZOS)


def rolling(rng, n, base, amplitude, waves, jagged=0.0):
    """A line of land heights: a few long sines, optionally with peaks."""
    x = np.linspace(0, 1, n)
    y = np.full(n, base, float)
    for k in range(waves):
        freq = rng.uniform(1.0, 4.0) * (k + 1) * 0.7
        y += amplitude / (k + 1) * np.sin(2 * np.pi * freq * x + rng.uniform(0, 6.3))
    if jagged > 0:
        peaks = rng.uniform(0, 1, 7)
        for p in peaks:
            y -= jagged * rng.uniform(0.5, 1.0) * np.maximum(0, 1 - np.abs(x - p) / rng.uniform(0.06, 0.12))
    return y


def cloud(c, rng, x, y, scale, colour):
    for dx, dy, r in [(-1.0, 0.2, 0.55), (-0.4, -0.15, 0.75), (0.35, -0.05, 0.65), (0.95, 0.22, 0.5),
                      (0.0, 0.3, 0.6)]:
        c.disc(x + dx * scale * 60, y + dy * scale * 60, r * scale * 60, colour)


def round_tree(c, x, ground, size, trunk, leaves, light):
    c.rect(x - size * 0.1, ground - size * 0.9, x + size * 0.1, ground, trunk)
    c.disc(x, ground - size * 1.1, size * 0.55, leaves)
    c.disc(x - size * 0.3, ground - size * 0.85, size * 0.4, leaves)
    c.disc(x + size * 0.3, ground - size * 0.85, size * 0.4, leaves)
    c.disc(x - size * 0.15, ground - size * 1.25, size * 0.22, light)


def pine(c, x, ground, size, colour, snow=None):
    c.rect(x - size * 0.06, ground - size * 0.3, x + size * 0.06, ground, (90, 80, 80))
    for k in range(3):
        top = ground - size * (1.3 - 0.3 * k)
        half = size * (0.25 + 0.13 * k)
        c.poly([(x, top), (x + half, top + size * 0.55), (x - half, top + size * 0.55)], colour)
        if snow:
            c.poly([(x, top), (x + half * 0.35, top + size * 0.19), (x - half * 0.35, top + size * 0.19)], snow)


def height_at(line, x):
    """The y of a ridge line at picture x (unscaled pixels)."""
    return line[min(int(x * SS), len(line) - 1)] * H


# ---------------------------------------------------------------- backgrounds

def meadow(rng):
    c = Canvas((W, H))
    c.sky((150, 190, 226), (214, 232, 242))
    c.disc(840, 120, 70, (255, 246, 206))
    c.disc(840, 120, 56, (255, 240, 180))
    for x, y, s in [(180, 120, 1.1), (520, 80, 0.8), (700, 220, 0.7), (330, 260, 0.6)]:
        cloud(c, rng, x, y, s, (246, 250, 252))
    n = c.w
    far = rolling(rng, n, 0.56, 0.035, 3)
    mid = rolling(rng, n, 0.66, 0.03, 3)
    near = rolling(rng, n, 0.78, 0.025, 2)
    c.ridge(far, calm((150, 190, 150), 0.35))
    for x in range(40, W, 90):
        if rng.uniform() < 0.5:
            round_tree(c, x + rng.uniform(-20, 20), height_at(mid, x) + 6, 26,
                       (120, 110, 90), calm((110, 160, 100), 0.3), calm((140, 185, 120), 0.3))
    c.ridge(mid, calm((120, 175, 100), 0.3))
    for x in (150, 610, 900):
        round_tree(c, x, height_at(near, x) + 8, 52, (125, 100, 75), calm((95, 150, 80), 0.25),
                   calm((130, 180, 100), 0.25))
    c.ridge(near, calm((110, 165, 85), 0.25))
    for _ in range(60):
        x = rng.uniform(0, W)
        y = rng.uniform(height_at(near, x) + 10, H)
        c.disc(x, y, 3, calm(((250, 250, 240), (250, 220, 120), (240, 180, 200))[rng.integers(3)], 0.3))
    return c.result()


def farm(rng):
    c = Canvas((W, H))
    c.sky((150, 180, 215), (248, 222, 180))
    c.disc(230, 190, 64, (255, 236, 190))
    for x, y, s in [(620, 110, 1.0), (880, 200, 0.7), (420, 60, 0.6)]:
        cloud(c, rng, x, y, s, (252, 240, 226))
    n = c.w
    far = rolling(rng, n, 0.58, 0.05, 3)
    mid = rolling(rng, n, 0.68, 0.04, 2)
    near = rolling(rng, n, 0.8, 0.03, 2)
    c.ridge(far, calm((170, 180, 140), 0.35))
    c.ridge(mid, calm((190, 185, 110), 0.35))
    # ploughed stripes on the middle hill
    for k in range(10):
        stripe = mid + 0.012 * (k + 1)
        colour = calm((175, 170, 100) if k % 2 else (160, 175, 95), 0.35)
        points = [(x, stripe[x] * c.h) for x in range(0, n, 8)]
        c.draw.line(points, fill=colour, width=5 * SS)
    # a barn and a silo on the middle hill
    bx = 700
    by = height_at(mid, bx) + 10
    c.rect(bx - 45, by - 60, bx + 45, by, calm((180, 80, 60), 0.3))
    c.poly([(bx - 52, by - 58), (bx, by - 95), (bx + 52, by - 58)], calm((120, 70, 60), 0.3))
    c.rect(bx - 14, by - 34, bx + 14, by, calm((240, 230, 210), 0.3))
    c.rect(bx + 52, by - 92, bx + 78, by, calm((200, 200, 195), 0.3))
    c.disc(bx + 65, by - 92, 13, calm((170, 90, 70), 0.3))
    c.ridge(near, calm((150, 170, 90), 0.3))
    for x in range(0, W, 46):
        y = height_at(near, x)
        c.rect(x - 3, y - 22, x + 3, y + 4, calm((150, 115, 80), 0.3))
    fence = [(x, height_at(near, x) - 15) for x in range(0, W + 46, 46)]
    for (x0, y0), (x1, y1) in zip(fence, fence[1:]):
        c.draw.line([(x0 * SS, y0 * SS), (x1 * SS, y1 * SS)], fill=calm((150, 115, 80), 0.3), width=3 * SS)
    for x in (180, 420, 880):
        y = height_at(near, x) + 40
        c.disc(x, y, 20, calm((220, 190, 110), 0.3))
        c.disc(x, y, 12, calm((200, 170, 95), 0.3))
    return c.result()


def ice(rng):
    """The glacier at sunset: the snow and the sky glow in the low sun, the
    forest below lies in the evening's shade; only the cave's icicles high
    above the play stay icy blue."""
    c = Canvas((W, H))
    c.sky((50, 60, 104), (122, 98, 108), (176, 130, 112), (222, 160, 122), (226, 172, 136),
          at=(0.0, 0.13, 0.22, 0.5, 1.0))
    for x, y, s in [(300, 150, 0.9), (760, 90, 0.7)]:
        cloud(c, rng, x, y, s, (216, 164, 144))
    n = c.w
    far = rolling(rng, n, 0.55, 0.03, 3, jagged=0.22)
    c.ridge(far, (128, 110, 96))
    # snow caps: each peak above the snow line, down to a wavy lower edge
    xs = np.arange(n)
    line = 0.5 + 0.012 * np.sin(xs / c.w * 60)
    above = far < line
    start = 0
    while start < n:
        if not above[start]:
            start += 1
            continue
        end = start
        while end + 1 < n and above[end + 1]:
            end += 1
        top = [(x, far[x] * c.h) for x in range(start, end + 1, 2)]
        bottom = [(x, line[x] * c.h) for x in range(end, start - 1, -2)]
        if len(top) > 1:
            c.draw.polygon(top + bottom, fill=SUNLIT_SNOW)
        start = end + 1
    mid = rolling(rng, n, 0.68, 0.03, 3, jagged=0.08)
    c.ridge(mid, (86, 88, 72))
    for x in range(30, W, 60):
        if rng.uniform() < 0.6:
            pine(c, x + rng.uniform(-15, 15), height_at(mid, x) + 10, rng.uniform(40, 60),
                 (46, 66, 56), SUNLIT_SNOW)
    near = rolling(rng, n, 0.8, 0.02, 2)
    c.ridge(near, SUNLIT_SNOW)
    # the cave's mouth: dark rock with icicles hanging in at the top
    top = rolling(rng, n, 0.05, 0.03, 3)
    points = [(x, top[x] * c.h) for x in range(0, n, 4)] + [(n, top[-1] * c.h), (n, 0), (0, 0)]
    c.draw.polygon(points, fill=(72, 70, 80))
    for x in range(10, W, 34):
        y = height_at(top, x)
        length = rng.uniform(20, 70)
        c.poly([(x - 9, y - 2), (x + 9, y - 2), (x, y + length)], (176, 200, 224))
    return c.result()


def volcano(rng):
    """The volcano at dusk, under a sky red with its smoke, its slopes dark
    with ash."""
    c = Canvas((W, H))
    c.sky((80, 58, 60), (168, 102, 78), (222, 146, 100), at=(0.0, 0.5, 1.0))
    c.disc(180, 150, 40, (240, 184, 140))
    for x, y, s in [(520, 120, 1.0), (860, 200, 0.7)]:
        cloud(c, rng, x, y, s, (150, 112, 100))
    n = c.w
    # the volcano, with a faint glow at its mouth and a grey plume
    vx, vy = 640, 300
    for r, col in [(70, (214, 132, 96)), (46, (230, 150, 96))]:
        c.disc(vx, vy + 10, r, col)
    for k in range(7):
        c.disc(vx + 30 * k + rng.uniform(-10, 10), vy - 40 - 32 * k, 28 + 8 * k, (126, 108, 100))
    c.poly([(vx - 260, 560), (vx - 36, vy), (vx + 36, vy), (vx + 280, 560)], (104, 80, 70))
    c.poly([(vx - 36, vy), (vx + 36, vy), (vx + 22, vy + 14), (vx - 24, vy + 12)], (236, 140, 70))
    far = rolling(rng, n, 0.66, 0.035, 3, jagged=0.05)
    c.ridge(far, (112, 86, 74))
    mid = rolling(rng, n, 0.74, 0.025, 2)
    c.ridge(mid, (94, 72, 62))
    for x in (120, 330, 870):
        ground = height_at(mid, x) + 6
        c.rect(x - 4, ground - 70, x + 4, ground, (66, 50, 46))
        c.poly([(x, ground - 50), (x + 30, ground - 74), (x + 33, ground - 70), (x + 3, ground - 42)], (66, 50, 46))
        c.poly([(x, ground - 36), (x - 24, ground - 56), (x - 27, ground - 52), (x - 2, ground - 30)], (66, 50, 46))
    near = rolling(rng, n, 0.84, 0.02, 2)
    c.ridge(near, (80, 62, 54))
    return c.result()


# ---------------------------------------------------------------- foregrounds

def strip(rng, painter):
    """A clear picture of the view's proportions with a strip along the bottom,
    squeezed into the power-of-two foreground size."""
    c = Canvas((W, H), "RGBA", (0, 0, 0, 0))
    painter(c, rng)
    return c.result().resize(FG_SIZE, Image.LANCZOS)


def tufts(c, rng, colours, height, count):
    for _ in range(count):
        x = rng.uniform(-20, W + 20)
        h = rng.uniform(0.5, 1.0) * height
        colour = colours[rng.integers(len(colours))]
        for k in range(5):
            lean = (k - 2) * rng.uniform(4, 8)
            c.poly([(x + k * 5 - 12, H + 2), (x + k * 5 - 6, H + 2), (x + k * 5 - 9 + lean, H - h * (0.6 + 0.1 * k % 3))],
                   colour)


def rocks(c, rng, colours, size, count):
    for _ in range(count):
        x = rng.uniform(0, W)
        r = rng.uniform(0.5, 1.0) * size
        colour = colours[rng.integers(len(colours))]
        c.draw.ellipse([(x - r * 1.3) * SS, (H - r) * SS, (x + r * 1.3) * SS, (H + r) * SS], fill=colour)
        c.draw.ellipse([(x - r * 0.8) * SS, (H - r * 0.8) * SS, (x - r * 0.1) * SS, (H - r * 0.4) * SS],
                       fill=tuple(min(255, v + 30) for v in colour[:3]) + (255,))


def meadow_front(c, rng):
    c.rect(0, H - 12, W, H, (86, 140, 66, 255))
    tufts(c, rng, [(90, 150, 70, 255), (110, 170, 80, 255), (76, 130, 60, 255)], 38, 70)
    for _ in range(14):
        x = rng.uniform(0, W)
        y = H - rng.uniform(14, 30)
        c.disc(x, y, 5, ((250, 250, 240, 255), (250, 210, 90, 255), (235, 150, 180, 255))[rng.integers(3)])
        c.disc(x, y, 2, (240, 200, 80, 255))


def farm_front(c, rng):
    c.rect(0, H - 12, W, H, (120, 140, 60, 255))
    tufts(c, rng, [(200, 180, 100, 255), (170, 160, 80, 255), (130, 150, 70, 255)], 44, 60)
    rocks(c, rng, [(140, 120, 100, 255), (120, 105, 90, 255)], 16, 6)


def ice_front(c, rng):
    rocks(c, rng, [(104, 96, 98, 255), (86, 80, 84, 255)], 24, 9)
    c.rect(0, H - 14, W, H, SUNLIT_SNOW + (255,))
    for _ in range(26):
        x = rng.uniform(0, W)
        r = rng.uniform(14, 30)
        c.draw.ellipse([(x - r * 1.6) * SS, (H - 14 - r * 0.5) * SS, (x + r * 1.6) * SS, (H - 14 + r * 0.5) * SS],
                       fill=tuple(v + 10 for v in SUNLIT_SNOW) + (255,))


def volcano_front(c, rng):
    rocks(c, rng, [(72, 58, 52, 255), (86, 70, 60, 255), (60, 48, 44, 255)], 30, 14)
    c.rect(0, H - 10, W, H, (64, 52, 46, 255))
    tufts(c, rng, [(95, 90, 70, 255), (80, 80, 60, 255)], 26, 24)


WORLDS = [
    (1, meadow, meadow_front),
    (2, farm, farm_front),
    (3, ice, ice_front),
    (4, volcano, volcano_front),
]


def save_jpeg(image, path):
    # baseline YCbCr, no progressive scan: what the game's decoder reads
    buffer = io.BytesIO()
    image.convert("RGB").save(buffer, "JPEG", quality=88, optimize=False, progressive=False)
    with open(path, "wb") as f:
        f.write(buffer.getvalue())


def main():
    for number, background, foreground in WORLDS:
        rng = np.random.default_rng(1000 + number)
        image = background(rng).filter(ImageFilter.GaussianBlur(0.6))
        save_jpeg(image, out("data", "gfx", "worlds", str(number), "background.jpg"))
        front = strip(rng, foreground)
        front.save(out("data", "gfx", "worlds", str(number), "foreground.png"), optimize=True)


if __name__ == "__main__":
    main()
