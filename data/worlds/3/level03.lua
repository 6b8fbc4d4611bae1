-- The lift rides up and down its steel rail, four seconds a round; the
-- fire travels with it.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local PERIOD = 4.0
local LOW, HIGH = -0.45, 0.35
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_lift.png", false)
end

function frame()
    clock = clock + 0.016
    local t = clock
    local s = 0.5 - 0.5 * math.cos(t * 2 * math.pi / PERIOD)
    setPose("lift", 0.45, HIGH - (HIGH - LOW) * s, 0)
end

function drawOnTop()
    local t = clock
    if getTouch(0) and t > 1.5 then
        hint = -1
    end
    if hint >= 0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 685, 120, 0, 0.8)
    end
end
