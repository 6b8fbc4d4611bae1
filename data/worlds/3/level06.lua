-- The mountain rumbles, then three burning rocks come down around the
-- hut, one after another.
-- The clock counts the steps of play, so that it keeps time with the
-- falling rocks and the fire.
local clock = 0
local ROCKS = {
    { 0.4, 0.6, 1.2, 0.35, -0.44 },
    { 3.0, -0.4, 1.2, -0.1, -0.505 },
    { 5.6, 1.3, 1.2, 1.13, -0.405 },
}
local next = 1
local rumbled = false

function frame()
    clock = clock + 0.016
    local t = clock
    if not rumbled and t > 0.1 then
        rumbled = true
        shakeCamera(0.8)
    end
    local r = ROCKS[next]
    if r and t > r[1] then
        spawnRock(r[2], r[3], r[4], r[5], 3, false)
        next = next + 1
    end
end
