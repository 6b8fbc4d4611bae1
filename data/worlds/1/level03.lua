-- Level 3 has two fires: an arrow over each for as long as it burns, and a
-- label until water first leaves the nozzle, so that no one stops after the
-- near one. An arrow stands high enough over its fire to clear the flames
-- and goes at once while water is near it, so that it never hides the
-- stream or the fire being hit.

local n = 0
local sprayed = false
local fade = 0
local FIRES = { { -0.25, -0.56 }, { 1.05, -0.23 } }
local arrows = { 0, 0 }
local dry = { 31, 31 }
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
    -- The water is asked once a frame: at the nozzle until the first spray,
    -- then round one arrow after the other.
    local wet = 0
    if not sprayed then
        sprayed = spraying()
    else
        wet = n % #FIRES + 1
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
