-- Rockfall: a warning over the walkway, then the mountain throws a burning
-- rock onto it. The rock's crash shakes the camera by itself.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local THROW = 2.0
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
        spawnRock(1.2, 1.1, 0.4, -0.37, 3, false)
    end
end

function draw()
    -- High over the walkway where the rock will land, above the flames
    -- already burning on it.
    if inPlay() and clock > 0.6 and clock < THROW + 0.3 and not wet(0.45, 0.1) then
        local px, py = getPixelCoord(0.45, 0.1)
        local a = 0.5 + 0.5 * math.sin(clock * 12)
        drawTexture("warn", a, px, py, 0, 0.8)
    end
end
