#!/usr/bin/python3
"""Makes the three scripted sequences and the pictures they draw: the intro
movie (data/movie), the about page (data/about) and the ending (data/done).

    /usr/bin/python3 tools/gen_script_data.py

Needs Debian's python3-pil, python3-numpy and the DejaVu fonts
(fonts-dejavu-core). The output is committed; running it again gives the
same files byte for byte.

Scripts draw in script pixels: 1024 by 768, origin at the top left, y down;
the world origin is at (512, 384) and 384 pixels make one world unit. A
sequence script never injects a touch into slot 0: a touch there ends the
sequence.
"""

import io

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from datagen import out

W, H = 1024, 768
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def font(name, size):
    return ImageFont.truetype(FONT_DIR + name, size)


def gradient(top, bottom, width=W, height=H):
    """A vertical colour gradient as a float RGB array."""
    t = np.linspace(0.0, 1.0, height)[:, None, None]
    top = np.array(top, np.float64)[None, None, :]
    bottom = np.array(bottom, np.float64)[None, None, :]
    return np.repeat(top * (1.0 - t) + bottom * t, width, axis=1)


def save_jpeg(rgb, *path):
    """Baseline JPEG, as the game's decoder wants it."""
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
    buf = io.BytesIO()
    img.save(buf, "JPEG", quality=88, optimize=False, progressive=False, subsampling=2)
    with open(out(*path), "wb") as f:
        f.write(buf.getvalue())


def save_png(img, *path):
    img.save(out(*path), optimize=True)


def world_to_px(x, y):
    return 512.0 + x * 384.0, 384.0 - y * 384.0


def soft_glow(rgb, cx, cy, radius, colour, strength):
    """Adds a round, soft light to an RGB array."""
    yy, xx = np.mgrid[0:rgb.shape[0], 0:rgb.shape[1]].astype(np.float64)
    d = np.sqrt((xx - cx) ** 2 + (yy - cy) ** 2) / radius
    a = np.clip(1.0 - d, 0.0, 1.0) ** 2 * strength
    return rgb * (1.0 - a[..., None]) + np.array(colour, np.float64) * a[..., None]


def shadowed_text(draw_size, lines, shadow=(10, 30, 60, 170), offset=(3, 4)):
    """Centred lines of text with a soft drop shadow (a halo when offset is
    (0, 0)) on a clear image. lines: (text, font, colour, gap above) tuples."""
    w, h = draw_size
    text = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shade = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dt = ImageDraw.Draw(text)
    ds = ImageDraw.Draw(shade)
    y = 0
    for line, f, colour, gap in lines:
        y += gap
        box = dt.textbbox((0, 0), line, font=f)
        x = (w - (box[2] - box[0])) / 2 - box[0]
        ds.text((x + offset[0], y + offset[1]), line, font=f, fill=shadow, stroke_width=2 if offset == (0, 0) else 0,
                stroke_fill=shadow)
        dt.text((x, y), line, font=f, fill=colour)
        y += box[3]
    shade = shade.filter(ImageFilter.GaussianBlur(4))
    return Image.alpha_composite(shade, text)


def drop_sprite(size, colour):
    """A water drop: round bottom, pointed top, a highlight."""
    s = size * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = s * 0.3
    cx, cy = s / 2, s * 0.64
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
    d.polygon([(cx - r * 0.92, cy - r * 0.38), (cx, s * 0.06), (cx + r * 0.92, cy - r * 0.38)], fill=colour)
    hi = (255, 255, 255, 170)
    d.ellipse((cx - r * 0.55, cy - r * 0.55, cx - r * 0.15, cy - r * 0.05), fill=hi)
    return img.resize((size, size), Image.LANCZOS)


# ------------------------------------------------------------ intro movie

def intro_sky():
    """Evening over a small town: the five fires of the movie burn on its
    roofs near the middle of the picture."""
    rgb = gradient((40, 52, 110), (245, 160, 95))
    rgb = soft_glow(rgb, 760, 430, 300, (255, 214, 150), 0.55)
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    # Far hills.
    hills = [(0, 520)]
    for x in range(0, W + 1, 16):
        hills.append((x, 500 - 40 * np.sin(x / 170.0) - 18 * np.sin(x / 53.0 + 1.0)))
    hills.append((W, H))
    hills.append((0, H))
    d.polygon([(float(x), float(y)) for x, y in hills], fill=(92, 84, 120))
    # Houses: their roofs meet the fires at world y -0.2 .. -0.13.
    house = (58, 48, 70)
    roof_y = world_to_px(0.0, -0.2)[1] + 6
    for x0, x1, top in [(400, 470, 40), (470, 560, 0), (560, 640, 28), (640, 700, 60), (330, 400, 70)]:
        y = roof_y + top
        d.rectangle((x0, y, x1, H), fill=house)
        d.polygon([(x0 - 6, y), ((x0 + x1) / 2, y - 28), (x1 + 6, y)], fill=house)
        for wx in range(x0 + 12, x1 - 12, 22):
            d.rectangle((wx, y + 22, wx + 9, y + 36), fill=(255, 208, 120))
    # Ground.
    d.rectangle((0, 640, W, H), fill=(46, 58, 52))
    return np.asarray(img, np.float64)


def intro_title():
    # What the movie shows: the roofs burn and the truck rises and aims at
    # them. It does not spray: that is the player's part.
    return shadowed_text((1024, 300), [
        ("Dribbo", font("DejaVuSans-Bold.ttf", 150), (255, 255, 255, 255), 20),
        ("The town is on fire. Here comes the truck!", font("DejaVuSans.ttf", 38), (255, 236, 200, 255), 16),
    ])


INTRO_LUA = """-- The intro movie: evening over a burning town. The fire truck rises from
-- below, turns its nozzle towards the five fires and the title fades in and
-- out. It ends by itself when the music is over; a tap ends it sooner.

local LENGTH = 7.2
local started = false

function init()
    loadTexture("sky", "data/movie/sky.jpg", false)
    loadTexture("title", "data/movie/title.png", false)
end

function frame()
    if time > LENGTH then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("sky", 1, 512, 384, 0, 1)
    -- The first call sets the truck and the fires up; later calls move them.
    if started then
        movieSpecial(t)
    else
        started = true
        movieSpecial(0)
    end
end

local function fade(t, fadeIn, holdUntil, fadeOut)
    if t < fadeIn then
        return t / fadeIn
    elseif t < holdUntil then
        return 1
    end
    return math.max(0, 1 - (t - holdUntil) / fadeOut)
end

function drawOnTop()
    local t = time or 0
    local a = fade(t, 1.0, 3.2, 0.8)
    if a > 0 then
        drawTexture("title", a, 512, 170 - (1 - a) * 30, 0, 1)
    end
end
"""


# -------------------------------------------------------------- about page

def calm_sea():
    """A bright sky over a calm sea, for the about page."""
    rgb = gradient((118, 178, 236), (226, 242, 252))
    rgb[520:] = gradient((70, 150, 200), (24, 72, 130), W, H - 520)
    rgb = soft_glow(rgb, 820, 150, 170, (255, 250, 225), 0.8)
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    for k in range(14):
        y = 540 + k * 17 + (k * k) % 7
        for x in range(-40, W, 120):
            x0 = x + (k * 37) % 120
            d.arc((x0, y, x0 + 60, y + 10), 200, 340, fill=(190, 225, 245), width=2)
    return np.asarray(img, np.float64)


def about_text():
    # Deep blue on the pale sky, in a light halo: white there could hardly be
    # read (below 2:1); these keep above 4.5:1.
    navy = (14, 42, 96, 255)
    blue = (24, 62, 128, 255)
    return shadowed_text((1024, 512), [
        ("Dribbo", font("DejaVuSans-Bold.ttf", 120), navy, 10),
        ("a physics puzzle of water and fire", font("DejaVuSans-Oblique.ttf", 36), blue, 8),
        ("Aim the truck's hose, soak the flames", font("DejaVuSans.ttf", 32), navy, 46),
        ("and keep the villagers and their huts safe.", font("DejaVuSans.ttf", 32), navy, 10),
        ("Made by the Dribbo team", font("DejaVuSans-Bold.ttf", 32), navy, 46),
        ("Tap anywhere to return", font("DejaVuSans-Bold.ttf", 26), (140, 56, 0, 255), 52),
    ], shadow=(255, 255, 255, 150), offset=(0, 0))


ABOUT_LUA = """-- The about page: the game's name, what it is about and who made it, over
-- a calm sea with bobbing drops and flowers drifting up. A tap returns to
-- the menu, and so does waiting a minute.

local lastFlower = 0

function init()
    loadTexture("page", "data/about/sea.jpg", false)
    loadTexture("text", "data/about/text.png", false)
    loadTexture("drop", "data/about/drop.png", false)
    clearFlowers()
end

function frame()
    if time - lastFlower > 0.5 then
        lastFlower = time
        emitFlower(math.sin(time * 1.3) * 1.2, -1.05, math.sin(time * 0.7) * 0.002, 0.018)
    end
    if time > 60 then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("page", 1, 512, 384, 0, 1)
    for i = 0, 5 do
        local x = 110 + i * 160
        local y = 690 + math.sin(t * 1.6 + i * 1.1) * 8
        drawTexture("drop", 0.9, x, y, math.sin(t * 0.8 + i) * 0.15, 0.5 + 0.1 * (i % 2))
    end
    drawFlowers()
end

function drawOnTop()
    local t = time or 0
    local a = math.min(1, t * 1.5)
    drawTexture("text", a, 512, 300 + (1 - a) * 20, 0, 1)
end
"""


# ------------------------------------------------------------------ ending

def sunrise():
    """Morning after the last fire: a clear sky over green hills."""
    rgb = gradient((255, 196, 140), (255, 238, 200))
    rgb = soft_glow(rgb, 512, 520, 420, (255, 255, 230), 0.75)
    img = Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB")
    d = ImageDraw.Draw(img)
    for base, amp, colour in [(540, 40, (140, 190, 110)), (600, 30, (100, 160, 90)), (660, 20, (70, 130, 75))]:
        pts = [(0.0, float(H))]
        for x in range(0, W + 1, 16):
            pts.append((float(x), base - amp * np.sin(x / 140.0 + base) - amp * 0.4 * np.sin(x / 47.0)))
        pts.append((float(W), float(H)))
        d.polygon(pts, fill=colour)
    return np.asarray(img, np.float64)


def done_text():
    # Dark brown in a light halo: the morning sky is too pale for white.
    brown = (84, 38, 10, 255)
    red = (150, 40, 12, 255)
    return shadowed_text((1024, 480), [
        ("Well done!", font("DejaVuSans-Bold.ttf", 110), brown, 10),
        ("Every fire in all four worlds is out.", font("DejaVuSans.ttf", 36), brown, 34),
        ("The villagers thank you.", font("DejaVuSans.ttf", 36), brown, 12),
        ("Thanks for playing Dribbo", font("DejaVuSans-Bold.ttf", 40), red, 46),
        ("Tap anywhere to return", font("DejaVuSans-Bold.ttf", 26), brown, 40),
    ], shadow=(255, 252, 240, 160), offset=(0, 0))


DONE_LUA = """-- The ending: morning after the last fire. The congratulation settles into
-- place while bursts of flowers rise from the hills. A tap returns to the
-- menu, and so does waiting half a minute.

local lastBurst = -1

function init()
    loadTexture("page", "data/done/morning.jpg", false)
    loadTexture("text", "data/done/text.png", false)
    loadTexture("drop", "data/done/drop.png", false)
    clearFlowers()
end

function frame()
    if time - lastBurst > 1.2 then
        lastBurst = time
        local x = math.sin(time * 2.3) * 0.9
        for i = 0, 7 do
            local a = i * 0.785 + time
            emitFlower(x, -0.6, math.cos(a) * 0.006, 0.012 + math.sin(a) * 0.004)
        end
    end
    if time > 30 then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("page", 1, 512, 384, 0, 1)
    drawFlowers()
    for i = 0, 2 do
        local x = 262 + i * 250
        drawTexture("drop", 1, x, 700 + math.sin(t * 2 + i * 2) * 10, math.sin(t + i) * 0.2, 0.7)
    end
end

function drawOnTop()
    local t = time or 0
    local a = math.min(1, t)
    drawTexture("text", a, 512, 280, 0, 0.8 + 0.2 * a)
end
"""


def write_text(text, *path):
    with open(out(*path), "w", newline="\n") as f:
        f.write(text)


def main():
    save_jpeg(intro_sky(), "data", "movie", "sky.jpg")
    save_png(intro_title(), "data", "movie", "title.png")
    write_text(INTRO_LUA, "data", "movie", "intro.lua")

    save_jpeg(calm_sea(), "data", "about", "sea.jpg")
    save_png(about_text(), "data", "about", "text.png")
    save_png(drop_sprite(128, (90, 170, 245, 255)), "data", "about", "drop.png")
    write_text(ABOUT_LUA, "data", "about", "about.lua")

    save_jpeg(sunrise(), "data", "done", "morning.jpg")
    save_png(done_text(), "data", "done", "text.png")
    save_png(drop_sprite(128, (70, 150, 240, 255)), "data", "done", "drop.png")
    write_text(DONE_LUA, "data", "done", "done.lua")


if __name__ == "__main__":
    main()
