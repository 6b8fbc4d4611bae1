-- Level 2 shows how to aim: a hand dragging round the nozzle, downward, until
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
