-- The first burning rock falls on the ledge a moment after the start; a
-- label tells the player to put it out and goes once they spray.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local dropped = false
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_rock.png", false)
end

function frame()
    clock = clock + 0.016
    if not dropped and clock > 0.6 then
        dropped = true
        spawnRock(0.3, 1.2, 0.3, -0.46, 3, false)
    end
end

function drawOnTop()
    local t = clock
    local active = getTouch(0)
    if active and t > 2.5 then
        hint = -1
    end
    if hint >= 0 and t > 2.2 then
        hint = math.min(1, hint + 0.05)
        drawTexture("hint", hint, 640, 180, 0, 1)
    end
end
