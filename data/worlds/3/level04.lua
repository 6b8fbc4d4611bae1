-- Points at the ice block until the player's first touch.
local clock = 0
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_ice.png", false)
end

function frame()
    clock = clock + 0.016
    local t = clock
end

function draw()
    if getTouch(0) and clock > 1.5 then
        hint = -1
    end
    if hint >= 0 and clock > 0.0 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 654, 290, 0, 0.8)
    end
end
