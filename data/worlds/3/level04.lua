-- Points at the ice block until the player's first touch or spray.
local clock = 0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_ice.png", false)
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
    if clock > 1.5 and (touching() or spraying()) then
        hint = -1
    end
end

function draw()
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 654, 290, 0, 0.8)
    end
end
