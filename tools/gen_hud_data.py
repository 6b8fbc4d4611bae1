#!/usr/bin/python3
"""Makes the menus and the play overlay: the menu file data/game.xml, the four
world pages (world.xml, menu.png, menu_select.png and simple placeholder
levels), every HUD picture and the four HUD sounds.

    /usr/bin/python3 tools/gen_hud_data.py

Debian's python3-pil, python3-numpy, vorbis-tools (oggenc) and fonts-dejavu-core
are all it needs. The output is committed; running it again gives the same
files (fixed layouts, fixed random seeds, fixed Ogg serial numbers).

Every region is laid out here in world units of the 4:3 screen (x -4/3..4/3,
y -1..1) and turned into pixels of its image, so the pictures and the region
attributes cannot drift apart. Phones see y only within +-0.8889, so nothing
that must be seen or touched lies beyond that.
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from datagen import RATE, normalise, out, write_ogg

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SS = 2  # pictures are drawn at twice their size and scaled down (smooth edges)

MAX_X = 4.0 / 3.0
CROP_Y = 0.8889

# Screen furniture the menu regions keep clear of (world rectangles).
MORE_ICON = (MAX_X - 0.25, -1.0, MAX_X, -CROP_Y + 0.25)
PAUSE_BUTTON = (MAX_X - 0.30, CROP_Y - 0.30, MAX_X, 1.0)
PAGE_DOTS = (-0.16, 0.26, 0.16, 0.34)
WORLD_SCORE = (-0.86, -0.72, -0.44, -0.50)
# Where the menu's water flows: two jets from the sides arching up to about
# y 0.85 over a pool held above y 0.33, spray flying higher still. The water
# shows the main menu's picture refracted, so that picture holds nothing
# there that must be read: no button, no text. What is drawn over the water
# (the world pages, the foreground with the title) is not refracted.
WATER_BAND = (-MAX_X, 0.28, MAX_X, 1.0)

WORLDS = [
    ("Meadow", (96, 186, 72), (52, 120, 40)),
    ("Farm", (236, 170, 70), (170, 100, 30)),
    ("Glacier", (110, 190, 235), (40, 110, 170)),
    ("Volcano", (220, 90, 60), (130, 40, 30)),
]
# The world score each level of a page needs: three drops on most of the
# levels before it open it.
UNLOCK = [0, 0, 0, 3, 6, 9, 12, 15, 18, 21, 24, 27]


def font(px):
    return ImageFont.truetype(FONT, int(px))


class Canvas:
    """An RGBA picture covering a world rectangle, drawn at SS times its size."""

    def __init__(self, w, h, rect, background=(0, 0, 0, 0)):
        self.w, self.h, self.rect = w, h, rect
        self.img = Image.new("RGBA", (w * SS, h * SS), background)
        self.draw = ImageDraw.Draw(self.img)

    def px(self, x, y):
        x0, y0, x1, y1 = self.rect
        return ((x - x0) / (x1 - x0) * self.w * SS, (y1 - y) / (y1 - y0) * self.h * SS)

    def box(self, r):
        a = self.px(r[0], r[3])
        b = self.px(r[2], r[1])
        return [a[0], a[1], b[0], b[1]]

    def region(self, r):
        """The "region" attribute: pixels of the final image, y down."""
        b = self.box(r)
        return "%d %d %d %d" % tuple(round(v / SS) for v in b)

    def unit(self):
        """Pixels (drawing scale) per world unit."""
        x0, _, x1, _ = self.rect
        return self.w * SS / (x1 - x0)

    def text(self, centre, label, size, fill=(255, 255, 255), outline=(40, 40, 70), stroke=0.12):
        f = font(size * self.unit())
        x, y = self.px(*centre)
        self.draw.text((x, y), label, font=f, fill=fill, anchor="mm",
                       stroke_width=max(1, int(size * self.unit() * stroke)), stroke_fill=outline)

    def image(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


GLOW = 6  # pixels of the pressed button's glow ring


def button(c, r, label, colour, selected, size=None):
    """A rounded button with a darker rim, a shine and a bold label. Pressed,
    it glows: the ring lies inside the button's own box and the button shrinks
    into it, because the menu shows only the region's rectangle of the
    "_select" picture and would cut a glow outside it into square corners."""
    b = c.box(r)
    rad = min(b[2] - b[0], b[3] - b[1]) * 0.28
    base = tuple(min(255, int(v * 1.25 + 40)) for v in colour) if selected else colour
    rim = tuple(int(v * 0.55) for v in colour)
    if selected:
        c.draw.rounded_rectangle(b, rad, fill=(255, 240, 120, 255))
        b = [b[0] + GLOW * SS, b[1] + GLOW * SS, b[2] - GLOW * SS, b[3] - GLOW * SS]
        rad -= GLOW * SS
    c.draw.rounded_rectangle(b, rad, fill=rim + (255,))
    inner = [b[0] + 4 * SS, b[1] + 4 * SS, b[2] - 4 * SS, b[3] - 4 * SS]
    c.draw.rounded_rectangle(inner, rad * 0.85, fill=base + (255,))
    shine = [inner[0] + 6 * SS, inner[1] + 3 * SS, inner[2] - 6 * SS, inner[1] + (inner[3] - inner[1]) * 0.35]
    c.draw.rounded_rectangle(shine, rad * 0.6, fill=tuple(int(v + (255 - v) * 0.3) for v in base) + (255,))
    if label:
        size = size or (r[3] - r[1]) * 0.42
        # Shrink a long label until it fits the button with a margin.
        while font(size * c.unit()).getlength(label) > 0.84 * (b[2] - b[0]):
            size *= 0.95
        c.text(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2), label, size, outline=rim, stroke=0.1)


def panel(c, r, colour, alpha=255):
    b = c.box(r)
    rad = 40 * SS
    c.draw.rounded_rectangle([b[0] + 6 * SS, b[1] + 10 * SS, b[2] + 6 * SS, b[3] + 10 * SS], rad,
                             fill=(0, 0, 0, 70))
    c.draw.rounded_rectangle(b, rad, fill=(255, 255, 255, alpha), outline=colour + (255,), width=8 * SS)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_screen_region(r, name):
    """Full-screen regions: inside the phone crop and off the fixed furniture."""
    assert -MAX_X <= r[0] < r[2] <= MAX_X and -CROP_Y <= r[1] < r[3] <= CROP_Y, name
    for other in (MORE_ICON, PAUSE_BUTTON, PAGE_DOTS, WORLD_SCORE):
        assert not overlaps(r, other), (name, other)


# ------------------------------------------------------------- main menu

# In a row under the world pages, beside the world score, clear of the water.
MAIN = [
    ("movie", "Intro", (-0.40, -0.79, 0.04, -0.58), (230, 80, 50)),
    ("about", "About", (0.08, -0.79, 0.52, -0.58), (60, 140, 220)),
    ("options", "Options", (0.56, -0.79, 1.00, -0.58), (150, 90, 200)),
]


def sky(w, h, seed):
    """Sky, sun, clouds and rolling hills: the background of every menu."""
    y = np.linspace(0.0, 1.0, h)[:, None]
    top = np.array([70, 150, 230], np.float64)
    bottom = np.array([190, 230, 255], np.float64)
    rgb = top * (1 - y[..., None]) + bottom * y[..., None]
    rgb = np.broadcast_to(rgb, (h, w, 3)).copy()
    img = Image.fromarray(rgb.astype(np.uint8), "RGB").convert("RGBA")
    d = ImageDraw.Draw(img)
    rng = np.random.default_rng(seed)
    d.ellipse([w * 0.78, h * 0.08, w * 0.92, h * 0.27], fill=(255, 236, 140, 255))
    for _ in range(6):
        cx, cy = rng.uniform(0.05, 0.95) * w, rng.uniform(0.05, 0.35) * h
        for k in range(4):
            r = rng.uniform(0.03, 0.06) * w
            d.ellipse([cx + k * r * 0.8 - r, cy - r * 0.7, cx + k * r * 0.8 + r, cy + r * 0.7],
                      fill=(255, 255, 255, 230))
    for layer, (colour, base) in enumerate([((120, 200, 100), 0.62), ((80, 170, 70), 0.72)]):
        xs = np.arange(w + 1)
        ys = h * (base + 0.05 * np.sin(xs / w * (6 + 3 * layer) + layer) + 0.03 * np.sin(xs / w * 17))
        d.polygon([(0, h)] + list(zip(xs.tolist(), ys.tolist())) + [(w, h)], fill=colour + (255,))
    return img.filter(ImageFilter.GaussianBlur(1))


def main_menu(selected):
    """The picture behind the menu water: sky, the world score's plaque and
    the buttons. The title is the foreground's, drawn over the water."""
    w, h = 1024, 768
    c = Canvas(w, h, (-MAX_X, -1.0, MAX_X, 1.0))
    c.img = sky(w * SS, h * SS, 11)
    c.draw = ImageDraw.Draw(c.img)
    # Plaque under the world score.
    b = c.box(WORLD_SCORE)
    c.draw.rounded_rectangle(b, 18 * SS, fill=(30, 90, 170, 200), outline=(255, 255, 255, 255), width=3 * SS)
    regions = []
    for command, label, r, colour in MAIN:
        check_screen_region(r, command)
        assert not overlaps(r, WATER_BAND), command
        button(c, r, label, colour, selected)
        regions.append((command, c.region(r)))
    return c.image().convert("RGB"), regions


TITLE = (0.0, 0.64)
SUBTITLE = (0.0, 0.43)


def title(c):
    """The game's name and its call, over the menu water (the foreground)."""
    c.text(TITLE, "Dribbo", 0.34, fill=(255, 120, 40), outline=(120, 30, 10), stroke=0.08)
    c.text(SUBTITLE, "put the fires out!", 0.09, fill=(255, 255, 255), outline=(30, 80, 150))


# ------------------------------------------------------------- world pages

def level_rect(k):
    col, row = k % 6, k // 6
    cx = -0.90 + 0.36 * col
    cy = 0.02 - 0.35 * row
    return (cx - 0.15, cy - 0.13, cx + 0.15, cy + 0.13)


# A tab on the panel's top left, drawn with the page over the water's edge.
WORLD_NAME = (-1.14, 0.195, -0.34, 0.335)


def world_page(index, selected):
    name, colour, dark = WORLDS[index]
    c = Canvas(1024, 768, (-MAX_X, -1.0, MAX_X, 1.0))
    # The pressed picture is laid over the page: its translucent panel drawn
    # a second time would darken the region around the button.
    if not selected:
        b = c.box((-1.16, -0.53, 1.16, 0.21))
        c.draw.rounded_rectangle(b, 30 * SS, fill=colour + (110,), outline=dark + (200,), width=5 * SS)
    regions = []
    for k in range(12):
        r = level_rect(k)
        check_screen_region(r, "level %d" % k)
        button(c, (r[0], r[1], r[2], r[3] - 0.06), None, colour, selected)
        c.text(((r[0] + r[2]) / 2, (r[1] + r[3]) / 2 - 0.035), str(k + 1), 0.11, outline=dark)
        regions.append(c.region(r))
    nb = c.box(WORLD_NAME)
    c.draw.rounded_rectangle(nb, 20 * SS, fill=dark + (220,))
    c.text(((WORLD_NAME[0] + WORLD_NAME[2]) / 2, (WORLD_NAME[1] + WORLD_NAME[3]) / 2),
           "World %d: %s" % (index + 1, name), 0.075, outline=dark)
    check_screen_region(WORLD_NAME, "world name")
    return c.image(), regions


def level_file(world, k):
    """A small level a player can clear: a floor, a wooden crate on fire."""
    x = -0.2 + 0.1 * ((k + world) % 6)
    win, loose = 1200 + 50 * k, 2600 + 100 * k
    return (
        '<level background="data/gfx/background.jpg" foreground="" script="" firespeed="1.0"'
        ' firegrow="1.0" fluidconf="0" amountwin="%d" amountloose="%d">\n'
        '    <material name="ground" texture="data/gfx/materials/grass.jpg" density="2.0" friction="0.6"'
        ' restitution="0.1" />\n'
        '    <material name="wood" texture="data/gfx/materials/wood.jpg" density="1.0" friction="0.4"'
        ' restitution="0.1" />\n'
        '    <body id="1" name="floor" dynamic="0" hidden="0" pos="0 -0.85" rot="0.0" material="ground"'
        ' burnable="0" layer="3">\n'
        '        <shape>\n'
        '            <v>-1.5 -0.15</v>\n            <v>1.5 -0.15</v>\n'
        '            <v>1.5 0.15</v>\n            <v>-1.5 0.15</v>\n'
        '        </shape>\n'
        '    </body>\n'
        '    <body id="2" name="crate" dynamic="1" hidden="0" pos="%.2f -0.58" rot="0.0" material="wood"'
        ' burnable="1" layer="3">\n'
        '        <shape>\n'
        '            <v>-0.12 -0.12</v>\n            <v>0.12 -0.12</v>\n'
        '            <v>0.12 0.12</v>\n            <v>-0.12 0.12</v>\n'
        '        </shape>\n'
        '    </body>\n'
        '    <target pos="%.2f -0.44" />\n'
        '</level>\n' % (win, loose, 0.6 + x, 0.6 + x))


def world_files(index):
    folder = "data/worlds/%d" % (index + 1)
    img, regions = world_page(index, False)
    img.save(out(folder, "menu.png"), optimize=True)
    sel, _ = world_page(index, True)
    sel.save(out(folder, "menu_select.png"), optimize=True)
    lines = ["<world>"]
    for k, region in enumerate(regions):
        name = "%s/level%02d.xml" % (folder, k + 1)
        # The real levels come from tools/levels/; a placeholder only fills a gap.
        if not os.path.exists(out(name)):
            with open(out(name), "w") as f:
                f.write(level_file(index, k))
        lines.append('    <level file="%s" region="%s" unlock="%d" />' % (name, region, UNLOCK[k]))
    lines.append("</world>")
    with open(out(folder, "world.xml"), "w") as f:
        f.write("\n".join(lines) + "\n")


# ------------------------------------------------------------- pages

PAGE = (-MAX_X / 2, -0.5, MAX_X / 2, 0.5)  # a half-size page, in its own units


def page(title, buttons, selected, rect=PAGE, size=(512, 384), colour=(60, 140, 220), extra=None):
    c = Canvas(size[0], size[1], rect)
    m = 0.03
    panel(c, (rect[0] + m, rect[1] + m, rect[2] - m, rect[3] - m), colour)
    c.text((0.0, rect[3] - 0.14), title, 0.12, fill=(255, 150, 50), outline=(110, 40, 10), stroke=0.1)
    if extra:
        extra(c)
    regions = []
    for command, label, r, col in buttons:
        assert rect[0] < r[0] < r[2] < rect[2] and rect[1] < r[1] < r[3] < rect[3], command
        button(c, r, label, col, selected)
        regions.append((command, c.region(r)))
    return c.image(), regions


RED, BLUE, GREEN, GREY = (220, 80, 50), (60, 140, 220), (90, 170, 70), (120, 120, 140)

PAUSE_BUTTONS = [
    ("resume", "Resume", (-0.34, -0.02, 0.34, 0.20), GREEN),
    ("restart", "Restart", (-0.56, -0.40, -0.04, -0.16), BLUE),
    ("mainmenu", "Menu", (0.04, -0.40, 0.56, -0.16), RED),
]
CLEARED_BUTTONS = [
    ("mainmenu", "Menu", (-0.60, -0.44, -0.22, -0.24), RED),
    ("restart", "Again", (-0.19, -0.44, 0.19, -0.24), BLUE),
    ("next", "Next", (0.22, -0.44, 0.60, -0.24), GREEN),
]
FAILED_BUTTONS = [
    ("mainmenu", "Menu", (-0.50, -0.40, -0.06, -0.16), RED),
    ("restart", "Try again", (0.06, -0.40, 0.50, -0.16), GREEN),
]
OPTION_BUTTONS = [
    ("musicon", "Music on", (-0.34, -0.14, -0.03, 0.06), GREEN),
    ("musicoff", "Music off", (0.03, -0.14, 0.34, 0.06), GREY),
]
MORE_RECT = (-MAX_X / 2, -MAX_X / 2, MAX_X / 2, MAX_X / 2)
MORE_BUTTONS = []
for i, (command, label, col) in enumerate([
        ("facebook", "Facebook", (60, 90, 170)), ("twitter", "Twitter", (60, 160, 230)),
        ("mail", "Tell a friend", (230, 130, 40)), ("gift", "Give as gift", (200, 70, 140)),
        ("rate", "Rate Dribbo", (230, 180, 30)), ("moregames", "More games", GREEN)]):
    x0 = -0.56 if i % 2 == 0 else 0.02
    y1 = 0.30 - 0.28 * (i // 2)
    MORE_BUTTONS.append((command, label, (x0, y1 - 0.22, x0 + 0.54, y1), col))


def options_within_reach():
    for command, _, r, _ in OPTION_BUTTONS:
        for x in (r[0], r[2]):
            for y in (r[1], r[3]):
                assert math.hypot(x, y) <= 0.4, command


def drop_tray(c):
    # Where the earned drops line up (dropTarget (0, -0.12), 0.1 apart).
    c.draw.rounded_rectangle(c.box((-0.32, -0.17, 0.32, 0.03)), 20 * SS, fill=(200, 230, 255, 255))
    c.text((0.0, 0.15), "Great job!", 0.08, fill=(60, 140, 220), outline=(255, 255, 255))


def failed_note(c):
    c.text((0.0, 0.07), "The fire got away...", 0.075, fill=(130, 60, 40), outline=(255, 255, 255))


def music_note(c):
    c.text((0.0, 0.18), "Music", 0.08, fill=(60, 140, 220), outline=(255, 255, 255))


def save_box(name, title, buttons, xml_name, menu, **kw):
    img, regions = page(title, buttons, False, **kw)
    img.save(out("data", "gfx", name + ".png"), optimize=True)
    page(title, buttons, True, **kw)[0].save(out("data", "gfx", name + "_select.png"), optimize=True)
    menu.extend((xml_name, command, region) for command, region in regions)


# ------------------------------------------------------------- small pictures

def icon(size, drawer):
    c = Canvas(size, size, (0.0, 0.0, 1.0, 1.0))
    drawer(c)
    return c.image()


def drop_shape(c, cx, cy, r, fill, outline=None, width=0):
    """A water drop pointing up, centre of its round part at (cx, cy) in pixels."""
    pts = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in np.linspace(-0.25 * math.pi, 1.25 * math.pi, 40)]
    pts = [(cx, cy - 1.9 * r)] + pts
    c.draw.polygon(pts, fill=fill, outline=outline, width=width)
    c.draw.ellipse([cx - r * 0.55, cy - r * 0.55, cx - r * 0.1, cy - r * 0.1], fill=(255, 255, 255, 150))


def more_icon(selected):
    def drawer(c):
        s = 128 * SS
        fill = (255, 200, 80, 255) if selected else (255, 150, 50, 255)
        c.draw.ellipse([8 * SS, 8 * SS, s - 8 * SS, s - 8 * SS], fill=fill, outline=(120, 50, 10, 255), width=6 * SS)
        c.text((0.5, 0.52), "+", 0.7, outline=(120, 50, 10), stroke=0.06)
    return icon(128, drawer)


def pause_icon(selected):
    def drawer(c):
        s = 128 * SS
        fill = (120, 200, 255, 255) if selected else (60, 140, 220, 255)
        c.draw.ellipse([6 * SS, 6 * SS, s - 6 * SS, s - 6 * SS], fill=fill, outline=(255, 255, 255, 255), width=6 * SS)
        for x in (0.36, 0.56):
            c.draw.rounded_rectangle(c.box((x, 0.3, x + 0.09, 0.7)), 4 * SS, fill=(255, 255, 255, 255))
    return icon(128, drawer)


def locked_image():
    c = Canvas(256, 256, (-0.15, -0.13, 0.15, 0.13))
    # Opaque: the level's number under it must not show through.
    c.draw.rounded_rectangle(c.box((-0.15, -0.13, 0.15, 0.13)), 50 * SS, fill=(40, 40, 60, 255))
    # Padlock in the lower half; the required score sits above it.
    c.draw.arc(c.box((-0.045, -0.06, 0.045, 0.03)), 180, 360, fill=(230, 230, 240, 255), width=9 * SS)
    c.draw.rounded_rectangle(c.box((-0.065, -0.11, 0.065, -0.02)), 12 * SS, fill=(250, 200, 60, 255),
                             outline=(140, 90, 20, 255), width=4 * SS)
    c.draw.ellipse(c.box((-0.013, -0.08, 0.013, -0.054)), fill=(90, 60, 20, 255))
    return c.image()


def font_atlas():
    """Glyphs 0-9, then the world score's drop (10) and the required score's
    grey drop (11), four to a row from the top. Each glyph sits in the left
    part of its cell: the advance is about half a cell for a digit."""
    cell = 64 * SS
    img = Image.new("RGBA", (4 * cell, 4 * cell), (0, 0, 0, 0))
    c = Canvas(256, 256, (0, 0, 1, 1))
    c.img, c.draw = img, ImageDraw.Draw(img)
    f = font(cell * 0.8)
    for g in range(12):
        x0, y0 = (g % 4) * cell, (g // 4) * cell
        if g < 10:
            c.draw.text((x0 + cell * 0.28, y0 + cell * 0.55), str(g), font=f, fill=(255, 255, 255, 255), anchor="mm",
                        stroke_width=5 * SS, stroke_fill=(20, 60, 130, 255))
        else:
            fill = (70, 160, 255, 255) if g == 10 else (200, 200, 215, 255)
            drop_shape(c, x0 + cell * 0.38, y0 + cell * 0.62, cell * 0.24, fill, (20, 60, 130, 255), 3 * SS)
    return c.image()


def drop_image():
    def drawer(c):
        s = 64 * SS
        drop_shape(c, s * 0.5, s * 0.62, s * 0.3, (70, 160, 255, 255), (20, 60, 130, 255), 3 * SS)
    return icon(64, drawer)


def alert_image():
    def drawer(c):
        s = 128 * SS
        glow = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
        ImageDraw.Draw(glow).ellipse([4 * SS, 4 * SS, s - 4 * SS, s - 4 * SS], fill=(255, 120, 40, 150))
        c.img.alpha_composite(glow.filter(ImageFilter.GaussianBlur(10 * SS)))
        c.draw = ImageDraw.Draw(c.img)
        drop_shape(c, s * 0.5, s * 0.6, s * 0.22, (255, 90, 50, 255), (255, 255, 255, 255), 4 * SS)
        c.text((0.5, 0.4), "!", 0.3, outline=(150, 30, 10), stroke=0.08)
    return icon(128, drawer)


def star_image():
    """Four flowers, one per quadrant: v runs up, so sprite 0 is bottom left."""
    img = Image.new("RGBA", (256 * SS, 256 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colours = [(255, 110, 150), (255, 210, 60), (150, 120, 255), (255, 140, 60)]
    quads = [(0, 1), (1, 0), (0, 0), (1, 1)]  # (column, row from the top) of sprites 0..3
    for k, (col, row) in enumerate(quads):
        cx, cy, q = (col + 0.5) * 128 * SS, (row + 0.5) * 128 * SS, 128 * SS
        for p in range(5 + k % 2):
            a = p * 2 * math.pi / (5 + k % 2)
            px, py = cx + math.cos(a) * q * 0.22, cy + math.sin(a) * q * 0.22
            d.ellipse([px - q * 0.17, py - q * 0.17, px + q * 0.17, py + q * 0.17], fill=colours[k] + (255,))
        d.ellipse([cx - q * 0.12, cy - q * 0.12, cx + q * 0.12, cy + q * 0.12], fill=(255, 250, 220, 255))
    return img.resize((256, 256), Image.LANCZOS)


def button_atlas():
    """Spray buttons (off, on) in the top half; the gauge frame, its water
    bar and the empty tube under the bar below, where the overlay's texture
    coordinates find them."""
    s = 512 * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k, fill in enumerate([(60, 140, 220), (255, 150, 50)]):
        x0 = k * s / 2
        d.ellipse([x0 + 16 * SS, 16 * SS, x0 + s / 2 - 16 * SS, s / 2 - 16 * SS], fill=fill + (255,),
                  outline=(255, 255, 255, 255), width=10 * SS)
        c = Canvas(512, 512, (0, 0, 1, 1))
        c.img, c.draw = img, d
        drop_shape(c, x0 + s / 4, s * 0.27, s * 0.07, (255, 255, 255, 255))
    # v 0.21..0.49 is the frame, 0.11..0.21 the bar (v = 0 is the bottom row).
    def rows(v0, v1):
        return (1 - v1) * s, (1 - v0) * s
    fx0, fx1 = 0.3 * s, s
    fy0, fy1 = rows(0.21, 0.49)
    fw, fh = fx1 - fx0, fy1 - fy0
    d.rounded_rectangle([fx0, fy0, fx1 - 1, fy1], fh * 0.4, fill=(30, 60, 110, 255), outline=(255, 255, 255, 255),
                        width=6 * SS)
    # The window the bar shows through: 0.04..0.94 across, 0.357..0.643 up.
    d.rounded_rectangle([fx0 + 0.04 * fw, fy0 + 0.357 * fh, fx0 + 0.94 * fw, fy0 + 0.643 * fh], fh * 0.12,
                        fill=(0, 0, 0, 0))
    # The bar stops two rows short of the frame's region: the frame's bottom
    # edge, filtered, would show the bar's top row as a line under the gauge.
    by0, by1 = rows(0.11, 0.21)
    by0 += 2 * SS
    for i in range(int(by1 - by0)):
        t = i / (by1 - by0)
        d.line([(fx0, by0 + i), (s - 1, by0 + i)], fill=(int(90 + 80 * (1 - t)), int(180 + 60 * (1 - t)), 255, 255))
    # v 0..0.1: the empty tube drawn under the bar, dark as an empty gauge
    # reads, shaded under the frame's upper lip; the overlay samples 0.02..0.08.
    ty0, ty1 = rows(0.0, 0.10)
    for i in range(int(ty1 - ty0)):
        t = i / (ty1 - ty0)
        d.line([(fx0, ty0 + i), (s - 1, ty0 + i)], fill=(int(12 + 26 * t), int(22 + 34 * t), int(40 + 46 * t), 255))
    return img.resize((512, 512), Image.LANCZOS)


def foreground():
    """Grass along the bottom edge, leaves in the top corners and the title
    over the menu water."""
    w, h = 1024 * SS, 768 * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    rng = np.random.default_rng(5)
    for i in range(160):
        x = i / 160 * w + rng.uniform(-8, 8) * SS
        top = h - rng.uniform(0.02, 0.07) * h  # below y = -0.86: clear of the menu
        shade = int(rng.uniform(90, 150))
        d.polygon([(x - 8 * SS, h), (x + rng.uniform(-12, 12) * SS, top), (x + 8 * SS, h)],
                  fill=(40, shade, 40, 255))
    for cx in (0, w):
        for k in range(7):
            a = (k / 7.0) * math.pi / 2
            ex = cx + (1 if cx == 0 else -1) * math.cos(a) * 90 * SS
            ey = math.sin(a) * 60 * SS
            d.ellipse([ex - 26 * SS, ey - 12 * SS, ex + 26 * SS, ey + 12 * SS], fill=(60, 150, 60, 255))
    c = Canvas(1024, 768, (-MAX_X, -1.0, MAX_X, 1.0))
    c.img, c.draw = img, d
    title(c)
    return img.resize((1024, 768), Image.LANCZOS)


# ------------------------------------------------------------- sounds

def envelope(n, attack, decay):
    t = np.arange(n) / RATE
    return np.minimum(t / attack, 1.0) * np.exp(-t / decay)


def tone(freq, seconds, decay, harmonics=(1.0, 0.3, 0.1)):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    wave = sum(a * np.sin(2 * np.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
    return wave * envelope(n, 0.004, decay)


def droplet():
    n = int(0.25 * RATE)
    t = np.arange(n) / RATE
    freq = 900 * np.exp(-t * 9) + 600  # the falling pitch of a drop
    phase = 2 * np.pi * np.cumsum(freq) / RATE
    return normalise(np.sin(phase) * envelope(n, 0.002, 0.05), 0.8)


def flush(rng):
    n = int(1.0 * RATE)
    noise = rng.standard_normal(n)
    t = np.arange(n) / RATE
    swirl = np.convolve(noise, np.ones(12) / 12, mode="same") * (0.6 + 0.4 * np.sin(2 * np.pi * 7 * t))
    return normalise(swirl * envelope(n, 0.05, 0.3), 0.7)


def water_alert():
    parts = [tone(880, 0.18, 0.12), tone(660, 0.28, 0.16)]
    return normalise(np.concatenate(parts), 0.7)


def five_drops():
    notes = [523.25, 659.25, 783.99, 1046.5]
    out_ = np.zeros(int(1.5 * RATE))
    for k, f in enumerate(notes):
        s = tone(f, 1.4 - 0.12 * k, 0.35 if k < 3 else 0.6)
        start = int(0.12 * k * RATE)
        out_[start:start + len(s)] += s
    return normalise(out_, 0.8)


# ------------------------------------------------------------- all of it

def main():
    menu = []
    bg, regions = main_menu(False)
    bg.save(out("data", "gfx", "menubg.jpg"), quality=90)
    main_menu(True)[0].save(out("data", "gfx", "menubg_select.jpg"), quality=90)
    menu.extend(("main", command, region) for command, region in regions)

    options_within_reach()
    save_box("playmenu", "Paused", PAUSE_BUTTONS, "play", menu)
    save_box("cleared", "Level cleared!", CLEARED_BUTTONS, "cleared", menu, extra=drop_tray)
    save_box("failed", "Level failed", FAILED_BUTTONS, "failed", menu, colour=RED, extra=failed_note)
    save_box("options", "Options", OPTION_BUTTONS, "options", menu, colour=GREEN, extra=music_note)
    save_box("more", "More", MORE_BUTTONS, "more", menu, rect=MORE_RECT, size=(512, 512))

    with open(out("data", "game.xml"), "w") as f:
        f.write("<game>\n    <gui>\n")
        for element, command, region in menu:
            f.write('        <%s command="%s" region="%s" />\n' % (element, command, region))
        f.write("    </gui>\n</game>\n")

    for i in range(4):
        world_files(i)

    more_icon(False).save(out("data", "gfx", "moreicon.png"), optimize=True)
    more_icon(True).save(out("data", "gfx", "moreicon_select.png"), optimize=True)
    pause_icon(False).save(out("data", "gfx", "pause.png"), optimize=True)
    pause_icon(True).save(out("data", "gfx", "pause_select.png"), optimize=True)
    foreground().save(out("data", "gfx", "menufg.png"), optimize=True)
    button_atlas().save(out("data", "gfx", "button.png"), optimize=True)
    locked_image().save(out("data", "gfx", "locked.png"), optimize=True)
    font_atlas().save(out("data", "gfx", "font.png"), optimize=True)
    drop_image().save(out("data", "gfx", "drop.png"), optimize=True)
    alert_image().save(out("data", "gfx", "wateralert.png"), optimize=True)
    star_image().save(out("data", "gfx", "star.png"), optimize=True)

    rng = np.random.default_rng(910)
    write_ogg(droplet(), out("data", "snd", "droplet.ogg"), 910)
    write_ogg(flush(rng), out("data", "snd", "flush-2.ogg"), 911)
    write_ogg(water_alert(), out("data", "snd", "wateralert.ogg"), 912)
    write_ogg(five_drops(), out("data", "snd", "fivedrops.ogg"), 913)


if __name__ == "__main__":
    main()
