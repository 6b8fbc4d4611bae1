-- Eruption: three burning rocks, one after another, onto the huts' roofs;
-- a warning sign blinks where each will land.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local ROCKS = {
    { at = 2.0, x = 0.3, y = -0.35 },
    { at = 5.0, x = 0.95, y = -0.25 },
    { at = 8.0, x = 0.28, y = -0.35 },
}
local coming = 1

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
    local r = ROCKS[coming]
    if r and clock > r.at then
        spawnRock(1.3, 1.1, r.x, r.y, 3, false)
        coming = coming + 1
    end
end

function draw()
    local r = ROCKS[coming]
    if inPlay() and r and clock > r.at - 1.2 and not wet(r.x, r.y + 0.3) then
        local px, py = getPixelCoord(r.x, r.y + 0.3)
        drawTexture("warn", 0.5 + 0.5 * math.sin(clock * 12), px, py, 0, 0.7)
    end
end
