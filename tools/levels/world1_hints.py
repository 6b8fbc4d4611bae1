"""The hint scripts of world 1's first three levels: the one thing each
level teaches, shown over the play until the player has done it. Level 1
points at the spray button, level 2 shows the drag that aims, level 3 puts
an arrow over each fire for as long as it burns. Script pixels: 1024 by 768
from the top left, the world's origin at (512, 384), 384 to a world unit.
levels.world1 writes them with its levels, level 3's with the places of
that level's fires.

Every hint keeps to the same rules. It shows only in play: the game runs a
script's frame only then, so a draw that follows no frame (the pause page,
a cleared or failed level) draws nothing. It stays whole on the screen and
clear of the truck, of the fire and of what it points at, and of the water:
where the stream may pass, the hint goes at once while water is near it.
Its words say what the input does.
"""

import math
import os

from levels.hint_signs import IN_PLAY, SPRAYING, TOUCH_NEAR

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where level 2's hint shows the aiming drag, in script pixels: a finger
# that moves round the nozzle's resting place, radius and angles (degrees,
# counter-clockwise) of its path, far from the nozzle, where a drag would
# move the boom instead, and from the truck. The curved arrow beside it
# follows a wider circle; the label's middle is to the right of both.
AIM_PATH = {"radius": 330, "start": -8, "end": -36}
AIM_ARC = {"radius": 385, "start": -6, "end": -36, "width": 24}
AIM_LABEL = (680, 300)


def to_pixels(x, y):
    return 512 + 384 * x, 384 - 384 * y


def arc_box(arc):
    """The box (left, top, right, bottom) round an arc arrow's picture, in
    script pixels from its circle's centre, y down: the picture world1_art
    draws for it and the place the script draws it at."""
    r, w = arc["radius"], arc["width"]
    pad = w * 1.1 + 8
    xs, ys = [], []
    for i in range(41):
        a = math.radians(arc["start"] + (arc["end"] - arc["start"]) * i / 40)
        xs.append(r * math.cos(a))
        ys.append(-r * math.sin(a))
    return (int(math.floor(min(xs) - pad)), int(math.floor(min(ys) - pad)),
            int(math.ceil(max(xs) + pad)), int(math.ceil(max(ys) + pad)))


SCRIPTS = {
    1: """-- Level 1 shows a new player the one thing it needs: a pulsing hand over
-- the spray button until water first leaves the nozzle (the stream at the
-- starting aim lands on the fire). The hand stands between the stone block
-- and the screen's right edge, above the button, clear of the fire.
-- Script pixels: 1024 by 768 from the top left, the world's origin at
-- (512, 384), 384 pixels to a world unit.

local n = 0
local sprayed = false
local fade = 0

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("spray", "data/gfx/worlds/1/hint_spray.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

""" + TOUCH_NEAR + """
""" + SPRAYING + """
""" + IN_PLAY + """
function frame()
    n = n + 1
    -- Done once water has flowed, however the spray was held; a finger on
    -- the button already dims the hint before its water comes.
    if not sprayed and spraying() then
        sprayed = true
    end
    local bx, by = getButtonPos()
    if sprayed or touchNear(bx, by, 0.3) then
        fade = math.max(0, fade - 0.1)
    else
        fade = math.min(1, fade + 0.05)
    end
end

function draw()
    if not inPlay() or fade <= 0 then
        return
    end
    local beat = 0.5 + 0.5 * math.sin(n * 0.12)
    local x, y = toPixels(getButtonPos())
    -- The finger tip, the bottom middle of the picture, comes down to just
    -- above the button.
    drawTexture("hand", fade, x + 7, y - 102 - 20 * beat, 0, 0.5)
    -- The label lies on the grass left of the gauge, clear of it on a phone
    -- too, where the gauge reaches further left.
    drawTexture("spray", fade, x - 462, y - 5, 0, 1)
end
""",
    2: """-- Level 2 shows how to aim: a finger that drags round the nozzle, downward,
-- in the open sky to the right of the truck, until the aim has turned. It
-- stays in its place whatever the boom does, far from the nozzle (a drag
-- that starts at the nozzle raises or folds the boom), and goes while the
-- water passes it. Script pixels: 1024 by 768 from the top left, the
-- world's origin at (512, 384), 384 to a world unit.

local n = 0
local startAngle = nil
local aimed = false
local fade = 0
local dry = 0
local NX, NY = %(nx)g, %(ny)g
local PATH_R, PATH_A0, PATH_A1 = %(path_r)g, %(path_a0)g, %(path_a1)g
local ARC_X, ARC_Y = %(arc_x)g, %(arc_y)g
local LABEL_X, LABEL_Y = %(label_x)g, %(label_y)g
-- A circle round the whole hint, in world units, with room for three
-- frames of the stream's travel.
local CLEAR_X, CLEAR_Y, CLEAR_R = %(clear_x)g, %(clear_y)g, %(clear_r)g

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("aim", "data/gfx/worlds/1/hint_aim.png", false)
    loadTexture("arc", "data/gfx/worlds/1/hint_arc.png", false)
end

""" + IN_PLAY + """
function frame()
    n = n + 1
    local angle = getEmitterAngle()
    if not startAngle then
        startAngle = angle
    end
    if math.abs(angle - startAngle) > 0.12 then
        aimed = true
    end
    if aimed then
        fade = math.max(0, fade - 0.1)
        return
    end
    -- Gone at once while water is near; back a little after it has passed.
    if inFluid(CLEAR_X, CLEAR_Y, CLEAR_R) then
        dry = 0
        fade = 0
    else
        dry = dry + 1
        if dry > 30 then
            fade = math.min(1, fade + 0.05)
        end
    end
end

function draw()
    if not inPlay() or fade <= 0 then
        return
    end
    -- A finger drawn along the path, round and round: press here, then move
    -- round the nozzle. Its tip is the bottom middle of its picture.
    local t = (n %% 90) / 90
    local a = math.rad(PATH_A0 + (PATH_A1 - PATH_A0) * t)
    drawTexture("arc", fade, ARC_X, ARC_Y, 0, 1)
    drawTexture("hand", fade * math.min(1, 4 * (1 - t)), NX + PATH_R * math.cos(a), NY - PATH_R * math.sin(a) - 70, 0, 0.7)
    drawTexture("aim", fade, LABEL_X, LABEL_Y, 0, 1)
end
""",
    3: """-- Level 3 has two fires: an arrow over each for as long as it burns, and a
-- label until water first leaves the nozzle, so that no one stops after the
-- near one. An arrow stands high enough over its fire to clear the flames
-- and goes at once while water is near it, so that it never hides the
-- stream or the fire being hit.

local n = 0
local sprayed = false
local fade = 0
local FIRES = { %(fires)s }
local arrows = { %(arrows)s }
local dry = { %(dry)s }
-- The arrow's tip over its fire, and a circle round the arrow in world
-- units with room for three frames of the stream's travel (each arrow is
-- asked every other frame, about water of the frame before).
local TIP = 170
local CLEAR_UP, CLEAR_R = 0.6, 0.5

function init()
    loadTexture("down", "data/gfx/worlds/1/hint_down.png", false)
    loadTexture("every", "data/gfx/worlds/1/hint_every.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

-- A hint fades in while it is wanted and out once it is not.
local function follow(alpha, shown)
    if shown then
        return math.min(1, alpha + 0.05)
    end
    return math.max(0, alpha - 0.1)
end

""" + SPRAYING + """
""" + IN_PLAY + """
function frame()
    n = n + 1
    -- The water is asked once a frame: at the nozzle until the first spray,
    -- then round one arrow after the other.
    local wet = 0
    if not sprayed then
        sprayed = spraying()
    else
        wet = n %% #FIRES + 1
    end
    local burning = false
    for i, f in ipairs(FIRES) do
        local lit = inFlames(f[1], f[2], 0.1)
        burning = burning or lit
        if i == wet and inFluid(f[1], f[2] + CLEAR_UP, CLEAR_R) then
            dry[i] = 0
            arrows[i] = 0
        elseif i == wet then
            dry[i] = dry[i] + 1
        end
        arrows[i] = follow(arrows[i], lit and (dry[i] > 30 or not sprayed))
    end
    if sprayed then
        fade = 0
    else
        fade = follow(fade, burning)
    end
end

function draw()
    if not inPlay() then
        return
    end
    local bob = 12 * math.sin(n * 0.12)
    for i, f in ipairs(FIRES) do
        if arrows[i] > 0 then
            local x, y = toPixels(f[1], f[2])
            drawTexture("down", arrows[i], x, y - TIP - 60 + bob, 0, 1)
        end
    end
    if fade > 0 then
        drawTexture("every", fade, 512, 150, 0, 1)
    end
end
""",
}


def level2_values(nozzle):
    """The places level 2's script draws at, in script pixels; nozzle: where
    the nozzle rests, in world units."""
    nx, ny = to_pixels(*nozzle)
    left, top, right, bottom = arc_box(AIM_ARC)
    arc_x, arc_y = nx + (left + right) / 2.0, ny + (top + bottom) / 2.0
    # The hint's extent: the finger's path (the hand 112 by 140 above its
    # tip), the arc arrow and the label (369 by 57).
    lx, ly = AIM_LABEL
    xs, ys = [nx + left, nx + right, lx - 185, lx + 185], [ny + top, ny + bottom, ly - 29, ly + 29]
    for deg in (AIM_PATH["start"], AIM_PATH["end"]):
        a = math.radians(deg)
        tx, ty = nx + AIM_PATH["radius"] * math.cos(a), ny - AIM_PATH["radius"] * math.sin(a)
        xs += [tx - 56, tx + 56]
        ys += [ty - 140, ty]
    cx, cy = (min(xs) + max(xs)) / 2.0, (min(ys) + max(ys)) / 2.0
    half = math.hypot(max(xs) - cx, max(ys) - cy) / 384.0
    return {"nx": nx, "ny": ny, "path_r": AIM_PATH["radius"], "path_a0": AIM_PATH["start"],
            "path_a1": AIM_PATH["end"], "arc_x": arc_x, "arc_y": arc_y, "label_x": lx, "label_y": ly,
            "clear_x": round((cx - 512) / 384.0, 3), "clear_y": round((384 - cy) / 384.0, 3),
            "clear_r": round(half + 0.25, 3)}


def write(fires3, nozzle):
    """Writes the three scripts; fires3: where level 3's fires burn, nozzle:
    where the nozzle rests once the truck has driven in."""
    values = {2: level2_values(nozzle),
              3: {"fires": ", ".join("{ %g, %g }" % (x, y) for x, y in fires3),
                  "arrows": ", ".join("0" for _ in fires3),
                  "dry": ", ".join("31" for _ in fires3)}}
    for number, text in SCRIPTS.items():
        with open(os.path.join(ROOT, "data", "worlds", "1", "level%02d.lua" % number), "w") as f:
            f.write(text % values[number] if number in values else text)
