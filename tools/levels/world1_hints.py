"""The hint scripts of world 1's first three levels: the one thing each
level teaches, shown over the play until the player has done it. Level 1
points at the spray button, level 2 shows the drag that aims, level 3 puts
an arrow over each fire for as long as it burns. Script pixels: 1024 by 768
from the top left, the world's origin at (512, 384), 384 to a world unit.
levels.world1 writes them with its levels, level 3's with the places of
that level's fires.
"""

import os

from levels.hint_signs import SPRAYING, TOUCH_NEAR

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SCRIPTS = {
    1: """-- Level 1 shows a new player the one thing it needs: a pulsing hand on the
-- spray button whenever no water flows (the stream at the starting aim
-- lands on the fire). Script pixels: 1024 by 768 from the top left, the
-- world's origin at (512, 384), 384 pixels to a world unit.

local n = 0
local pressed = false
local fade = 0

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("ring", "data/gfx/worlds/1/hint_ring.png", false)
    loadTexture("spray", "data/gfx/worlds/1/hint_spray.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

""" + TOUCH_NEAR + """
""" + SPRAYING + """
function frame()
    n = n + 1
    -- A finger on the button shows at once, before its water does.
    local bx, by = getButtonPos()
    pressed = touchNear(bx, by, 0.3) or spraying()
    if pressed then
        fade = math.max(0, fade - 0.05)
    else
        fade = math.min(1, fade + 0.05)
    end
end

-- The hand's finger tip is the bottom middle of its picture.
local function drawHand(alpha, x, y)
    drawTexture("hand", alpha, x, y - 100, 0, 1)
end

function draw()
    if fade <= 0 then
        return
    end
    local beat = 0.5 + 0.5 * math.sin(n * 0.12)
    local x, y = toPixels(getButtonPos())
    drawTexture("ring", fade * (0.5 + 0.5 * beat), x, y, 0, 1.1 + 0.25 * beat)
    drawHand(fade, x - 10, y - 30 - 22 * beat)
    drawTexture("spray", fade, x - 400, y - 5, 0, 1)
end
""",
    2: """-- Level 2 shows how to aim: a hand dragging round the nozzle, downward, until
-- the aim has turned. Script pixels: 1024 by 768 from the top left, the
-- world's origin at (512, 384), 384 to a world unit.

local n = 0
local startAngle = nil
local aimed = false
local fade = 0

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("aim", "data/gfx/worlds/1/hint_aim.png", false)
    loadTexture("arc", "data/gfx/worlds/1/hint_arc.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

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
        fade = math.max(0, fade - 0.05)
    else
        fade = math.min(1, fade + 0.05)
    end
end

function draw()
    if fade <= 0 then
        return
    end
    -- A finger drawn along the arc, round and round: press anywhere, then
    -- move round the nozzle. Its tip is the bottom middle of its picture.
    local nx, ny = toPixels(getEmitterPos())
    local t = (n % 90) / 90
    local a = math.rad(-15 - 40 * t)
    drawTexture("arc", fade, nx, ny, 0, 1.4)
    drawTexture("hand", fade * math.min(1, 4 * (1 - t)), nx + 190 * math.cos(a), ny - 190 * math.sin(a) - 100, 0, 1)
    drawTexture("aim", fade, nx + 340, ny + 200, 0, 1)
end
""",
    3: """-- Level 3 has two fires: an arrow over each for as long as it burns, and a
-- label until water first leaves the nozzle, so that no one stops after the
-- near one.

local n = 0
local sprayed = false
local fade = 0
local FIRES = { %(fires)s }
local arrows = { %(arrows)s }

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
    return math.max(0, alpha - 0.05)
end

""" + SPRAYING + """
function frame()
    n = n + 1
    if spraying() then
        sprayed = true
    end
    local burning = false
    for i, f in ipairs(FIRES) do
        local lit = inFlames(f[1], f[2], 0.1)
        burning = burning or lit
        arrows[i] = follow(arrows[i], lit)
    end
    fade = follow(fade, burning and not sprayed)
end

function draw()
    local bob = 12 * math.sin(n * 0.12)
    for i, f in ipairs(FIRES) do
        if arrows[i] > 0 then
            local x, y = toPixels(f[1], f[2])
            drawTexture("down", arrows[i], x, y - 150 + bob, 0, 1)
        end
    end
    if fade > 0 then
        drawTexture("every", fade, 512, 150, 0, 1)
    end
end
""",
}


def write(fires3):
    """Writes the three scripts; fires3: where level 3's fires burn."""
    values = {"fires": ", ".join("{ %g, %g }" % (x, y) for x, y in fires3),
              "arrows": ", ".join("0" for _ in fires3)}
    for number, text in SCRIPTS.items():
        with open(os.path.join(ROOT, "data", "worlds", "1", "level%02d.lua" % number), "w") as f:
            f.write(text % values if number == 3 else text)
