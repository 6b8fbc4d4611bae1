-- Rock on the cliff: one burning rock lands on the woodpile by the hut on
-- the cliff top; a warning sign shows where before it comes.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local THROW = 1.5
local thrown = false

function init()
    loadTexture("warn", "data/gfx/worlds/4/hint_warn.png", false)
end

function frame()
    clock = clock + STEP
    if not thrown and clock > THROW then
        thrown = true
        spawnRock(1.3, 1.1, 0.75, 0.03, 3, false)
    end
end

function draw()
    if clock > 0.4 and clock < THROW + 0.3 then
        local px, py = getPixelCoord(0.75, 0.25)
        drawTexture("warn", 0.5 + 0.5 * math.sin(clock * 12), px, py, 0, 0.8)
    end
end
