-- The far shelf: the level opens close on the burning shelf while the
-- controls wait, then the view returns to the whole valley.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local LOOK = 2.0
local back = false

function init()
    loadTexture("arrow", "data/gfx/worlds/4/hint_arrow.png", false)
    enableControls(false)
    zoomCamera(0.8, 0.87, 0.34)
end

function frame()
    clock = clock + STEP
    if not back and clock > LOOK then
        back = true
        enableControls(true)
    end
end

function draw()
    if clock > LOOK and clock < LOOK + 2.5 then
        local px, py = getPixelCoord(0.875, 0.475)
        drawTexture("arrow", 1, px, py - 70 + math.sin(clock * 5) * 8, 0, 0.8)
    end
end
