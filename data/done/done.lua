-- The ending: morning after the last fire. The congratulation settles into
-- place while bursts of flowers rise from the hills. A tap returns to the
-- menu, and so does waiting half a minute.

local lastBurst = -1

function init()
    loadTexture("page", "data/done/morning.jpg", false)
    loadTexture("text", "data/done/text.png", false)
    loadTexture("drop", "data/done/drop.png", false)
    clearFlowers()
end

function frame()
    if time - lastBurst > 1.2 then
        lastBurst = time
        local x = math.sin(time * 2.3) * 0.9
        for i = 0, 7 do
            local a = i * 0.785 + time
            emitFlower(x, -0.6, math.cos(a) * 0.006, 0.012 + math.sin(a) * 0.004)
        end
    end
    if time > 30 then
        endMovie()
    end
end

function draw()
    local t = time or 0
    drawTexture("page", 1, 512, 384, 0, 1)
    drawFlowers()
    for i = 0, 2 do
        local x = 262 + i * 250
        drawTexture("drop", 1, x, 700 + math.sin(t * 2 + i * 2) * 10, math.sin(t + i) * 0.2, 0.7)
    end
end

function drawOnTop()
    local t = time or 0
    local a = math.min(1, t)
    drawTexture("text", a, 512, 280, 0, 0.8 + 0.2 * a)
end
