-- The lid: an arrow points down at the stone lid until the player has taken
-- it off the pit. The lid stays wherever it is let go. The arrow stands over
-- the lid's right end, clear of its handle in the middle and of the flames
-- that lick up round the lid from the crate below.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local shown = 1
local lidX, lidY
-- The arrow's tip, the bottom middle of its picture, in the world while the
-- lid rests: just over the lid's top, above its right end.
local TIP_X, TIP_Y = 0.52, -0.375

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
end

function frame()
    frames = frames + 1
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
    if not inPlay() or shown <= 0 or not lidX or clock < 1.5 then
        return
    end
    -- The arrow goes with the lid as it is lifted away.
    local x, y = getPose("lid")
    local px, py = getPixelCoord(TIP_X + (x or lidX) - lidX, TIP_Y + (y or lidY) - lidY)
    local bob = math.abs(math.sin(clock * 5)) * 8
    drawTexture("arrow", shown, px, py - 39 - bob, 0, 0.8)
end
