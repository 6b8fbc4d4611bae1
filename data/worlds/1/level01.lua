-- Level 1 shows a new player the one thing it needs: a pulsing hand on the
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

-- Whether a finger touches the screen within radius of (x, y), in any of
-- the device's slots.
local function touchNear(x, y, radius)
    for i = 0, 31 do
        local down, tx, ty = getTouch(i)
        if down and (tx - x) ^ 2 + (ty - y) ^ 2 < radius * radius then
            return true
        end
    end
    return false
end

-- Whether water leaves the nozzle, however the spray is held: a finger or
-- the right mouse button on the spray button, or the Space key.
local function spraying()
    local x, y = getEmitterPos()
    return inFluid(x, y, 0.15)
end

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
