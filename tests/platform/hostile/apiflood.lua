-- Hostile: game objects made on the script's behalf without end: rocks by
-- the thousand, textures and sounds under new names and long paths, and
-- draws by the hundred thousand.
local n = 0
local long = "data/" .. string.rep("x", 1e6)

function frame()
    for i = 1, 1000 do
        spawnRock(0, 1, 0.001 * i, -0.5, 1, true)
    end
    for i = 1, 1000 do
        n = n + 1
        loadTexture("p" .. n, long, false)
        loadTexture("t" .. n, "data/movie/sky.jpg", false)
        loadSound("s" .. n, "data/snd/fire.ogg")
    end
end

function draw()
    for i = 1, 100000 do
        drawTexture("t1", 1, 512, 384, 0, 10)
    end
end
