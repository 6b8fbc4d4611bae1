-- The intro movie: evening over a burning town. The fire truck rises from
-- below, turns its nozzle towards the five fires and the title fades in and
-- out. It ends by itself when the music is over; a tap ends it sooner.

local LENGTH = 7.2
local started = false

function init()
    loadTexture("sky", "data/movie/sky.jpg", false)
    loadTexture("title", "data/movie/title.png", false)
end

function frame()
    if time > LENGTH then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("sky", 1, 512, 384, 0, 1)
    -- The first call sets the truck and the fires up; later calls move them.
    if started then
        movieSpecial(t)
    else
        started = true
        movieSpecial(0)
    end
end

local function fade(t, fadeIn, holdUntil, fadeOut)
    if t < fadeIn then
        return t / fadeIn
    elseif t < holdUntil then
        return 1
    end
    return math.max(0, 1 - (t - holdUntil) / fadeOut)
end

function drawOnTop()
    local t = time or 0
    local a = fade(t, 1.0, 3.2, 0.8)
    if a > 0 then
        drawTexture("title", a, 512, 170 - (1 - a) * 30, 0, 1)
    end
end
