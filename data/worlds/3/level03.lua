-- The lift rides up and down its steel rail, four seconds a round;
-- the fire travels with it.
local clock = 0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_lift.png", false)
end

function frame()
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / 4.0)
    setPose("lift", 0.45, 0.35 - 0.8 * s, 0)
end

function draw()
    if getTouch(0) and clock > 1.5 then
        hint = -1
    end
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 685, 120, 0, 0.8)
    end
end
