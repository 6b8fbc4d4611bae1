-- The first burning rock falls into the hollow a moment after the
-- start; a label tells the player to spray it and goes once water
-- leaves the nozzle.
local clock = 0
local done1 = false
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_rock.png", false)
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
    if not done1 and t > 0.6 then
        done1 = true
        spawnRock(0.3, 1.2, 0.3, -0.46, 3, false)
    end
    if spraying() then
        hint = -1
    end
end

function draw()
    if hint >= 0 and clock > 2.2 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 640, 180, 0, 1)
    end
end
