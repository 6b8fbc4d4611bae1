-- The mountain's heart: the view opens on the crater with a long tremble
-- while the controls wait, then a burning rock falls on the hut's roof as
-- the player works, and the blow throws a spark onto the roof beside it.

-- Play time counted in frames of play: the game's steps, paused with it.
local STEP = 0.016
local clock = 0

local LOOK = 2.0
local back = false
local ROCKS = {
    { at = 7.0, x = 0.3, y = -0.35 },
}
local coming = 1
-- The spark flies when the rock's flame reaches the roof where it lands.
local SPARK = { x = 0.42, y = -0.38 }
local rockFalling = false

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
    enableControls(false)
    zoomCamera(0.5, 0.4, -0.4)
    shakeCamera(2)
end

function frame()
    frames = frames + 1
    clock = clock + STEP
    if not back and clock > LOOK then
        back = true
        enableControls(true)
    end
    local r = ROCKS[coming]
    if r and clock > r.at then
        spawnRock(1.3, 1.1, r.x, r.y, 3, false)
        coming = coming + 1
        rockFalling = true
    end
    if rockFalling and inFlames(0.3, -0.36, 0.08) then
        rockFalling = false
        spawnFire(SPARK.x, SPARK.y)
        shakeCamera(0.6)
    end
end

function draw()
    local r = ROCKS[coming]
    if inPlay() and r and clock > r.at - 1.2 and not wet(r.x, r.y + 0.3) then
        local px, py = getPixelCoord(r.x, r.y + 0.3)
        drawTexture("warn", 0.5 + 0.5 * math.sin(clock * 12), px, py, 0, 0.7)
    end
end
