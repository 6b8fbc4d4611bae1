-- The about page: the game's name, what it is about and who made it, over
-- a calm sea with bobbing drops and flowers drifting up. A tap returns to
-- the menu, and so does waiting a minute.

local lastFlower = 0

function init()
    loadTexture("page", "data/about/sea.jpg", false)
    loadTexture("text", "data/about/text.png", false)
    loadTexture("drop", "data/about/drop.png", false)
    clearFlowers()
end

function frame()
    if time - lastFlower > 0.5 then
        lastFlower = time
        emitFlower(math.sin(time * 1.3) * 1.2, -1.05, math.sin(time * 0.7) * 0.002, 0.018)
    end
    if time > 60 then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("page", 1, 512, 384, 0, 1)
    for i = 0, 5 do
        local x = 110 + i * 160
        local y = 690 + math.sin(t * 1.6 + i * 1.1) * 8
        drawTexture("drop", 0.9, x, y, math.sin(t * 0.8 + i) * 0.15, 0.5 + 0.1 * (i % 2))
    end
    drawFlowers()
end

function drawOnTop()
    local t = time or 0
    local a = math.min(1, t * 1.5)
    drawTexture("text", a, 512, 300 + (1 - a) * 20, 0, 1)
end
