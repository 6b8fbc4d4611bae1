-- The lift rides up and down its steel rail, four seconds a round;
-- the fire travels with it. A label says to wait for it until the
-- player's first touch or spray.
local clock = 0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_lift.png", false)
end

-- Whether a finger touches the screen, in any of the device's slots.
local function touching()
    for i = 0, 31 do
        if getTouch(i) then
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
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / 4.0)
    setPose("lift", 0.45, 0.35 - 0.8 * s, 0)
    if clock > 1.5 and (touching() or spraying()) then
        hint = -1
    end
end

function draw()
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 685, 120, 0, 0.8)
    end
end
