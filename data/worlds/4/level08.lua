-- Rock on the cliff: one burning rock lands on the woodpile by the hut on
-- the cliff top; a warning sign shows where before it comes.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local THROW = 1.5
local thrown = false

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

-- Whether water passes the sign: it steps aside at once for the stream.
local function wet(x, y)
    return inFluid(x, y, 0.2)
end

function init()
    loadTexture("warn", "data/gfx/worlds/4/hint_warn.png", false)
end

function frame()
    frames = frames + 1
    clock = clock + STEP
    if not thrown and clock > THROW then
        thrown = true
        spawnRock(1.3, 1.1, 0.75, 0.03, 3, false)
    end
end

function draw()
    if inPlay() and clock > 0.4 and clock < THROW + 0.3 and not wet(0.75, 0.25) then
        local px, py = getPixelCoord(0.75, 0.25)
        drawTexture("warn", 0.5 + 0.5 * math.sin(clock * 12), px, py, 0, 0.8)
    end
end
