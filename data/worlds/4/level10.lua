-- The far shelf: the level opens close on the burning shelf while the
-- controls wait, then the view returns to the whole valley.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local LOOK = 2.0
local back = false
-- The arrow points down at the awning to lift off the shelf, its tip just
-- over the awning, above the flames that lick up through it, until the
-- awning has been moved.
local TIP_X, TIP_Y = 0.875, 0.635
local rest
local moved = false

-- The game runs frame only in play: a draw that follows no frame is under
-- the pause, cleared or failed page, where no hint belongs.
local frames = 0
local drawnAt = -1
local function inPlay()
    if drawnAt == frames then
        return false
    end
    drawnAt = frames
    return true
end

function init()
    loadTexture("arrow", "data/gfx/worlds/4/hint_arrow.png", false)
    enableControls(false)
    zoomCamera(0.8, 0.87, 0.34)
end

function frame()
    frames = frames + 1
    clock = clock + STEP
    if not back and clock > LOOK then
        back = true
        enableControls(true)
    end
    local x, y = getPose("awning")
    if x and not rest then
        rest = { x = x, y = y }
    end
    if x and (math.abs(x - rest.x) + math.abs(y - rest.y)) > 0.02 then
        moved = true
    end
end

function draw()
    if inPlay() and not moved and clock > LOOK and clock < LOOK + 2.5 then
        -- The tip is the bottom middle of the picture.
        local px, py = getPixelCoord(TIP_X, TIP_Y)
        drawTexture("arrow", 1, px, py - 39 - math.abs(math.sin(clock * 5)) * 8, 0, 0.8)
    end
end
