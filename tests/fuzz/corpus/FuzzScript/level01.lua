-- Level 1 shows a new player the one thing it needs: a pulsing hand over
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

-- The game runs frame only in play: a draw that follows no frame is under
-- the pause, cleared or failed page, where no hint belongs.
local drawnAt = -1
local function inPlay()
    if drawnAt == n then
        return false
    end
    drawnAt = n
    return true
end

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
