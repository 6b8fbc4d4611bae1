-- The mountain rumbles, then three burning rocks come down around
-- the hut, one after another.
local clock = 0
local ROCKS = {
    { 0.4, 0.6, 1.2, 0.35, -0.44 },
    { 3.0, -0.4, 1.2, -0.1, -0.505 },
    { 5.6, 1.3, 1.2, 1.13, -0.405 },
}
local nextRock = 1
local done1 = false

function frame()
    clock = clock + 0.016
    local t = clock
    local r = ROCKS[nextRock]
    if r and t > r[1] then
        spawnRock(r[2], r[3], r[4], r[5], 3, false)
        nextRock = nextRock + 1
    end
    if not done1 and t > 0.1 then
        done1 = true
        shakeCamera(0.8)
    end
end
