-- The first burning rock falls into the hollow a moment after the
-- start; a label tells the player to put it out and goes at their
-- first touch.
local clock = 0
local done1 = false
local hint = 0

function init()
    loadTexture("hint", "data/gfx/worlds/3/hint_rock.png", false)
end

function frame()
    clock = clock + 0.016
    local t = clock
    if not done1 and t > 0.6 then
        done1 = true
        spawnRock(0.3, 1.2, 0.3, -0.46, 3, false)
    end
end

function draw()
    if getTouch(0) and clock > 2.5 then
        hint = -1
    end
    if hint >= 0 and clock > 2.2 then
        hint = math.min(1, hint + 0.04)
        drawTexture("hint", hint, 640, 180, 0, 1)
    end
end
