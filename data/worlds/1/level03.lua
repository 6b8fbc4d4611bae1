-- Level 3 has two fires: an arrow over each for as long as it burns, and a
-- label until water first leaves the nozzle, so that no one stops after the
-- near one.

local n = 0
local sprayed = false
local fade = 0
local FIRES = { { -0.25, -0.56 }, { 1.05, -0.23 } }
local arrows = { 0, 0 }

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

-- Whether water leaves the nozzle, however the spray is held: a finger or
-- the right mouse button on the spray button, or the Space key.
local function spraying()
    local x, y = getEmitterPos()
    return inFluid(x, y, 0.15)
end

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
