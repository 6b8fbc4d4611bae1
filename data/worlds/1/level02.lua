-- Level 2 shows how the boom goes up: a hand pressing on the nozzle and
-- pushing it up, until the player has raised it. Script pixels: 1024 by 768
-- from the top left, the world's origin at (512, 384), 384 to a world unit.

local n = 0
local startHeight = nil
local raised = false
local fade = 0

function init()
    loadTexture("hand", "data/gfx/worlds/1/hint_hand.png", false)
    loadTexture("ring", "data/gfx/worlds/1/hint_ring.png", false)
    loadTexture("up", "data/gfx/worlds/1/hint_up.png", false)
    loadTexture("boom", "data/gfx/worlds/1/hint_boom.png", false)
end

local function toPixels(x, y)
    return 512 + 384 * x, 384 - 384 * y
end

function frame()
    n = n + 1
    local _, y = getEmitterPos()
    -- The truck is still driving in for the first frames: measure from
    -- where the boom stands once it is there.
    if n == 100 then
        startHeight = y
    end
    if startHeight and y > startHeight + 0.12 then
        raised = true
    end
    if raised or not startHeight then
        fade = math.max(0, fade - 0.05)
    else
        fade = math.min(1, fade + 0.05)
    end
end

function draw()
    if fade <= 0 then
        return
    end
    local x, y = toPixels(getEmitterPos())
    local t = (n % 80) / 80
    local beat = 0.5 + 0.5 * math.sin(n * 0.12)
    drawTexture("ring", fade * (0.5 + 0.5 * beat), x, y, 0, 0.7 + 0.15 * beat)
    drawTexture("up", fade, x + 110, y - 60, 0, 1)
    -- The finger on the nozzle, sliding up with it.
    drawTexture("hand", fade * math.min(1, 4 * (1 - t)), x, y - 100 - 120 * t, 0, 1)
    drawTexture("boom", fade, x + 380, y - 20, 0, 1)
end
