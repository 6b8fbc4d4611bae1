-- The gate swings on its hinge: shut for a while, then open, again
-- and again, turned towards the angle it should have now.
local clock = 0
local PERIOD = 3.0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_gate.png", false)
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
end

function draw()
    if getTouch(0) and clock > 1.5 then
        hint = -1
    end
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 480, 500, 0, 0.8)
    end
end
