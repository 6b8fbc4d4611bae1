-- The lid: an arrow over the stone lid's handle until the player has taken
-- it off the pit. The lid stays wherever it is let go.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local shown = 1
local lidX, lidY

function init()
    loadTexture("arrow", "data/gfx/worlds/4/hint_arrow.png", false)
    loadTexture("ring", "data/gfx/worlds/4/hint_ring.png", false)
end

function frame()
    clock = clock + STEP
    local x, y = getPose("lid")
    if x and not lidX then
        lidX, lidY = x, y
    end
    if x and lidX and (math.abs(x - lidX) + math.abs(y - lidY)) > 0.05 then
        shown = math.max(0, shown - 0.05)
    end
end

function draw()
    if shown <= 0 or not lidX or clock < 1.5 then
        return
    end
    local px, py = getPixelCoord(lidX, lidY)
    local bob = math.sin(clock * 5) * 8
    drawTexture("ring", shown * 0.8, px, py, 0, 0.7)
    drawTexture("arrow", shown, px, py - 80 + bob, 0, 0.8)
end
