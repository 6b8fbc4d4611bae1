-- Points at the ice block until the player has sprayed for a moment.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_ice.png", false)
end

function frame()
    clock = clock + 0.016
end

function drawOnTop()
    local t = clock
    if getTouch(0) and t > 1.5 then
        hint = -1
    end
    if hint >= 0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 654, 290, 0, 0.8)
    end
end
