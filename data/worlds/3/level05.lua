-- The gate swings on its hinge: shut for a while, then open, again
-- and again, turned towards the angle it should have now. A label
-- asks for water through the gap until water leaves the nozzle.
local clock = 0
local PERIOD = 3.0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_gate.png", false)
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
    local phase = (t % PERIOD) / PERIOD
    local open = 0
    if phase > 0.5 then
        open = math.sin((phase - 0.5) * 2 * math.pi)
    end
    rotateBody("gate", 1.4 * open, 0.3)
    if spraying() then
        hint = -1
    end
end

function draw()
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 480, 500, 0, 0.8)
    end
end
