-- Rockfall: a warning over the walkway, then the mountain throws a burning
-- rock onto it. The rock's crash shakes the camera by itself.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local THROW = 2.0
local thrown = false

function init()
    loadTexture("warn", "data/gfx/worlds/4/hint_warn.png", false)
end

function frame()
    clock = clock + STEP
    if not thrown and clock > THROW then
        thrown = true
        spawnRock(1.2, 1.1, 0.4, -0.37, 3, false)
    end
end

function draw()
    if clock > 0.6 and clock < THROW + 0.3 then
        local px, py = getPixelCoord(0.4, -0.1)
        local a = 0.5 + 0.5 * math.sin(clock * 12)
        drawTexture("warn", a, px, py, 0, 0.8)
    end
end
